// Nodes: the handles that keep libxml2 nodes alive, and the node operations.

#include "Internal.h"

#include <libxml/parser.h>
#include <libxml/valid.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>

#include <cstdint>
#include <mutex>
#include <utility>

namespace xml {

using namespace detail;

namespace detail {

std::string Content(xmlNodePtr n) {
    // An attribute's value is most often one text node: read it in place.
    if (n->type == XML_ATTRIBUTE_NODE && n->children && n->children->type == XML_TEXT_NODE && !n->children->next)
        return S(n->children->content);
    // xmlNodeGetContent hands over an allocated copy, or null for a node without content; S turns
    // null into an empty string, and the copy must be freed here.
    xmlChar* c = xmlNodeGetContent(n);
    std::string r = S(c);
    xmlFree(c);
    return r;
}

std::string QName(xmlNodePtr n) {
    xmlNsPtr ns = n->type == XML_ATTRIBUTE_NODE ? reinterpret_cast<xmlAttrPtr>(n)->ns : n->ns;
    std::string name = S(n->name);
    if (ns && ns->prefix) return S(ns->prefix) + ":" + name;
    return name;
}

void RequireStorable(std::string_view text, const std::string& what) {
    if (auto why = detail::WhyUnstorable(text)) Fail(what + " cannot be stored in XML: " + *why);
}

void RequireName(std::string_view name, const std::string& kind) {
    // Checked before the name is passed on as a C string: a NUL inside it would otherwise hide
    // everything behind it from xmlValidateName.
    RequireStorable(name, "the " + kind);
    std::string n(name);
    if (n.empty() || xmlValidateName(X(n), 0) != 0) Fail("'" + n + "' is not a valid " + kind);
}

void Link(xmlNodePtr parent, xmlNodePtr n, xmlNodePtr before) {
    // `n` must have no parent and belong to the parent's document already: neither its old
    // neighbours nor its `doc` field are mended here. Handle counts are not touched either;
    // Holder::attach does that for nodes that may carry handles.
    n->parent = parent;
    if (before) {
        n->next = before;
        n->prev = before->prev;
        if (before->prev) before->prev->next = n;
        else parent->children = n;
        // The parent's `last` stays as it is, since `before` still follows `n`. With children A, B
        // and `n` put before B, the order is A, n, B and B remains last.
        before->prev = n;
    } else {
        n->next = nullptr;
        n->prev = parent->last;
        if (parent->last) parent->last->next = n;
        else parent->children = n;
        parent->last = n;
    }
}

}  // namespace detail

namespace {

// `_private` holds the count itself, not a pointer to one. libxml2 zeroes the field in the nodes
// it makes, copies included, so a fresh node starts with no handles.
long CountOf(xmlNodePtr n) { return static_cast<long>(reinterpret_cast<std::intptr_t>(n->_private)); }
void SetCount(xmlNodePtr n, long c) { n->_private = reinterpret_cast<void*>(static_cast<std::intptr_t>(c)); }

xmlNodePtr TopOf(xmlNodePtr n) {
    while (n->parent) n = n->parent;
    return n;
}

// Handles held on `n` and everything below it (attributes included).
long HandlesIn(xmlNodePtr n) {
    // Used when a subtree changes owner: the sum tells how many handles must move with it from one
    // `detached` entry to another, or that nothing refers into it.
    long s = CountOf(n);
    if (n->type == XML_ELEMENT_NODE)
        for (xmlAttrPtr a = n->properties; a; a = a->next) s += CountOf(reinterpret_cast<xmlNodePtr>(a));
    // An entity reference's children belong to the entity declaration, an
    // attribute's text children are never handed out.
    if (n->type == XML_ELEMENT_NODE || n->type == XML_DOCUMENT_FRAG_NODE)
        for (xmlNodePtr c = n->children; c; c = c->next) s += HandlesIn(c);
    return s;
}

// What the text of `n` would make of the markup around it.
void RequireFitFor(xmlNodePtr n, std::string_view value, const std::string& what) {
    RequireStorable(value, what);
    switch (n->type) {
    case XML_PI_NODE:
        if (value.find("?>") != std::string_view::npos) Fail("a processing instruction cannot hold '?>'");
        break;
    case XML_CDATA_SECTION_NODE:
        if (value.find("]]>") != std::string_view::npos) Fail("a CDATA section cannot hold ']]>'");
        break;
    case XML_COMMENT_NODE:
        if (value.find("--") != std::string_view::npos || (!value.empty() && value.back() == '-'))
            Fail("a comment cannot hold '--' or end with '-'");
        break;
    default:
        break;
    }
}

// After `root` left the tree it was in, every namespace its nodes use must
// be declared inside it: the declaring ancestor may be freed before it.
void DeclareNamespaces(xmlDocPtr doc, xmlNodePtr root) {
    if (root->type == XML_ATTRIBUTE_NODE) {
        auto* a = reinterpret_cast<xmlAttrPtr>(root);
        // An attribute in no tree has no element to carry a declaration, so the prefix becomes
        // part of its plain name: "id" bound to prefix "p" turns into "p:id" without a namespace.
        // QName and HasQName give the same answers before and after. The prefix "xml" needs no
        // declaration and is left alone.
        if (a->ns && a->ns->prefix && !xmlStrEqual(a->ns->prefix, BAD_CAST "xml")) {
            std::string q = QName(root);
            a->ns = nullptr;
            xmlNodeSetName(root, X(q));
        }
        return;
    }
    if (root->type != XML_ELEMENT_NODE) return;
    auto own = [doc](xmlNodePtr el, xmlNsPtr& ns) {
        if (!ns) return;
        // The root is already unlinked, so the search upwards from `el` ends inside the subtree.
        // Finding the very same declaration means it travels along; another one with the same URI
        // can stand in for it.
        xmlNsPtr found = xmlSearchNs(doc, el, ns->prefix);
        if (found == ns) return;
        if (found && xmlStrEqual(found->href, ns->href)) {
            ns = found;
            return;
        }
        // Declared on the element that needs it. As an element is handled before its children, a
        // subtree p:a holding p:b gets one declaration, on a; b then finds it by its URI and is
        // pointed to it.
        xmlNsPtr decl = xmlNewNs(el, ns->href, ns->prefix);
        if (decl) ns = decl;
        else ns = nullptr;  // a clash on the element itself: keep the node, drop the binding
    };
    own(root, root->ns);
    for (xmlAttrPtr a = root->properties; a; a = a->next) own(root, a->ns);
    for (xmlNodePtr c = root->children; c; c = c->next) DeclareNamespaces(doc, c);
}

void SetAttrValue(xmlAttrPtr a, std::string_view value) {
    bool id = a->atype == XML_ATTRIBUTE_ID && a->doc;
    // The document's ID table is keyed by the value, so the entry must go while the old value is
    // still in place; it is added again below under the new one. `id` is kept because removing the
    // entry may reset the attribute's type.
    if (id) xmlRemoveID(a->doc, a);
    if (a->children) xmlFreeNodeList(a->children);
    a->children = a->last = nullptr;
    // The value is stored as one literal text node, so an '&' in it is not read as a reference,
    // and Content can later take its short way.
    xmlNodePtr t = xmlNewDocTextLen(a->doc, reinterpret_cast<const xmlChar*>(value.data()),
                                    static_cast<int>(value.size()));
    if (t) {
        t->parent = reinterpret_cast<xmlNodePtr>(a);
        a->children = a->last = t;
    }
    if (id) {
        std::string v(value);
        xmlAddID(nullptr, a->doc, X(v), a);
    }
}

// True when the node's qualified name (prefix:local, or local) is `name`;
// compared in place, since attributes are looked up by the thousand.
bool HasQName(xmlNodePtr n, std::string_view name) {
    // `text` equals the start of `name`: the length it covers, or npos.
    auto covers = [](std::string_view name, const xmlChar* text) {
        size_t i = 0;
        for (; text && text[i]; ++i)
            if (i == name.size() || name[i] != static_cast<char>(text[i])) return std::string_view::npos;
        return i;
    };
    xmlNsPtr ns = n->type == XML_ATTRIBUTE_NODE ? reinterpret_cast<xmlAttrPtr>(n)->ns : n->ns;
    if (ns && ns->prefix) {
        // For "p:id" and the prefix "p", covers gives 1, name[1] is the colon, and "id" is left to
        // compare with the local name. A name that ends with the prefix, or goes on with something
        // other than a colon, does not match.
        const size_t p = covers(name, ns->prefix);
        if (p == std::string_view::npos || p == name.size() || name[p] != ':') return false;
        name.remove_prefix(p + 1);
    }
    // Equal only when both end together: covers("id", "i") gives 1, not 2. A node in a default
    // namespace has no prefix and matches by its local name alone.
    return covers(name, n->name) == name.size();
}

}  // namespace

namespace detail {

xmlAttrPtr FindAttr(xmlNodePtr el, std::string_view name) {
    if (el->type != XML_ELEMENT_NODE) return nullptr;
    for (xmlAttrPtr a = el->properties; a; a = a->next)
        if (HasQName(reinterpret_cast<xmlNodePtr>(a), name)) return a;
    return nullptr;
}

std::vector<std::optional<std::string>> AttributeValues(xmlNodePtr el, std::initializer_list<std::string_view> names) {
    std::vector<std::optional<std::string>> values(names.size());
    if (el->type != XML_ELEMENT_NODE) return values;
    // Counts the names still without a value, so the walk stops as soon as the last one is found.
    // Results stand in the order of `names`, and a name with no attribute stays empty.
    size_t left = names.size();
    for (xmlAttrPtr a = el->properties; a && left > 0; a = a->next) {
        size_t i = 0;
        for (std::string_view name : names) {
            // The inner loop goes on after a match, so a name asked for twice gets its value in
            // both places.
            if (!values[i] && HasQName(reinterpret_cast<xmlNodePtr>(a), name)) {
                values[i] = Content(reinterpret_cast<xmlNodePtr>(a));
                --left;
            }
            ++i;
        }
    }
    return values;
}

}  // namespace detail

// --- holder -----------------------------------------------------------------

namespace detail {

void InitLibrary() {
    // Threads that arrive during the first call wait until initialisation is complete, so none of
    // them parses with a half prepared library.
    static std::once_flag once;
    std::call_once(once, [] {
        LIBXML_TEST_VERSION
        xmlInitParser();
    });
}

std::shared_ptr<Holder> NewHolder() {
    InitLibrary();
    xmlDocPtr d = xmlNewDoc(BAD_CAST "1.0");
    if (!d) Fail("out of memory");
    return std::make_shared<Holder>(d);
}

xmlNodePtr DeclarationOf(xmlDocPtr doc) {
    // Parse puts the declaration into the tree as an instruction named "xml", since libxml2 does
    // not keep it as a node; this finds it again among the top-level nodes.
    for (xmlNodePtr c = doc->children; c; c = c->next)
        if (c->type == XML_PI_NODE && xmlStrEqual(c->name, BAD_CAST "xml")) return c;
    return nullptr;
}

Holder::~Holder() {
    // Every handle is gone by now, so `detached` is empty; freed anyway in
    // case a node was created without ever being handed out.
    for (auto& entry : detached) xmlFreeNode(entry.first);
    // Comes after the detached nodes: their names may be kept in the document's dictionary, which
    // xmlFreeNode consults and which goes with the document.
    xmlFreeDoc(doc);
}

void Holder::acquire(xmlNodePtr n) {
    // Two counts are kept: the node's own, and one for the whole detached subtree under its top
    // node. With a handle on the root of a clone and one on a grandchild, detached[root] is 2;
    // dropping the root's handle leaves 1, and the whole subtree stays until the grandchild's
    // handle goes too.
    SetCount(n, CountOf(n) + 1);
    xmlNodePtr top = TopOf(n);
    if (!IsDocumentNode(top)) ++detached[top];
}

void Holder::release(xmlNodePtr n) {
    SetCount(n, CountOf(n) - 1);
    xmlNodePtr top = TopOf(n);
    // Nodes in the document's tree are not freed when their last handle goes; they live until the
    // holder ends or detach takes them out.
    if (IsDocumentNode(top)) return;
    auto it = detached.find(top);
    if (it == detached.end()) return;
    if (--it->second == 0) {
        detached.erase(it);
        xmlFreeNode(top);
    }
}

bool Holder::detach(xmlNodePtr n) {
    xmlNodePtr oldTop = TopOf(n);
    // Already the top of its own tree: its entry in `detached`, if it has one, is right as it
    // stands.
    if (oldTop == n) return true;
    long handles = HandlesIn(n);
    xmlUnlinkNode(n);
    // Must run after the unlinking, so that the search for declarations stays inside `n`, and
    // before the old tree can be freed below, since the namespaces in use may still lie in that
    // tree.
    DeclareNamespaces(doc, n);
    if (!IsDocumentNode(oldTop)) {
        auto it = detached.find(oldTop);
        // The handles into `n` no longer hold the old tree. If the old top was listed with 3 and 1
        // of them points into `n`, it keeps 2; if all 3 do, nothing refers to the rest and it is
        // freed.
        if (it != detached.end() && (it->second -= handles) <= 0) {
            detached.erase(it);
            xmlFreeNode(oldTop);
        }
    }
    // Without handles nobody could reach or free the subtree later, so it goes now. Callers that
    // still hold a Node on `n`, such as insertBefore and removeChild, cannot end here.
    if (handles == 0) {
        xmlFreeNode(n);
        return false;
    }
    detached[n] = handles;
    return true;
}

void Holder::attach(xmlNodePtr n, xmlNodePtr parent, xmlNodePtr before) {
    long handles = 0;
    // `n` must be the top of its tree. A fresh copy that no Node refers to yet has no entry; it
    // brings 0 handles and is counted when one is made.
    if (auto it = detached.find(n); it != detached.end()) {
        handles = it->second;
        detached.erase(it);
    }
    Link(parent, n, before);
    xmlNodePtr top = TopOf(parent);
    // Below a detached top, the handles now keep that larger subtree alive: a top listed with 1
    // that takes in a child listed with 2 ends at 3. Under the document no entry is needed; the
    // nodes keep their own counts, which HandlesIn sums if they are taken out again.
    if (!IsDocumentNode(top) && handles > 0) detached[top] += handles;
}

}  // namespace detail

// --- Node ---------------------------------------------------------------

Node::Node(std::shared_ptr<detail::Holder> holder, _xmlNode* node) : holder_(std::move(holder)), node_(node) {
    // A handle that is not null stands for one count on its node, given back by the destructor or
    // by assignment.
    if (node_) holder_->acquire(node_);
}

Node::Node(const Node& other) : holder_(other.holder_), node_(other.node_) {
    if (node_) holder_->acquire(node_);
}

// The count passes from one handle to the other unchanged, and `other` becomes null so that its
// destructor does not release it a second time.
Node::Node(Node&& other) noexcept : holder_(std::move(other.holder_)), node_(std::exchange(other.node_, nullptr)) {}

Node& Node::operator=(const Node& other) {
    // The copy takes its count before the old node is released, so assigning a handle to itself
    // cannot drop the last count and free the node in between.
    Node copy(other);
    *this = std::move(copy);
    return *this;
}

Node& Node::operator=(Node&& other) noexcept {
    if (this != &other) {
        // Released while the old holder is still held: this handle may be the last thing keeping
        // that holder, and with it the tree, alive.
        if (node_) holder_->release(node_);
        holder_ = std::move(other.holder_);
        node_ = std::exchange(other.node_, nullptr);
    }
    return *this;
}

Node::~Node() {
    // Before the holder goes: the release may free a subtree of its document.
    if (node_) holder_->release(node_);
}

_xmlNode* Node::require() const {
    // Using a null handle has its own error number, apart from the kXmlError that Fail raises, so
    // a caller can tell the two cases apart.
    if (!node_) throw com::Error(com::Error::kObjectRequired, "Object required", kSource);
    return node_;
}

NodeType Node::nodeType() const {
    switch (require()->type) {
    case XML_ELEMENT_NODE: return NodeType::Element;
    case XML_ATTRIBUTE_NODE: return NodeType::Attribute;
    case XML_TEXT_NODE: return NodeType::Text;
    case XML_CDATA_SECTION_NODE: return NodeType::CData;
    case XML_ENTITY_REF_NODE: return NodeType::EntityReference;
    case XML_PI_NODE: return NodeType::ProcessingInstruction;
    case XML_COMMENT_NODE: return NodeType::Comment;
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE: return NodeType::Document;
    case XML_DOCUMENT_TYPE_NODE:
    case XML_DTD_NODE: return NodeType::DocumentType;
    case XML_DOCUMENT_FRAG_NODE: return NodeType::DocumentFragment;
    case XML_NOTATION_NODE: return NodeType::Notation;
    default: return NodeType::Entity;
    }
}

std::string Node::nodeName() const {
    xmlNodePtr n = require();
    switch (n->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE: return QName(n);
    case XML_TEXT_NODE: return "#text";
    case XML_CDATA_SECTION_NODE: return "#cdata-section";
    case XML_COMMENT_NODE: return "#comment";
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE: return "#document";
    case XML_DOCUMENT_FRAG_NODE: return "#document-fragment";
    default: return S(n->name);
    }
}

std::string Node::text() const {
    xmlNodePtr n = require();
    if (n->type == XML_DTD_NODE) return {};
    return Content(n);
}

void Node::setText(std::string_view value) {
    // Counted before the checks, so a refused call moves ChangeCount too: a changed count does not
    // prove that a tree differs.
    detail::Changed();
    xmlNodePtr n = require();
    const auto* data = reinterpret_cast<const xmlChar*>(value.data());
    const int len = static_cast<int>(value.size());
    switch (n->type) {
    case XML_ELEMENT_NODE:
        // Checked before the children are taken off, so a refused value leaves the element as it
        // was.
        RequireStorable(value, "the text of the element '" + QName(n) + "'");
        while (n->children) holder_->detach(n->children);
        // The loop above took the first child off until none was left; children with handles live
        // on in `detached`, the others are freed. The text is built as a literal node, because
        // xmlNodeSetContentLen on an element would read '&' as the start of a reference. The new
        // node has no handles, so a bare Link will do. An empty value leaves the element without
        // children.
        if (!value.empty()) Link(n, xmlNewDocTextLen(holder_->doc, data, len), nullptr);
        break;
    case XML_ATTRIBUTE_NODE:
        RequireStorable(value, "the value of the attribute '" + QName(n) + "'");
        SetAttrValue(reinterpret_cast<xmlAttrPtr>(n), value);
        break;
    case XML_PI_NODE:
        RequireFitFor(n, value, "the data of the processing instruction '" + S(n->name) + "'");
        xmlNodeSetContentLen(n, data, len);
        break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
        RequireFitFor(n, value, n->type == XML_TEXT_NODE            ? "the text of a text node"
                                : n->type == XML_CDATA_SECTION_NODE ? "the text of a CDATA section"
                                                                    : "the text of a comment");
        xmlNodeSetContentLen(n, data, len);
        break;
    default:
        Fail("the text of a " + nodeName() + " node cannot be set");
    }
}

std::string Node::xml() const {
    std::string out;
    Write(out, require(), Target::Memory);
    return out;
}

namespace {

using XPathResult = std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObjectPtr)>;

// A new context registers every XPath function in a hash table anew, which
// costs more than most queries: one context per thread serves every query
// of that thread, set up for each one as a new context would be.
xmlXPathContextPtr SharedContext(xmlDocPtr doc) {
    struct Kept {
        xmlXPathContextPtr ctx = nullptr;
        ~Kept() { xmlXPathFreeContext(ctx); }
    };
    // The context outlives the documents it served, so `doc` must be set anew for each query; it
    // is freed when the thread ends.
    thread_local Kept kept;
    if (!kept.ctx) kept.ctx = xmlXPathNewContext(doc);
    if (!kept.ctx) Fail("out of memory");
    xmlXPathContextPtr ctx = kept.ctx;
    ctx->doc = doc;
    // These are the values of a new context. Without them a query could start with the position,
    // size or prefixes left by the one before. No prefix is bound here, so apart from "xml" a
    // prefixed name in an expression makes it fail.
    ctx->contextSize = -1;
    ctx->proximityPosition = -1;
    ctx->namespaces = nullptr;
    ctx->nsNr = 0;
    return ctx;
}

XPathResult Evaluate(xmlDocPtr doc, xmlNodePtr context, std::string_view xpath) {
    detail::InitLibrary();
    xmlXPathContextPtr ctx = SharedContext(doc);
    // Relative paths start at this node, but a path beginning with '/' starts at the document,
    // even when the node hangs in no tree. From a detached element, ".//item" searches its subtree
    // and "//item" the document.
    ctx->node = context;
    std::string message;
    ctx->userData = &message;
    // Collected instead of printed; the first message is the one that tells.
    ctx->error = [](void* data, auto* error) {
        auto* m = static_cast<std::string*>(data);
        if (m->empty() && error && error->message) *m = Trimmed(error->message);
    };
    std::string expr(xpath);
    // A NUL would end the C string early and evaluate only the part before it, so such an
    // expression is treated as invalid.
    XPathResult r(expr.find('\0') == std::string::npos ? xmlXPathEvalExpression(X(expr), ctx) : nullptr,
                  xmlXPathFreeObject);
    // Cleared before either Fail below can leave the function: the context stays with the thread,
    // while `message` ends here.
    ctx->userData = nullptr;
    ctx->error = nullptr;
    if (!r) Fail("the XPath '" + expr + "' is not valid" + (message.empty() ? "" : ": " + message));
    // An expression may be valid and still yield a number, string or boolean: "count(//item)" is
    // refused here.
    if (r->type != XPATH_NODESET) Fail("the XPath '" + expr + "' does not select nodes");
    return r;
}

}  // namespace

