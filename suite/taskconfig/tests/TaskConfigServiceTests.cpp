// The task configuration service on a demo root in a temporary folder: the
// source document, delivery and save of schedules with their markers, and
// the schedules of a connection.

#include <suite/PrintFormatStore.h>
#include <suite/TaskConfigService.h>

#include <ado/Ado.h>
#include <com/Objects.h>
#include <demo/DemoRoot.h>
#include <registry/Registry.h>
#include <support/TempRoot.h>
#include <xml/Dom.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace {

using suite::DatabaseTaskConfigService;
using suite::LoginContext;
using suite::LoginContextPtr;

// Returns the first match in document order at any depth, or a null node that tests false when
// nothing matches. XPathLiteral quotes the name, because the tests use names such as 新计划 'A',
// whose quotes would otherwise end the string inside the expression.
xml::Node schedule(const xml::Document& doc, const std::string& name) {
    return doc.selectSingleNode("//AlertSchedule[@name=" + xml::XPathLiteral(name) + "]");
}

// Keeps three outcomes apart in a comparison: no such element, an element without the attribute,
// and an attribute that is present but empty. An expectation of "" therefore also proves that the
// attribute was written, and one of "<missing>" that it was not.
std::string attr(const xml::Node& n, const char* name) {
    return n ? n.getAttribute(name).value_or("<missing>") : "<no node>";
}

// A new schedule element as the console's editor leaves it.
xml::Node newSchedule(xml::Document& doc, const std::string& name, const char* operate) {
    // The element is appended as the last child of the root and returned, so a caller can still
    // override an attribute or move the element before saving. The description carries <, > and &,
    // so every test that stores it also covers escaping on the way in and out.
    xml::Node el = doc.createElement("AlertSchedule");
    el.setAttribute("name", name);
    // The source has to be one that is stored: an ADD naming an unknown source is refused with
    // kSourceMissing, as the refusal cases below show by overriding this attribute.
    el.setAttribute("source", "应收款到期预警");
    el.setAttribute("state", "启动");
    el.setAttribute("description", "新建 <计划> & 说明");
    el.setAttribute("creator", demo::kDemoUser);
    el.setAttribute("account", demo::kAccount);
    el.setAttribute("year", std::to_string(demo::kYear));
    el.setAttribute("dbname", demo::kAccountCatalog);
    el.setAttribute("operate", operate);
    xml::Node s = el.appendChild(doc.createElement("Schedule"));
    s.setAttribute("sequence", "2");
    s.setAttribute("type", "天");
    s.setAttribute("interrupted", "执行");
    xml::Node next = s.appendChild(doc.createElement("Next"));
    next.setAttribute("year", "2024");
    next.setAttribute("hour", "8");
    doc.documentElement().appendChild(el);
    return el;
}

// Gives each test its own root, a login read from that root and one service object. The usual path
// is configDocument() to load, edits to the document and its operate markers, save(), then either
// a second configDocument() or storedRows() to see the effect. The service keeps the outcome of
// the last save, so reason() has to be called before another save replaces it.
class TaskConfig : public ::testing::Test {
protected:
    void SetUp() override {
        // The root is laid out first, since the login is then read from a file below it and the
        // login's ZrDbName() is what every later query opens.
        demo::LayOutRoot({root.path(), 1, false});
        login = LoginContext::FromFile(demo::LoginFile(root.path(), demo::kDemoUser));
    }

    // Opens a connection of its own for each call, so what it reads is what the database holds and
    // not the state of some connection the service uses. Callers read the recordset after the
    // local connection variable is gone; a static cursor, being a fixed copy of the rows, fits
    // that use.
    ado::Recordset onAccountDb(const std::string& sql, const ado::Params& params = {}) {
        ado::Connection c;
        c.open(login->ZrDbName());
        return c.execute(sql, params, ado::CursorType::Static);
    }

    // Every stored row, to show that a refused save changed nothing.
    std::vector<std::string> storedRows() {
        // Rows come ordered by name, so two calls can be compared as whole vectors. Each row
        // starts with its name followed by "|", a form that the test of stored rows further down
        // relies on when it picks rows by prefix.
        std::vector<std::string> rows;
        ado::Recordset rs = onAccountDb(
            "select name, sourcekey, state, creator, description, account, [year], dbname, content "
            "from xqtaskconfig order by name");
        for (; !rs.eof(); rs.moveNext()) {
            std::string row;
            // A null column reads as empty text, so a change from null to "" would not show in a
            // comparison of these rows. Code that builds expected rows has to treat an absent
            // value the same way.
            for (const auto& f : rs.fields()) row += f.value().textOrEmpty() + "|";
            rows.push_back(row);
        }
        return rows;
    }

    // A text that does not parse is reported with EXPECT, not ASSERT, because a fatal assertion
    // can only be used in a function returning void. The test then goes on with the document as
    // the failed load left it.
    xml::Document configDocument() {
        std::string text;
        service.GetConfigXml(login, text);
        xml::Document doc;
        EXPECT_TRUE(doc.loadXML(text)) << text;
        return doc;
    }

    // A schedule of another account stored in the same table; its name.
    std::string storeForeignSchedule() {
        // The row has the login year but account '009', so only the account sets it apart from the
        // login's own schedules. Its name still counts as taken for every account, which the
        // refusal cases depend on.
        const std::string name = "别的账套的计划";
        onAccountDb(
            "insert into xqtaskconfig (name, sourcekey, state, creator, description, account, [year], dbname, "
            "content) values (?, 'S', '启动', 'u', 'foreign', '009', ?, 'db', NULL)",
            {name, std::to_string(demo::kYear)});
        return name;
    }

    // The flag starts as true, so a false result can only come from the service having set it. The
    // document itself is only serialised, so a test can send the same one again.
    bool save(xml::Document& doc) {
        std::string text = doc.xml();
        bool ok = true;
        service.SaveConfigXml(text, login, ok);
        return ok;
    }

    // The last refusal: its key, then its values, "|"-separated.
    std::string reason() {
        // Empty after a save that went through, which the tests use as a check that no earlier
        // refusal lingers. A database failure reads, for example, as the kDatabase key followed by
        // "|reply lost".
        std::string key;
        std::vector<std::string> values;
        service.GetSaveRefusal(key, values);
        for (const std::string& v : values) key += "|" + v;
        return key;
    }

    // Members are destroyed in reverse order, so the root, declared first, outlives the login and
    // the service that work on files below it. Keep it first when adding members.
    support::TempRoot root;
    LoginContextPtr login;
    DatabaseTaskConfigService service;
};

// --- sources ---------------------------------------------------------------

struct LanguageCase {
    // The code set on the login, which need not be spelt like the localeid of the rows: zh_cn has
    // to find the zh-CN rows, and 1033 the en-US rows.
    const char* language;
    const char* showname;
    const char* firstTypeName;
};
// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter in
// messages; without it the struct would be printed as raw bytes.
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.language; }


