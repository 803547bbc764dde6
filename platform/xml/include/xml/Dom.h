#pragma once
// XML documents and nodes with the semantics the system's code relies on
// (the platform's DOM 3 with XPath selection):
//
// - `Document` and `Node` are references, like the platform's object
//   references: a copy refers to the same document or node. A default `Node`
//   is the empty reference ("Nothing"); using it throws error 424.
// - A node stays valid as long as a `Node` refers to it, also after its
//   document was reloaded or released, and also when it was removed from its
//   tree: a reload builds a new tree and leaves the old one to the nodes that
//   still refer to it; a removed or never inserted node is freed with the last
//   reference into it.
// - `loadXML` reads UTF-8 text whatever encoding its declaration names; a text
//   that does not parse leaves the document empty and returns false, and
//   `parseError()` tells why. Text nodes of white space only are dropped on
//   load (unless inside xml:space="preserve"). Entities are never fetched from
//   outside and nothing is read from the network.
// - The XML declaration, when the text has one, is the first child of the
//   document: a processing instruction named "xml". `xml()` writes nodes
//   compactly (nothing added between nodes, attributes in their order, in
//   quotation marks); the declaration is written without its encoding, since a
//   text in memory has none. `save` writes UTF-8, the declaration (if any)
//   then naming encoding "UTF-8".
// - `selectNodes` returns a snapshot: later changes of the tree do not change
//   a list already returned.
// - Failures (an XPath that does not compile, a node inserted where it cannot
//   go, a name that is no XML name) throw `com::Error`.
// - Every call that stores text (names, attribute values, text, CDATA,
//   comments, instruction data) refuses with `com::Error` what XML cannot
//   hold: invalid UTF-8, control characters other than tab and line breaks,
//   U+FFFE and U+FFFF, and markup that would end the node ("]]>" in CDATA,
//   "--" in a comment, "?>" in an instruction). So a document that is saved
//   always loads again. `MendText` makes outside text fit beforehand.
// - One thread at a time: documents are used on the host's interface thread.

#include <com/Error.h>
#include <nq_xml_export.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _xmlNode;

namespace xml {

namespace fs = std::filesystem;

// The number XML failures carry (the platform's unspecified failure).
inline constexpr long kXmlError = -2147467259;

// Node types with the platform's DOM numbers.
enum class NodeType {
    Element = 1,
    Attribute = 2,
    Text = 3,
    CData = 4,
    EntityReference = 5,
    Entity = 6,
    ProcessingInstruction = 7,
    Comment = 8,
    Document = 9,
    DocumentType = 10,
    DocumentFragment = 11,
    Notation = 12,
};

namespace detail {
struct Holder;
struct DocumentState;
struct Access;
}  // namespace detail

class Document;
class Node;
using NodeList = std::vector<Node>;

class NQ_XML_EXPORT Node {
public:
    Node() = default;
    Node(const Node& other);
    Node(Node&& other) noexcept;
    Node& operator=(const Node& other);
    Node& operator=(Node&& other) noexcept;
    ~Node();

    bool isNull() const { return node_ == nullptr; }
    explicit operator bool() const { return node_ != nullptr; }
    // Same node (not equal content).
    friend bool operator==(const Node& a, const Node& b) { return a.node_ == b.node_; }

    NodeType nodeType() const;
    // Tag or attribute name with its prefix, the target of a processing
    // instruction, "#text", "#cdata-section", "#comment", "#document".
    std::string nodeName() const;

    // Element and document: the concatenated text of all text below;
    // attribute: its value; text, comment, processing instruction: content.
    std::string text() const;
    // Element: replaces all its children by one text node (none for "").
    void setText(std::string_view value);

    // Serialisation of this node and everything below it.
    std::string xml() const;

    // XPath 1.0 relative to this node (also when it is not in a tree).
    NodeList selectNodes(std::string_view xpath) const;
    Node selectSingleNode(std::string_view xpath) const;  // empty when none
    // The elements below this node with the local name `name` and no
    // namespace, in document order: what ".//name" selects (from the
    // document, "//name"), found by one walk of the tree instead of XPath.
    NodeList descendantElements(std::string_view name) const;

    // Attributes of an element; on other nodes nothing is found.
    std::optional<std::string> getAttribute(std::string_view name) const;  // nullopt when missing
    // getAttribute of each name, in one pass over the attributes.
    std::vector<std::optional<std::string>> getAttributes(std::initializer_list<std::string_view> names) const;
    bool hasAttribute(std::string_view name) const;
    void setAttribute(std::string_view name, std::string_view value);
    void removeAttribute(std::string_view name);  // no effect when missing
    NodeList attributes() const;                  // attribute nodes in order

    // Tree. `appendChild` and `insertBefore` move a node that is already in
    // a tree; a node of another document is copied (deep) and the copy is
    // inserted and returned. `insertBefore` with an empty reference appends.
    Node appendChild(const Node& newChild);
    Node insertBefore(const Node& newChild, const Node& refChild);
    Node removeChild(const Node& child);  // the removed node, now in no tree
    Node cloneNode(bool deep) const;      // the copy belongs to the same document, in no tree

