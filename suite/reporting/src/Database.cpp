#include <reporting/Database.h>

#include <ado/Sql.h>
#include <com/Error.h>

namespace reporting {

namespace {

ado::Params ToParams(const std::vector<DbParam>& params) {
    ado::Params out;
    out.reserve(params.size());
    for (const DbParam& p : params) {
        if (const auto* s = std::get_if<std::string>(&p))
            out.emplace_back(*s);
        else
            out.emplace_back(static_cast<int>(std::get<long>(p)));
    }
    return out;
}

}  // namespace

Transaction::Transaction(ado::Connection& db, bool joinHeld) : db_(db), own_(!(joinHeld && db.inTransaction())) {
    if (own_) db_.begin();
}

Transaction::~Transaction() {
    if (!own_ || done_ || !db_.isOpen() || !db_.inTransaction()) return;
    try {
        db_.rollback();
    } catch (const com::Error&) {
        // The connection went away: nothing is left to undo.
    }
}

void Transaction::commit() {
    if (own_) db_.commit();
    done_ = true;
}

void Transaction::rollback() {
    if (own_) db_.rollback();
    done_ = true;
}

bool CADORecordset::Open(const std::string& sql, const std::vector<DbParam>& params, int option, int lockType) {
    (void)option;
    (void)lockType;
    error_.clear();
    try {
        rs_ = connection_.execute(sql, ToParams(params));
        if (!rs_.isOpen()) {
            error_ = "the statement returned no rows";
            return false;
        }
        return true;
    } catch (const com::Error& e) {
        error_ = e.description();
        rs_ = ado::Recordset();
        return false;
    }
}

bool CADORecordset::IsEOF() const { return !rs_.isOpen() || rs_.eof(); }

void CADORecordset::MoveNext() {
    if (!IsEOF()) rs_.moveNext();
}

bool CADORecordset::GetFieldValue(const std::string& name, std::string& value) const {
    if (IsEOF()) return false;
    const ado::Field* f = rs_.findField(name);
    if (!f) return false;
    value = f->value().textOrEmpty();
    return true;
}

bool CADORecordset::GetFieldValue(int position, std::string& value) const {
    if (IsEOF() || position < 0 || position >= rs_.fieldCount()) return false;
    const com::Variant& v = rs_.field(position).value();
    value = v.textOrEmpty();
    return true;
}

bool CADORecordset::GetFieldValue(const std::string& name, long& value) const {
    if (IsEOF()) return false;
    const ado::Field* f = rs_.findField(name);
    if (!f) return false;
    value = f->value().isNull() ? 0 : f->value().toLong();
    return true;
}

bool CADORecordset::GetFieldValue(int position, long& value) const {
    if (IsEOF() || position < 0 || position >= rs_.fieldCount()) return false;
    const com::Variant& v = rs_.field(position).value();
    value = v.isNull() ? 0 : v.toLong();
    return true;
}

void CADORecordset::Close() { rs_.close(); }

bool ExecuteSql(ado::Connection& connection, const std::string& sql, const std::vector<DbParam>& params,
                std::string* error) {
    try {
        connection.execute(sql, ToParams(params));
        return true;
    } catch (const com::Error& e) {
        if (error) *error = e.description();
        return false;
    }
}

int CDBSvr::DropTable(ado::Connection& connection, const std::string& tableName, int flags) {
    (void)flags;
    if (tableName.empty()) return 0;
    return ExecuteSql(connection, "drop table if exists " + ado::QuoteIdentifier(tableName)) ? 1 : 0;
}

}  // namespace reporting