NodeList Node::selectNodes(std::string_view xpath) const {
    // A null Node may have no holder, and the order in which arguments are evaluated is not fixed,
    // so the holder is tested here and not left to require() to throw first.
    XPathResult r = Evaluate(holder_ ? holder_->doc : nullptr, require(), xpath);
    NodeList list;
    if (xmlNodeSetPtr set = r->nodesetval) {
        list.reserve(static_cast<size_t>(set->nodeNr));
        // Namespace nodes are skipped because libxml2 hands them out as xmlNs structures owned by
        // the result, not as tree nodes: a handle on one would count in the wrong field and
        // outlive it.
        for (int i = 0; i < set->nodeNr; ++i)
            if (set->nodeTab[i]->type != XML_NAMESPACE_DECL) list.push_back(Node(holder_, set->nodeTab[i]));
    }
    return list;
}

NodeList Node::descendantElements(std::string_view name) const {
    xmlNodePtr top = require();
    NodeList list;
    // Attributes have no element children; entity references are not walked,
    // as XPath does not walk them either.
    if (top->type == XML_ATTRIBUTE_NODE || top->type == XML_NAMESPACE_DECL) return list;
    // Walks in document order without recursion, so depth costs no stack. For a top with children
    // b and d, where b holds c, it visits b and c, climbs from c to b and steps on to d; climbing
    // from d reaches the top and ends the walk before its own siblings.
    xmlNodePtr n = top->children;
    while (n && n != top) {
        if (n->type == XML_ELEMENT_NODE && !n->ns && n->name && name == reinterpret_cast<const char*>(n->name))
            list.push_back(Node(holder_, n));
        if (n->type == XML_ELEMENT_NODE && n->children) {
            n = n->children;
            continue;
        }
        while (n != top && !n->next) n = n->parent;
        if (n != top) n = n->next;
    }
    return list;
}

