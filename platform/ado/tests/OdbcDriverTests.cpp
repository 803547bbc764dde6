// The odbc driver through the SQLite ODBC driver, which needs no server.

#include <ado/Ado.h>
#include <ado/Driver.h>
#include <com/Text.h>
#include <support/TempRoot.h>

#include <gtest/gtest.h>

#include "DatabaseError.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using ado::Connection;
using ado::CursorType;
using ado::Recordset;
using com::Variant;

const char* const kSqliteOdbc = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

using adotest::ErrorText;

TEST(OdbcConnectionText, TranslatesProviderKeysAndPassesDriverStrings) {
    struct Case {
        const char* given;
        const char* odbc;
    };
    const Case cases[] = {
        {"Provider=SQLOLEDB;Data Source=db01;Initial Catalog=xq001;User ID=sa;Password=s3cret",
         "Driver=FreeTDS;Server=db01;Database=xq001;UID=sa;PWD=s3cret;ClientCharset=UTF-8"},
        // The system database is reached by appending a catalog: the later one wins.
        {"Provider=SQLNCLI11;Server=db01\\inst;Database=xq001;uid=sa;pwd={a;b}}c};initial catalog=zrsystem",
         "Driver=FreeTDS;Server=db01\\inst;Database=zrsystem;UID=sa;PWD={a;b}}c};ClientCharset=UTF-8"},
        {"Provider=MSOLEDBSQL;Driver={ODBC Driver 18 for SQL Server};Data Source=db;Integrated Security=SSPI;"
         "Persist Security Info=False",
         "Driver=ODBC Driver 18 for SQL Server;Server=db;Trusted_Connection=Yes"},
        {"Provider=sqloledb.1;Driver={FreeTDS};Address=db;Port=1433;ClientCharset=GB18030",
         "Driver=FreeTDS;Server=db;Port=1433;ClientCharset=GB18030"},
        {"Driver=/usr/lib/x/libsqlite3odbc.so;Database=/tmp/a b.db;PWD=x",
         "Driver=/usr/lib/x/libsqlite3odbc.so;Database=/tmp/a b.db;PWD=x"},
        {"Provider=MSDASQL;DSN=erp;Server=ignored;UID=sa", "DSN=erp;Server=ignored;UID=sa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(ado::OdbcConnectionText(ado::ConnectionString(c.given)), c.odbc);
        EXPECT_EQ(ado::DriverName(ado::ConnectionString(c.given)), "odbc");
    }
}

// A fresh database file per test, reached through the driver's absolute
// path so that no odbcinst.ini entry is needed.
class OdbcDriver : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kSqliteOdbc)) GTEST_SKIP() << "the SQLite ODBC driver is not installed at " << kSqliteOdbc;
        cs = std::string("Driver=") + kSqliteOdbc + ";Database=" + (root.path() / "odbc.db").string();
        c.open(cs);
        c.execute("create table task (id integer primary key, name nvarchar(40), qty int, note varchar(200), "
                  "price double, due datetime)");
    }

    support::TempRoot root;
    std::string cs;
    Connection c;
};

long Count(Connection& c) {
    Recordset rs = c.execute("select count(*) as n from task");
    return rs.field("n").value().toLong();
}

TEST_F(OdbcDriver, ParametersRoundTripWithTypesAndNulls) {
    const com::Date due{2024, 2, 29, 13, 5, 9};
    long changed = 0;
    c.execute("insert into task (id, name, qty, note, price, due) values (?, ?, ?, ?, ?, ?)",
              {1, "预警 O'Brien's ''任务''", -7, Variant::null(), 2.5, due}, CursorType::ForwardOnly, &changed);
    EXPECT_EQ(changed, 1);
    c.execute("insert into task (id, name, qty, note, price, due) values (?, ?, ?, ?, ?, ?)",
              {2, "", 123456789012LL, std::string(5000, 'x'), Variant::null(), Variant::null()});
    // A value that looks like SQL stays a value.
    c.execute("insert into task (id, name) values (?, ?)", {3, "x'); drop table task; --"});

    Recordset rs = c.execute("select id, name, qty, note, price, due from task where id <> ? order by id", {99},
                             CursorType::Static);
    ASSERT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.field("NAME").value().toText(), "预警 O'Brien's ''任务''");
    EXPECT_EQ(rs.field(2).value().type(), Variant::Type::Int32);
    EXPECT_EQ(rs.field(2).value().toLong(), -7);
    EXPECT_TRUE(rs.field("note").value().isNull());
    EXPECT_DOUBLE_EQ(rs.field("price").value().toDouble(), 2.5);
    EXPECT_EQ(rs.field("due").value().type(), Variant::Type::Date);
    EXPECT_EQ(rs.field("due").value().toDate(), due);
    rs.moveNext();
    EXPECT_EQ(rs.field("name").value().type(), Variant::Type::Text);
    EXPECT_EQ(rs.field("name").value().toText(), "");
    EXPECT_EQ(rs.field("qty").value().toInt64(), 123456789012LL);
    EXPECT_EQ(rs.field("note").value().toText(), std::string(5000, 'x'));   // read in several pieces
    EXPECT_TRUE(rs.field("price").value().isNull());
    EXPECT_TRUE(rs.field("due").value().isNull());
    rs.moveNext();
    EXPECT_EQ(rs.field(1).value().toText(), "x'); drop table task; --");
    EXPECT_EQ(Count(c), 3);
}

