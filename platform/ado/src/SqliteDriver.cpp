#include "SqliteDriver.h"
#include "SqliteFunctions.h"
#include "Text.h"

#include <ado/SqliteCollation.h>
#include <com/Date.h>
#include <com/Error.h>
#include <nqsys/Sys.h>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

namespace ado::sqlite {
namespace fs = std::filesystem;
namespace {

using com::LowerAscii;
using text::QuoteName;

[[noreturn]] void error(const std::string& what) { throw com::Error(com::Error::kDatabase, what, "ado.sqlite"); }

// RAII for one prepared statement.
struct Stmt {
    sqlite3_stmt* p = nullptr;
    ~Stmt() { sqlite3_finalize(p); }
};

// A catalog's own function: the first column of the first row of its body.
void fnCatalog(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const auto* body = static_cast<const std::string*>(sqlite3_user_data(ctx));
    sqlite3* db = sqlite3_context_db_handle(ctx);
    Stmt st;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, body->c_str(), -1, &st.p, &tail) != SQLITE_OK) {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        return;
    }
    if (!st.p || !com::TrimSpace(tail).empty()) {
        sqlite3_result_error(ctx, "A catalog function's body must be exactly one select.", -1);
        return;
    }
    for (int i = 0; i < argc && i < sqlite3_bind_parameter_count(st.p); ++i) sqlite3_bind_value(st.p, i + 1, argv[i]);
    const int rc = sqlite3_step(st.p);
    if (rc == SQLITE_ROW)
        sqlite3_result_value(ctx, sqlite3_column_value(st.p, 0));
    else if (rc == SQLITE_DONE)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
}

void deleteBody(void* p) { delete static_cast<std::string*>(p); }

// ---- types and values ----------------------------------------------------------

bool isDateType(const std::string& decl) {
    return decl.find("date") != std::string::npos || decl == "time" || decl.find("timestamp") != std::string::npos;
}

// The defined size of a declared type: a text type's length, else the
// byte size the server gives the type.
long sizeOfType(const std::string& declared) {
    std::string d;
    for (char c : LowerAscii(declared))
        if (c != '"' && c != '[' && c != ']' && c != '`') d += c;
    const size_t paren = d.find('(');
    std::string base = d.substr(0, paren);
    while (!base.empty() && std::isspace(static_cast<unsigned char>(base.back()))) base.pop_back();
    std::string arg;
    if (paren != std::string::npos) {
        size_t e = d.find_first_of(",)", paren + 1);
        arg = d.substr(paren + 1, e == std::string::npos ? std::string::npos : e - paren - 1);
        arg.erase(std::remove_if(arg.begin(), arg.end(), [](unsigned char c) { return std::isspace(c); }), arg.end());
    }
    const bool number = !arg.empty() && std::all_of(arg.begin(), arg.end(), [](unsigned char c) { return std::isdigit(c); });
    static const char* const kSized[] = {"char", "varchar", "nchar", "nvarchar", "character", "varying character",
                                        "character varying", "native character", "binary", "varbinary"};
    for (const char* t : kSized)
        if (base == t) {
            if (number) {
                // SQLite takes any length; the server none beyond its limits.
                if (arg.size() > 9) error("The declared type '" + declared + "' has a length too large.");
                return std::stol(arg);
            }
            if (arg == "max") return base.find("binary") != std::string::npos ? 2147483647 : 1073741823;
            return 1;
        }
    if (base == "text" || base == "clob") return 2147483647;
    if (base == "ntext") return 1073741823;
    if (base == "image" || base == "blob") return 2147483647;
    if (base == "sysname") return 128;
    if (base == "uniqueidentifier") return 16;
    if (base == "bigint") return 8;
    if (base == "int" || base == "integer") return 4;
    if (base == "smallint") return 2;
    if (base == "tinyint") return 1;
    if (base == "bit" || base == "boolean") return 2;
    if (base == "float" || base == "double" || base == "double precision" || base == "money") return 8;
    if (base == "real" || base == "smallmoney") return 4;
    if (base == "decimal" || base == "numeric") return 19;
    if (base == "datetime" || base == "smalldatetime" || base == "datetime2" || base == "date" || base == "time")
        return 8;
    return 0;
}

