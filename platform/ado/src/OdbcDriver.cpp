/*
 * Runs statement batches through the ODBC driver manager. open() turns the settings into ODBC text
 * and obtains the environment and connection handles, which last until close(); each execute()
 * uses a statement handle of its own. execute() prepares the batch, binds one value per marker,
 * runs it and walks the results, with Reader turning columns into Variants. ODBC failures on a
 * handle are reported with the text from diagnostics(), which needs the handle still allocated and
 * the stored password still set. begin() switches autocommit off and endTransaction() switches it
 * back on.
 */
#include "OdbcDriver.h"
#include "Text.h"

#include <com/Date.h>
#include <com/Error.h>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <deque>

namespace ado {
namespace {

using com::LowerAscii;

[[noreturn]] void error(const std::string& what) { throw com::Error(com::Error::kDatabase, what, "ado.odbc"); }

// Expects lower-case text. MSDASQL is not among these names, so its strings take the pass-through
// path in OdbcConnectionText().
bool isSqlServerProvider(const std::string& provider) {
    return provider.rfind("sqloledb", 0) == 0 || provider.rfind("sqlncli", 0) == 0 ||
           provider.rfind("msoledbsql", 0) == 0;
}

// An ODBC value in braces when it holds a character the syntax uses.
std::string odbcValue(const std::string& v) {
    // Only '}' can end a braced value, so it alone is doubled: a}b;c becomes {a}}b;c}. An empty
    // value stays bare.
    const bool plain = v.find_first_of(";{}=") == std::string::npos &&
                       (v.empty() || (v.front() != ' ' && v.back() != ' '));
    if (plain) return v;
    std::string out = "{";
    for (char c : v) {
        out += c;
        if (c == '}') out += '}';
    }
    return out + "}";
}

// The ODBC name of a setting of the SQL Server providers; "" drops it.
std::string sqlServerKey(const std::string& key) {
    // Spaces and case are removed for the comparison only; a key that matches nothing below is
    // returned as it was written.
    std::string k;
    for (char c : LowerAscii(key))
        if (c != ' ') k += c;
    if (k == "datasource" || k == "server" || k == "address" || k == "addr" || k == "networkaddress") return "Server";
    if (k == "initialcatalog" || k == "database") return "Database";
    if (k == "userid" || k == "uid" || k == "user") return "UID";
    if (k == "password" || k == "pwd") return "PWD";
    // Dropped as keys of their own; the caller turns an enabled "Integrated Security" into
    // Trusted_Connection.
    if (k == "provider" || k == "persistsecurityinfo" || k == "integratedsecurity") return "";
    return key;
}

}  // namespace

std::string OdbcConnectionText(const ConnectionString& cs) {
    // "Provider=SQLOLEDB;Data Source=db;User ID=u" becomes
    // "Driver=FreeTDS;Server=db;UID=u;ClientCharset=UTF-8": the driver is added first, the
    // provider is dropped, two keys are renamed and the character set comes last.
    const bool sqlServer = isSqlServerProvider(LowerAscii(cs.value("provider")));
    std::vector<std::pair<std::string, std::string>> out;
    if (sqlServer && !cs.has("driver") && !cs.has("dsn")) out.emplace_back("Driver", "FreeTDS");
    bool charset = false;
    for (const auto& [key, value] : cs.entries()) {
        const std::string lower = LowerAscii(key);
        if (lower == "clientcharset") charset = true;
        if (!sqlServer) {
            // Driver= and DSN= strings are the driver's own; only the ADO
            // provider key (MSDASQL) means nothing to it.
            if (lower != "provider") out.emplace_back(key, value);
            continue;
        }
        const std::string mapped = sqlServerKey(key);
        if (!mapped.empty()) out.emplace_back(mapped, value);
        const std::string integrated = LowerAscii(value);
        if (LowerAscii(key) == "integrated security" && (integrated == "sspi" || integrated == "true" || integrated == "yes"))
            out.emplace_back("Trusted_Connection", "Yes");
    }
    // Statements, names and values travel as UTF-8: FreeTDS otherwise
    // assumes Latin-1 and Chinese text would not survive. Other drivers and
    // DSNs have their own settings for it.
    const std::string driver = LowerAscii(cs.value("driver"));
    // With no DSN, an empty driver means FreeTDS was filled in above. A named driver counts when
    // its name contains "tds".
    const bool freeTds = !cs.has("dsn") && (driver.empty() || driver.find("tds") != std::string::npos);
    if (sqlServer && freeTds && !charset) out.emplace_back("ClientCharset", "UTF-8");
    std::string text;
    for (const auto& [key, value] : out) {
        if (!text.empty()) text += ';';
        text += key + "=" + odbcValue(value);
    }
    return text;
}

namespace odbc {
namespace {

// What the driver manager and the database said about the last call on a
// handle, with the password (which some drivers echo) blotted out.
std::string diagnostics(SQLSMALLINT type, SQLHANDLE handle, const std::string& secret) {
    std::string out;
    // Diagnostic records are numbered from 1 and read until none is left. A null handle skips the
    // loop and gets the fallback text, so the result is never empty; endTransaction() relies on
    // that.
    for (SQLSMALLINT i = 1; handle; ++i) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR msg[2048] = {};
        SQLSMALLINT len = 0;
        const SQLRETURN rc = SQLGetDiagRec(type, handle, i, state, &native, msg, sizeof msg, &len);
        if (!SQL_SUCCEEDED(rc)) break;
        if (!out.empty()) out += ' ';
        out += reinterpret_cast<const char*>(msg);
    }
    if (out.empty()) out = "The ODBC driver gave no reason.";
    // An empty secret would match at every position. The search resumes behind the inserted "***",
    // so a password made of asterisks cannot be found again in its own replacement.
    if (!secret.empty())
        for (size_t p = out.find(secret); p != std::string::npos; p = out.find(secret, p + 3))
            out.replace(p, secret.size(), "***");
    return out;
}

// Owns a statement handle and frees it on every way out of execute(), exceptions included.
struct Statement {
    SQLHSTMT h = SQL_NULL_HSTMT;
    ~Statement() {
        if (h) SQLFreeHandle(SQL_HANDLE_STMT, h);
    }
};

// A parameter's value, kept where the driver can read it until the
// statement has run.
struct Bound {
    // The byte length of a text, or SQL_NULL_DATA for a null. The other types are bound without an
    // indicator.
    SQLLEN indicator = 0;
    SQLINTEGER i32 = 0;
    SQLBIGINT i64 = 0;
    double d = 0;
    unsigned char bit = 0;
    SQL_TIMESTAMP_STRUCT ts{};
    std::string text;
};

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx: "aé" has 3
// bytes and gives 2.
long characters(const std::string& s) {
    long n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

bool ascii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

SQLRETURN bind(SQLHSTMT st, SQLUSMALLINT index, const com::Variant& v, Bound& b) {
    using VT = com::Variant::Type;
    // SQLBindParameter records addresses, not values, so each case first copies the value into
    // `b`, which must stay in place until SQLExecute has read it.
    switch (v.type()) {
    case VT::Empty:
    case VT::Null:
        // Empty and Null both travel as SQL NULL. The indicator alone says so; the VARCHAR type
        // and the size of 1 only complete the call.
        b.indicator = SQL_NULL_DATA;
        return SQLBindParameter(st, index, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0, &b.indicator);
    case VT::Bool:
        b.bit = v.toBool() ? 1 : 0;
        return SQLBindParameter(st, index, SQL_PARAM_INPUT, SQL_C_BIT, SQL_BIT, 1, 0, &b.bit, 0, nullptr);
    case VT::Int32:
        b.i32 = static_cast<SQLINTEGER>(v.toLong());
        return SQLBindParameter(st, index, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &b.i32, 0, nullptr);
    case VT::Int64:
        b.i64 = v.toInt64();
        return SQLBindParameter(st, index, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &b.i64, 0, nullptr);
    case VT::Double:
        b.d = v.toDouble();
        return SQLBindParameter(st, index, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &b.d, 0, nullptr);
    case VT::Date: {
        const com::Date d = v.toDate();
        b.ts.year = static_cast<SQLSMALLINT>(d.year);
        b.ts.month = static_cast<SQLUSMALLINT>(d.month);
        b.ts.day = static_cast<SQLUSMALLINT>(d.day);
        b.ts.hour = static_cast<SQLUSMALLINT>(d.hour);
        b.ts.minute = static_cast<SQLUSMALLINT>(d.minute);
        b.ts.second = static_cast<SQLUSMALLINT>(d.second);
        // The size 19 is the length of "yyyy-mm-dd hh:mm:ss"; the fraction in `ts` keeps its
        // initial zero.
        return SQLBindParameter(st, index, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, 0, &b.ts,
                                sizeof b.ts, nullptr);
    }
    case VT::Text: {
        b.text = v.toText();
        b.indicator = static_cast<SQLLEN>(b.text.size());
        // Text beyond ASCII goes as Unicode so that an nvarchar column keeps it.
        const SQLSMALLINT type = ascii(b.text) ? SQL_VARCHAR : SQL_WVARCHAR;
        // The column size counts characters while the indicator counts bytes: a text of two
        // Chinese characters at 3 bytes each has size 2 and indicator 6. An empty text still
        // declares size 1, and its indicator of 0 sends no characters.
        const SQLULEN size = static_cast<SQLULEN>(std::max(1L, characters(b.text)));
        return SQLBindParameter(st, index, SQL_PARAM_INPUT, SQL_C_CHAR, type, size, 0, b.text.data(),
                                static_cast<SQLLEN>(b.text.size()), &b.indicator);
    }
    // Throws while binding, before anything has been executed.
    default:
        throw com::Error(com::Error::kTypeMismatch,
                         "Parameter " + std::to_string(index) + " is no value a statement can take.", "ado.odbc");
    }
}

// The defined size: a text or binary column's length, else the byte size of
// the type, as the sqlite driver reports them.
long definedSize(SQLSMALLINT type, SQLULEN columnSize) {
    switch (type) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        // A driver reports 0 when it cannot tell the length or the type has no fixed limit; 255 is
        // given instead.
        if (columnSize == 0) return 255;
        // Clamped to the largest 32-bit value, because long has only 32 bits on some platforms.
        return columnSize > 2147483647 ? 2147483647L : static_cast<long>(columnSize);
    case SQL_BIT: return 2;
    case SQL_TINYINT: return 1;
    case SQL_SMALLINT: return 2;
    case SQL_INTEGER: return 4;
    case SQL_BIGINT: return 8;
    case SQL_REAL: return 4;
    case SQL_FLOAT:
    case SQL_DOUBLE: return 8;
    case SQL_DECIMAL:
    case SQL_NUMERIC: return 19;
    case SQL_GUID: return 16;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATETIME:
    case SQL_TIME:
    case SQL_TIMESTAMP: return 8;
    default: return columnSize > 0 && columnSize <= 2147483647 ? static_cast<long>(columnSize) : 255;
    }
}

// Turns the columns of the statement's current row into Variants. It holds the statement handle
// without owning it and refers to the driver's password text, so it must not outlive either one.
class Reader {
public:
    Reader(SQLHSTMT st, const std::string& secret) : st_(st), secret_(secret) {}

