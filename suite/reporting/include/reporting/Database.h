#pragma once
// Holmvine, the suite's database-access library, over platform/ado: a
// recordset opened on a connection with text and integer parameters, and
// the server helpers.

#include <ado/Connection.h>
#include <nq_suite_reporting_export.h>

#include <string>
#include <variant>
#include <vector>

namespace reporting {

// A statement parameter: a text or a 32-bit integer.
using DbParam = std::variant<std::string, long>;

class NQ_SUITE_REPORTING_EXPORT CADORecordset {
public:
    explicit CADORecordset(ado::Connection& connection) : connection_(connection) {}

    // False when the statement could not run; the reason is GetLastError.
    // `option` and `lockType` are the library's; every set reads forward.
    bool Open(const std::string& sql, const std::vector<DbParam>& params = {}, int option = 0, int lockType = 3);
    bool IsOpen() const { return rs_.isOpen(); }
    bool IsEOF() const;
    void MoveNext();
    // False when the field is missing or the set stands on no row; a NULL
    // reads as empty or 0.
    bool GetFieldValue(const std::string& name, std::string& value) const;
    bool GetFieldValue(int position, std::string& value) const;
    bool GetFieldValue(const std::string& name, long& value) const;
    bool GetFieldValue(int position, long& value) const;
    void Close();
    const std::string& GetLastError() const { return error_; }

private:
    ado::Connection& connection_;
    ado::Recordset rs_;
    std::string error_;
};

// Runs a statement that returns no rows; false when it failed.
NQ_SUITE_REPORTING_EXPORT bool ExecuteSql(ado::Connection& connection, const std::string& sql,
                                          const std::vector<DbParam>& params = {}, std::string* error = nullptr);

// Rolls back unless committed, whatever ends the scope. With `joinHeld`, a
// transaction the caller holds already is joined, and stays the caller's to
// end; without, beginning one while another is open fails as the connection
// says.
class NQ_SUITE_REPORTING_EXPORT Transaction {
public:
    explicit Transaction(ado::Connection& db, bool joinHeld = false);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();

private:
    ado::Connection& db_;
    bool own_;
    bool done_ = false;
};

class NQ_SUITE_REPORTING_EXPORT CDBSvr {
public:
    // Drops the table named by data, as a quoted identifier; a table that
    // does not exist counts as dropped. Non-zero on success. `flags` is the
    // library's (0: plain drop).
    static int DropTable(ado::Connection& connection, const std::string& tableName, int flags);
};

}  // namespace reporting
