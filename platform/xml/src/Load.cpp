// Loading: text and files into a document, with the platform's DOM defaults.

#include "Internal.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <climits>

namespace xml::detail {

namespace {

// The element's xml:space, or null. Asked of libxml2 only when the element
// has an attribute in a namespace or the document declares defaults: most
// have neither, and the question cost as much as the rest of the walk.
xmlChar* XmlSpace(xmlNodePtr el) {
    bool ask = el->doc && el->doc->intSubset;
    for (xmlAttrPtr a = el->properties; a && !ask; a = a->next) ask = a->ns != nullptr;
    return ask ? xmlGetNsProp(el, BAD_CAST "space", XML_XML_NAMESPACE) : nullptr;
}

// Text nodes of white space only go, as the platform's DOM drops them by
// default; xml:space="preserve" keeps them.
void StripBlanks(xmlNodePtr parent, bool preserve) {
    for (xmlNodePtr c = parent->children; c;) {
        xmlNodePtr next = c->next;
        if (c->type == XML_ELEMENT_NODE) {
            StripBlanks(c, KeepsBlanks(c, preserve));
        } else if (c->type == XML_TEXT_NODE && !preserve && IsBlank(c->content)) {
            xmlUnlinkNode(c);
            xmlFreeNode(c);
        }
        c = next;
    }
}

// The declaration of a text, normalised to double quotes, if it has one.
std::optional<std::string> DeclarationData(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (text.size() < 6 || text.substr(0, 5) != "<?xml") return std::nullopt;
    char after = text[5];
    if (after != ' ' && after != '\t' && after != '\r' && after != '\n') return std::nullopt;
    size_t end = text.find("?>");
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view raw = text.substr(6, end - 6);
    auto pseudo = ReadPseudoAttributes(raw);
    if (!pseudo) return std::string(raw);
    std::string data;
    for (const auto& p : *pseudo) {
        if (!data.empty()) data += ' ';
        data += p.name + "=\"" + p.value + "\"";
    }
    return data;
}

}  // namespace

bool IsBlank(const xmlChar* s) {
    if (!s) return true;
    for (; *s; ++s)
        if (*s != ' ' && *s != '\t' && *s != '\n' && *s != '\r') return false;
    return true;
}

bool KeepsBlanks(xmlNodePtr el, bool inherited) {
    xmlChar* sp = XmlSpace(el);
    if (!sp) return inherited;
    if (xmlStrEqual(sp, BAD_CAST "preserve")) inherited = true;
    else if (xmlStrEqual(sp, BAD_CAST "default")) inherited = false;
    xmlFree(sp);
    return inherited;
}

void NoteFirstError(ParseError& first, const xmlError* error) {
    if (first.errorCode == 0 && error && error->level >= XML_ERR_ERROR) {
        first.errorCode = error->code;
        first.reason = error->message ? Trimmed(error->message) : std::string();
        first.line = error->line;
        first.linepos = error->int2;
    }
}

ParseError Refused(ParseError first, xmlParserCtxtPtr ctxt, std::string_view text) {
    if (first.errorCode != 0) return first;
    first = {kXmlError, "the text is not a well-formed XML document", 0, 0};
    if (xmlErrorPtr le = ctxt ? xmlCtxtGetLastError(ctxt) : nullptr; le && le->code != XML_ERR_OK) {
        first.errorCode = le->code;
        if (le->message) first.reason = Trimmed(le->message);
        first.line = le->line;
        first.linepos = le->int2;
    } else if (text.empty()) {
        first.reason = "the document is empty";
    }
    return first;
}

std::optional<ParseError> TooLarge(std::string_view text) {
    if (text.size() <= static_cast<size_t>(INT_MAX)) return std::nullopt;
    return ParseError{kXmlError, "the document is too large", 0, 0};
}

void SetEmpty(const std::shared_ptr<detail::DocumentState>& st, ParseError error) {
    st->holder = detail::NewHolder();
    st->holder->owner = st;
    st->error = std::move(error);
}

bool Parse(const std::shared_ptr<detail::DocumentState>& st, std::string_view text, const char* url,
           bool textIsUtf8) {
    detail::InitLibrary();
    if (auto tooLarge = TooLarge(text)) {
        SetEmpty(st, std::move(*tooLarge));
        return false;
    }
    // libxml2 refuses to look further than 10,000,000 bytes into a text it
    // reads whole ("Huge input lookup") unless its safety limits are lifted;
    // a larger text goes to its push parser in pieces instead.
    constexpr size_t kWholeRead = 8'000'000;
    constexpr size_t kPiece = 1 << 20;
    const bool inPieces = text.size() > kWholeRead;
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> ctxt(
        inPieces ? xmlCreatePushParserCtxt(nullptr, nullptr, nullptr, 0, url) : xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!ctxt) Fail("out of memory");
    ParseError first;
    ctxt->_private = &first;
    ctxt->sax->serror = [](void* data, auto* error) {
        auto* c = static_cast<xmlParserCtxtPtr>(data);
        if (auto* e = static_cast<ParseError*>(c->_private)) NoteFirstError(*e, error);
    };
    const int options = LoadOptions(textIsUtf8);
    xmlDocPtr d = nullptr;
    if (!inPieces) {
        d = xmlCtxtReadMemory(ctxt.get(), text.data(), static_cast<int>(text.size()), url,
                              textIsUtf8 ? "UTF-8" : nullptr, options);
    } else {
        xmlCtxtUseOptions(ctxt.get(), options);
        if (textIsUtf8) xmlSwitchEncoding(ctxt.get(), XML_CHAR_ENCODING_UTF8);
        for (size_t at = 0; at < text.size() && ctxt->wellFormed; at += kPiece) {
            const size_t n = std::min(kPiece, text.size() - at);
            xmlParseChunk(ctxt.get(), text.data() + at, static_cast<int>(n), at + n == text.size() ? 1 : 0);
        }
        d = ctxt->myDoc;
        ctxt->myDoc = nullptr;
    }
    // A parser that stopped short without calling the text malformed (a
    // text node beyond libxml2's limit) leaves a tree cut off there.
    if (d && ctxt->wellFormed && !ctxt->disableSAX && xmlDocGetRootElement(d)) {
        StripBlanks(reinterpret_cast<xmlNodePtr>(d), false);
        if (auto decl = DeclarationData(text)) {
            xmlNodePtr pi = xmlNewDocPI(d, BAD_CAST "xml", X(*decl));
            Link(reinterpret_cast<xmlNodePtr>(d), pi, d->children);
        }
        st->holder = std::make_shared<detail::Holder>(d);
        st->holder->owner = st;
        st->error = {};
        return true;
    }
    if (d) xmlFreeDoc(d);
    SetEmpty(st, Refused(std::move(first), ctxt.get(), text));
    return false;
}

}  // namespace xml::detail
