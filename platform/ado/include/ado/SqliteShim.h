#pragma once
// The sqlite driver's T-SQL shim: statements written for SQL Server, as the
// system sends them, turned into SQLite statements token by token. String
// literals, comments and quoted names are never touched inside.
//
// Rules:
//   - a batch is split into statements at ";" and at each statement keyword
//     (select, insert, update, delete, set, declare, use, create, drop, alter)
//     that starts a new statement at top level; "insert ... select",
//     "union select", "create view ... as select" and "update ... set" stay one;
//   - "a..b" and "a.dbo.b" become "a.b", "dbo.b" becomes "b"; a catalog
//     that is the connection's current one becomes "main", another one is
//     attached under its (lower-case) name. Before a function call the
//     qualifier is dropped ("zrsystem.dbo.f(" and "dbo.f(" become "f(");
//   - [name] becomes "name" (a "]]" inside stands for "]"); N'..' becomes '..';
//   - "set nocount on|off" and the other session settings (ansi_*,
//     quoted_identifier, dateformat, xact_abort) are dropped;
//   - "use x" / "use [x]" switches the connection's catalog;
//   - "declare @t table (...)" creates a temporary table for the rest of the
//     batch, with NOT NULL kept, text columns comparing without case and each
//     length limit kept as CHECK(length(col) <= n); "@t" elsewhere names it;
//   - master.dbo.sysdatabases (also master..sysdatabases) answers one row per
//     catalog of the data folder, with the column "name";
//   - isnull( becomes ifnull(; convert(type, x[, style]) becomes
//     cast(x as type), cut to n characters for a text type of length n;
//     "top n" / "top (n)" becomes "limit n" at the end of its select;
//   - "+" between operands of which one is a string literal becomes "||",
//     together with the other "+" of the same chain ('[' + a + ']' + b).
// Functions registered on each connection rather than rewritten: getdate()
// (the system clock, "yyyy-mm-dd hh:nn:ss"), newid() (a new GUID text),
// len(x) (characters without trailing blanks). A catalog may define its own
// scalar functions in a table
//   nq_function(name text primary key, body text)
// whose body is one select in SQLite's own dialect; its first column of its first row is the value,
// the arguments are bound to ?1, ?2 ... (fn_ua_group_withuser of the system
// database is one). They are registered when the catalog is opened or
// attached.

#include <nq_ado_export.h>

#include <string>
#include <string_view>
#include <vector>

namespace ado::sqlite {

struct Statement {
    enum class Kind { Sql, Use, Ignored };
    Kind kind = Kind::Sql;
    std::string sql;                    // the SQLite text (Kind::Sql)
    std::string catalog;                // Kind::Use: the catalog to switch to
    std::vector<std::string> catalogs;  // other catalogs it names, lower case
    bool usesSysDatabases = false;      // reads the catalog list
    int parameters = 0;                 // its "?" markers
};

struct Translation {
    std::vector<Statement> statements;
    std::vector<std::string> tableVariables;   // temporary tables to drop after the batch
};

// The name under which a table variable "@t" lives during its batch.
NQ_ADO_EXPORT std::string TableVariableName(std::string_view variable);
// The temporary table that stands for master's sysdatabases.
inline constexpr const char* kSysDatabasesTable = "nq_sysdatabases";

// Translates a batch; `currentCatalog` is the catalog the batch starts in
// (a "use" inside the batch changes it for the statements after it).
// Error kDatabase for what the shim cannot translate (e.g. "top n percent").
NQ_ADO_EXPORT Translation TranslateBatch(std::string_view tsql, std::string_view currentCatalog);

}  // namespace ado::sqlite
