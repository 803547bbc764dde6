#pragma once
// Connections, recordsets and fields in the manner of the platform's data
// objects. Every failure is a com::Error: the database's own failures carry
// com::Error::kDatabase and the database's message (a connection failure also
// names the masked connection string, never a password); misuse of a
// recordset carries the numbers below.

#include <ado/ConnectionString.h>
#include <ado/Sql.h>
#include <com/Error.h>
#include <com/Variant.h>
#include <nq_ado_export.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ado {

// Recordset misuse, numbered as the platform numbers it.
constexpr long kErrArgument = 3001;       // an argument out of range (page size, page)
constexpr long kErrBofOrEof = 3021;       // no current record
constexpr long kErrItemNotFound = 3265;   // no field of that name or index
constexpr long kErrNotAllowed = 3219;     // e.g. moving back on a forward-only set
constexpr long kErrObjectClosed = 3704;   // the recordset or connection is closed

// Absolute page of a recordset that stands on no record.
constexpr long kPosUnknown = -1;
constexpr long kPosBof = -2;
constexpr long kPosEof = -3;

enum class CursorType {
    ForwardOnly,   // read forward; record count and paging are unknown (-1)
    Static,        // a snapshot: every move, record count and paging
};

class Recordset;

// One column of a recordset. It stays valid while its recordset lives and
// always shows the value of the current record.
class NQ_ADO_EXPORT Field {
public:
    // Not copied: a copy would point into its recordset's rows and outlive
    // them once the recordset is closed or gone. Hold a reference instead.
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;
    Field(Field&&) noexcept = default;
    Field& operator=(Field&&) noexcept = default;

    // The name the database reports: the alias, or for a plain column the
    // column's name as declared (look fields up without case).
    const std::string& name() const { return name_; }
    // The value of the current record; null for a database NULL. Error
    // kErrBofOrEof when the recordset stands on no record. The reference is
    // to the record's own value: it keeps that value after a move, a filter
    // or a page turn, and lasts until the recordset is closed or gone.
    const com::Variant& value() const;
    // The declared size: the length of a text column ("nvarchar(40)" gives
    // 40), the byte size of other types; known without any row.
    long definedSize() const { return definedSize_; }
    // The column's declared type as the database reports it, "" for an
    // expression.
    const std::string& declaredType() const { return declaredType_; }

private:
    friend class Recordset;
    Field() = default;
    std::string name_;
    std::string declaredType_;
    long definedSize_ = 0;
    // The current record's value inside the recordset's rows, null when it
    // stands on no record: a move points, it copies no value.
    const com::Variant* value_ = nullptr;
};

// The result of a statement. Copies share one recordset, as references to
// one object do; a default-constructed one is closed.
class NQ_ADO_EXPORT Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset&);
    Recordset& operator=(const Recordset&);
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;

    bool isOpen() const;
    void close();
    CursorType cursorType() const;

    bool eof() const;
    bool bof() const;
    void moveFirst();      // also allowed forward-only: starts the reading again
    void moveNext();       // error kErrBofOrEof when already at EOF
    void movePrevious();   // static only; error kErrBofOrEof when already at BOF
    void moveLast();       // static only

    long fieldCount() const;
    const std::vector<Field>& fields() const;
    const Field& field(long index) const;             // from 0; kErrItemNotFound
    const Field& field(std::string_view name) const;  // without case; kErrItemNotFound
    const Field* findField(std::string_view name) const;  // nullptr when missing

    // Static sets: the number of records, the position from 1 (kPosBof,
    // kPosEof at the ends). Forward-only sets answer -1.
    long recordCount() const;
    long absolutePosition() const;

    // The rows shown, narrowed among those the recordset holds, in the
    // platform's filter syntax: "field op value" joined by AND and OR, with
    // parentheses; = <> < > <= >= and LIKE (* or % for any run of
    // characters); texts in single quotes (a doubled quote for one),
    // numbers, NULL with = and <>. Texts compare exactly, case included.
    // Setting it moves to the first shown row (EOF when none); an empty text
    // shows every row; a malformed text or an unknown field is kErrArgument
    // naming the text, and the shown rows stay as they were.
    const std::string& filter() const;
    void setFilter(const std::string& text);

    // Paging of static sets. Page size 10 until set; pages count from 1;
    // setting the absolute page moves to its first record. Forward-only sets
    // answer -1 for page count and absolute page and refuse to set it.
    long pageSize() const;
    void setPageSize(long size);
    long pageCount() const;
    long absolutePage() const;
    void setAbsolutePage(long page);

    // For drivers: a recordset over rows already read.
    struct Column {
        std::string name;
        std::string declaredType;
        long definedSize = 0;
    };
    static Recordset fromRows(std::vector<Column> columns, std::vector<std::vector<com::Variant>> rows,
                              CursorType cursor);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
    Impl& open() const;
};