    com::Variant read(SQLUSMALLINT col, SQLSMALLINT type, SQLSMALLINT scale) {
        // For a NULL the driver reports only through `ind` and leaves the buffer alone, so each
        // case must test it; otherwise a NULL number would read as 0.
        SQLLEN ind = 0;
        switch (type) {
        case SQL_BIT: {
            unsigned char v = 0;
            get(col, SQL_C_BIT, &v, sizeof v, &ind);
            return ind == SQL_NULL_DATA ? com::Variant::null() : com::Variant(v != 0);
        }
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER: {
            // Read wide: a driver over a dynamically typed store may hold more
            // than the declared type in a column; Variant(long) picks the width.
            SQLBIGINT v = 0;
            get(col, SQL_C_SBIGINT, &v, sizeof v, &ind);
            return ind == SQL_NULL_DATA ? com::Variant::null() : com::Variant(static_cast<long>(v));
        }
        case SQL_BIGINT: {
            SQLBIGINT v = 0;
            get(col, SQL_C_SBIGINT, &v, sizeof v, &ind);
            return ind == SQL_NULL_DATA ? com::Variant::null() : com::Variant(static_cast<long long>(v));
        }
        case SQL_DECIMAL:
        case SQL_NUMERIC:
            // A decimal without fraction digits is read as a 64-bit integer and stays whole. One
            // with a scale falls through to double: 12.50 in a numeric(10,2) column arrives as
            // 12.5.
            if (scale == 0) {
                SQLBIGINT v = 0;
                get(col, SQL_C_SBIGINT, &v, sizeof v, &ind);
                return ind == SQL_NULL_DATA ? com::Variant::null() : com::Variant(static_cast<long long>(v));
            }
            [[fallthrough]];
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE: {
            double v = 0;
            get(col, SQL_C_DOUBLE, &v, sizeof v, &ind);
            return ind == SQL_NULL_DATA ? com::Variant::null() : com::Variant(v);
        }
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIMESTAMP:
        case SQL_TIMESTAMP:
        case SQL_DATETIME: {
            // A date-only column is read through the same structure, with its time at zero.
            // Fractions of a second are not carried over.
            SQL_TIMESTAMP_STRUCT ts{};
            get(col, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &ind);
            if (ind == SQL_NULL_DATA) return com::Variant::null();
            com::Date d;
            d.year = ts.year;
            d.month = ts.month;
            d.day = ts.day;
            d.hour = ts.hour;
            d.minute = ts.minute;
            d.second = ts.second;
            return com::Variant(d);
        }
        case SQL_TYPE_TIME:
        case SQL_TIME: {
            SQL_TIME_STRUCT t{};
            get(col, SQL_C_TYPE_TIME, &t, sizeof t, &ind);
            if (ind == SQL_NULL_DATA) return com::Variant::null();
            com::Date d;   // a time of day stands on the platform's day zero
            d.hour = t.hour;
            d.minute = t.minute;
            d.second = t.second;
            return com::Variant(d);
        }
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY: return chunks(col, SQL_C_BINARY, 0);
        // Text types and those not listed above, SQL_GUID among them, are fetched as characters.
        default: return chunks(col, SQL_C_CHAR, 1);
        }
    }

private:
    SQLRETURN get(SQLUSMALLINT col, SQLSMALLINT ctype, SQLPOINTER buf, SQLLEN size, SQLLEN* ind) {
        const SQLRETURN rc = SQLGetData(st_, col, ctype, buf, size, ind);
        // SQL_NO_DATA is let through because chunks() takes it as the end of a value.
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) error(diagnostics(SQL_HANDLE_STMT, st_, secret_));
        return rc;
    }