Node Node::selectSingleNode(std::string_view xpath) const {
    // The whole expression is evaluated, as for selectNodes; what is saved is a handle for each
    // further match. No match gives a null Node.
    XPathResult r = Evaluate(holder_ ? holder_->doc : nullptr, require(), xpath);
    if (xmlNodeSetPtr set = r->nodesetval)
        for (int i = 0; i < set->nodeNr; ++i)
            if (set->nodeTab[i]->type != XML_NAMESPACE_DECL) return Node(holder_, set->nodeTab[i]);
    return {};
}

std::optional<std::string> Node::getAttribute(std::string_view name) const {
    xmlAttrPtr a = FindAttr(require(), name);
    // Missing and empty differ: an absent attribute gives nothing, one written as a="" gives an
    // empty string.
    if (!a) return std::nullopt;
    return Content(reinterpret_cast<xmlNodePtr>(a));
}

std::vector<std::optional<std::string>> Node::getAttributes(std::initializer_list<std::string_view> names) const {
    return AttributeValues(require(), names);
}

bool Node::hasAttribute(std::string_view name) const { return FindAttr(require(), name) != nullptr; }

void Node::setAttribute(std::string_view name, std::string_view value) {
    detail::Changed();
    xmlNodePtr n = require();
    if (n->type != XML_ELEMENT_NODE) Fail("attributes belong to elements, not to a " + nodeName() + " node");
    xmlAttrPtr existing = FindAttr(n, name);
    if (!existing) RequireName(name, "attribute name");
    RequireStorable(value, "the value of the attribute '" + std::string(name) + "'");
    // The value is replaced inside the existing attribute, so handles on it stay valid and see the
    // new value.
    if (existing) {
        SetAttrValue(existing, value);
        return;
    }
    // The name is stored whole and without a namespace, "p:id" included; FindAttr still finds it,
    // since HasQName compares a name without a prefix as it stands.
    xmlAttrPtr a = xmlNewProp(n, X(std::string(name)), nullptr);
    if (!a) Fail("out of memory");
    SetAttrValue(a, value);
}

