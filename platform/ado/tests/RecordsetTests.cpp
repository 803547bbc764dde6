#include <ado/Connection.h>

#include <gtest/gtest.h>

#include <type_traits>

namespace {

using ado::CursorType;
using ado::Recordset;
using com::Variant;

// Seven rows of (id, name); row 4's name is null.
Recordset Seven(CursorType cursor) {
    std::vector<std::vector<Variant>> rows;
    for (int i = 1; i <= 7; ++i) rows.push_back({Variant(i), i == 4 ? Variant::null() : Variant("n" + std::to_string(i))});
    return Recordset::fromRows({{"Id", "int", 4}, {"Name", "nvarchar(40)", 40}}, std::move(rows), cursor);
}

long ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const com::Error& e) {
        return e.number();
    }
    return 0;
}

std::vector<long> IdsForward(Recordset& rs) {
    std::vector<long> ids;
    while (!rs.eof()) {
        ids.push_back(rs.field("id").value().toLong());
        rs.moveNext();
    }
    return ids;
}

TEST(Recordset, ReadsForwardAndStartsAgainFromTheFirst) {
    for (CursorType cursor : {CursorType::ForwardOnly, CursorType::Static}) {
        Recordset rs = Seven(cursor);
        EXPECT_FALSE(rs.bof());
        EXPECT_EQ(IdsForward(rs), (std::vector<long>{1, 2, 3, 4, 5, 6, 7}));
        EXPECT_TRUE(rs.eof());
        EXPECT_EQ(ErrorOf([&] { rs.moveNext(); }), ado::kErrBofOrEof);
        EXPECT_EQ(ErrorOf([&] { rs.field("id").value(); }), ado::kErrBofOrEof);
        rs.moveFirst();
        EXPECT_EQ(rs.field(0).value().toLong(), 1);
    }
}

TEST(Recordset, StaticSetMovesBothWays) {
    Recordset rs = Seven(CursorType::Static);
    rs.moveLast();
    EXPECT_EQ(rs.field("ID").value().toLong(), 7);
    EXPECT_EQ(rs.absolutePosition(), 7);
    rs.movePrevious();
    EXPECT_EQ(rs.field("ID").value().toLong(), 6);
    rs.moveFirst();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    EXPECT_FALSE(rs.eof());
    EXPECT_EQ(rs.absolutePosition(), ado::kPosBof);
    EXPECT_EQ(ErrorOf([&] { rs.movePrevious(); }), ado::kErrBofOrEof);
    rs.moveNext();
    EXPECT_EQ(rs.field("id").value().toLong(), 1);
}

TEST(Recordset, ForwardOnlyRefusesToGoBackAndKnowsNoCount) {
    Recordset rs = Seven(CursorType::ForwardOnly);
    EXPECT_EQ(ErrorOf([&] { rs.movePrevious(); }), ado::kErrNotAllowed);
    EXPECT_EQ(ErrorOf([&] { rs.moveLast(); }), ado::kErrNotAllowed);
    EXPECT_EQ(ErrorOf([&] { rs.setAbsolutePage(1); }), ado::kErrNotAllowed);
    EXPECT_EQ(rs.recordCount(), -1);
    EXPECT_EQ(rs.pageCount(), -1);
}