    // A long value arrives in pieces; `terminator` is the bytes each piece
    // of text gives up to its closing zero.
    com::Variant chunks(SQLUSMALLINT col, SQLSMALLINT ctype, SQLLEN terminator) {
        std::string value;
        char buf[4096];
        // SQLGetData continues where the last call on the same column stopped, so repeated calls
        // collect the whole value.
        for (bool first = true;; first = false) {
            SQLLEN ind = 0;
            const SQLRETURN rc = get(col, ctype, buf, sizeof buf, &ind);
            if (rc == SQL_NO_DATA) break;
            // Only the first piece can make the value null. An empty text has a length of 0
            // instead, and comes back as empty text.
            if (ind == SQL_NULL_DATA) {
                if (first) return com::Variant::null();
                break;
            }
            const SQLLEN room = static_cast<SQLLEN>(sizeof buf) - terminator;
            // The indicator gives what was left before this call, not what was copied. A text of
            // 10000 bytes reports 10000, then 5905, then 1810; with room for 4095 the pieces are
            // 4095, 4095 and 1810.
            const SQLLEN got = (ind == SQL_NO_TOTAL || ind > room) ? room : ind;
            value.append(buf, static_cast<size_t>(got));
            // Plain success means the rest fitted in the buffer; a cut piece returns
            // SQL_SUCCESS_WITH_INFO and the loop goes on.
            if (rc == SQL_SUCCESS) break;
        }
        return com::Variant(std::move(value));
    }