// Replaces the demo's sources and notification rows with a small known set, so that tests can
// state exact counts and positions: two sources in each of two languages, three notification rows
// for the key and one for the timer.
class SourceRows : public TaskConfig {
protected:
    void SetUp() override {
        // The base set-up has to run first, since it creates the database and the login through
        // which the statements below work.
        TaskConfig::SetUp();
        onAccountDb("delete from xqtasksource");
        onAccountDb("delete from xqtasknotify");
        // A key with characters that must be escaped; a second type listed
        // first by its order; a notify row whose key differs only in case.
        onAccountDb(
            "insert into xqtasksource (KeyName, ShowName, description, subid, type, dll, cauthid, "
            "factoryclassid, localeid, iorder, bshow) values "
            "(?, ?, 'd<&>', 'AR', 'alert', 'X.Exec', 'QV9', 'X.Cfg', 'zh-CN', 2, 1),"
            "(?, ?, 'd-en', 'AR', 'alert', 'X.Exec', 'QV9', 'X.Cfg', 'en-US', 2, 1),"
            "('Timer', '定时', NULL, NULL, 'time', 'X.Job', 'QV8', NULL, 'zh-CN', 1, 0),"
            "('Timer', 'Timer', NULL, NULL, 'time', 'X.Job', 'QV8', NULL, 'en-US', 1, 0)",
            {key, "应收'\"预警", key, "Receivables \"due\""});
        // For the zh-CN key the row with iorder 5 is inserted before the one with iorder 1, so
        // insertion order and wanted order differ. The three parameters fill the sourcekey of the
        // first three rows; the fourth row spells its key 'timer' in lower case on purpose.
        onAccountDb(
            "insert into xqtasknotify (sourcekey, localeid, iorder, type, typename, source, filter, sql, "
            "sqlGroup) values "
            "(?, 'zh-CN', 5, 'customer', '客户', '客户', 'iCusCreLine > 0', 'select 1 where a<b', NULL),"
            "(?, 'zh-CN', 1, 'operator', '操作员', '操作员', '', 'select x', 'select g'),"
            "(?, 'en-US', 1, 'operator', 'Operators', '操作员', '', 'select x', 'select g'),"
            "('timer', 'zh-CN', 0, 'operator', '操作员', '操作员', '', '', '')",
            {key, key, key});
    }

    // Holds both kinds of quote, an ampersand and angle brackets. An XPath 1.0 string literal
    // cannot contain both quotes, so the queries for this key also depend on XPathLiteral finding
    // another way to write it. As a member with an initialiser it is ready before SetUp binds it.
    const std::string key = "Due'\"&<Key>";
};

class SourceDocument : public SourceRows, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(SourceDocument, HoldsTheSourcesOfTheLoginsLanguage) {
    // SetUp has already read the login from its file; the language is replaced before the request
    // because it decides which localeid rows are delivered.
    login->SetLanguageRegion(GetParam().language);
    std::string text;
    service.GetSourceXml(login, text);
    xml::Document doc;
    ASSERT_TRUE(doc.loadXML(text)) << text;

    auto alerts = doc.selectNodes("//Alert");
    // The table holds four source rows, two for each language. Two elements therefore mean that
    // exactly one language was taken, and four would mean that the filter was lost.
    ASSERT_EQ(alerts.size(), 2u) << text;
    // In the sources' order: the timer (iorder 1) first.
    EXPECT_EQ(attr(alerts[0], "name"), "Timer");
    // The timer's subid is NULL in its row, yet the attribute is expected to be present and empty:
    // a left-out attribute would read as "<missing>".
    EXPECT_EQ(attr(alerts[0], "subid"), "");
    EXPECT_EQ(attr(alerts[0], "type"), "time");

    xml::Node a = doc.selectSingleNode("//Alert[@name=" + xml::XPathLiteral(key) + "]");
    ASSERT_TRUE(a) << text;
    EXPECT_EQ(attr(a, "showname"), GetParam().showname);
    EXPECT_EQ(attr(a, "type"), "alert");
    EXPECT_EQ(attr(a, "subid"), "AR");
    EXPECT_EQ(attr(a, "dll"), "X.Exec");
    EXPECT_EQ(attr(a, "cauthid"), "QV9");
    EXPECT_EQ(attr(a, "factoryclassid"), "X.Cfg");

    auto objects = a.selectNodes("Notify/Object");
    // The number differs by language: zh-CN has two notification rows for the key and en-US one.
    // Only the first is checked here, the operator row, which leads in both because its iorder 1
    // comes before the customer's 5.
    ASSERT_GE(objects.size(), 1u);
    EXPECT_EQ(attr(objects[0], "index"), "0");
    EXPECT_EQ(attr(objects[0], "type"), "operator");
    EXPECT_EQ(attr(objects[0], "typename"), GetParam().firstTypeName);
    EXPECT_EQ(attr(objects[0], "sqlGroup"), "select g");
}

