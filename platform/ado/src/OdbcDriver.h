#pragma once
// The driver for a database server reached through the ODBC driver manager
// (SQL Server through FreeTDS). Statements go to the server as they are: the
// server speaks T-SQL itself.

#include <ado/Driver.h>

#include <string>

namespace ado::odbc {

class OdbcDriver final : public Driver {
public:
    OdbcDriver() = default;
    ~OdbcDriver() override;
    OdbcDriver(const OdbcDriver&) = delete;
    OdbcDriver& operator=(const OdbcDriver&) = delete;

    void open(const ConnectionString& cs) override;
    void create(const ConnectionString& cs) override;
    void close() override;
    std::vector<Result> execute(std::string_view sql, const Params& params) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return inTransaction_; }
    std::string catalog() const override;

private:
    void endTransaction(bool commit);

    void* env_ = nullptr;   // SQLHENV
    void* dbc_ = nullptr;   // SQLHDBC, set while connected
    std::string catalog_;
    std::string secret_;    // the password, kept out of every message
    bool inTransaction_ = false;
};

}  // namespace ado::odbc