    SQLHSTMT st_;
    const std::string& secret_;
};

}  // namespace

OdbcDriver::~OdbcDriver() { close(); }

void OdbcDriver::open(const ConnectionString& cs) {
    // Releases the handles of an earlier session, which would leak when the members are
    // overwritten.
    close();
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        error("The ODBC driver manager cannot be started.");
    // Stored at once so that close() frees it on the failing paths below.
    env_ = env;
    // The ODBC version must be set before a connection handle can be allocated from this
    // environment.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        // The message is copied out first, since close() frees the handle it is read from.
        const std::string msg = diagnostics(SQL_HANDLE_ENV, env, secret_);
        close();
        error(msg);
    }
    // Set after the close() above, which clears it, and before connecting, so that a failed
    // login's message is already blotted.
    secret_ = cs.value("password");
    std::string text = OdbcConnectionText(cs);
    SQLCHAR out[1024];
    SQLSMALLINT outLen = 0;
    const SQLRETURN rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                                          static_cast<SQLSMALLINT>(text.size()), out, sizeof out, &outLen,
                                          SQL_DRIVER_NOPROMPT);
    // Both buffers can hold the password: `text` was built with it, and `out` receives the
    // completed connection string from the driver. They are overwritten before the result is
    // examined, so this happens on failure too.
    std::fill(text.begin(), text.end(), '\0');
    std::memset(out, 0, sizeof out);
    if (!SQL_SUCCEEDED(rc)) {
        // Read while the handle exists and `secret_` is still set. `dbc_` is not assigned yet, so
        // close() would not free this handle; the next line does.
        const std::string msg = diagnostics(SQL_HANDLE_DBC, dbc, secret_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        close();
        error(msg);
    }
    // Assigned only after a successful connect, so a non-null `dbc_` means a connected handle to
    // the other methods.
    dbc_ = dbc;
    catalog_ = cs.value("initial catalog");
}

