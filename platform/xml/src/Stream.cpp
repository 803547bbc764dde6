// Reading elements through libxml2's text reader: the parser of a load,
// with its options, keeping only the nodes not yet passed.

#include <xml/Stream.h>

#include "Internal.h"

#include <libxml/xmlreader.h>

#include <memory>

namespace xml {

using namespace detail;

struct StreamAccess {
    static StreamElement make(xmlTextReaderPtr reader, xmlNodePtr node) { return StreamElement(reader, node); }
};

std::optional<std::string> StreamElement::getAttribute(std::string_view name) const {
    xmlAttrPtr a = FindAttr(node_, name);
    if (!a) return std::nullopt;
    return Content(reinterpret_cast<xmlNodePtr>(a));
}

std::vector<std::optional<std::string>> StreamElement::getAttributes(std::initializer_list<std::string_view> names) const {
    return AttributeValues(node_, names);
}

std::string StreamElement::xml(std::string_view omitted) const {
    // Expanding parses on to the element's end; the reader then walks into
    // what it read, so the elements inside are still handed.
    std::string out;
    if (xmlTextReaderExpand(static_cast<xmlTextReaderPtr>(reader_))) WriteAsLoaded(out, node_, omitted);
    return out;
}

bool ReadElements(std::string_view text, std::string_view name, const std::function<void(const StreamElement&)>& each,
                  ParseError& error) {
    InitLibrary();
    if (auto tooLarge = TooLarge(text)) {
        error = std::move(*tooLarge);
        return false;
    }
    ParseError first;
    std::unique_ptr<xmlTextReader, void (*)(xmlTextReaderPtr)> reader(
        text.empty() ? nullptr
                     : xmlReaderForMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
                                          LoadOptions(true)),
        xmlFreeTextReader);
    if (!reader) {
        error = Refused({}, nullptr, text);
        return false;
    }
    xmlTextReaderSetStructuredErrorHandler(
        reader.get(), [](void* data, xmlErrorPtr e) { NoteFirstError(*static_cast<ParseError*>(data), e); }, &first);
    const std::string wanted(name);
    int read;
    while ((read = xmlTextReaderRead(reader.get())) == 1) {
        if (xmlTextReaderNodeType(reader.get()) != XML_READER_TYPE_ELEMENT) continue;
        xmlNodePtr n = xmlTextReaderCurrentNode(reader.get());
        if (n && !n->ns && xmlStrEqual(n->name, X(wanted))) each(StreamAccess::make(reader.get(), n));
    }
    // The reader stops at the first fault that makes a load refuse the text,
    // a text without an element included (a namespace error is no such fault).
    if (read == 0) {
        error = {};
        return true;
    }
    error = Refused(std::move(first), nullptr, text);
    return false;
}

}  // namespace xml
