// Serialisation: nodes and documents as text, the way the platform's DOM
// writes them.

#include "Internal.h"

#include <cctype>

namespace xml::detail {

namespace {

// Null writes nothing. A carriage return goes out as a reference because a parser turns a literal
// one into a line feed; tabs, line feeds and quotes survive in element text as they are.
void EscapeText(std::string& out, const xmlChar* s) {
    if (!s) return;
    for (; *s; ++s) {
        switch (*s) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break;
        default: out += static_cast<char>(*s);
        }
    }
}

// Tabs and line feeds need references here too, since a parser normalises literal ones in an
// attribute value to spaces. The quotation mark is escaped because the callers delimit the value
// with it.
void EscapeAttr(std::string& out, const std::string& s) {
    for (char ch : s) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default: out += ch;
        }
    }
}

}  // namespace

// One malformed pair makes the whole result nullopt, while empty or blank input gives an empty
// list. Values are taken raw, with no references resolved, and duplicates stay in their order.
std::optional<std::vector<Pseudo>> ReadPseudoAttributes(std::string_view d) {
    std::vector<Pseudo> result;
    size_t i = 0;
    auto ws = [&] { while (i < d.size() && (d[i] == ' ' || d[i] == '\t' || d[i] == '\r' || d[i] == '\n')) ++i; };
    for (;;) {
        ws();
        if (i == d.size()) return result;
        size_t start = i;
        while (i < d.size() && (std::isalnum(static_cast<unsigned char>(d[i])) || d[i] == '-' || d[i] == '_')) ++i;
        if (i == start) return std::nullopt;
        Pseudo p{std::string(d.substr(start, i - start)), {}};
        ws();
        if (i == d.size() || d[i] != '=') return std::nullopt;
        ++i;
        ws();
        if (i == d.size() || (d[i] != '\'' && d[i] != '"')) return std::nullopt;
        // The closing quote must match the opening one, so the other kind may stand inside. In
        // `version="1.0"` the value starts at 9, `end` is 12 and the scan goes on at 13.
        char q = d[i++];
        size_t end = d.find(q, i);
        if (end == std::string_view::npos) return std::nullopt;
        p.value = std::string(d.substr(i, end - i));
        i = end + 1;
        result.push_back(std::move(p));
    }
}