    Node parentNode() const;  // empty for a document, an attribute or a node in no tree
    NodeList childNodes() const;
    Node firstChild() const;
    Node lastChild() const;
    Node nextSibling() const;
    Node previousSibling() const;
    bool hasChildNodes() const;

    // The document the node belongs to (the one it was loaded or created in,
    // even if that document has since been reloaded).
    Document ownerDocument() const;

private:
    friend class Document;
    friend struct detail::Access;
    Node(std::shared_ptr<detail::Holder> holder, _xmlNode* node);
    _xmlNode* require() const;

    std::shared_ptr<detail::Holder> holder_;
    _xmlNode* node_ = nullptr;
};

// Why the last load failed; errorCode 0 after a successful load.
struct ParseError {
    long errorCode = 0;
    std::string reason;
    long line = 0;
    long linepos = 0;
};

class NQ_XML_EXPORT Document {
public:
    // A new, empty document.
    Document();

    bool loadXML(std::string_view text);
    bool load(const fs::path& path);  // a name that differs only in case is found
    // How `save` writes: Durable replaces the file atomically and flushes it
    // to disk; Scratch writes it in place without a flush, for a file written
    // anew whenever it is shown (a power loss may take it). Error 75 when it
    // cannot be written.
    enum class SaveMode { Durable, Scratch };
    void save(const fs::path& path, SaveMode mode = SaveMode::Durable) const;
    std::string xml() const;           // "" for an empty document
    const ParseError& parseError() const;

    Node documentElement() const;      // empty when there is none
    Node node() const;                 // the document node itself

    // New nodes of this document, in no tree yet.
    Node createElement(std::string_view name);
    Node createTextNode(std::string_view text);
    Node createProcessingInstruction(std::string_view target, std::string_view data);

    // The document node's tree operations.
    NodeList selectNodes(std::string_view xpath) const { return node().selectNodes(xpath); }
    Node selectSingleNode(std::string_view xpath) const { return node().selectSingleNode(xpath); }
    NodeList descendantElements(std::string_view name) const { return node().descendantElements(name); }
    Node appendChild(const Node& newChild) { return node().appendChild(newChild); }
    Node insertBefore(const Node& newChild, const Node& refChild) { return node().insertBefore(newChild, refChild); }
    Node removeChild(const Node& child) { return node().removeChild(child); }
    NodeList childNodes() const { return node().childNodes(); }

    // Same document (copies of one reference).
    friend bool operator==(const Document& a, const Document& b) { return a.state_ == b.state_; }

private:
    friend class Node;
    friend struct detail::Access;
    explicit Document(std::shared_ptr<detail::DocumentState> state);

    std::shared_ptr<detail::DocumentState> state_;
};

// Counts the changes made through this layer to any document: loads and
// every change of a node, an attribute or a text. A reader that finds the
// same count and the same document sees the tree it saw before.
NQ_XML_EXPORT std::uint64_t ChangeCount();

// `value` as an XPath 1.0 string literal: in apostrophes; in quotation marks
// when it holds an apostrophe; built with concat() when it holds both.
NQ_XML_EXPORT std::string XPathLiteral(std::string_view value);

// `text` escaped for element content and attribute values in either quote.
NQ_XML_EXPORT std::string XmlEscape(std::string_view text);

// `text` made fit for XML, the one way the system mends outside text (database
// columns, files) before it goes into a document: each invalid UTF-8 sequence
// becomes U+FFFD; control characters other than tab, line feed and carriage
// return (C0, DEL, C1) are dropped, and so are U+FFFE and U+FFFF. Text that is
// already fit comes back unchanged. The DOM takes what this returns as text
// or as an attribute value.
NQ_XML_EXPORT std::string MendText(std::string_view text);

// Transforms `doc` by the XSLT 1.0 style sheet in the file `styleSheet` and
// returns the output as the style sheet's xsl:output says. The style sheet
// may read local files but never the network, and may not write files or
// create folders. Failures throw com::Error with the processor's message.
NQ_XML_EXPORT std::string Transform(const Document& doc, const fs::path& styleSheet);

// A style sheet file read and compiled once, for a caller that transforms
// many documents by it (Transform reads and compiles the file every time).
// `isCurrent` says whether a path names the same file with the same text,
// so that a caller can compile it anew when it changed (what the sheet
// imports is read at the compile only). Same rules and failures as
// Transform.
class NQ_XML_EXPORT StyleSheet {
public:
    explicit StyleSheet(const fs::path& styleSheet);   // throws as Transform does
    ~StyleSheet();
    StyleSheet(const StyleSheet&) = delete;
    StyleSheet& operator=(const StyleSheet&) = delete;

    const fs::path& path() const;   // as found, in its own spelling
    bool isCurrent(const fs::path& styleSheet) const;
    std::string transform(const Document& doc) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace xml