// An expression has no declared type: size it by what it returned.
long sizeOfValues(const std::vector<std::vector<com::Variant>>& rows, size_t col) {
    long size = 0;
    bool text = rows.empty();
    for (const auto& r : rows) {
        const com::Variant& v = r[col];
        switch (v.type()) {
        case com::Variant::Type::Text: {
            text = true;
            long n = 0;
            for (unsigned char c : v.toText())
                if ((c & 0xC0) != 0x80) ++n;
            size = std::max(size, n);
            break;
        }
        case com::Variant::Type::Int32: size = std::max(size, 4L); break;
        case com::Variant::Type::Int64:
        case com::Variant::Type::Double: size = std::max(size, 8L); break;
        default: break;
        }
    }
    return text ? std::max(size, 255L) : (size ? size : 255L);
}

// `decl` is the column's declared type in lower case, `isDate` whether it
// is a date type (isDateType), worked out once per column.
com::Variant readValue(sqlite3_stmt* st, int col, const std::string& decl, bool isDate) {
    const int type = sqlite3_column_type(st, col);
    if (type == SQLITE_TEXT && decl.empty()) {
        // A date an expression made (getdate(), convert(datetime, ...)).
        const unsigned sub = sqlite3_value_subtype(sqlite3_column_value(st, col));
        com::Date d;
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
        if ((sub == kSubtypeDateTime || sub == kSubtypeDate) && t && com::Date::parse(t, d)) return com::Variant(d);
    }
    switch (type) {
    case SQLITE_NULL: return com::Variant::null();
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(st, col);
        if (decl.rfind("bit", 0) == 0 || decl.rfind("bool", 0) == 0) return com::Variant(v != 0);
        return com::Variant(static_cast<long>(v));
    }
    case SQLITE_FLOAT: return com::Variant(sqlite3_column_double(st, col));
    default: {
        const void* p = sqlite3_column_blob(st, col);
        const int n = sqlite3_column_bytes(st, col);
        const std::string_view s = p ? std::string_view(static_cast<const char*>(p), static_cast<size_t>(n))
                                     : std::string_view();
        com::Date d;
        if (isDate && com::Date::parse(s, d)) return com::Variant(d);
        return com::Variant(std::string(s));
    }
    }
}

void bindValue(sqlite3_stmt* st, int index, const com::Variant& v) {
    using VT = com::Variant::Type;
    switch (v.type()) {
    case VT::Empty:
    case VT::Null: sqlite3_bind_null(st, index); break;
    case VT::Bool: sqlite3_bind_int(st, index, v.toBool() ? 1 : 0); break;
    case VT::Int32:
    case VT::Int64: sqlite3_bind_int64(st, index, v.toInt64()); break;
    case VT::Double: sqlite3_bind_double(st, index, v.toDouble()); break;
    case VT::Date: {
        const std::string s = v.toDate().dateTimeText();
        sqlite3_bind_text(st, index, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        break;
    }
    case VT::Text: {
        const std::string s = v.toText();
        sqlite3_bind_text(st, index, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        throw com::Error(com::Error::kTypeMismatch, "Parameter " + std::to_string(index) + " is no value a statement can take.",
                         "ado.sqlite");
    }
}

std::string headWord(const std::string& sql) {
    std::string head;
    for (char c : sql) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (head.empty()) continue;
            break;
        }
        head += com::FoldAscii(c);
    }
    return head;
}

bool changesRows(const std::string& head) {
    return head == "insert" || head == "update" || head == "delete" || head == "replace";
}

// Rows are kept prepared; schema statements (create, drop, attach, ...) run
// once or seldom and are not.
bool worthKeeping(const std::string& head) { return changesRows(head) || head == "select" || head == "with"; }

}  // namespace

SqliteDriver::~SqliteDriver() { close(); }

void SqliteDriver::fail(const std::string& context) const {
    error(context + (db_ ? sqlite3_errmsg(db_) : "the database is not open"));
}

fs::path SqliteDriver::catalogFile(const std::string& catalog) const {
    if (catalog.empty() || catalog.find_first_of("/\\") != std::string::npos || catalog == "." || catalog == "..")
        return {};
    const fs::path exact = folder_ / (LowerAscii(catalog) + ".db");
    const fs::path found = sys::ResolveCase(exact);
    std::error_code ec;
    return fs::is_regular_file(found, ec) ? found : fs::path();
}