void OdbcDriver::create(const ConnectionString&) {
    // Throws for every connection string, so CreateCatalog() fails whenever the "odbc" driver is
    // chosen.
    error("Creating a catalog is not done through ODBC: create the database on the server.");
}

void OdbcDriver::close() {
    // The order matters: ODBC refuses to disconnect while a transaction is active, a connection
    // must be disconnected before it is freed, and the environment must outlast its connections.
    // Each handle is tested and then cleared, so repeated calls do nothing; open() and the
    // destructor depend on that.
    if (dbc_) {
        if (inTransaction_) SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
        SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        dbc_ = nullptr;
    }
    if (env_) {
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
        env_ = nullptr;
    }
    inTransaction_ = false;
    secret_.clear();
}

std::string OdbcDriver::catalog() const {
    if (dbc_) {
        SQLCHAR name[256] = {};
        SQLINTEGER len = 0;
        // Follows a "use" the server ran; drivers without catalogs answer nothing.
        if (SQL_SUCCEEDED(SQLGetConnectAttr(dbc_, SQL_ATTR_CURRENT_CATALOG, name, sizeof name, &len)) && name[0])
            return reinterpret_cast<const char*>(name);
    }
    // Reached when the session is closed or the driver names no catalog; it is the name taken from
    // the connection string by open().
    return catalog_;
}