INSTANTIATE_TEST_SUITE_P(Languages, SourceDocument,
                         ::testing::Values(LanguageCase{"zh-CN", "应收'\"预警", "操作员"},
                                           LanguageCase{"en-US", "Receivables \"due\"", "Operators"},
                                           // Codes as logins give them, in the resource texts' form.
                                           LanguageCase{"zh_cn", "应收'\"预警", "操作员"},
                                           LanguageCase{"1033", "Receivables \"due\"", "Operators"}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so zh-CN
                             // becomes zh_CN. That still differs from the separate case zh_cn by
                             // its capitals, and the names have to stay unique within the suite.
                             std::string n = info.param.language;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// One text XML cannot hold, in one row of each table the documents are built
// from: every row still shows, the text mended.
struct BadText {
    const char* name;
    std::string value;   // bound as text; empty: the blob below
};
void PrintTo(const BadText& c, std::ostream* os) { *os << c.name; }

// Puts one unreadable value into an otherwise valid row and checks that the number of delivered
// elements still equals the number of stored rows. An empty value in the parameter selects the
// blob case.
class BadRowText : public TaskConfig, public ::testing::WithParamInterface<BadText> {
protected:
    // The column's value as the row holds it: the text, or a blob.
    std::string valueSql() const { return GetParam().value.empty() ? "X'00FF41'" : "?"; }
    // Has to agree with valueSql(): a "?" needs exactly one bound value and the blob literal none.
    // A statement that uses valueSql() once must therefore take its parameters from here, in the
    // place where the "?" stands.
    ado::Params valueParam() const {
        return GetParam().value.empty() ? ado::Params{} : ado::Params{GetParam().value};
    }
};

TEST_P(BadRowText, InASourceOrNotificationRowHidesNoSource) {
    // Emptied so that the row inserted below is the only notification, which allows the exact
    // count of one Object at the end.
    onAccountDb("delete from xqtasknotify");
    // The smallest zh-CN key is picked by query, so the test does not depend on the demo's key
    // names. The outer condition is on KeyName alone, so rows of other languages with that key are
    // changed too.
    onAccountDb("update xqtasksource set ShowName = " + valueSql() +
                    " where KeyName = (select min(KeyName) from xqtasksource where localeid = 'zh-CN')",
                valueParam());
    // The insert selects the same smallest key again, so the bad typename belongs to the very
    // source whose ShowName was just spoilt. Both bad values are then checked through one Object
    // element.
    onAccountDb("insert into xqtasknotify (sourcekey, localeid, iorder, type, typename, source, filter, sql, "
                "sqlGroup) select min(KeyName), 'zh-CN', 0, 'operator', " +
                    valueSql() + ", '操作员', '', '', '' from xqtasksource where localeid = 'zh-CN'",
                valueParam());
    ado::Recordset count = onAccountDb("select count(*) from xqtasksource where localeid = 'zh-CN'");
    // The expected number is counted in the table after the change and not written as a constant,
    // so the demo can gain or lose sources without breaking the test.
    const long stored = count.field(0L).value().toLong();

    std::string text;
    service.GetSourceXml(login, text);
    xml::Document doc;
    ASSERT_TRUE(doc.loadXML(text)) << doc.parseError().reason;
    EXPECT_EQ(static_cast<long>(doc.selectNodes("//Alert").size()), stored);
    const auto objects = doc.selectNodes("//Alert/Notify/Object");
    ASSERT_EQ(objects.size(), 1u);
    // For the blob only the presence of the elements is required, not what text they show. For the
    // other cases the result must equal MendText of the bound value.
    if (!GetParam().value.empty()) {
        EXPECT_EQ(attr(objects[0], "typename"), xml::MendText(GetParam().value));
        // From the Object, the first parent is Notify and the second the Alert, which carries the
        // showname.
        EXPECT_EQ(attr(objects[0].parentNode().parentNode(), "showname"), xml::MendText(GetParam().value));
    }
}

TEST_P(BadRowText, InAScheduleRowHidesNoSchedule) {
    ado::Recordset first = onAccountDb("select min(name) from xqtaskconfig where account = ?", {demo::kAccount});
    const std::string name = first.field(0L).value().toText();
    // The order matters: the "?" for the description stands before the one for the name in the
    // statement, so the name is appended last. In the blob case it is the only parameter.
    ado::Params params = valueParam();
    params.push_back(name);
    // Clearing the content as well leaves the columns as the only place the element can come from,
    // so the bad description cannot be hidden by a good one in the stored XML.
    onAccountDb("update xqtaskconfig set description = " + valueSql() + ", content = null where name = ?", params);
    ado::Recordset count = onAccountDb("select count(*) from xqtaskconfig where account = ?", {demo::kAccount});
    const long stored = count.field(0L).value().toLong();

    xml::Document doc = configDocument();
    EXPECT_EQ(static_cast<long>(doc.selectNodes("//AlertSchedule").size()), stored);
    ASSERT_TRUE(schedule(doc, name));
    if (!GetParam().value.empty()) {
        EXPECT_EQ(attr(schedule(doc, name), "description"), xml::MendText(GetParam().value));
    }
}

// The "nul" value is built with an explicit length of 3, because a string made from the bare
// literal would stop at the zero byte and hold just "a". The "blob" case leaves its value empty,
// which is the signal valueSql() and valueParam() look for.
INSTANTIATE_TEST_SUITE_P(Texts, BadRowText,
                         ::testing::Values(BadText{"invalidUtf8", "坏\xff\xfe字节"},
                                           BadText{"nul", std::string("a\0b", 3)},
                                           BadText{"control", "行\x01\x1b末\ttab"},
                                           BadText{"blob", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SourceRows, ObjectTypesInTheirOrderWithIndexFromZero) {
    std::string text;
    service.GetSourceXml(login, text);
    xml::Document doc;
    ASSERT_TRUE(doc.loadXML(text));
    auto objects = doc.selectNodes("//Alert[@name=" + xml::XPathLiteral(key) + "]/Notify/Object");
    ASSERT_EQ(objects.size(), 2u);
    // The index is the position in the sorted list and not the stored iorder: the customer row has
    // iorder 5 but is second, so its index is 1.
    EXPECT_EQ(attr(objects[1], "index"), "1");
    EXPECT_EQ(attr(objects[1], "type"), "customer");
    EXPECT_EQ(attr(objects[1], "filter"), "iCusCreLine > 0");
    EXPECT_EQ(attr(objects[1], "sql"), "select 1 where a<b");
    // The row's sqlGroup is NULL and, like the source's subid, has to arrive as an empty
    // attribute.
    EXPECT_EQ(attr(objects[1], "sqlGroup"), "");
    // The notify row keyed "timer" belongs to the source "Timer".
    EXPECT_EQ(doc.selectNodes("//Alert[@name='Timer']/Notify/Object").size(), 1u);
}

// --- delivery --------------------------------------------------------------

TEST_F(TaskConfig, DeliversTheAccountsSchedulesOfEveryYearMarkedNone) {
    const std::string foreign = storeForeignSchedule();
    ado::Recordset mine = onAccountDb("select count(*) from xqtaskconfig where account = ?", {demo::kAccount});
    long stored = mine.field(0L).value().toLong();
    // Without at least one schedule the loop below would check nothing and still pass.
    ASSERT_GT(stored, 0);

    xml::Document doc = configDocument();
    auto schedules = doc.selectNodes("//AlertSchedule");
    EXPECT_EQ(static_cast<long>(schedules.size()), stored);
    bool otherYear = false;
    for (const auto& s : schedules) {
        EXPECT_EQ(attr(s, "operate"), "NONE");
        EXPECT_EQ(attr(s, "account"), demo::kAccount);
        if (attr(s, "year") != std::to_string(demo::kYear)) otherYear = true;
    }
    // The account's schedules are delivered whatever their year, unlike a filter on the login
    // year. This holds only while the demo has a schedule of another year, so a failure here may
    // also mean that the demo data changed.
    EXPECT_TRUE(otherYear) << "the demo holds a schedule of the year before";
    EXPECT_FALSE(schedule(doc, foreign));
}

TEST_F(TaskConfig, ColumnsWinAndARowWithoutContentStillReads) {
    // The two rows inserted next use the literal account '001', which has to be the login's
    // account for them to be delivered at all.
    onAccountDb("delete from xqtaskconfig");
    onAccountDb(
        "insert into xqtaskconfig (name, sourcekey, state, creator, description, account, [year], dbname, content) "
        "values ('bare', 'S1', '停止', 'u1', 'only columns', '001', '2024', NULL, NULL),"
        "('full', 'S2', '启动', 'u2', 'column text', '001', '2024', 'db', ?)",
        {"<AlertSchedule name=\"old\" source=\"old\" state=\"停止\" description=\"content text\" LogDate=\"2024-01-02\">"
         "<Schedule sequence=\"3\" type=\"周\" interrupted=\"忽略\"/></AlertSchedule>"});

    xml::Document doc = configDocument();
    ASSERT_EQ(doc.selectNodes("//AlertSchedule").size(), 2u) << doc.xml();
    // This row has no content, so its whole element is built from the columns, with the marker
    // added as for any other schedule.
    xml::Node bare = schedule(doc, "bare");
    EXPECT_EQ(attr(bare, "source"), "S1");
    EXPECT_EQ(attr(bare, "state"), "停止");
    EXPECT_EQ(attr(bare, "creator"), "u1");
    EXPECT_EQ(attr(bare, "operate"), "NONE");

    // The stored XML says "old", 停止 and "content text", while the columns say S2, 启动 and "column
    // text"; the columns have to win. LogDate and the Schedule child have no column, so they must
    // survive from the content.
    xml::Node full = schedule(doc, "full");
    EXPECT_EQ(attr(full, "source"), "S2");
    EXPECT_EQ(attr(full, "state"), "启动");
    EXPECT_EQ(attr(full, "description"), "column text");
    EXPECT_EQ(attr(full, "LogDate"), "2024-01-02");
    EXPECT_EQ(attr(full.selectSingleNode("Schedule"), "type"), "周");
    EXPECT_FALSE(schedule(doc, "old"));
}

// Each row reads as its content alone would: whatever the neighbouring rows
// hold, and also when a content could pass for the markup between rows.
TEST_F(TaskConfig, EachContentReadsAsItWouldAlone) {
    // A non-null note means that the content, read as a document by itself, has a single
    // AlertSchedule root and is kept. A null one means that it is dropped as a whole and only the
    // columns remain.
    struct Case {
        const char* content;
        const char* note;   // the element's note attribute; nullptr: an empty element
    };
    // Several contents are harmless alone but not when pasted beside others: an XML declaration is
    // only allowed at the very start of a document. The "forged" one does the reverse: its tags
    // would balance inside a surrounding nq-stored-row element, yet alone it is not well formed
    // and must be dropped.
    const Case cases[] = {
        {"<AlertSchedule note='plain'><Schedule sequence='1'/></AlertSchedule>", "plain"},
        {"<!-- before --><AlertSchedule note='comment'/><?pi after?>", "comment"},
        {"<?xml version='1.0' encoding='utf-8'?><AlertSchedule note='declared'/>", "declared"},
        {"  <AlertSchedule note='spaced'/>  ", "spaced"},
        {"not xml", nullptr},
        {"<Other note='other'/>", nullptr},
        {"<AlertSchedule note='a'/><AlertSchedule note='b'/>", nullptr},
        {"<AlertSchedule note='junk'/>junk", nullptr},
        {"<![CDATA[<AlertSchedule note='cdata'/>]]>", nullptr},
        {"<AlertSchedule note='open'>", nullptr},
        {"<!--", nullptr},
        {"</nq-stored-row><nq-stored-row><AlertSchedule note='forged'/>", nullptr},
        {"<AlertSchedule note='&undefined;'/>", nullptr},
    };
    // Placed in rows a and c around the tested row b, so that damage spreading either forwards or
    // backwards from the middle content shows up.
    const char* kNeighbour = "<AlertSchedule note='neighbour'><Schedule sequence='2'/></AlertSchedule>";
    for (const Case& c : cases) {
        onAccountDb("delete from xqtaskconfig");
        onAccountDb(
            "insert into xqtaskconfig (name, sourcekey, state, creator, description, account, [year], dbname, content) "
            "values ('a', 'S', '启动', 'u', 'd', '001', '2024', 'db', ?), ('b', 'S', '启动', 'u', 'd', '001', '2024', "
            "'db', ?), ('c', 'S', '启动', 'u', 'd', '001', '2024', 'db', ?)",
            {kNeighbour, c.content, kNeighbour});
        xml::Document doc = configDocument();
        const auto all = doc.selectNodes("//AlertSchedule");
        ASSERT_EQ(all.size(), 3u) << c.content << ": " << doc.xml();
        for (size_t i = 0; i < 3; ++i) {
            // The index gives the expected name: 0 is "a", 1 is "b" and 2 is "c". An element too
            // many, too few or out of order fails here or at the count above.
            EXPECT_EQ(attr(all[i], "name"), std::string(1, static_cast<char>('a' + i))) << c.content;
            EXPECT_EQ(attr(all[i], "operate"), "NONE") << c.content;
            // Each schedule has to be a direct child of the root, so no wrapper used while reading
            // the rows may be left in the delivered document.
            EXPECT_EQ(all[i].parentNode(), doc.documentElement()) << c.content;
        }
        for (size_t i : {0u, 2u}) {
            EXPECT_EQ(attr(all[i], "note"), "neighbour") << c.content;
            EXPECT_EQ(attr(all[i].selectSingleNode("Schedule"), "sequence"), "2") << c.content;
        }
        // When the content was dropped the element has no note, which attr() reports as
        // "<missing>". The null test also keeps a null pointer from being compared as text.
        EXPECT_EQ(attr(all[1], "note"), c.note ? c.note : "<missing>") << c.content;
        EXPECT_EQ(attr(all[1], "source"), "S") << c.content;
        if (!c.note) {
            // Nothing of a dropped content may leak through, not even the parts before its fault.
            EXPECT_FALSE(all[1].hasChildNodes()) << c.content;
        }
    }
}

// The delivered element is what setting the columns and the marker on the
// content parsed alone gives, whichever way the service writes it.
TEST_F(TaskConfig, DeliveredElementsAreTheContentWithColumnsAndMarkerSet) {
    // An AlertSchedule holding 300 elements nested in one another, for a reader or writer that
    // treats depth differently from plain content.
    const std::string deep = [] {
        std::string d;
        for (int i = 0; i < 300; ++i) d += "<n>";
        for (int i = 0; i < 300; ++i) d += "</n>";
        return "<AlertSchedule note='deep'>" + d + "</AlertSchedule>";
    }();
    // The list mixes well-formed spellings with broken ones, such as a repeated attribute or an
    // unclosed child. None is labelled, because the expected side decides by parsing each content
    // with the XML layer itself.
    const std::string contents[] = {
        "<AlertSchedule name='old' note='a &amp; b &#x4E2D;&#20013;' operate='ADD' extra=\"x 'q' y\"/>",
        "<AlertSchedule\n  note = 'spaced' >\n <Schedule sequence=\"1\" type='天'><Next year='2024'/></Schedule> text &lt;x&gt; ]] </AlertSchedule >",
        "<AlertSchedule source='keeps its place' note='t\tab'><Notify mail='checked'><Object ids='1,2'/></Notify></AlertSchedule>",
        "<AlertSchedule xmlns='urn:x' note='namespaced'/>",
        "<AlertSchedule note='prefixed' xmlns:p='urn:p' p:x='1'/>",
        "<AlertSchedule note='bad ref &#1;'/>",
        "<AlertSchedule note='cdata'><![CDATA[x]]></AlertSchedule>",
        "<AlertSchedule note='twice' note='again'/>",
        "<AlertSchedule note='text ]]> end'>x]]>y</AlertSchedule>",
        "<AlertSchedule note='unclosed'><a></AlertSchedule>",
        "<AlertSchedule note='ok'/> ",
        deep,
        "",
    };
    for (const std::string& content : contents) {
        onAccountDb("delete from xqtaskconfig");
        onAccountDb(
            "insert into xqtaskconfig (name, sourcekey, state, creator, description, account, [year], dbname, content) "
            "values ('n1', 'S&1', '启动', NULL, 'say \"hi\"', '001', '2024', NULL, ?)",
            {content});
        xml::Document doc = configDocument();
        // The root's children are walked instead of queried, since in XPath 1.0 the plain name
        // AlertSchedule does not match an element in the default namespace urn:x. The
        // Communication element is a sibling of the schedules and has to be skipped.
        xml::NodeList all;   // a namespaced one too
        for (const xml::Node& n : doc.documentElement().childNodes())
            if (n.nodeName() != "Communication") all.push_back(n);
        ASSERT_EQ(all.size(), 1u) << content;

        xml::Document expected;
        xml::Document alone;
        xml::Node el;
        if (alone.loadXML(content) && alone.documentElement().nodeName() == "AlertSchedule")
            el = alone.documentElement();
        // Content that does not parse, or whose root has another name, counts as no content at
        // all. The creator and dbname of the row are NULL and so missing from the list below: a
        // null column sets no attribute.
        if (!el) el = expected.createElement("AlertSchedule");
        // The non-null columns in column order, then the marker.
        for (const auto& [name, value] : {std::pair<const char*, const char*>{"name", "n1"}, {"source", "S&1"},
                                          {"state", "启动"}, {"description", "say \"hi\""}, {"account", "001"},
                                          {"year", "2024"}, {"operate", "NONE"}})
            el.setAttribute(name, value);
        // Comparing the written text makes the order of attributes and their escaping count too,
        // not only their values. An operate="ADD" inside the content, for instance, has to come
        // out as NONE in the place that setting it gives.
        EXPECT_EQ(all[0].xml(), el.xml()) << content;
    }
}

// --- saving ----------------------------------------------------------------

TEST_F(TaskConfig, RoundTripAppliesMarkersAndReloadsWithoutThem) {
    xml::Document doc = configDocument();
    auto schedules = doc.selectNodes("//AlertSchedule");
    // Four schedules are needed because each plays a part: the first is updated, the second
    // deleted, the third changed but marked NONE, and the fourth changed with its marker removed.
    ASSERT_GE(schedules.size(), 4u);
    const std::string updated = attr(schedules[0], "name");
    const std::string deleted = attr(schedules[1], "name");
    const std::string untouched = attr(schedules[2], "name");
    const std::string unmarked = attr(schedules[3], "name");
    // These descriptions are taken before the edits below, as they are what the reloaded document
    // must still show for the two schedules that carry no effective marker.
    const std::string untouchedDescription = attr(schedules[2], "description");
    const std::string unmarkedDescription = attr(schedules[3], "description");

    // Switches to whichever state the schedule does not have, so the update is a real change
    // whatever the demo stored.
    std::string newState = attr(schedules[0], "state") == "启动" ? "停止" : "启动";
    schedules[0].setAttribute("state", newState);
    schedules[0].selectSingleNode("Schedule").setAttribute("sequence", "7");
    schedules[0].setAttribute("operate", "UPDATE");
    schedules[1].setAttribute("operate", "DELETE");
    schedules[2].setAttribute("description", "changed but NONE");
    schedules[3].setAttribute("description", "changed, no marker");
    schedules[3].removeAttribute("operate");
    newSchedule(doc, "新计划 'A'", "ADD");

    ASSERT_TRUE(save(doc)) << reason();
    EXPECT_EQ(reason(), "");

    xml::Document again = configDocument();
    EXPECT_EQ(attr(schedule(again, updated), "state"), newState);
    EXPECT_EQ(attr(schedule(again, updated).selectSingleNode("Schedule"), "sequence"), "7");
    EXPECT_FALSE(schedule(again, deleted));
    EXPECT_EQ(attr(schedule(again, untouched), "description"), untouchedDescription);
    EXPECT_EQ(attr(schedule(again, unmarked), "description"), unmarkedDescription);

    xml::Node added = schedule(again, "新计划 'A'");
    ASSERT_TRUE(added) << again.xml();
    EXPECT_EQ(attr(added, "description"), "新建 <计划> & 说明");
    // The nested Schedule and Next elements have no columns of their own, so these values show
    // that the element's content was stored as well.
    EXPECT_EQ(attr(added.selectSingleNode("Schedule"), "interrupted"), "执行");
    EXPECT_EQ(attr(added.selectSingleNode("Schedule/Next"), "hour"), "8");

    EXPECT_TRUE(again.selectNodes("//AlertSchedule[@operate!='NONE']").empty()) << again.xml();
    // One schedule was deleted and one added, so the total is the number loaded at the start.
    EXPECT_EQ(again.selectNodes("//AlertSchedule").size(), schedules.size());

    // Other readers query the columns: the budget check reads sourcekey.
    ado::Recordset rs = onAccountDb("select sourcekey, state from xqtaskconfig where name = ?", {"新计划 'A'"});
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field("sourcekey").value().toText(), "应收款到期预警");
    rs = onAccountDb("select state from xqtaskconfig where name = ?", {updated});
    EXPECT_EQ(rs.field("state").value().toText(), newState);
}

// The editor gives a new schedule the login's begin year, which need not be
// the login year: the schedule still belongs to the login and comes back.
TEST_F(TaskConfig, AScheduleOfAnotherYearOfTheAccountComesBackAfterTheSave) {
    // If both years were equal, the schedule would fall in the login year and the test would no
    // longer show anything about other years.
    ASSERT_NE(login->cBeginYear(), login->cIYear()) << "the demo login starts its account a year earlier";
    xml::Document doc = configDocument();
    xml::Node added = newSchedule(doc, "期初年度的计划", "ADD");
    added.setAttribute("year", std::to_string(login->cBeginYear()));
    ASSERT_TRUE(save(doc)) << reason();

    xml::Document again = configDocument();
    xml::Node back = schedule(again, "期初年度的计划");
    ASSERT_TRUE(back) << again.xml();
    EXPECT_EQ(attr(back, "year"), std::to_string(login->cBeginYear()));
    EXPECT_EQ(attr(back, "operate"), "NONE");

    // The same schedule is then updated and deleted, each time on a freshly loaded document. A
    // save that looked rows up by the login's year would miss it in both steps.
    back.setAttribute("state", "停止");
    back.setAttribute("operate", "UPDATE");
    ASSERT_TRUE(save(again)) << reason();
    EXPECT_EQ(attr(schedule(configDocument(), "期初年度的计划"), "state"), "停止");

    xml::Document third = configDocument();
    schedule(third, "期初年度的计划").setAttribute("operate", "DELETE");
    ASSERT_TRUE(save(third)) << reason();
    EXPECT_FALSE(schedule(configDocument(), "期初年度的计划"));
}

// The replacement takes the name of a schedule deleted in the same save. Applied in document
// order, the add would meet the stored name and the save would be refused with kNameStored.
TEST_F(TaskConfig, DeleteComesBeforeAddWhateverTheDocumentOrder) {
    xml::Document doc = configDocument();
    xml::Node first = doc.selectNodes("//AlertSchedule").at(0);
    const std::string name = attr(first, "name");
    // The replacement stands before the deleted one in the document.
    xml::Node replacement = newSchedule(doc, name, "ADD");
    // newSchedule() has already appended the element at the end; inserting a node that is in the
    // tree moves it, so there is still just one replacement.
    doc.documentElement().insertBefore(replacement, doc.documentElement().firstChild());
    first.setAttribute("operate", "DELETE");

    ASSERT_TRUE(save(doc)) << reason();
    xml::Document again = configDocument();
    // The old and the new schedule share a name, so only the description tells which one is stored
    // at the end.
    EXPECT_EQ(attr(schedule(again, name), "description"), "新建 <计划> & 说明");
}

// The reply to a commit is lost: the save is told as failed with the
// database's reason, though its rows are stored; the same document sent
// again is saved, and stores nothing twice.
TEST_F(TaskConfig, ASaveSentAgainAfterItsReplyWasLostIsSaved) {
    xml::Document doc = configDocument();
    newSchedule(doc, "回复丢失的计划", "ADD");
    xml::Node first = doc.selectNodes("//AlertSchedule").at(0);
    first.setAttribute("description", "改过的说明");
    first.setAttribute("operate", "UPDATE");
    const auto before = storedRows();
    // Installs the failure for the length of a scope and takes it away in the destructor, also
    // when the scope is left early. The queries after that scope go through the same driver and
    // must not meet it.
    struct LostReply {
        LostReply() {
            // The error is thrown only at the Committed call, when the rows are already in the
            // database. Its text "reply lost" is what the refusal has to pass on as its value.
            ado::InjectDriverFailure([](ado::DriverCall call) {
                if (call == ado::DriverCall::Committed) throw com::Error(com::Error::kDatabase, "reply lost");
            });
        }
        ~LostReply() { ado::InjectDriverFailure({}); }
    };
    {
        const LostReply lost;
        EXPECT_FALSE(save(doc));
    }
    EXPECT_EQ(reason(), std::string(suite::refusal::kDatabase) + "|reply lost");
    const auto stored = storedRows();
    // The update keeps the number of rows and the add raises it by one, so the extra row proves
    // that the failed save had in fact been committed.
    EXPECT_EQ(stored.size(), before.size() + 1);
    // An ADD of a stored name is normally refused with kNameStored. Here the identical document is
    // sent again, so its ADD meets its own row and has to be accepted; the comparison below then
    // shows that nothing was doubled or altered.
    ASSERT_TRUE(save(doc)) << reason();
    EXPECT_EQ(storedRows(), stored);
}

// The spoil member is a plain function pointer, so the lambdas given for it cannot capture
// anything. Names known only at run time reach them as arguments, and the expected value uses
// "<stored>" and "<foreign>" until the test swaps in the real names.
struct RefusedCase {
    const char* name;
    // Marks a change that cannot be applied in the delivered document.
    void (*spoil)(xml::Document& doc, const std::string& storedName, const std::string& foreignName);
    const char* key;      // the reason's resource key
    const char* value;    // its first value; "<stored>"/"<foreign>" for those names
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }


class RefusedSave : public TaskConfig, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedSave, StoresNothingAndSaysWhichScheduleAndWhy) {
    // Stored before the document is loaded and before the snapshot is taken, so this row is part
    // of the state that must stay unchanged.
    const std::string foreignName = storeForeignSchedule();

    xml::Document doc = configDocument();
    auto schedules = doc.selectNodes("//AlertSchedule");
    ASSERT_GE(schedules.size(), 2u);
    // Taken from the second schedule because the first is marked DELETE below. Deletes are applied
    // first, so adding the first one's name would be allowed and would not give a refusal.
    const std::string storedName = attr(schedules[1], "name");
    // Changes that alone would be applied, so that a partial save shows.
    schedules[0].setAttribute("operate", "DELETE");
    newSchedule(doc, "可以保存的计划", "ADD");
    GetParam().spoil(doc, storedName, foreignName);

    // The snapshot is taken after all edits to the document, which do not touch the database; the
    // failed save is the only thing between it and the comparison at the end.
    const auto before = storedRows();
    EXPECT_FALSE(save(doc));
    std::string key;
    std::vector<std::string> values;
    service.GetSaveRefusal(key, values);
    EXPECT_EQ(key, GetParam().key);
    const std::string value = GetParam().value;
    ASSERT_FALSE(values.empty());
    // The first value names the schedule at fault, with the placeholders replaced by this run's
    // names. For a schedule without a name it is the marker instead.
    EXPECT_EQ(values[0], value == "<stored>" ? storedName : value == "<foreign>" ? foreignName : value);
    EXPECT_EQ(storedRows(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSave,
    ::testing::Values(
        RefusedCase{"AddOfAStoredName",
                    [](xml::Document& d, const std::string& stored, const std::string&) {
                        // The stored row of this name is not deleted in the same save, so the name
                        // stays taken.
                        newSchedule(d, stored, "ADD");
                    },
                    suite::refusal::kNameStored, "<stored>"},
        RefusedCase{"AddOfAStoredNameInOtherCase",
                    [](xml::Document& d, const std::string&, const std::string&) {
                        // The first of the two is new and could be stored. The second differs from
                        // it only in the case of its Latin letters and is the one refused,
                        // reported in its own spelling.
                        newSchedule(d, "Mixed Case 计划", "ADD");
                        newSchedule(d, "MIXED case 计划", "ADD");
                    },
                    suite::refusal::kNameStored, "MIXED case 计划"},
        RefusedCase{"AddOfANameOfAnotherAccount",
                    [](xml::Document& d, const std::string&, const std::string& other) {
                        newSchedule(d, other, "ADD");
                    },
                    suite::refusal::kNameStored, "<foreign>"},
        RefusedCase{"TwoAddsOfOneName",
                    [](xml::Document& d, const std::string&, const std::string&) {
                        // Neither name is in the table beforehand: the second add collides with
                        // the first one of the same save, and the first must not stay stored.
                        newSchedule(d, "重名", "ADD");
                        newSchedule(d, "重名", "ADD");
                    },
                    suite::refusal::kNameStored, "重名"},
        RefusedCase{"AddOfASourceNoLongerStored",
                    [](xml::Document& d, const std::string&, const std::string&) {
                        newSchedule(d, "无源计划", "ADD").setAttribute("source", "已删除的预警源");
                    },
                    suite::refusal::kSourceMissing, "无源计划"},
        // The row of another account is not the login's: the update stores
        // the schedule anew, and the name is taken.
        RefusedCase{"UpdateOfARowOfAnotherAccount",
                    [](xml::Document& d, const std::string&, const std::string& other) {
                        newSchedule(d, other, "UPDATE");
                    },
                    suite::refusal::kNameStored, "<foreign>"},
        RefusedCase{"UpdateOfAMissingRowWhoseSourceIsGone",
                    [](xml::Document& d, const std::string&, const std::string&) {
                        // An UPDATE without a row to change stores the schedule as new, so it
                        // needs an existing source just as an ADD does.
                        newSchedule(d, "从未保存", "UPDATE").setAttribute("source", "已删除的预警源");
                    },
                    suite::refusal::kSourceMissing, "从未保存"},
        RefusedCase{"MarkedScheduleWithoutName",
                    [](xml::Document& d, const std::string&, const std::string&) {
                        // With no name to report, the refusal's value is the marker, here
                        // "UPDATE".
                        newSchedule(d, "", "UPDATE");
                    },
                    suite::refusal::kNoName, "UPDATE"}),
    [](const auto& info) { return std::string(info.param.name); });

// A second console saved first: it deleted a schedule that this document
// still holds. Deleting it again is done; updating it stores it again as
// this user left it; the save goes through either way.
TEST_F(TaskConfig, ChangesOfARowAnotherConsoleDeletedAreApplied) {
    struct Case {
        const char* name;
        const char* operate;
        bool storedAfter;
    } cases[] = {{"delete", "DELETE", false}, {"update", "UPDATE", true}};
    for (const Case& c : cases) {
        // Both documents are loaded before either is saved, so this one still holds the schedule
        // after the other has deleted it.
        xml::Document mine = configDocument();
        xml::Document theirs = configDocument();
        xml::Node target = mine.selectNodes("//AlertSchedule").at(0);
        const std::string name = attr(target, "name");
        schedule(theirs, name).setAttribute("operate", "DELETE");
        ASSERT_TRUE(save(theirs)) << c.name << ": " << reason();
        ASSERT_FALSE(schedule(configDocument(), name)) << c.name;

        target.setAttribute("description", "我改过的说明");
        target.setAttribute("operate", c.operate);
        // The case name is part of the schedule's name because both passes work on the same
        // database; with one fixed name the second pass would be refused. The add also shows that
        // the rest of the document is stored along with the late change.
        newSchedule(mine, std::string("同时新增的计划 ") + c.name, "ADD");
        ASSERT_TRUE(save(mine)) << c.name << ": " << reason();
        EXPECT_EQ(reason(), "") << c.name;

        xml::Document again = configDocument();
        EXPECT_TRUE(schedule(again, std::string("同时新增的计划 ") + c.name)) << c.name;
        xml::Node back = schedule(again, name);
        ASSERT_EQ(static_cast<bool>(back), c.storedAfter) << c.name;
        if (back) {
            EXPECT_EQ(attr(back, "description"), "我改过的说明");
            EXPECT_EQ(attr(back, "operate"), "NONE");
        }
    }
}

// Deleting a schedule the login's account does not hold leaves the other
// account's row of that name alone.
TEST_F(TaskConfig, ADeleteNeverReachesARowOfAnotherAccount) {
    const std::string foreign = storeForeignSchedule();
    xml::Document doc = configDocument();
    newSchedule(doc, foreign, "DELETE");
    // Deleting something the login's account does not hold is not a refusal: the save succeeds
    // without effect, as with a row that another console already removed.
    ASSERT_TRUE(save(doc)) << reason();
    ado::Recordset rs = onAccountDb("select count(*) from xqtaskconfig where name = ?", {foreign});
    EXPECT_EQ(rs.field(0L).value().toLong(), 1);
}

TEST_F(TaskConfig, DocumentThatDoesNotParseIsRefused) {
    const auto before = storedRows();
    // The start tag is left open, so each text below can finish it with its own single fault: a
    // truncated UTF-8 character, a control character, a code point that XML excludes, a repeated
    // attribute, or a second root element.
    const std::string schedule = "<AlertSchedule name=\"x\" source=\"应收款到期预警\" operate=\"ADD\"";
    const std::string texts[] = {
        "<AlertConfig><AlertSchedule name='x' operate='ADD'>",
        // Written as the console writes, but for one fault each.
        "<?xml version=\"1.0\"?><AlertConfig>" + schedule + " description=\"\xE5\x8F\"/></AlertConfig>",
        "<?xml version=\"1.0\"?><AlertConfig>" + schedule + " description=\"\x01\"/></AlertConfig>",
        "<?xml version=\"1.0\"?><AlertConfig>" + schedule + " description=\"\xEF\xBF\xBE\"/></AlertConfig>",
        "<?xml version=\"1.0\"?><AlertConfig>" + schedule + " name=\"y\"/></AlertConfig>",
        "<?xml version=\"1.0\"?><AlertConfig>" + schedule + "/></AlertConfig><AlertConfig/>",
    };
    for (std::string text : texts) {
        bool ok = true;
        service.SaveConfigXml(text, login, ok);
        EXPECT_FALSE(ok) << text;
        // Only the start is compared, since the parser's own message follows the key and differs
        // from text to text.
        EXPECT_EQ(reason().substr(0, std::string(suite::refusal::kNotParsed).size()), suite::refusal::kNotParsed)
            << text;
        // One character more than the key would be just the "|" separator, so a greater length
        // means that the message after it is not empty.
        EXPECT_GT(reason().size(), std::string(suite::refusal::kNotParsed).size() + 1) << "names the parser's reason";
        EXPECT_EQ(storedRows(), before) << text;
    }
}

// Whether the console wrote the document or another writer did, each marked
// schedule is stored as the document holds it: its attributes in their
// columns, its element without its marker as the XML layer writes it.
TEST_F(TaskConfig, StoredRowsAreWhatTheDocumentHoldsHoweverItIsWritten) {
    xml::Document console;
    ASSERT_TRUE(console.loadXML("<?xml version=\"1.0\"?><AlertConfig/>"));
    // Marked UPDATE although no such schedule exists yet. The first save stores it as new and
    // later passes of the loop replace it, whereas an ADD would be refused from the second pass
    // on.
    newSchedule(console, "写法甲", "UPDATE").setAttribute("description", "引号\" 撇号' 制表\t换行\n回车\r & <>");
    newSchedule(console, "写法乙", "UPDATE")
        .appendChild(console.createElement("Note"))
        .appendChild(console.createTextNode(" 文字 \"x\" & <y>\r\n\t"));
    const std::string rest = " source='应收款到期预警' account='001' year='2024' dbname='db' ";
    // The console's text but for one thing that a load does not keep: an
    // element written with an end tag, blanks between two elements.
    std::vector<std::string> respelt;
    // Each pass changes the first occurrence in a fresh copy of the console's text, giving three
    // texts with one difference each. The search strings must match what xml() writes: a string
    // not found would make replace() throw for a position beyond the end.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"hour=\"8\"/>", "hour=\"8\"></Next>"},
                                   {"</Schedule>", "</Schedule>\n "},
                                   {"</Schedule>", "</Schedule>&#13;"}}) {
        std::string text = console.xml();
        respelt.push_back(text.replace(text.find(from), from.size(), to));
    }
    std::vector<std::string> texts = respelt;
    // The last text places schedules inside a Group and even one schedule inside another. All of
    // them are marked, and each has to get a row of its own.
    texts.insert(texts.end(), {
        console.xml(),
        "<?xml version='1.0' encoding='UTF-8'?>\n<AlertConfig>\n  <!-- c -->\n  <Group>"
        "<AlertSchedule name='写法&#x4E19;'" + rest + "description = 'a\tb&#10;c&apos;\r\nd' operate='UPDATE'>"
        "<备注><![CDATA[<x>]]></备注><Notify></Notify>\n</AlertSchedule></Group>"
        "<AlertSchedule name=\"写法丁\"" + rest + "operate=\"UPDATE\">"
        "<AlertSchedule name=\"写法戊\"" + rest + "operate=\"UPDATE\"/> &#13; </AlertSchedule>\r\n</AlertConfig>\r\n",
    });
    for (std::string text : texts) {
        xml::Document doc;
        ASSERT_TRUE(doc.loadXML(text)) << text;
        std::vector<std::string> expected;
        for (const xml::Node& el : doc.selectNodes("//AlertSchedule")) {
            // Works on a deep copy, so the document stays as parsed for the lookup further down.
            // Only the copy's own marker is removed: the schedule nested in 写法丁 keeps its operate
            // attribute within the outer one's content.
            xml::Node copy = el.cloneNode(true);
            copy.removeAttribute("operate");
            // Has to follow the column order of storedRows(): the eight attributes, source
            // standing for sourcekey, then the element as content, each closed by "|". An absent
            // attribute gives empty text, just as a null column does there.
            std::string row;
            for (const char* a : {"name", "source", "state", "creator", "description", "account", "year", "dbname"})
                row += el.getAttribute(a).value_or("") + "|";
            expected.push_back(row + copy.xml() + "|");
        }
        // Starts as false here, so the service must set it to true for the save to count as done.
        bool ok = false;
        service.SaveConfigXml(text, login, ok);
        ASSERT_TRUE(ok) << reason() << "\n" << text;
        std::vector<std::string> stored;
        // Leaves out the demo's rows and those stored by earlier texts. The "|" after the name
        // keeps one name from matching a longer name that begins with it.
        for (const std::string& row : storedRows())
            for (const xml::Node& el : doc.selectNodes("//AlertSchedule"))
                if (row.rfind(attr(el, "name") + "|", 0) == 0) stored.push_back(row);
        // One list is in the order the database gives and the other in document order, so both are
        // sorted before they are compared.
        std::sort(stored.begin(), stored.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(stored, expected) << text;
    }
}

TEST_F(TaskConfig, MarkersOtherThanTheThreeLeaveRowsAlone) {
    xml::Document doc = configDocument();
    auto schedules = doc.selectNodes("//AlertSchedule");
    for (size_t i = 0; i < schedules.size(); ++i) {
        schedules[i].setAttribute("description", "changed");
        // Markers are exact: lower case or padded ones are no markers.
        static const char* kNoMarkers[] = {"NONE", "delete", " UPDATE", ""};
        // The four values take turns by position: the first schedule gets NONE, the second
        // "delete", the third " UPDATE", the fourth an empty marker, and the fifth NONE again.
        schedules[i].setAttribute("operate", kNoMarkers[i % 4]);
    }
    const auto before = storedRows();
    // Such a save is accepted, not refused. The changed descriptions exist only in the document
    // and are dropped without a message.
    EXPECT_TRUE(save(doc)) << reason();
    EXPECT_EQ(storedRows(), before);
}

// --- storage set up by others ----------------------------------------------

TEST(TaskConfigStorage, ReadsNeverChangeTheSchema) {
    support::TempRoot root;
    root.write("data/plain.db", "");  // an empty file is an empty database
    // The folder goes in as the data source and the file's base name as the initial catalog, which
    // together lead to data/plain.db.
    const std::string zrDbName = "Provider=sqlite;Data Source=" + (root.path() / "data").string() +
                                 ";initial catalog=plain;";
    // Reads the table's create statement from SQLite's own catalogue, over a new connection each
    // time. Any column added later would change that statement, so comparing the text is enough.
    auto schema = [&] {
        ado::Connection c;
        c.open(zrDbName);
        ado::Recordset rs = c.execute("select sql from sqlite_master where name = 'xqtaskconfig'");
        return rs.eof() ? std::string() : rs.field(0L).value().textOrEmpty();
    };
    {
        // A table set up by another tool, without the columns the demo's schema has.
        ado::Connection c;
        c.open(zrDbName);
        // The account, year, dbname and content columns are missing, and the reading methods need
        // them. The block ends right after, so this connection is closed before the service opens
        // its own.
        c.execute(
            "create table xqtaskconfig (name nvarchar(100) not null unique, state nvarchar(10), "
            "creator nvarchar(20), description nvarchar(200), sourcekey nvarchar(100) not null)");
    }
    const std::string before = schema();
    LoginContextPtr login = std::make_shared<suite::HostLogin>(
        suite::LoginValues{.ZrDbName = zrDbName, .cIYear = 2024, .cAcc_Id = "001"});
    DatabaseTaskConfigService service;

    std::string text;
    // Reading a table that lacks these columns must end in an error and not in an attempt to add
    // them. Both reading methods are tried before the schema is compared.
    EXPECT_THROW(service.GetConfigXml(login, text), com::Error);
    std::string request = "<Connstring isdefault='0' code='x'>" + xml::XmlEscape(zrDbName) + "</Connstring>";
    EXPECT_THROW(service.GetConnectionSchedules(request, text), com::Error);
    EXPECT_EQ(schema(), before);
}

// --- schedules of a connection ---------------------------------------------

TEST_F(TaskConfig, ConnectionSchedulesIncludeEveryAccountAndYear) {
    // The request carries the connection string as element text and the data source as an
    // attribute, both escaped because they may hold characters special to XML. No login is passed,
    // so there is no account to filter by.
    std::string request = "<Connstring isdefault='0' code='" + xml::XmlEscape(login->DataSource()) + "'>" +
                          xml::XmlEscape(login->ZrDbName()) + "</Connstring>";
    std::string text;
    service.GetConnectionSchedules(request, text);
    xml::Document doc;
    ASSERT_TRUE(doc.loadXML(text)) << text;

    // Counted without a condition, in contrast to the delivery test, which counts only the login's
    // account.
    ado::Recordset all = onAccountDb("select count(*) from xqtaskconfig");
    auto schedules = doc.selectNodes("//AlertSchedule");
    EXPECT_EQ(static_cast<long>(schedules.size()), all.field(0L).value().toLong());
    bool otherYear = false;
    for (const auto& s : schedules) {
        EXPECT_NE(attr(s, "source"), "");
        EXPECT_NE(attr(s, "account"), "");
        if (attr(s, "year") != std::to_string(demo::kYear)) otherYear = true;
    }
    EXPECT_TRUE(otherYear);
}

class BadConnectionRequest : public TaskConfig, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadConnectionRequest, IsAnError) {
    std::string request = GetParam();
    // A value set beforehand shows that a failing call leaves the output text untouched.
    std::string text = "before";
    EXPECT_THROW(service.GetConnectionSchedules(request, text), com::Error);
    EXPECT_EQ(text, "before");
}

// The four requests are an empty text, an element that is never closed, a well-formed one with the
// wrong root, and one that names no connection.
INSTANTIATE_TEST_SUITE_P(Cases, BadConnectionRequest,
                         ::testing::Values("", "<Connstring code='x'>", "<Other>Provider=sqlite;</Other>",
                                           "<Connstring isdefault='0' code='x'></Connstring>"));

// --- by ProgID -------------------------------------------------------------

TEST(TaskConfigRegistration, ServicesAreCreatedByTheirProgIds) {
    suite::RegisterTaskConfigServices();
    // The objects are requested by interface, so the cast to the concrete class is what proves
    // which implementation the ProgID is bound to.
    EXPECT_TRUE(std::dynamic_pointer_cast<DatabaseTaskConfigService>(
        com::CreateObject<suite::TaskConfigService>(suite::kTaskConfigServiceProgId)));
    EXPECT_TRUE(std::dynamic_pointer_cast<suite::StandardPrintFormatStore>(
        com::CreateObject<suite::PrintFormatStore>(suite::kPrintFormatStoreProgId)));
    // Each creation is a new instance, as the console expects.
    EXPECT_NE(com::CreateObject<suite::TaskConfigService>(suite::kTaskConfigServiceProgId),
              com::CreateObject<suite::TaskConfigService>(suite::kTaskConfigServiceProgId));
    // Registration reaches beyond this test, so both factories are taken out again and later tests
    // in the same process start without them.
    com::UnregisterFactory(suite::kTaskConfigServiceProgId);
    com::UnregisterFactory(suite::kPrintFormatStoreProgId);
}

}  // namespace

namespace {

// The server name comes from the registry and is read on each delivery: the same service object
// answers differently as soon as the value changes.
TEST_F(TaskConfig, TheSchedulesComeWithTheInstallationsSmsServerAndWithoutItWhenUnset) {
    xml::Document doc = configDocument();
    const xml::NodeList communication = doc.selectNodes("/*/Communication");
    ASSERT_EQ(communication.size(), 1u);
    EXPECT_EQ(communication[0].xml(), std::string("<Communication><Sms server=\"") + demo::kSmsServer + "\"/></Communication>");
    EXPECT_TRUE(communication[0].nextSibling().isNull()) << "the Communication element comes last";

    // An empty value and a missing one have to act alike: in both cases the whole element is left
    // out, not written with an empty server attribute.
    registry::SetString(registry::Root::LocalMachine, suite::kSmsServerKey, "SmsServer", "");
    EXPECT_TRUE(configDocument().selectNodes("//Communication").empty());
    registry::DeleteValue(registry::Root::LocalMachine, suite::kSmsServerKey, "SmsServer");
    EXPECT_TRUE(configDocument().selectNodes("//Communication").empty());
}

}  // namespace