void Node::removeAttribute(std::string_view name) {
    detail::Changed();
    if (xmlAttrPtr a = FindAttr(require(), name)) holder_->detach(reinterpret_cast<xmlNodePtr>(a));
}

NodeList Node::attributes() const {
    xmlNodePtr n = require();
    NodeList list;
    if (n->type == XML_ELEMENT_NODE)
        for (xmlAttrPtr a = n->properties; a; a = a->next) list.push_back(Node(holder_, reinterpret_cast<xmlNodePtr>(a)));
    return list;
}

Node Node::appendChild(const Node& newChild) { return insertBefore(newChild, Node()); }

Node Node::insertBefore(const Node& newChild, const Node& refChild) {
    detail::Changed();
    xmlNodePtr parent = require();
    if (!newChild) Fail("there is no node to insert");
    xmlNodePtr child = newChild.node_;
    xmlNodePtr ref = refChild.node_;
    const bool isDocument = IsDocumentNode(parent);
    if (parent->type != XML_ELEMENT_NODE && !isDocument)
        Fail("a " + nodeName() + " node cannot have children");
    // An attribute's parent is its element too, so the parent alone does not prove that the
    // reference is in the list of children.
    if (ref && (ref->parent != parent || ref->type == XML_ATTRIBUTE_NODE))
        Fail("the reference node is not a child of this node");
    switch (child->type) {
    case XML_ELEMENT_NODE:
    case XML_PI_NODE:
    case XML_COMMENT_NODE:
        break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_ENTITY_REF_NODE:
        if (isDocument) Fail("text cannot stand at the top level of a document");
        break;
    default:
        Fail("a " + newChild.nodeName() + " node cannot be inserted as a child");
    }
    const bool foreign = newChild.holder_ != holder_;
    if (isDocument && child->type == XML_ELEMENT_NODE) {
        xmlNodePtr root = xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(parent));
        // The root may be moved among the comments and instructions of its own document. A foreign
        // element would arrive as a copy, and thus as a second root.
        if (root && (foreign || root != child)) Fail("only one top level element is allowed in an XML document");
    }
    if (foreign) {
        // Nodes never move between documents: each document frees its own.
        xmlNodePtr copy = xmlDocCopyNode(child, holder_->doc, 1);
        if (!copy) Fail("out of memory");
        // The copy has no handles yet, so attach moves none; the Node returned here counts the
        // first. The caller gets the copy, and `newChild` stays where it is in its own document.
        holder_->attach(copy, parent, ref);
        return Node(holder_, copy);
    }
    // Starts at the parent itself. A child placed below itself would close a ring of parent links,
    // and TopOf would not end.
    for (xmlNodePtr p = parent; p; p = p->parent)
        if (p == child) Fail("a node cannot be inserted below itself");
    // Decided before detaching: once taken out, the reference would no longer be under the parent
    // and could not mark the place.
    if (child == ref) return newChild;
    // `newChild` holds a count, so the child survives being taken out; its entry in `detached` is
    // then moved by attach.
    holder_->detach(child);
    holder_->attach(child, parent, ref);
    return newChild;
}