std::vector<Result> OdbcDriver::execute(std::string_view sql, const Params& params) {
    if (!dbc_) error("The connection is closed.");
    Statement st;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st.h))) error(diagnostics(SQL_HANDLE_DBC, dbc_, secret_));
    // The diagnostics are read before the exception unwinds and `st` frees the handle.
    auto fail = [&] { error(diagnostics(SQL_HANDLE_STMT, st.h, secret_)); };
    // A copy, because SQLPrepare takes a pointer to non-const text and a length, which a
    // string_view cannot supply directly.
    std::string text(sql);
    if (!SQL_SUCCEEDED(SQLPrepare(st.h, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()))))
        fail();
    SQLSMALLINT markers = 0;
    // Two markers with three values stop here, before anything runs. When the driver cannot count
    // the markers the check is skipped, and a mismatch is left for it to report.
    if (SQL_SUCCEEDED(SQLNumParams(st.h, &markers)) && static_cast<size_t>(markers) != params.size())
        error("The statement has " + std::to_string(markers) + " parameter markers but " +
              std::to_string(params.size()) + " values were given.");
    // One slot per value, created up front and never resized, because the driver holds pointers
    // into them until SQLExecute. Markers count from 1, so params[0] goes to marker 1.
    std::deque<Bound> bound(params.size());
    for (size_t i = 0; i < params.size(); ++i)
        if (!SQL_SUCCEEDED(bind(st.h, static_cast<SQLUSMALLINT>(i + 1), params[i], bound[i]))) fail();
    SQLRETURN rc = SQLExecute(st.h);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) fail();

    std::vector<Result> results;
    Reader reader(st.h, secret_);
    // Every statement of a batch leaves a result; SQL_NO_DATA from
    // SQLExecute is a change of no row, still a result.
    for (;;) {
        // One turn per result of the batch: "update ...; select ..." gives first a Result with
        // `affected` set, then one with columns and rows.
        Result r;
        SQLSMALLINT cols = 0;
        if (!SQL_SUCCEEDED(SQLNumResultCols(st.h, &cols))) fail();
        r.hasColumns = cols > 0;
        std::vector<SQLSMALLINT> types, scales;
        // ODBC numbers columns from 1, while `types` and `scales` start at 0; hence the c - 1 when
        // the rows are read.
        for (SQLUSMALLINT c = 1; c <= cols; ++c) {
            SQLCHAR name[512] = {};
            SQLSMALLINT nameLen = 0, type = 0, scale = 0, nullable = 0;
            SQLULEN size = 0;
            if (!SQL_SUCCEEDED(SQLDescribeCol(st.h, c, name, sizeof name, &nameLen, &type, &size, &scale, &nullable)))
                fail();
            SQLCHAR typeName[256] = {};
            SQLSMALLINT typeLen = 0;
            // The outcome is not checked: the buffer starts zeroed, so a driver that gives no type
            // name leaves `declaredType` empty.
            SQLColAttribute(st.h, c, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &typeLen, nullptr);
            Recordset::Column col;
            col.name = reinterpret_cast<const char*>(name);
            col.declaredType = reinterpret_cast<const char*>(typeName);
            col.definedSize = definedSize(type, size);
            r.columns.push_back(std::move(col));
            types.push_back(type);
            scales.push_back(scale);
        }
        if (r.hasColumns) {
            for (;;) {
                const SQLRETURN f = SQLFetch(st.h);
                if (f == SQL_NO_DATA) break;
                if (!SQL_SUCCEEDED(f)) fail();
                std::vector<com::Variant> row;
                row.reserve(static_cast<size_t>(cols));
                // Columns are read from left to right, because many drivers let SQLGetData move
                // only forward within a row.
                for (SQLUSMALLINT c = 1; c <= cols; ++c)
                    row.push_back(reader.read(c, types[c - 1u], scales[c - 1u]));
                r.rows.push_back(std::move(row));
            }
        } else {
            // A driver answers -1 when it has no count, and then `affected` keeps its own -1. A
            // change that met no row gives 0, which Connection::execute() still treats as a count.
            SQLLEN count = -1;
            if (SQL_SUCCEEDED(SQLRowCount(st.h, &count)) && count >= 0) r.affected = static_cast<long>(count);
        }
        results.push_back(std::move(r));
        // Moves on and discards whatever is left of the current result, so its rows must have been
        // fetched before.
        rc = SQLMoreResults(st.h);
        if (rc == SQL_NO_DATA) break;
        // An error in a later statement throws, and the results collected so far are lost to the
        // caller.
        if (!SQL_SUCCEEDED(rc)) fail();
    }
    return results;
}

void OdbcDriver::begin() {
    if (!dbc_) error("The connection is closed.");
    // ODBC has no call to begin a transaction: with autocommit off, the next statement starts one.
    // The flag below is set only when the switch succeeded.
    if (!SQL_SUCCEEDED(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF),
                                         SQL_IS_UINTEGER)))
        error(diagnostics(SQL_HANDLE_DBC, dbc_, secret_));
    inTransaction_ = true;
}

void OdbcDriver::endTransaction(bool commit) {
    if (!dbc_) error("The connection is closed.");
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, commit ? SQL_COMMIT : SQL_ROLLBACK);
    // Taken before the attribute call below, which would replace the diagnostics of SQLEndTran.
    // Since diagnostics() never returns an empty text, an empty message means success.
    const std::string msg = SQL_SUCCEEDED(rc) ? std::string() : diagnostics(SQL_HANDLE_DBC, dbc_, secret_);
    // A commit that worked and any rollback, even a failed one, end the transaction here; after a
    // failed commit inTransaction() stays true.
    if (msg.empty() || !commit) {
        // Back to one transaction per statement; a failed commit leaves the
        // transaction open so that the caller can still roll it back.
        SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), SQL_IS_UINTEGER);
        inTransaction_ = false;
    }
    // Thrown last, so that the autocommit mode and the flag are already settled when the caller
    // sees the error.
    if (!msg.empty()) error(msg);
}

void OdbcDriver::commit() { endTransaction(true); }
void OdbcDriver::rollback() { endTransaction(false); }

}  // namespace odbc
}  // namespace ado