TEST_F(OdbcDriver, FieldsReportNamesAndDefinedSizesWithoutRows) {
    Recordset rs = c.execute("select id, name, qty, note, price, due, name as alias from task");
    ASSERT_TRUE(rs.isOpen());
    EXPECT_TRUE(rs.eof());
    struct Expect {
        const char* name;
        long size;
    };
    const Expect expected[] = {{"id", 4},   {"name", 40}, {"qty", 4},  {"note", 200},
                               {"price", 8}, {"due", 8},   {"alias", 40}};
    ASSERT_EQ(rs.fieldCount(), 7);
    for (long i = 0; i < rs.fieldCount(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(rs.field(i).name(), expected[i].name);
        EXPECT_EQ(rs.field(i).definedSize(), expected[i].size);
    }
    EXPECT_EQ(com::LowerAscii(rs.field("name").declaredType()), "nvarchar");
    try {
        rs.field("missing");
        ADD_FAILURE();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), ado::kErrItemNotFound);
    }
    // A statement that returns no columns gives a closed recordset.
    EXPECT_FALSE(c.execute("update task set qty = 1 where id = ?", {5}).isOpen());
}

TEST_F(OdbcDriver, RollbackDiscardsAndCommitKeeps) {
    c.begin();
    EXPECT_TRUE(c.inTransaction());
    c.execute("insert into task (id, name) values (?, ?)", {1, "gone"});
    EXPECT_EQ(Count(c), 1);   // seen inside the transaction
    c.rollback();
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(Count(c), 0);

    c.begin();
    c.execute("insert into task (id, name) values (?, ?)", {2, "kept"});
    c.commit();
    EXPECT_FALSE(c.inTransaction());
    // Autocommit again: a statement after the transaction stays without commit.
    c.execute("insert into task (id, name) values (?, ?)", {3, "after"});
    c.close();
    Connection other;
    other.open(cs);
    Recordset rs = other.execute("select name from task order by id", {}, CursorType::Static);
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.field(0).value().toText(), "kept");
    ErrorText([&] { other.commit(); });
}

TEST_F(OdbcDriver, ClosingRollsBackAnOpenTransaction) {
    c.begin();
    c.execute("insert into task (id, name) values (?, ?)", {1, "gone"});
    c.close();
    c.open(cs);
    EXPECT_EQ(Count(c), 0);
}

TEST_F(OdbcDriver, ErrorsCarryTheDatabaseMessageAndNeverThePassword) {
    Connection p;
    p.open(cs + ";PWD=s3cret");
    std::string msg = ErrorText([&] { p.execute("select * from no_such_table where id = ?", {1}); });
    EXPECT_NE(msg.find("no such table: no_such_table"), std::string::npos) << msg;
    EXPECT_EQ(msg.find("s3cret"), std::string::npos) << msg;
    msg = ErrorText([&] { p.execute("select * from task where id = ?", {1, 2}); });
    EXPECT_NE(msg.find("1 parameter markers but 2"), std::string::npos) << msg;

    // The driver manager's reason and the string opened, masked.
    const std::string missing = (root.path() / "no-such-driver.so").string();
    Connection q;
    msg = ErrorText([&] { q.open("Driver=" + missing + ";Database=x.db;UID=sa;PWD=s3cret"); });
    EXPECT_NE(msg.find(missing), std::string::npos) << msg;
    EXPECT_NE(msg.find("PWD=***"), std::string::npos) << msg;
    EXPECT_EQ(msg.find("s3cret"), std::string::npos) << msg;
    EXPECT_FALSE(q.isOpen());
    msg = ErrorText([&] { ado::CreateCatalog(cs + ";pwd=s3cret"); });
    EXPECT_EQ(msg.find("s3cret"), std::string::npos) << msg;
}

}  // namespace