Node Node::removeChild(const Node& child) {
    detail::Changed();
    xmlNodePtr parent = require();
    if (!child || child.holder_ != holder_ || child.node_->parent != parent ||
        child.node_->type == XML_ATTRIBUTE_NODE)
        Fail("the node to remove is not a child of this node");
    // The caller's handle keeps the removed subtree alive in `detached`; it can be inserted again,
    // and is freed when its last handle goes.
    holder_->detach(child.node_);
    return child;
}

Node Node::cloneNode(bool deep) const {
    xmlNodePtr n = require();
    switch (n->type) {
    case XML_DOCUMENT_NODE: {
        xmlDocPtr copy = xmlCopyDoc(holder_->doc, deep ? 1 : 0);
        if (!copy) Fail("out of memory");
        // The copied document gets its own holder without an owner; ownerDocument makes one when
        // it is first asked.
        return Node(std::make_shared<detail::Holder>(copy), reinterpret_cast<xmlNodePtr>(copy));
    }
    case XML_ATTRIBUTE_NODE: {
        // As for a detached attribute, the clone carries its qualified name as a plain one,
        // because no element is there to declare the prefix.
        xmlAttrPtr copy = xmlNewDocProp(holder_->doc, X(QName(n)), nullptr);
        if (!copy) Fail("out of memory");
        SetAttrValue(copy, Content(n));
        return Node(holder_, reinterpret_cast<xmlNodePtr>(copy));
    }
    case XML_ELEMENT_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_PI_NODE:
    case XML_COMMENT_NODE:
    case XML_ENTITY_REF_NODE: {
        // 2: an element's attributes and namespaces without its children.
        xmlNodePtr copy = xmlDocCopyNode(n, holder_->doc, deep ? 1 : 2);
        if (!copy) Fail("out of memory");
        // The copy belongs to the same document but hangs in no tree, so this handle lists it in
        // `detached` with a count of 1, whatever handles the original has.
        return Node(holder_, copy);
    }
    default:
        Fail("a " + nodeName() + " node cannot be copied");
    }
}

