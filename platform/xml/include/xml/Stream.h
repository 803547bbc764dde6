#pragma once
// Reading a text's elements in document order without building its tree:
// for a caller that needs a few elements of a large text, where a load, a
// selection and copies would spend most of their time on the rest.
//
// The text is read as `Document::loadXML` reads it, with the same limits and
// refusals: a text the document refuses is refused here too, and what is
// handed of an element is what the loaded document would give for it.

#include <xml/Dom.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xml {

// An element met by `ReadElements`; valid only during the call it is handed
// to.
class NQ_XML_EXPORT StreamElement {
public:
    // As Node::getAttribute and Node::getAttributes.
    std::optional<std::string> getAttribute(std::string_view name) const;
    std::vector<std::optional<std::string>> getAttributes(std::initializer_list<std::string_view> names) const;
    // The element and all it holds as Node::xml() writes it in the loaded
    // document, without the attribute `omitted` (when one is named). Reads
    // ahead to the element's end; empty when the text breaks off before it.
    std::string xml(std::string_view omitted = {}) const;

private:
    friend struct StreamAccess;
    StreamElement(void* reader, _xmlNode* node) : reader_(reader), node_(node) {}
    void* reader_;
    _xmlNode* node_;
};

// Reads `text` (UTF-8, as loadXML takes it) and hands each element with the
// local name `name` and no namespace (what "//name" selects) to `each`, in
// document order. Returns false, with why in `error`, for a text the
// document refuses: elements may have been handed before the fault was
// read, so a caller keeps what it collects only when this returns true.
NQ_XML_EXPORT bool ReadElements(std::string_view text, std::string_view name,
                                const std::function<void(const StreamElement&)>& each, ParseError& error);

}  // namespace xml