class Driver;

// A connection to one database. Not copyable: one connection is one session
// (current catalog, transaction, temporary tables).
class NQ_ADO_EXPORT Connection {
public:
    Connection();
    ~Connection();   // closes; an open transaction is rolled back
    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens with a connection string; the driver is chosen by it (see
    // Driver.h). Error kDatabase with the masked string on failure.
    void open(const std::string& connectionString);
    void close();
    bool isOpen() const;
    // The connection string masked, for messages.
    std::string description() const;

    // Runs a statement or a batch. Every failure is a com::Error (kDatabase
    // for the database's own, with its message). `?` markers take the parameters in order,
    // across the statements of a batch. The result is the first result of
    // the batch that has columns (open also when it has no row), else a
    // closed recordset. `recordsAffected`, when given, receives the rows
    // changed by the last changing statement (-1 when none changed rows).
    Recordset execute(std::string_view sql, const Params& params = {},
                      CursorType cursor = CursorType::ForwardOnly, long* recordsAffected = nullptr);
    Recordset execute(std::string_view sql, std::initializer_list<com::Variant> params,
                      CursorType cursor = CursorType::ForwardOnly, long* recordsAffected = nullptr);

    // One transaction at a time; error kDatabase when none is open for
    // commit or rollback, or when one is already open for begin.
    // On the embedded database a catalog that a statement inside a
    // transaction reaches for the first time (a three-part name
    // "zrsystem..ua_user") is refused with kDatabase: SQLite attaches files
    // only outside a transaction. Name such catalogs with attachCatalogs
    // before begin.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const;

    // The catalog statements run in: the initial catalog, or the one a
    // "use" statement switched to.
    std::string catalog() const;

    // The other catalogs this connection's statements will name, made
    // reachable now and kept so for the connection's life (a later "use"
    // included). Error kDatabase for a catalog that does not exist.
    void attachCatalogs(const std::vector<std::string>& catalogs);

private:
    std::unique_ptr<Driver> driver_;
    std::string description_;
    Driver& live() const;
};

// Test hook: a failing database without a failing database. Once set, every
// connection calls it before each call it makes of its driver (Open, Execute,
// Begin, Commit, Rollback) and once more after a commit the driver made
// (Committed). What the hook throws reaches the caller as the driver's own
// failure would: it should throw com::Error(kDatabase, ...). Thrown before a
// call, the call is not made (a refused commit leaves the transaction open);
// thrown at Committed, the data stays committed and the transaction closed,
// as when the reply to a commit is lost. The rollback of an open transaction
// when a connection closes is not a call: a connection that cannot reach its
// database loses the transaction all the same. An empty function removes
// the hook. Process-wide; not for products.
enum class DriverCall { Open, Execute, Begin, Commit, Rollback, Committed };
NQ_ADO_EXPORT void InjectDriverFailure(std::function<void(DriverCall)> hook);

// Creates the initial catalog that a connection string names, empty, when it
// does not exist yet; an existing catalog is left as it is. For set-up
// programs and tests: opening a connection never creates a database, so that
// a missing one fails as it does on a server.
NQ_ADO_EXPORT void CreateCatalog(const std::string& connectionString);

}  // namespace ado