Node Node::parentNode() const {
    xmlNodePtr n = require();
    // In the DOM an attribute has no parent, though libxml2 links it to its element.
    if (n->type == XML_ATTRIBUTE_NODE || !n->parent) return {};
    return Node(holder_, n->parent);
}

namespace {
bool HasListedChildren(xmlNodePtr n) {
    // Other types may have a `children` pointer that must not be followed here: an entity
    // reference's leads into the entity's declaration, and an attribute's to text that
    // SetAttrValue frees without looking at handles.
    return n->type == XML_ELEMENT_NODE || IsDocumentNode(n) || n->type == XML_DOCUMENT_FRAG_NODE;
}
}  // namespace

NodeList Node::childNodes() const {
    xmlNodePtr n = require();
    NodeList list;
    if (HasListedChildren(n))
        for (xmlNodePtr c = n->children; c; c = c->next) list.push_back(Node(holder_, c));
    return list;
}

Node Node::firstChild() const {
    xmlNodePtr n = require();
    return HasListedChildren(n) && n->children ? Node(holder_, n->children) : Node();
}

Node Node::lastChild() const {
    xmlNodePtr n = require();
    return HasListedChildren(n) && n->last ? Node(holder_, n->last) : Node();
}

Node Node::nextSibling() const {
    xmlNodePtr n = require();
    // Attributes are chained through `next` and `prev` as well; without the type check the next
    // attribute would pass for a sibling.
    return n->type != XML_ATTRIBUTE_NODE && n->next ? Node(holder_, n->next) : Node();
}

Node Node::previousSibling() const {
    xmlNodePtr n = require();
    return n->type != XML_ATTRIBUTE_NODE && n->prev ? Node(holder_, n->prev) : Node();
}

bool Node::hasChildNodes() const { return !firstChild().isNull(); }

Document Node::ownerDocument() const {
    require();
    // The state may have been given a new holder by a reload while the old holder still points to
    // it, so being alive is not enough: it must still hold this tree.
    if (auto st = holder_->owner.lock(); st && st->holder == holder_) return Document(st);
    // Its document was reloaded or released: a document over the tree the
    // node still belongs to.
    auto st = std::make_shared<detail::DocumentState>();
    st->holder = holder_;
    // Remembered, so that further calls give the same document for as long as someone keeps it.
    holder_->owner = st;
    return Document(st);
}

}  // namespace xml