std::string SqliteDriver::locate(const ConnectionString& cs) {
    const std::string source = cs.value("data source");
    const fs::path given(source);
    if (!source.empty() && given.is_absolute()) {
        std::error_code ec;
        if (!fs::is_directory(given, ec)) error("The data folder '" + source + "' does not exist.");
        folder_ = given;
    } else {
        folder_ = sys::DataDirectory();
    }
    const std::string catalog = cs.value("initial catalog");
    if (catalog.empty()) error("The connection string names no initial catalog.");
    return catalog;
}

void SqliteDriver::open(const ConnectionString& cs) { openCatalog(locate(cs)); }

void SqliteDriver::create(const ConnectionString& cs) {
    const std::string source = cs.value("data source");
    std::error_code ec;
    fs::create_directories(!source.empty() && fs::path(source).is_absolute() ? fs::path(source) : sys::DataDirectory(),
                           ec);
    const std::string catalog = locate(cs);
    if (!catalogFile(catalog).empty()) return;
    if (catalog.find_first_of("/\\") != std::string::npos || catalog == "." || catalog == "..")
        error("'" + catalog + "' is no catalog name.");
    const fs::path file = folder_ / (LowerAscii(catalog) + ".db");
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string msg = rc == SQLITE_OK ? std::string() : (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    // An empty file is a database already; a first statement makes it one on disk for sure.
    if (rc == SQLITE_OK && sqlite3_exec(db, "PRAGMA user_version = 0; VACUUM", nullptr, nullptr, nullptr) != SQLITE_OK)
        msg = sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    if (!msg.empty()) error("Cannot create database \"" + catalog + "\": " + msg);
}

void SqliteDriver::openCatalog(const std::string& catalog) {
    const fs::path file = catalogFile(catalog);
    if (file.empty()) error("Cannot open database \"" + catalog + "\": it does not exist in " + folder_.string() + ".");
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        error("Cannot open database \"" + catalog + "\": " + msg);
    }
    close();
    db_ = db;
    catalog_ = catalog;
    attached_.clear();
    sqlite3_busy_timeout(db_, 5000);
    sqlite3_extended_result_codes(db_, 1);
    exec("PRAGMA foreign_keys = ON");
    if (AddServerFunctions(db_) != SQLITE_OK) fail("Cannot register the server's functions: ");
    registerFunctions("main");
    attach(kept_);
}

void SqliteDriver::close() {
    if (!db_) return;
    statements_.clear();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    attached_.clear();
}

void SqliteDriver::exec(const std::string& sql) {
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
        std::string m = msg ? msg : "unknown failure";
        sqlite3_free(msg);
        error(m);
    }
}

void SqliteDriver::registerFunctions(const std::string& schema) {
    const std::string s = QuoteName(schema);
    Stmt check;
    if (sqlite3_prepare_v2(db_, ("SELECT 1 FROM " + s + ".sqlite_master WHERE type = 'table' AND name = 'nq_function'").c_str(),
                           -1, &check.p, nullptr) != SQLITE_OK)
        fail("");
    if (sqlite3_step(check.p) != SQLITE_ROW) return;
    Stmt rows;
    if (sqlite3_prepare_v2(db_, ("SELECT name, body FROM " + s + ".nq_function").c_str(), -1, &rows.p, nullptr) != SQLITE_OK)
        fail("");
    while (sqlite3_step(rows.p) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(rows.p, 0));
        const auto* body = reinterpret_cast<const char*>(sqlite3_column_text(rows.p, 1));
        if (!name || !body) continue;
        sqlite3_create_function_v2(db_, name, -1, SQLITE_UTF8, new std::string(body), fnCatalog, nullptr, nullptr,
                                   deleteBody);
    }
}

void SqliteDriver::useCatalog(const std::string& catalog) {
    if (LowerAscii(catalog) == LowerAscii(catalog_)) return;
    if (inTransaction()) error("The catalog cannot be changed while a transaction is open.");
    openCatalog(catalog);
}

