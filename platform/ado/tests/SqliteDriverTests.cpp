// The sqlite driver on catalogs in a fresh machine root.

#include <ado/Ado.h>
#include <ado/Driver.h>
#include <nqsys/Sys.h>
#include <support/TempRoot.h>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "Catalogs.h"
#include "DatabaseError.h"

#include <regex>

namespace {

namespace fs = std::filesystem;
using ado::Connection;
using ado::CursorType;
using ado::Params;
using ado::Recordset;
using com::Variant;

using adotest::Cs;
using adotest::MakeCatalog;

std::vector<std::string> Column(Recordset rs, const std::string& name) {
    std::vector<std::string> out;
    while (!rs.eof()) {
        const Variant& v = rs.field(name).value();
        out.push_back(v.isNull() ? "<null>" : v.toText());
        rs.moveNext();
    }
    return out;
}

using adotest::ErrorText;

class SqliteDriver : public ::testing::Test {
protected:
    void SetUp() override {
        MakeCatalog(root, "xq001",
                    "CREATE TABLE xqtaskconfig (name nvarchar(100) COLLATE NOCASE NOT NULL, state nvarchar(10), "
                    "creator nvarchar(20), description nvarchar(255), sourcekey nvarchar(100) NOT NULL, "
                    "bshow bit DEFAULT 1, started datetime, runs int, rate float);"
                    "INSERT INTO xqtaskconfig VALUES ('Daily', '1', 'demo', NULL, 'src1', 1, '2024-03-01 08:30:00', 3, 0.5);"
                    "INSERT INTO xqtaskconfig VALUES ('weekly', '0', 'demo', 'w', 'src2', 0, NULL, NULL, NULL);"
                    "CREATE TABLE xqtasklog (Objectid uniqueidentifier NOT NULL PRIMARY KEY, cUserId nvarchar(20), "
                    "content ntext, LogDate datetime, bshow int NOT NULL DEFAULT 1);");
        MakeCatalog(root, "zrsystem",
                    "CREATE TABLE ua_user (cUser_Id nvarchar(20) COLLATE NOCASE PRIMARY KEY, cUser_Name nvarchar(40));"
                    "INSERT INTO ua_user VALUES ('demo', '演示'), ('qvuser', 'QV'), ('u2', '李四');"
                    "CREATE TABLE ua_group (cGroup_Id nvarchar(20) COLLATE NOCASE PRIMARY KEY, cGroup_Name nvarchar(40));"
                    "INSERT INTO ua_group VALUES ('g1', '财务'), ('g2', '销售');"
                    "CREATE TABLE ua_role (cGroup_Id nvarchar(20) COLLATE NOCASE, cUser_Id nvarchar(20) COLLATE NOCASE);"
                    "INSERT INTO ua_role VALUES ('g1', 'demo');"
                    "CREATE TABLE nq_function (name text PRIMARY KEY, body text);"
                    "INSERT INTO nq_function VALUES ('fn_ua_group_withuser', "
                    "'select exists (select 1 from ua_role where cGroup_Id = ?1)');");
    }
    support::TempRoot root;
};

TEST_F(SqliteDriver, DefinedSizesWithAndWithoutRows) {
    Connection c;
    c.open(Cs("xq001"));
    for (const char* where : {"", " where 1=2"}) {
        SCOPED_TRACE(where);
        Recordset rs = c.execute(std::string("select [name],state,creator,description, runs, rate, started, "
                                             "bshow, 'x' + name as label, 1 + 1 as two from xqtaskconfig") + where);
        ASSERT_TRUE(rs.isOpen());
        struct Expect {
            const char* field;
            long size;
        };
        const Expect sizes[] = {{"name", 100}, {"state", 10}, {"creator", 20}, {"description", 255}, {"runs", 4},
                                {"rate", 8},   {"started", 8}, {"bshow", 2},   {"label", 255}};
        for (const auto& e : sizes) EXPECT_EQ(rs.field(e.field).definedSize(), e.size) << e.field;
        EXPECT_EQ(rs.field("name").declaredType(), "nvarchar(100)");
        EXPECT_GT(rs.field("two").definedSize(), 0);
    }
    Recordset log = c.execute("select * from xqtasklog where 1=2");
    EXPECT_TRUE(log.eof());
    EXPECT_EQ(log.field("objectid").definedSize(), 16);
    EXPECT_EQ(log.field("content").definedSize(), 1073741823);
}

TEST_F(SqliteDriver, ValuesKeepTheirTypesAndNulls) {
    Connection c;
    c.open(Cs("xq001"));
    Recordset rs = c.execute("select * from xqtaskconfig order by name");
    EXPECT_EQ(rs.field("runs").value().type(), Variant::Type::Int32);
    EXPECT_EQ(rs.field("rate").value().toDouble(), 0.5);
    EXPECT_EQ(rs.field("bshow").value().type(), Variant::Type::Bool);
    EXPECT_TRUE(rs.field("bshow").value().toBool());
    ASSERT_EQ(rs.field("started").value().type(), Variant::Type::Date);
    EXPECT_EQ(rs.field("started").value().toDate().text(), "2024-03-01 08:30:00");
    EXPECT_TRUE(rs.field("description").value().isNull());
    rs.moveNext();
    EXPECT_EQ(rs.field("name").value().toText(), "weekly");
    EXPECT_TRUE(rs.field("started").value().isNull());
    EXPECT_TRUE(rs.field("runs").value().isNull());
    EXPECT_EQ(rs.field("description").value().toText(), "w");
}

TEST_F(SqliteDriver, ParametersTravelAsValues) {
    Connection c;
    c.open(Cs("xq001"));
    // A value that looks like SQL stays a value.
    EXPECT_TRUE(c.execute("select * from xqtaskconfig where name = ?", {"x' or '1'='1"}).eof());
    EXPECT_EQ(Column(c.execute("select name from xqtaskconfig where name = ? and state = ?", {"DAILY", 1}), "name"),
              (std::vector<std::string>{"Daily"}));
    // The current date as a parameter.
    long changed = 0;
    c.execute("update xqtaskconfig set started = ? where name = ?", {com::Date{2025, 1, 2, 3, 4, 5}, "weekly"},
              CursorType::ForwardOnly, &changed);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(c.execute("select started from xqtaskconfig where name = 'weekly'").field(0).value().toDate().text(),
              "2025-01-02 03:04:05");
    const std::string tooFew = ErrorText([&] { c.execute("select * from xqtaskconfig where name = ?"); });
    EXPECT_NE(tooFew.find("1 parameter markers but 0"), std::string::npos) << tooFew;
    ErrorText([&] { c.execute("select ?", {1, 2}); });
}

TEST_F(SqliteDriver, InListsMatchTheirElementsAndNothingWhenEmpty) {
    Connection c;
    c.open(Cs("zrsystem"));
    struct Case {
        std::vector<std::string> ids;
        bool negate;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {{"DEMO", "u2"}, false, {"demo", "u2"}},
        {{"u2"}, false, {"u2"}},
        {{}, false, {}},
        {{"qvuser"}, true, {"demo", "u2"}},
        {{}, true, {"demo", "qvuser", "u2"}},
    };
    for (const auto& k : cases) {
        Params params;
        const std::string cond = ado::InCondition("cUser_Id", k.ids, params, k.negate);
        SCOPED_TRACE(cond);
        EXPECT_EQ(Column(c.execute("select cUser_Id from ua_user where " + cond + " order by cUser_Id", params), "cUser_Id"),
                  k.names);
    }
    // The bare markers: an empty list as "(NULL)" matches no row.
    EXPECT_TRUE(c.execute("select * from ua_user where cUser_Id in " + ado::InMarkers(0)).eof());
    EXPECT_EQ(ado::InMarkers(3), "(?,?,?)");
}

TEST_F(SqliteDriver, ThreePartNamesReachOtherCatalogs) {
    Connection c;
    c.open(Cs("XQ001"));   // catalog names ignore case
    EXPECT_EQ(Column(c.execute("select cUser_id from ZRSystem..ua_user where cUser_id not in ('qvuser','WorkFlowServices') "
                               "order by cUser_Name,cUser_Id"),
                     "cUser_id"),
              (std::vector<std::string>{"u2", "demo"}));
    EXPECT_EQ(Column(c.execute("select c.name from xq001.dbo.xqtaskconfig c join zrsystem.dbo.ua_user u "
                               "on u.cUser_Id = c.creator"),
                     "name"),
              (std::vector<std::string>{"Daily", "weekly"}));
    const std::string missing = ErrorText([&] { c.execute("select * from nowhere..t"); });
    EXPECT_NE(missing.find("nowhere"), std::string::npos);
    // Without the catalog the other database's tables are not seen.
    Connection fresh;
    fresh.open(Cs("xq001"));
    ErrorText([&] { fresh.execute("select * from ua_user"); });
}

TEST_F(SqliteDriver, UseSwitchesTheCatalog) {
    Connection c;
    c.open(Cs("xq001"));
    EXPECT_TRUE(c.execute("use zrsystem").isOpen() == false);
    EXPECT_EQ(c.catalog(), "zrsystem");
    EXPECT_EQ(Column(c.execute("select cGroup_name from ua_group where cGroup_id = ?", {"G1"}), "cGroup_name"),
              (std::vector<std::string>{"财务"}));
    c.execute("use " + ado::QuoteIdentifier("xq001"));
    EXPECT_FALSE(c.execute("select * from xqtaskconfig").eof());
    ErrorText([&] { c.execute("use [no]]such]"); });
    EXPECT_EQ(c.catalog(), "xq001");
}

// A connection keeps the statements it ran; running one again must give what
// running it afresh would.
TEST_F(SqliteDriver, StatementsRunAgainAnswerAsIfNew) {
    MakeCatalog(root, "xq002",
                "CREATE TABLE xqtaskconfig (name nvarchar(100) COLLATE NOCASE NOT NULL, state nvarchar(10));"
                "INSERT INTO xqtaskconfig VALUES ('Daily', '9');");
    Connection c;
    c.open(Cs("xq001"));
    const std::string stateOf = "select state from xqtaskconfig where name = ?";
    const std::string stateInFirst = "select state from xq001..xqtaskconfig where name = ?";
    using Names = std::vector<std::string>;

    EXPECT_EQ(Column(c.execute(stateOf, {"Daily"}), "state"), Names{"1"});
    EXPECT_EQ(Column(c.execute(stateOf, {"weekly"}), "state"), Names{"0"});
    EXPECT_EQ(Column(c.execute(stateInFirst, {"Daily"}), "state"), Names{"1"});

    // A failing run leaves the statement fit for the next.
    const std::string add = "insert into xqtaskconfig (name, sourcekey) values (?, ?)";
    EXPECT_THROW(c.execute(add, {"monthly", Variant::null()}), com::Error);
    long affected = 0;
    c.execute(add, {"monthly", "src3"}, CursorType::ForwardOnly, &affected);
    EXPECT_EQ(affected, 1);
    EXPECT_EQ(Column(c.execute(stateOf, {"monthly"}), "state"), Names{"<null>"});

    // A table made anew in between: the same text reads its new columns.
    c.execute("create table t (a int)");
    EXPECT_EQ(c.execute("select * from t").fieldCount(), 1);
    c.execute("drop table t");
    c.execute("create table t (a int, b nvarchar(5))");
    c.execute("insert into t values (1, 'x')");
    Recordset t = c.execute("select * from t");
    ASSERT_EQ(t.fieldCount(), 2);
    EXPECT_EQ(t.field("b").value().toText(), "x");

    // In another catalog the same texts read that catalog, and a name of
    // the first one still reaches the first.
    c.execute("use xq002");
    EXPECT_EQ(Column(c.execute(stateOf, {"Daily"}), "state"), Names{"9"});
    EXPECT_EQ(Column(c.execute(stateInFirst, {"Daily"}), "state"), Names{"1"});
}

TEST_F(SqliteDriver, CatalogsATransactionReachesAreNamedBeforeIt) {
    for (int i = 0; i < 12; ++i) MakeCatalog(root, "acc" + std::to_string(i), "CREATE TABLE t (v int);");
    Connection c;
    c.open(Cs("xq001"));
    c.begin();
    const std::string refused = ErrorText([&] { c.execute("select * from zrsystem..ua_user"); });
    EXPECT_NE(refused.find("'zrsystem'"), std::string::npos) << refused;
    EXPECT_NE(refused.find("attachCatalogs"), std::string::npos) << refused;
    c.rollback();

    c.attachCatalogs({"ZRSystem"});
    // Statements naming more catalogs than can be attached at once leave it attached.
    for (int i = 0; i < 12; ++i) c.execute("select * from acc" + std::to_string(i) + "..t");
    c.begin();
    c.execute("update zrsystem..ua_user set cUser_Name = ? where cUser_Id = ?", {"改名", "demo"});
    EXPECT_EQ(Column(c.execute("select cUser_Name from zrsystem..ua_user where cUser_Id = 'demo'"), "cUser_Name"),
              (std::vector<std::string>{"改名"}));
    c.rollback();
    // ... and after a switch of the current catalog.
    c.execute("use acc0");
    c.begin();
    EXPECT_EQ(Column(c.execute("select cUser_Name from zrsystem..ua_user where cUser_Id = 'demo'"), "cUser_Name"),
              (std::vector<std::string>{"演示"}));
    c.rollback();
    ErrorText([&] { c.attachCatalogs({"nowhere"}); });
}

TEST_F(SqliteDriver, SysDatabasesListsTheCatalogs) {
    Connection c;
    c.open(Cs("xq001"));
    EXPECT_EQ(Column(c.execute("SELECT name FROM master.dbo.sysdatabases WHERE name = N'zrsystem'"), "name"),
              (std::vector<std::string>{"zrsystem"}));
    EXPECT_EQ(Column(c.execute("select name from master..sysdatabases where name = ? order by name", {"ZRSYSTEM"}), "name"),
              (std::vector<std::string>{"zrsystem"}));
    fs::remove(root.path() / "data" / "zrsystem.db");
    EXPECT_TRUE(c.execute("SELECT name FROM master.dbo.sysdatabases WHERE name = N'zrsystem'").eof());
}

TEST_F(SqliteDriver, RoleBatchYieldsItsOneResult) {
    Connection c;
    c.open(Cs("xq001"));
    c.execute("use zrsystem");
    const std::string batch =
        std::string(" Set Nocount on ") + "\r\n" + "Declare @fn_ua_group Table(" + "\r\n" +
        "[cGroup_Id] [nvarchar](20) NOT NULL," + "\r\n" + "[cGroup_name] [nvarchar](40) NOT NULL" + "\r\n" + " )" +
        " Insert into @fn_ua_group " + "select cGroup_id,cGroup_name from zrsystem..ua_group order by cGroup_name,cGroup_id " +
        " select *,dbo.fn_ua_group_withuser(cGroup_Id) as flag from @fn_ua_group ";
    for (int run = 0; run < 2; ++run) {   // the table variable lives for one batch only
        Recordset rs = c.execute(batch);
        ASSERT_TRUE(rs.isOpen());
        ASSERT_EQ(rs.fieldCount(), 3);
        EXPECT_EQ(rs.field(0).name(), "cGroup_Id");
        EXPECT_EQ(rs.field("cGroup_name").definedSize(), 40);
        EXPECT_EQ(Column(rs, "cGroup_Id"), (std::vector<std::string>{"g1", "g2"}));
        rs.moveFirst();
        EXPECT_EQ(Column(rs, "flag"), (std::vector<std::string>{"1", "0"}));
    }
    ErrorText([&] { c.execute("select * from @fn_ua_group"); });
}

TEST_F(SqliteDriver, TableVariablesKeepNotNullAndLengths) {
    Connection c;
    c.open(Cs("xq001"));
    const std::string declare = "declare @t table ([code] [nvarchar](3) NOT NULL, memo varchar(2)) ";
    EXPECT_EQ(Column(c.execute(declare + "insert into @t values (?, ?) select * from @t where code = 'ABC'", {"abc", "xy"}),
                     "code"),
              (std::vector<std::string>{"abc"}));   // compares without case
    const std::string tooLong = ErrorText([&] { c.execute(declare + "insert into @t values (?, null)", {"abcd"}); });
    EXPECT_NE(tooLong.find("CHECK"), std::string::npos) << tooLong;
    const std::string noCode = ErrorText([&] { c.execute(declare + "insert into @t values (null, 'a')"); });
    EXPECT_NE(noCode.find("NOT NULL"), std::string::npos) << noCode;
    ErrorText([&] { c.execute(declare + "insert into @t values ('a', 'xyz')"); });
    c.execute(declare + "insert into @t values ('中文字', 'ab')");   // nvarchar lengths count characters
    c.execute(declare + "insert into @t values ('a', '中')");         // varchar ones bytes of the code page
    ErrorText([&] { c.execute(declare + "insert into @t values ('a', '中文')"); });
}

TEST_F(SqliteDriver, ServerFunctions) {
    sys::SetNow(com::Date{2024, 5, 6, 7, 8, 9});
    Connection c;
    c.open(Cs("xq001"));
    c.execute("insert into xqtasklog (Objectid, cUserId, content, LogDate) values (newid(), ?, ?, getdate())",
              {"demo", "<alert/>"});
    c.execute("insert into xqtasklog (Objectid, cUserId, content, LogDate) values (newid(), ?, ?, getdate())",
              {"demo", "<alert/>"});
    sys::SetNow(std::nullopt);
    Recordset rs = c.execute("select * from xqtasklog where bshow = 1 order by logdate", {}, CursorType::Static);
    ASSERT_EQ(rs.recordCount(), 2);
    const std::string first = rs.field("Objectid").value().toText();
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << first;
    EXPECT_EQ(rs.field("LogDate").value().toDate().text(), "2024-05-06 07:08:09");
    rs.moveNext();
    EXPECT_NE(rs.field("Objectid").value().toText(), first);
    EXPECT_EQ(c.execute("select len('ab  '), len(N'中文'), len(null), isnull(null, 'x') as i").field(0).value().toLong(), 2);
    Recordset f = c.execute("select len(N'中文') as a, len(null) as b, isnull(null, 'x') as i");
    EXPECT_EQ(f.field("a").value().toLong(), 2);
    EXPECT_TRUE(f.field("b").value().isNull());
    EXPECT_EQ(f.field("i").value().toText(), "x");
    long deleted = 0;
    c.execute("delete from xqtasklog", {}, CursorType::ForwardOnly, &deleted);
    EXPECT_EQ(deleted, 2);
}

TEST_F(SqliteDriver, TransactionsCommitAndRollBack) {
    {
        Connection c;
        c.open(Cs("xq001"));
        c.begin();
        EXPECT_TRUE(c.inTransaction());
        ErrorText([&] { c.begin(); });
        c.execute("delete from xqtaskconfig where name = ?", {"daily"});
        c.rollback();
        EXPECT_FALSE(c.inTransaction());
        ErrorText([&] { c.commit(); });
        ErrorText([&] { c.rollback(); });
        c.begin();
        c.execute("delete from xqtaskconfig where name = ?", {"weekly"});
        c.commit();
        c.begin();
        c.execute("delete from xqtaskconfig where name = ?", {"daily"});
        // Closed with the transaction open: it is rolled back.
    }
    Connection c;
    c.open(Cs("xq001"));
    EXPECT_EQ(Column(c.execute("select name from xqtaskconfig"), "name"), (std::vector<std::string>{"Daily"}));
}

TEST_F(SqliteDriver, BatchGivesTheFirstResultWithColumns) {
    Connection c;
    c.open(Cs("xq001"));
    long changed = 0;
    Recordset rs = c.execute("update xqtaskconfig set state = ? select name from xqtaskconfig where state = ? "
                             "select 1 as other",
                             {"9", "9"}, CursorType::Static, &changed);
    EXPECT_EQ(changed, 2);
    ASSERT_TRUE(rs.isOpen());
    EXPECT_EQ(rs.field(0).name(), "name");
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_FALSE(c.execute("delete from xqtasklog").isOpen());
    ErrorText([&] { c.execute("select * from no_such_table"); });
}

TEST_F(SqliteDriver, FailuresNeverShowThePassword) {
    struct Case {
        std::string cs;
        std::string mentions;   // a part of the message that tells what failed
    };
    const std::vector<Case> cases = {
        {"Provider=sqlite;initial catalog=nothere;uid=sa;pwd=s3cret", "nothere"},
        {"Provider=sqlite;password=s3cret", "initial catalog"},
        {"Provider=sqlite;Data Source=/no/such/folder;initial catalog=xq001;Password=s3cret", "/no/such/folder"},
        {"Driver={/no/such/driver.so};Server=db@host;initial catalog=xq001;pwd=s3cret", "/no/such/driver.so"},
        {"Provider=SQLOLEDB;Driver=/no/such/tds.so;initial catalog=xq001;pwd={s3cret}", "/no/such/tds.so"},
        {"Provider=Oracle;pwd=s3cret", "Oracle"},
        {"Provider=sqlite;pwd=\"s3cret;initial catalog=xq001", "malformed"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.mentions);
        Connection c;
        const std::string msg = ErrorText([&] { c.open(k.cs); });
        EXPECT_EQ(msg.find("s3cret"), std::string::npos) << msg;
        EXPECT_NE(msg.find(k.mentions), std::string::npos) << msg;
        EXPECT_FALSE(c.isOpen());
    }
    Connection c;
    c.open(Cs("xq001") + ";pwd=s3cret");
    EXPECT_EQ(c.description().find("s3cret"), std::string::npos);
    EXPECT_NE(c.description().find("xq001"), std::string::npos);
}

TEST_F(SqliteDriver, DataSourceNamesTheFolderAndDefaultsToTheRoot) {
    support::TempRoot other;   // now the process's machine root
    Connection c;
    ErrorText([&] { c.open(Cs("xq001")); });
    c.open("Provider=sqlite;Data Source=" + (root.path() / "data").string() + ";initial catalog=xq001");
    EXPECT_FALSE(c.execute("select * from xqtaskconfig").eof());
    EXPECT_EQ(ado::DriverName(ado::ConnectionString("initial catalog=x")), "sqlite");
    EXPECT_EQ(ado::DriverName(ado::ConnectionString("DSN=x")), "odbc");
}

TEST_F(SqliteDriver, ClosedConnectionRefusesWork) {
    Connection c;
    try {
        c.execute("select 1");
        ADD_FAILURE();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), ado::kErrObjectClosed);
    }
    c.open(Cs("xq001"));
    Recordset rs = c.execute("select name from xqtaskconfig", {}, CursorType::Static);
    c.close();
    c.close();
    EXPECT_EQ(rs.recordCount(), 2);   // a read set outlives its connection
    c.open(Cs("zrsystem"));
    EXPECT_EQ(c.catalog(), "zrsystem");
}

}  // namespace

