#include "Filter.h"

#include <ado/Connection.h>

#include <strings.h>

namespace ado {
namespace {

[[noreturn]] void fail(long number, const std::string& what) { throw com::Error(number, what, "ado.Recordset"); }

}  // namespace

const com::Variant& Field::value() const {
    if (!value_) fail(kErrBofOrEof, "Either BOF or EOF is True, or the current record has been deleted.");
    return *value_;
}

struct Recordset::Impl {
    bool open = true;
    CursorType cursor = CursorType::ForwardOnly;
    std::vector<Field> fields;
    std::vector<std::vector<com::Variant>> rows;
    std::vector<size_t> shown;   // the rows the filter lets through, in order
    std::string filter;
    long pos = 0;   // -1 before the first record, shown.size() after the last
    long pageSize = 10;

    long count() const { return static_cast<long>(shown.size()); }
    bool eof() const { return pos >= count(); }
    bool bof() const { return pos < 0 || shown.empty(); }

    void sync() {
        const bool on = pos >= 0 && pos < count();
        const std::vector<com::Variant>* row = on ? &rows[shown[static_cast<size_t>(pos)]] : nullptr;
        for (size_t i = 0; i < fields.size(); ++i) fields[i].value_ = row ? &(*row)[i] : nullptr;
    }
    void requireStatic(const char* what) const {
        if (cursor != CursorType::Static)
            fail(kErrNotAllowed, std::string(what) + " is not allowed on a forward-only recordset.");
    }
};

Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(const Recordset&) = default;
Recordset& Recordset::operator=(const Recordset&) = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;

Recordset Recordset::fromRows(std::vector<Column> columns, std::vector<std::vector<com::Variant>> rows,
                              CursorType cursor) {
    Recordset rs;
    rs.impl_ = std::make_shared<Impl>();
    rs.impl_->cursor = cursor;
    for (auto& c : columns) {
        Field f;
        f.name_ = std::move(c.name);
        f.declaredType_ = std::move(c.declaredType);
        f.definedSize_ = c.definedSize;
        rs.impl_->fields.push_back(std::move(f));
    }
    for (auto& r : rows) r.resize(rs.impl_->fields.size(), com::Variant::null());
    rs.impl_->rows = std::move(rows);
    for (size_t i = 0; i < rs.impl_->rows.size(); ++i) rs.impl_->shown.push_back(i);
    rs.impl_->sync();
    return rs;
}

Recordset::Impl& Recordset::open() const {
    if (!impl_ || !impl_->open) fail(kErrObjectClosed, "Operation is not allowed when the object is closed.");
    return *impl_;
}

bool Recordset::isOpen() const { return impl_ && impl_->open; }

void Recordset::close() {
    Impl& d = open();
    d.open = false;
    d.rows.clear();
    d.shown.clear();
    d.filter.clear();
    d.pos = 0;
    d.sync();   // fields stay valid but stand on no record
}

CursorType Recordset::cursorType() const { return open().cursor; }
bool Recordset::eof() const { return open().eof(); }
bool Recordset::bof() const { return open().bof(); }

void Recordset::moveFirst() {
    Impl& d = open();
    d.pos = 0;
    d.sync();
}

void Recordset::moveNext() {
    Impl& d = open();
    if (d.eof()) fail(kErrBofOrEof, "Either BOF or EOF is True, or the current record has been deleted.");
    ++d.pos;
    d.sync();
}

void Recordset::movePrevious() {
    Impl& d = open();
    d.requireStatic("Moving back");
    if (d.bof()) fail(kErrBofOrEof, "Either BOF or EOF is True, or the current record has been deleted.");
    --d.pos;
    d.sync();
}

void Recordset::moveLast() {
    Impl& d = open();
    d.requireStatic("Moving to the last record");
    d.pos = d.shown.empty() ? 0 : d.count() - 1;
    d.sync();
}

long Recordset::fieldCount() const { return static_cast<long>(open().fields.size()); }
const std::vector<Field>& Recordset::fields() const { return open().fields; }

const Field& Recordset::field(long index) const {
    const Impl& d = open();
    if (index < 0 || index >= static_cast<long>(d.fields.size()))
        fail(kErrItemNotFound, "Item cannot be found in the collection: field " + std::to_string(index) + ".");
    return d.fields[static_cast<size_t>(index)];
}

const Field& Recordset::field(std::string_view name) const {
    if (const Field* f = findField(name)) return *f;
    fail(kErrItemNotFound, "Item cannot be found in the collection: field '" + std::string(name) + "'.");
}

const Field* Recordset::findField(std::string_view name) const {
    const Impl& d = open();
    for (const auto& f : d.fields)
        if (f.name().size() == name.size() && strncasecmp(f.name().data(), name.data(), name.size()) == 0)
            return &f;
    return nullptr;
}

long Recordset::recordCount() const {
    const Impl& d = open();
    return d.cursor == CursorType::Static ? d.count() : -1;
}

long Recordset::absolutePosition() const {
    const Impl& d = open();
    if (d.cursor != CursorType::Static) return kPosUnknown;
    if (d.bof()) return kPosBof;
    if (d.eof()) return kPosEof;
    return d.pos + 1;
}

const std::string& Recordset::filter() const { return open().filter; }

void Recordset::setFilter(const std::string& text) {
    Impl& d = open();
    std::vector<std::string> names;
    for (const Field& f : d.fields) names.push_back(f.name());
    const filter::RowTest test = filter::Parse(text, names);   // a bad text changes nothing
    d.shown.clear();
    for (size_t i = 0; i < d.rows.size(); ++i)
        if (!test || test(d.rows[i])) d.shown.push_back(i);
    d.filter = text;
    d.pos = 0;
    d.sync();
}

long Recordset::pageSize() const { return open().pageSize; }

void Recordset::setPageSize(long size) {
    Impl& d = open();
    if (size < 1) fail(kErrArgument, "The page size must be at least 1.");
    d.pageSize = size;
}

long Recordset::pageCount() const {
    const Impl& d = open();
    if (d.cursor != CursorType::Static) return -1;
    return (d.count() + d.pageSize - 1) / d.pageSize;
}

long Recordset::absolutePage() const {
    const Impl& d = open();
    if (d.cursor != CursorType::Static) return kPosUnknown;
    if (d.bof()) return kPosBof;
    if (d.eof()) return kPosEof;
    return d.pos / d.pageSize + 1;
}

void Recordset::setAbsolutePage(long page) {
    Impl& d = open();
    d.requireStatic("Setting the absolute page");
    if (page < 1 || page > pageCount()) fail(kErrArgument, "Page " + std::to_string(page) + " is out of range.");
    d.pos = (page - 1) * d.pageSize;
    d.sync();
}

}  // namespace ado