void SqliteDriver::attach(const std::vector<std::string>& needed) {
    const int limit = sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, -1);
    for (const auto& name : needed) {
        if (name == LowerAscii(catalog_)) continue;
        auto it = std::find(attached_.begin(), attached_.end(), name);
        if (it != attached_.end()) {
            attached_.splice(attached_.begin(), attached_, it);
            continue;
        }
        const fs::path file = catalogFile(name);
        if (file.empty()) error("Database '" + name + "' does not exist.");
        if (inTransaction())
            error("Database '" + name + "' is reached for the first time inside a transaction, where the embedded "
                  "database cannot attach it: name it with attachCatalogs before the transaction begins.");
        // SQLite attaches at most `limit` files: let go of the least recently
        // named catalogs that this statement does not need.
        while (static_cast<int>(attached_.size()) >= limit) {
            auto victim = std::find_if(attached_.rbegin(), attached_.rend(), [&](const std::string& a) {
                return std::find(needed.begin(), needed.end(), a) == needed.end() &&
                       std::find(kept_.begin(), kept_.end(), a) == kept_.end();
            });
            if (victim == attached_.rend()) error("The statement names more catalogs than can be open at once.");
            exec("DETACH DATABASE " + QuoteName(*victim));
            attached_.erase(std::next(victim).base());
        }
        Stmt st;
        if (sqlite3_prepare_v2(db_, ("ATTACH DATABASE ?1 AS " + QuoteName(name)).c_str(), -1, &st.p, nullptr) != SQLITE_OK)
            fail("");
        const std::string path = file.string();
        sqlite3_bind_text(st.p, 1, path.c_str(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st.p) != SQLITE_DONE) fail("Cannot attach database '" + name + "': ");
        attached_.push_front(name);
        registerFunctions(name);
    }
}

void SqliteDriver::attachCatalogs(const std::vector<std::string>& catalogs) {
    if (!db_) error("The connection is closed.");
    std::vector<std::string> names;
    for (const auto& c : catalogs) names.push_back(LowerAscii(c));
    attach(names);
    for (const auto& n : names)
        if (n != LowerAscii(catalog_) && std::find(kept_.begin(), kept_.end(), n) == kept_.end()) kept_.push_back(n);
}

void SqliteDriver::refreshSysDatabases() {
    const std::string table = std::string("temp.") + QuoteName(kSysDatabasesTable);
    exec("CREATE TEMP TABLE IF NOT EXISTS " + QuoteName(kSysDatabasesTable) +
         " (name nvarchar(128) COLLATE " + kServerCollation + " NOT NULL, dbid int NOT NULL)");
    exec("DELETE FROM " + table);
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder_, ec))
        if (e.is_regular_file(ec) && e.path().extension() == ".db") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    Stmt st;
    if (sqlite3_prepare_v2(db_, ("INSERT INTO " + table + " (name, dbid) VALUES (?1, ?2)").c_str(), -1, &st.p, nullptr) !=
        SQLITE_OK)
        fail("");
    int id = 0;
    for (const auto& n : names) {
        sqlite3_reset(st.p);
        sqlite3_bind_text(st.p, 1, n.c_str(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st.p, 2, ++id);
        if (sqlite3_step(st.p) != SQLITE_DONE) fail("");
    }
}

std::shared_ptr<const Translation> SqliteDriver::translate(std::string_view sql) {
    // The translation depends on the text and the catalog it starts in only.
    std::string key = LowerAscii(catalog_);
    key += '\n';
    key += sql;
    if (auto* kept = translations_.find(key)) return *kept;
    return translations_.put(key, std::make_shared<const Translation>(TranslateBatch(sql, catalog_)));
}

