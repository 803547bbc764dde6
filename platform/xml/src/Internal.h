#pragma once
// What the document, the nodes and the transformation share inside the
// library: the owner of one libxml2 tree and the bookkeeping that keeps every
// referenced node alive.

#include <xml/Dom.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace xml::detail {

// Owns one libxml2 document and every node created in it that is in no tree.
//
// Each referenced node counts its `Node` handles in its `_private` field. A
// subtree that hangs in no tree (removed, cloned, created, or left behind by
// `setText`) is listed in `detached` with the number of handles into it; it
// is freed when that number drops to zero. Nodes inside the document's tree
// need no list: the tree lives as long as the holder, and every handle holds
// the holder.
struct Holder {
    explicit Holder(xmlDocPtr d) : doc(d) {}
    ~Holder();
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    void acquire(xmlNodePtr n);
    void release(xmlNodePtr n);

    // Takes `n` out of the tree it is in; frees it at once when nothing
    // refers into it. Returns false when it was freed.
    bool detach(xmlNodePtr n);
    // Links the unlinked `n` under `parent`, before `before` (or last).
    void attach(xmlNodePtr n, xmlNodePtr parent, xmlNodePtr before);

    xmlDocPtr doc;
    std::unordered_map<xmlNodePtr, long> detached;
    std::weak_ptr<DocumentState> owner;
};

struct DocumentState {
    std::shared_ptr<Holder> holder;
    ParseError error;
};

struct Access {
    static const std::shared_ptr<Holder>& holder(const Document& d) { return d.state_->holder; }
    static std::shared_ptr<Holder> holder(const Node& n) { return n.holder_; }
    static xmlNodePtr node(const Node& n) { return n.node_; }
    static Node make(std::shared_ptr<Holder> h, xmlNodePtr n) { return Node(std::move(h), n); }
};

// --- what the parts of the DOM share -------------------------------------

inline constexpr const char* kSource = "xml";

[[noreturn]] inline void Fail(std::string description) {
    throw com::Error(kXmlError, std::move(description), kSource);
}

inline const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }
inline std::string S(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : std::string(); }

inline std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

inline bool IsDocumentNode(xmlNodePtr n) {
    return n->type == XML_DOCUMENT_NODE || n->type == XML_HTML_DOCUMENT_NODE;
}

std::string Content(xmlNodePtr n);
std::string QName(xmlNodePtr n);

// Why XML cannot hold `text` (invalid UTF-8, a control character other than
// tab and line breaks, U+FFFE, U+FFFF), or nothing when it can.
std::optional<std::string> WhyUnstorable(std::string_view text);

// Text a document would write out but could not load again is refused at
// the call that would store it, so a saved document always loads.
void RequireStorable(std::string_view text, const std::string& what);
void RequireName(std::string_view name, const std::string& kind);

// Links `n` (in no tree) under `parent` before `before`, or last. Done by
// hand because libxml2's own insertion merges adjacent text nodes and frees
// one of them, which would leave a handle dangling.
void Link(xmlNodePtr parent, xmlNodePtr n, xmlNodePtr before);

// The element's attribute with the qualified name `name`, or null.
xmlAttrPtr FindAttr(xmlNodePtr el, std::string_view name);
// The value of each named attribute of `el`, in one pass over them.
std::vector<std::optional<std::string>> AttributeValues(xmlNodePtr el, std::initializer_list<std::string_view> names);

// --- serialisation (Serialise.cpp) ---------------------------------------

enum class Target { Memory, File };

struct Pseudo {
    std::string name, value;
};

// The pseudo-attributes of a declaration ("version='1.0' encoding=..."),
// or nothing when the data does not read as such.
std::optional<std::vector<Pseudo>> ReadPseudoAttributes(std::string_view d);

void Write(std::string& out, xmlNodePtr n, Target target);

// The element `el` of a text being read, as Write gives it once the text is
// loaded: white space only text dropped as a load drops it, and without the
// attribute `omitted` (none when empty).
void WriteAsLoaded(std::string& out, xmlNodePtr el, std::string_view omitted);

// --- loading (Load.cpp) ----------------------------------------------------

// Never the network, never an outside entity or DTD (no NOENT/DTDLOAD).
// Short texts (most attribute values) are kept inside their node rather
// than in an allocation of their own: fewer to make and to free. A text the
// caller hands as UTF-8 is read as such, whatever encoding it declares. One
// rule for the document's load and the element reader, so both refuse alike.
inline constexpr int LoadOptions(bool textIsUtf8) {
    return XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT |
           (textIsUtf8 ? XML_PARSE_IGNORE_ENC : 0);
}

// What a load reports for a text too long for libxml2's int lengths, or
// nothing when it can be handed over.
std::optional<ParseError> TooLarge(std::string_view text);

// Keeps the first error of a parse: the one that tells what is wrong; the
// parser's last one is often only a consequence ("premature end of data").
void NoteFirstError(ParseError& first, const xmlError* error);
// What a refused text reports: its first error, else the parser's last one.
ParseError Refused(ParseError first, xmlParserCtxtPtr ctxt, std::string_view text);

// Whether white space only text directly in `el` stays, when it stays in
// its parent as `inherited` says: xml:space="preserve" keeps it, "default"
// drops it again; a load drops it by default.
bool KeepsBlanks(xmlNodePtr el, bool inherited);
bool IsBlank(const xmlChar* s);

void SetEmpty(const std::shared_ptr<DocumentState>& st, ParseError error);
bool Parse(const std::shared_ptr<DocumentState>& st, std::string_view text, const char* url, bool textIsUtf8);

// --- libxml2 and the holder (Nodes.cpp) ------------------------------------

// Makes sure libxml2 is initialised once in the process.
void InitLibrary();

// A holder of an empty libxml2 document.
std::shared_ptr<Holder> NewHolder();

// The top-level declaration node ("xml" processing instruction), if any.
xmlNodePtr DeclarationOf(xmlDocPtr doc);

// A change to some document: ChangeCount moves on.
void Changed();

}  // namespace xml::detail