namespace {

// The declaration as the target wants it: a text in memory has no
// encoding, a file written by `save` is UTF-8.
void WriteDeclaration(std::string& out, const std::string& data, Target target) {
    auto pseudo = ReadPseudoAttributes(data);
    // Data that cannot be split goes out unchanged for either target, its encoding included.
    if (!pseudo) {
        out += "<?xml " + data + "?>";
        return;
    }
    out += "<?xml";
    for (const auto& p : *pseudo) {
        // With `version="1.0" encoding="ISO-8859-1"`, memory gets only the version; otherwise the
        // encoding becomes UTF-8 in its place. A missing encoding is not added.
        if (p.name == "encoding" && target == Target::Memory) continue;
        out += " " + p.name + "=\"" + (p.name == "encoding" ? std::string("UTF-8") : p.value) + "\"";
    }
    out += "?>";
}

void WriteAttr(std::string& out, xmlNodePtr a) {
    out += QName(a);
    out += "=\"";
    EscapeAttr(out, Content(a));
    out += '"';
}

// How text of white space only is written: as the tree holds it, or as a
// load leaves it in an element (dropped, or kept by xml:space).
enum class Blanks { AsHeld, Dropped, Kept };

// Only plain text nodes can be left out: a CDATA section of blanks is still written.
bool Written(xmlNodePtr c, Blanks blanks) {
    return blanks != Blanks::Dropped || c->type != XML_TEXT_NODE || !IsBlank(c->content);
}

// `omitted` concerns `n` alone: the recursive calls don't pass it on, so descendants keep an
// attribute of that name.
void WriteNode(std::string& out, xmlNodePtr n, Target target, Blanks blanks, std::string_view omitted = {}) {
    switch (n->type) {
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
    case XML_DOCUMENT_FRAG_NODE:
        for (xmlNodePtr c = n->children; c; c = c->next) WriteNode(out, c, target, blanks);
        break;
    case XML_ELEMENT_NODE: {
        std::string q = QName(n);
        out += '<';
        out += q;
        // libxml2 keeps namespace declarations apart from the attributes, so the loop over
        // `properties` would miss them.
        for (xmlNsPtr ns = n->nsDef; ns; ns = ns->next) {
            out += " xmlns";
            if (ns->prefix) out += ":" + S(ns->prefix);
            out += "=\"";
            EscapeAttr(out, S(ns->href));
            out += '"';
        }
        const xmlAttrPtr skipped = omitted.empty() ? nullptr : FindAttr(n, omitted);
        for (xmlAttrPtr a = n->properties; a; a = a->next) {
            if (a == skipped) continue;
            out += ' ';
            WriteAttr(out, reinterpret_cast<xmlNodePtr>(a));
        }
        // Looking for the first written child before closing the tag lets `<a>  </a>` become
        // `<a/>` when blanks are dropped, yet stay whole when they are kept.
        xmlNodePtr first = n->children;
        while (first && !Written(first, blanks)) first = first->next;
        if (!first) {
            out += "/>";
        } else {
            out += '>';
            for (xmlNodePtr c = first; c; c = c->next) {
                if (!Written(c, blanks)) continue;
                Blanks inner = blanks;
                // Each child element settles the mode for its own content, starting from its
                // parent's; siblings are unaffected because `blanks` itself stays unchanged.
                // `AsHeld` passes down untouched.
                if (blanks != Blanks::AsHeld && c->type == XML_ELEMENT_NODE)
                    inner = KeepsBlanks(c, blanks == Blanks::Kept) ? Blanks::Kept : Blanks::Dropped;
                WriteNode(out, c, target, inner);
            }
            out += "</" + q + ">";
        }
        break;
    }
    case XML_ATTRIBUTE_NODE:
        WriteAttr(out, n);
        break;
    case XML_TEXT_NODE:
        EscapeText(out, n->content);
        break;
    case XML_CDATA_SECTION_NODE:
        out += "<![CDATA[" + S(n->content) + "]]>";
        break;
    case XML_ENTITY_REF_NODE:
        out += "&" + S(n->name) + ";";
        break;
    case XML_PI_NODE:
        // The declaration is held in the tree as a processing instruction named `xml`.
        if (S(n->name) == "xml") {
            WriteDeclaration(out, S(n->content), target);
        } else {
            out += "<?" + S(n->name);
            if (n->content && *n->content) out += " " + S(n->content);
            out += "?>";
        }
        break;
    case XML_COMMENT_NODE:
        out += "<!--" + S(n->content) + "-->";
        break;
    case XML_DTD_NODE: {
        xmlBufferPtr b = xmlBufferCreate();
        xmlNodeDump(b, n->doc, n, 0, 0);
        // The text must be copied out before the buffer that owns it is freed.
        out += S(xmlBufferContent(b));
        xmlBufferFree(b);
        break;
    }
    default:
        break;
    }
}

}  // namespace

void Write(std::string& out, xmlNodePtr n, Target target) { WriteNode(out, n, target, Blanks::AsHeld); }

void WriteAsLoaded(std::string& out, xmlNodePtr el, std::string_view omitted) {
    std::vector<xmlNodePtr> ancestors;
    // Collected from the parent outwards, ending at the first node that is not an element.
    for (xmlNodePtr p = el->parent; p && p->type == XML_ELEMENT_NODE; p = p->parent) ancestors.push_back(p);
    bool kept = false;
    // Replayed from the outermost inwards, because each answer depends on the one for the element
    // around it; `el` itself is judged last.
    for (auto a = ancestors.rbegin(); a != ancestors.rend(); ++a) kept = KeepsBlanks(*a, kept);
    WriteNode(out, el, Target::Memory, KeepsBlanks(el, kept) ? Blanks::Kept : Blanks::Dropped, omitted);
}

}  // namespace xml::detail