std::vector<Result> SqliteDriver::execute(std::string_view sql, const Params& params) {
    if (!db_) error("The connection is closed.");
    // Held here, not only in the cache: a "use" in the batch changes the key.
    const std::shared_ptr<const Translation> translation = translate(sql);
    const Translation& tr = *translation;
    size_t markers = 0;
    for (const auto& st : tr.statements) markers += static_cast<size_t>(st.parameters);
    if (markers != params.size())
        error("The statement has " + std::to_string(markers) + " parameter markers but " +
              std::to_string(params.size()) + " values were given.");
    std::vector<Result> results;
    size_t next = 0;
    auto dropTableVariables = [&] {
        if (!db_) return;
        for (const auto& t : tr.tableVariables)
            sqlite3_exec(db_, ("DROP TABLE IF EXISTS temp." + QuoteName(t)).c_str(), nullptr, nullptr, nullptr);
    };
    try {
        for (const auto& st : tr.statements) {
            switch (st.kind) {
            case Statement::Kind::Ignored: results.emplace_back(); break;
            case Statement::Kind::Use:
                useCatalog(st.catalog);
                results.emplace_back();
                break;
            case Statement::Kind::Sql:
                attach(st.catalogs);
                if (st.usesSysDatabases) refreshSysDatabases();
                results.push_back(run(st, params, next));
                break;
            }
        }
    } catch (...) {
        dropTableVariables();
        throw;
    }
    dropTableVariables();
    return results;
}

sqlite3_stmt* SqliteDriver::prepare(const Statement& st, const std::string& head,
                                    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>& owned) {
    const bool keep = worthKeeping(head);
    if (keep)
        if (auto* kept = statements_.find(st.sql)) return kept->get();
    sqlite3_stmt* p = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(db_, st.sql.c_str(), static_cast<int>(st.sql.size()),
                                      keep ? SQLITE_PREPARE_PERSISTENT : 0, &p, &tail);
    owned.reset(p);
    if (rc != SQLITE_OK) fail("");
    if (!p) return nullptr;   // nothing but blanks
    // SQLite prepares the first statement only: a rest would be lost unseen.
    const std::string_view rest = com::TrimSpace(std::string_view(tail, st.sql.data() + st.sql.size() - tail));
    if (!rest.empty()) error("Incorrect syntax: the statement does not end before '" + std::string(rest) + "'.");
    if (sqlite3_bind_parameter_count(p) != st.parameters)
        error("Only '?' parameter markers are supported in a statement.");
    if (keep) return statements_.put(st.sql, std::move(owned)).get();
    return p;
}

Result SqliteDriver::run(const Statement& st, const Params& params, size_t& next) {
    const std::string head = headWord(st.sql);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(nullptr, sqlite3_finalize);
    sqlite3_stmt* s = prepare(st, head, owned);
    if (!s) return Result{};
    // However the run ends, a kept statement is reset: one left part-way
    // through its rows would hold its lock on the file.
    struct Reset {
        sqlite3_stmt* p;
        ~Reset() { sqlite3_reset(p); }
    } reset{s};
    for (int i = 0; i < st.parameters; ++i) bindValue(s, i + 1, params[next++]);

    // The columns are read after the first step: a kept statement whose
    // tables changed since is prepared again there, and may have others.
    int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail("");
    Result r;
    const int cols = sqlite3_column_count(s);
    r.hasColumns = cols > 0;
    std::vector<std::string> decls;
    std::vector<char> dates;
    for (int c = 0; c < cols; ++c) {
        const char* decl = sqlite3_column_decltype(s, c);
        const char* name = sqlite3_column_name(s, c);
        Recordset::Column col;
        col.name = name ? name : "";
        col.declaredType = decl ? decl : "";
        col.definedSize = decl ? sizeOfType(decl) : 0;
        decls.push_back(LowerAscii(col.declaredType));
        dates.push_back(isDateType(decls.back()));
        r.columns.push_back(std::move(col));
    }
    for (; rc == SQLITE_ROW; rc = sqlite3_step(s)) {
        std::vector<com::Variant> row;
        row.reserve(static_cast<size_t>(cols));
        for (int c = 0; c < cols; ++c)
            row.push_back(readValue(s, c, decls[static_cast<size_t>(c)], dates[static_cast<size_t>(c)] != 0));
        r.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) fail("");
    for (size_t c = 0; c < r.columns.size(); ++c)
        if (r.columns[c].definedSize == 0) r.columns[c].definedSize = sizeOfValues(r.rows, c);
    if (!r.hasColumns && changesRows(head)) r.affected = sqlite3_changes(db_);
    return r;
}

void SqliteDriver::begin() { exec("BEGIN"); }
void SqliteDriver::commit() { exec("COMMIT"); }
void SqliteDriver::rollback() { exec("ROLLBACK"); }
bool SqliteDriver::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

}  // namespace ado::sqlite
