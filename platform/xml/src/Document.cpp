// Documents: loading, saving and creating nodes.

#include "Internal.h"

#include <nqsys/Sys.h>

#include <atomic>
#include <utility>

namespace xml {

using namespace detail;

namespace {
std::atomic<std::uint64_t> gChanges{0};
}  // namespace

// Relaxed ordering is enough for a plain count: concurrent additions are not lost, but reading the
// count gives no ordering with the tree changes made by other threads.
void detail::Changed() { gChanges.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t ChangeCount() { return gChanges.load(std::memory_order_relaxed); }

// --- Document -----------------------------------------------------------

Document::Document() : state_(std::make_shared<detail::DocumentState>()) {
    state_->holder = detail::NewHolder();
    // The link back is weak, so state and holder do not keep each other alive; Node::ownerDocument
    // follows it to find the document again.
    state_->holder->owner = state_;
}

Document::Document(std::shared_ptr<detail::DocumentState> state) : state_(std::move(state)) {}

bool Document::loadXML(std::string_view text) {
    // Counted before the outcome is known, because a refused text changes the document too: Parse
    // then puts an empty tree in place of the old one.
    detail::Changed();
    return Parse(state_, text, nullptr, true);
}

bool Document::load(const fs::path& path) {
    detail::Changed();
    fs::path resolved = sys::ResolveCase(path);
    std::string bytes;
    try {
        bytes = sys::ReadFile(resolved);
    } catch (const com::Error& e) {
        // A file that cannot be read ends like a refused text: the document becomes empty,
        // parseError() tells why with line and position 0, and the caller gets false instead of an
        // exception.
        SetEmpty(state_, {e.number(), e.description(), 0, 0});
        return false;
    }
    // The bytes come from a file, so the encoding they declare counts; loadXML passes true because
    // its text is UTF-8 whatever it declares.
    return Parse(state_, bytes, resolved.c_str(), false);
}

void Document::save(const fs::path& path, SaveMode mode) const {
    std::string out;
    Write(out, reinterpret_cast<xmlNodePtr>(state_->holder->doc), Target::File);
    if (mode == SaveMode::Scratch)
        sys::WriteFile(sys::ResolveCase(path), out);
    else
        sys::WriteFileAtomic(sys::ResolveCase(path), out);
}

std::string Document::xml() const {
    std::string out;
    Write(out, reinterpret_cast<xmlNodePtr>(state_->holder->doc), Target::Memory);
    return out;
}

const ParseError& Document::parseError() const { return state_->error; }

Node Document::documentElement() const {
    xmlNodePtr root = xmlDocGetRootElement(state_->holder->doc);
    return root ? Node(state_->holder, root) : Node();
}

Node Document::node() const { return Node(state_->holder, reinterpret_cast<xmlNodePtr>(state_->holder->doc)); }

Node Document::createElement(std::string_view name) {
    RequireName(name, "element name");
    xmlNodePtr n = xmlNewDocNode(state_->holder->doc, nullptr, X(std::string(name)), nullptr);
    if (!n) Fail("out of memory");
    // The new element has no parent, so this handle enters it in the holder's `detached` list with
    // a count of 1. Dropping the last handle before the element is inserted frees it.
    return Node(state_->holder, n);
}

Node Document::createTextNode(std::string_view text) {
    RequireStorable(text, "the text of a text node");
    xmlNodePtr n = xmlNewDocTextLen(state_->holder->doc, reinterpret_cast<const xmlChar*>(text.data()),
                                    static_cast<int>(text.size()));
    if (!n) Fail("out of memory");
    return Node(state_->holder, n);
}

Node Document::createProcessingInstruction(std::string_view target, std::string_view data) {
    RequireName(target, "processing instruction target");
    // The first "?>" ends an instruction, so data holding it would be cut there and the rest read
    // as markup.
    if (data.find("?>") != std::string_view::npos) Fail("a processing instruction cannot hold '?>'");
    RequireStorable(data, "the data of the processing instruction '" + std::string(target) + "'");
    xmlNodePtr n = xmlNewDocPI(state_->holder->doc, X(std::string(target)), X(std::string(data)));
    if (!n) Fail("out of memory");
    return Node(state_->holder, n);
}

}  // namespace xml
