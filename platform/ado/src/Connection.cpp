#include <ado/Connection.h>
#include <ado/Driver.h>

#include "OdbcDriver.h"
#include "SqliteDriver.h"
#include "Text.h"

#include <mutex>

namespace ado {
namespace {

[[noreturn]] void fail(long number, const std::string& what) { throw com::Error(number, what, "ado.Connection"); }

std::mutex gHookMutex;
std::function<void(DriverCall)> gHook;

// Called outside the lock, so that a hook may itself use a connection.
void Gate(DriverCall call) {
    std::function<void(DriverCall)> hook;
    {
        std::lock_guard lock(gHookMutex);
        hook = gHook;
    }
    if (hook) hook(call);
}

}  // namespace

Driver::~Driver() = default;

void InjectDriverFailure(std::function<void(DriverCall)> hook) {
    std::lock_guard lock(gHookMutex);
    gHook = std::move(hook);
}

std::string DriverName(const ConnectionString& cs) {
    const std::string provider = com::LowerAscii(cs.value("provider"));
    // "Data Source=x" alone gives sqlite, while "DSN=x" fails this test and becomes odbc below.
    if (provider == "sqlite" || (provider.empty() && !cs.has("driver") && !cs.has("dsn"))) return "sqlite";
    // An empty provider here means a Driver or DSN key was found. The SQL Server names match by
    // prefix, so "sqlncli11" is accepted too.
    if (provider.empty() || provider.rfind("sqloledb", 0) == 0 || provider.rfind("sqlncli", 0) == 0 ||
        provider.rfind("msoledbsql", 0) == 0 || provider == "msdasql")
        return "odbc";
    fail(com::Error::kDatabase, "Provider '" + cs.value("provider") + "' is not available.");
}

std::unique_ptr<Driver> CreateDriver(const ConnectionString& cs) {
    const std::string name = DriverName(cs);
    if (name == "sqlite") return std::make_unique<sqlite::SqliteDriver>();
    return std::make_unique<odbc::OdbcDriver>();
}

Connection::Connection() = default;

Connection::~Connection() {
    try {
        close();
    } catch (...) {
        // A destructor cannot report; the driver has released what it held.
    }
}

Connection::Connection(Connection&&) noexcept = default;
Connection& Connection::operator=(Connection&& other) noexcept {
    // Without this test a self-assignment would close the very session it should keep. Errors of
    // the old session are swallowed because an exception leaving a noexcept function ends the
    // program.
    if (this != &other) {
        try {
            close();
        } catch (...) {
        }
        driver_ = std::move(other.driver_);
        description_ = std::move(other.description_);
    }
    return *this;
}

void Connection::open(const std::string& connectionString) {
    if (driver_) fail(kErrNotAllowed, "Operation is not allowed when the object is open.");
    const std::string masked = MaskConnectionString(connectionString);
    try {
        ConnectionString cs(connectionString);
        auto driver = CreateDriver(cs);
        Gate(DriverCall::Open);
        driver->open(cs);
        driver_ = std::move(driver);
        description_ = masked;
    } catch (const com::Error& e) {
        // The database's reason, then the string it was opened with, masked.
        throw com::Error(com::Error::kDatabase, e.description() + " (connection: " + masked + ")",
                         e.source().empty() ? "ado.Connection" : e.source());
    }
}

void Connection::close() {
    if (!driver_) return;
    // Taken out first, so the connection counts as closed even if the driver's close() throws.
    auto driver = std::move(driver_);
    description_.clear();
    if (driver->inTransaction()) {
        try {
            driver->rollback();
        } catch (const com::Error&) {
        }
    }
    driver->close();
}

bool Connection::isOpen() const { return driver_ != nullptr; }
std::string Connection::description() const { return description_; }

Driver& Connection::live() const {
    if (!driver_) fail(kErrObjectClosed, "Operation is not allowed when the object is closed.");
    return *driver_;
}

Recordset Connection::execute(std::string_view sql, const Params& params, CursorType cursor,
                              long* recordsAffected) {
    std::vector<Result> results;
    Driver& d = live();
    Gate(DriverCall::Execute);
    try {
        results = d.execute(sql, params);
    } catch (const com::Error&) {
        throw;
    } catch (const std::exception& e) {
        // A failure below that is not the database's own still reaches the
        // caller as one, with a text a person can read.
        fail(com::Error::kDatabase, std::string("The statement could not be run: ") + e.what());
    }
    long affected = -1;
    for (const auto& r : results)
        if (r.affected >= 0) affected = r.affected;
    if (recordsAffected) *recordsAffected = affected;
    for (auto& r : results)
        if (r.hasColumns) return Recordset::fromRows(std::move(r.columns), std::move(r.rows), cursor);
    return Recordset();
}

Recordset Connection::execute(std::string_view sql, std::initializer_list<com::Variant> params, CursorType cursor,
                              long* recordsAffected) {
    return execute(sql, Params(params), cursor, recordsAffected);
}

void Connection::begin() {
    Driver& d = live();
    if (d.inTransaction()) fail(com::Error::kDatabase, "A transaction is already open on this connection.");
    Gate(DriverCall::Begin);
    d.begin();
}

void Connection::commit() {
    Driver& d = live();
    if (!d.inTransaction()) fail(com::Error::kDatabase, "No transaction is open on this connection.");
    Gate(DriverCall::Commit);
    d.commit();
    Gate(DriverCall::Committed);
}

void Connection::rollback() {
    Driver& d = live();
    if (!d.inTransaction()) fail(com::Error::kDatabase, "No transaction is open on this connection.");
    Gate(DriverCall::Rollback);
    d.rollback();
}

void CreateCatalog(const std::string& connectionString) {
    const std::string masked = MaskConnectionString(connectionString);
    try {
        ConnectionString cs(connectionString);
        // The driver is a temporary, so no session remains after the catalog is created.
        CreateDriver(cs)->create(cs);
    } catch (const com::Error& e) {
        throw com::Error(com::Error::kDatabase, e.description() + " (connection: " + masked + ")",
                         e.source().empty() ? "ado.Connection" : e.source());
    }
}

// Answers false on a closed connection, where catalog() raises an error.
bool Connection::inTransaction() const { return driver_ && driver_->inTransaction(); }
std::string Connection::catalog() const { return live().catalog(); }

void Connection::attachCatalogs(const std::vector<std::string>& catalogs) { live().attachCatalogs(catalogs); }

}  // namespace ado