TEST(Recordset, PagesOfAStaticSet) {
    Recordset rs = Seven(CursorType::Static);
    EXPECT_EQ(rs.recordCount(), 7);
    EXPECT_EQ(rs.pageSize(), 10);
    EXPECT_EQ(rs.pageCount(), 1);
    rs.setPageSize(3);
    EXPECT_EQ(rs.pageCount(), 3);
    struct Case {
        long page;
        std::vector<long> ids;   // the records of the page, read until the next page starts
    };
    const Case cases[] = {{1, {1, 2, 3}}, {3, {7}}, {2, {4, 5, 6}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        rs.setAbsolutePage(c.page);
        std::vector<long> ids;
        while (!rs.eof() && rs.absolutePage() == c.page) {
            ids.push_back(rs.field("id").value().toLong());
            rs.moveNext();
        }
        EXPECT_EQ(ids, c.ids);
    }
    EXPECT_EQ(rs.absolutePage(), 3);   // page 2 was read up to the first record of page 3
    rs.moveLast();
    rs.moveNext();
    EXPECT_EQ(rs.absolutePage(), ado::kPosEof);
    EXPECT_EQ(ErrorOf([&] { rs.setAbsolutePage(4); }), ado::kErrArgument);
    EXPECT_EQ(ErrorOf([&] { rs.setAbsolutePage(0); }), ado::kErrArgument);
    EXPECT_EQ(ErrorOf([&] { rs.setPageSize(0); }), ado::kErrArgument);
    rs.setPageSize(7);
    EXPECT_EQ(rs.pageCount(), 1);
}

TEST(Recordset, EmptySetStandsAtBothEnds) {
    Recordset rs = Recordset::fromRows({{"name", "nvarchar(40)", 40}}, {}, CursorType::Static);
    EXPECT_TRUE(rs.eof());
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_EQ(rs.pageCount(), 0);
    EXPECT_EQ(rs.field("name").definedSize(), 40);
    rs.moveFirst();
    rs.moveLast();
    EXPECT_TRUE(rs.eof());
}

TEST(Recordset, FieldsByNameWithoutCaseAndByIndex) {
    Recordset rs = Seven(CursorType::Static);
    EXPECT_EQ(rs.fieldCount(), 2);
    EXPECT_EQ(&rs.field("NAME"), &rs.field(1));
    EXPECT_EQ(rs.findField("nope"), nullptr);
    EXPECT_EQ(ErrorOf([&] { rs.field("nope"); }), ado::kErrItemNotFound);
    EXPECT_EQ(ErrorOf([&] { rs.field(2); }), ado::kErrItemNotFound);
    EXPECT_EQ(ErrorOf([&] { rs.field(-1); }), ado::kErrItemNotFound);
    // A field follows the current record and shows a null as null.
    const ado::Field& name = rs.field("name");
    rs.setPageSize(3);
    rs.setAbsolutePage(2);
    EXPECT_TRUE(name.value().isNull());
    rs.moveNext();
    EXPECT_EQ(name.value().toText(), "n5");
    // What was read is that record's value, whatever the recordset does next.
    const Variant& fifth = name.value();
    rs.setFilter("id > 5");
    rs.setAbsolutePage(1);
    rs.movePrevious();
    EXPECT_EQ(fifth.toText(), "n5");
    EXPECT_TRUE(rs.bof());
}

// A field points into its recordset's rows: a copy kept by a caller would
// outlive them, so there is none to keep.
static_assert(!std::is_copy_constructible_v<ado::Field> && !std::is_copy_assignable_v<ado::Field>);

TEST(Recordset, CopiesShareOneSetAndClosingEndsIt) {
    Recordset a = Seven(CursorType::Static);
    Recordset b = a;
    b.moveNext();
    EXPECT_EQ(a.field("id").value().toLong(), 2);
    const ado::Field& id = a.field("id");
    a.close();
    EXPECT_FALSE(b.isOpen());
    EXPECT_EQ(ErrorOf([&] { b.eof(); }), ado::kErrObjectClosed);
    EXPECT_EQ(ErrorOf([&] { id.value(); }), ado::kErrBofOrEof);   // still a valid object, on no record
    Recordset closed;
    EXPECT_FALSE(closed.isOpen());
    EXPECT_EQ(ErrorOf([&] { closed.moveNext(); }), ado::kErrObjectClosed);
}


// Customers as the reference client hands them on: code, name, credit.
Recordset Customers() {
    std::vector<std::vector<Variant>> rows = {
        {Variant("C001"), Variant("华东贸易"), Variant(500)},
        {Variant("c001"), Variant("华南贸易"), Variant(20)},
        {Variant("C002"), Variant("O'Neil"), Variant::null()},
        {Variant("C010"), Variant("北方机械"), Variant(1500)},
    };
    return Recordset::fromRows({{"cCusCode", "nvarchar(20)", 20}, {"cCusName", "nvarchar(40)", 40}, {"iCredit", "int", 4}},
                               std::move(rows), CursorType::ForwardOnly);
}

std::vector<std::string> CodesShown(Recordset& rs) {
    std::vector<std::string> codes;
    while (!rs.eof()) {
        codes.push_back(rs.field("cCusCode").value().toText());
        rs.moveNext();
    }
    return codes;
}

TEST(RecordsetFilter, ShowsTheRowsTheConditionSelects) {
    using Codes = std::vector<std::string>;
    const struct {
        const char* filter;
        Codes shown;
    } cases[] = {
        {"", {"C001", "c001", "C002", "C010"}},
        {"   ", {"C001", "c001", "C002", "C010"}},
        // Codes that differ in case are different codes.
        {"cCusCode = 'C001'", {"C001"}},
        {"ccuscode='c001'", {"c001"}},
        {"cCusCode <> 'C001'", {"c001", "C002", "C010"}},
        {"cCusCode = 'C001' or cCusCode = 'C010'", {"C001", "C010"}},
        {"cCusCode <> 'C001' and cCusCode <> 'C010'", {"c001", "C002"}},
        // AND binds closer than OR; parentheses change it.
        {"cCusCode = 'C002' or cCusCode = 'C001' and iCredit > 1000", {"C002"}},
        {"(cCusCode = 'C002' or cCusCode = 'C001') and iCredit > 100", {"C001"}},
        {"iCredit >= 500", {"C001", "C010"}},
        {"iCredit < 500", {"c001"}},
        {"iCredit <= 20 OR iCredit > 1000", {"c001", "C010"}},
        {"iCredit = NULL", {"C002"}},
        {"iCredit <> null", {"C001", "c001", "C010"}},
        {"cCusName = 'O''Neil'", {"C002"}},
        {"cCusName LIKE '*贸易'", {"C001", "c001"}},
        {"cCusName like '华%'", {"C001", "c001"}},
        {"cCusCode like 'C0*'", {"C001", "C002", "C010"}},
        {"cCusCode like 'C01'", {}},
        {"[cCusCode] > 'C001'", {"c001", "C002", "C010"}},
        {"cCusCode = 'nobody'", {}},
    };
    for (const auto& c : cases) {
        Recordset rs = Customers();
        rs.setFilter(c.filter);
        EXPECT_EQ(rs.filter(), c.filter);
        EXPECT_EQ(CodesShown(rs), c.shown) << c.filter;
    }
}

TEST(RecordsetFilter, SettingItMovesToTheFirstShownRowAndEofFollows) {
    Recordset rs = Recordset::fromRows({{"code", "nvarchar(20)", 20}},
                                       {{Variant("A")}, {Variant("B")}, {Variant("C")}}, CursorType::Static);
    rs.moveLast();
    rs.setFilter("code <> 'A'");
    EXPECT_EQ(rs.field("code").value().toText(), "B");
    EXPECT_EQ(rs.recordCount(), 2);
    rs.setFilter("code = 'none'");
    EXPECT_TRUE(rs.eof());
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(rs.recordCount(), 0);
    rs.setFilter("");
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.field("code").value().toText(), "A");
}

TEST(RecordsetFilter, AMalformedFilterIsAnErrorNamingItAndChangesNothing) {
    for (const char* bad : {"cCusCode = ", "cCusCode 'C001'", "(cCusCode = 'C001'", "cCusCode = 'C001')",
                            "cCusCode = 'C001", "cCusCode = 'A' and", "nosuch = 'A'", "iCredit > NULL",
                            "cCusCode like 5", "cCusCode = 'A' ; drop"}) {
        Recordset rs = Customers();
        rs.setFilter("cCusCode = 'C010'");
        try {
            rs.setFilter(bad);
            ADD_FAILURE() << bad;
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), ado::kErrArgument) << bad;
            EXPECT_NE(e.description().find(bad), std::string::npos) << e.description();
        }
        EXPECT_EQ(rs.filter(), "cCusCode = 'C010'");
        EXPECT_EQ(CodesShown(rs), (std::vector<std::string>{"C010"})) << bad;
    }
}

}  // namespace