namespace {

TEST(SqliteCatalogs, CreatedOnlyOnRequest) {
    support::TempRoot root;   // without a data folder
    const std::string cs = "Provider=sqlite;initial catalog=NewOne;pwd=s3cret";
    ado::Connection c;
    const std::string missing = ErrorText([&] { c.open(cs); });
    EXPECT_EQ(missing.find("s3cret"), std::string::npos);
    ado::CreateCatalog(cs);
    EXPECT_TRUE(fs::exists(root.path() / "data" / "newone.db"));
    c.open(cs);
    c.execute("create table t (a int)");
    c.execute("insert into t values (1)");
    c.close();
    ado::CreateCatalog(cs);   // an existing catalog stays as it is
    c.open(cs);
    EXPECT_EQ(c.execute("select count(*) from t").field(0).value().toLong(), 1);
    // Into a named folder that does not exist yet.
    const fs::path folder = root.path() / "elsewhere";
    ado::CreateCatalog("Provider=sqlite;Data Source=" + folder.string() + ";initial catalog=x");
    EXPECT_TRUE(fs::exists(folder / "x.db"));
    ErrorText([&] { ado::CreateCatalog("Provider=sqlite;initial catalog=../up"); });
    ErrorText([&] { ado::CreateCatalog("Driver={FreeTDS};initial catalog=x"); });
}

}  // namespace
