// The demo layout: registry values, files, login files and the databases'
// schema and seeds, checked against what the console, the early set-up and
// the report plug-in read from them.

#include "DemoTestUtil.h"

#include <demo/DemoRoot.h>

#include <nqsys/Sys.h>
#include <registry/Registry.h>
#include <support/TempRoot.h>

#include <gtest/gtest.h>
#include <xml/Dom.h>

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using demotest::column;
using demotest::query;
using demotest::Rows;
using demotest::scalar;

// key=value lines of a login file, comments skipped.
std::map<std::string, std::string> loginValues(const fs::path& file) {
    // Keys land in a map, so the order of lines is lost and a repeated key keeps its last value. A
    // line "key=" is accepted and gives an empty value.
    std::map<std::string, std::string> out;
    std::istringstream in(sys::ReadFile(file));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // The first '=' splits the line, because values may hold more of them: "ZrDbName=a;initial
        // catalog=X;" splits at index 8 and the rest stays whole. A non-blank line without any '='
        // throws, which fails the calling test instead of passing over a damaged file.
        auto eq = line.find('=');
        if (eq == std::string::npos) throw std::runtime_error("no key=value line: " + line);
        out[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return out;
}

// The document, or nothing when the text does not parse.
std::optional<xml::Document> parseXml(const std::string& text) {
    xml::Document doc;
    // Callers assert the optional before dereferencing it, so a malformed text ends that test at
    // the assertion.
    if (!doc.loadXML(text)) return std::nullopt;
    return doc;
}

// Attribute values of the nodes an XPath selects.
std::vector<std::string> select(const xml::Document& doc, const std::string& path, const char* attribute) {
    // Gives one entry per selected node, in the order selectNodes returns them. A node without the
    // attribute still adds "<missing>", so the vector's size is the node count and a test can
    // assert that an attribute is absent.
    std::vector<std::string> out;
    for (const auto& node : doc.selectNodes(path)) out.push_back(node.getAttribute(attribute).value_or("<missing>"));
    return out;
}

// One layout shared by the read-only checks: laying out is the slow part.
class DemoLayout : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The three values are root, scale and force:
    // scale 1 gives the base seeds, and no force is needed because the root is new.
    static void SetUpTestSuite() {
        root_ = new support::TempRoot();
        demo::LayOutRoot({root_->path(), 1, false});
    }
    // Deleting the TempRoot here ties its life to the suite; the reset pointer keeps a later use
    // from reaching a deleted object.
    static void TearDownTestSuite() {
        delete root_;
        root_ = nullptr;
    }
    // The registry functions take no root argument and work on the process's machine root.
    // Constructing another TempRoot moves that root, as IsLaidOutAndCurrent does, so it is pointed
    // back at the shared layout before each test.
    void SetUp() override { sys::SetMachineRoot(root_->path()); }
    static const fs::path& root() { return root_->path(); }
    // Runs a query against the account database and returns its single value as text, which is why
    // counts are compared with "0" and not with a number.
    static std::string account(const std::string& sql, const std::vector<std::string>& params = {}) {
        return scalar(root(), demo::kAccountCatalog, sql, params);
    }

    // A raw pointer, so that nothing is created on disk during static initialisation. It is valid
    // only between SetUpTestSuite and TearDownTestSuite. Tests share it, so one that writes rows
    // has to take them out again.
    static support::TempRoot* root_;
};
support::TempRoot* DemoLayout::root_ = nullptr;

// RegReadString's way: open, read into a buffer of 128, close.
std::string regRead(const std::string& key, const std::string& name) {
    // Failures come back as text in angle brackets instead of throwing, so the caller's EXPECT_EQ
    // prints which step failed next to the expected value.
    registry::HKEY h = nullptr;
    if (registry::RegOpenKeyEx(registry::HKEY_LOCAL_MACHINE, key, 0, registry::KEY_QUERY_VALUE, &h) !=
        registry::ERROR_SUCCESS)
        return "<no key>";
    char buf[128];
    // In and out parameter: it carries the buffer's capacity into the call, so it has to be set
    // before the query.
    registry::DWORD size = sizeof buf;
    auto rc = registry::RegQueryValueEx(h, name, nullptr, reinterpret_cast<registry::BYTE*>(buf), &size);
    // The key is closed before the status is looked at, so the handle is released on the failing
    // path too.
    registry::RegCloseKey(h);
    return rc == registry::ERROR_SUCCESS ? std::string(buf) : "<status " + std::to_string(rc) + ">";
}

// An empty name reads a key's default value. The folder is therefore checked in two forms: as the
// default value of the key CurrentInstPath, and as a value called CurrentInstPath under Install.
// Both version branches have to name the same folder, and the language has to be found with and
// without Wow6432Node.
TEST_F(DemoLayout, RegistryNamesInstallationFolderAndLanguage) {
    const std::string install = (root() / "install").string();
    struct Case {
        const char* key;
        const char* name;
        std::string expected;
    } cases[] = {
        {"SOFTWARE\\Vestrel\\NQ\\V8.700\\Install\\CurrentInstPath", "", install},
        {"SOFTWARE\\Vestrel\\NQ\\V8.610\\Install\\CurrentInstPath", "", install},
        {"SOFTWARE\\Vestrel\\NQ\\V8.700\\Install", "CurrentInstPath", install},
        {"Software\\Wow6432Node\\Vestrel\\NQ\\V8.610\\Setup", "DefaultLanguage", "zh-CN"},
        {"Software\\Vestrel\\NQ\\V8.610\\Setup", "DefaultLanguage", "zh-CN"},
    };
    for (const auto& c : cases) EXPECT_EQ(regRead(c.key, c.name), c.expected) << c.key << " " << c.name;
    // The resource folder the console builds from it exists for the login's language.
    EXPECT_TRUE(fs::is_directory(sys::ToLinuxPath(install + "\\Resources\\") / "zh-CN"));
    // The string mixes a native path with backslash suffixes, the way a Windows-style caller joins
    // them; ToLinuxPath has to turn it into a folder that exists.
    EXPECT_TRUE(fs::is_directory(sys::ToLinuxPath(install + "\\Help\\")));
}

TEST_F(DemoLayout, InstalledSubsystemsAreTwoLetterSubkeys) {
    auto names = registry::SubKeyNames(registry::Root::LocalMachine,
                                       "Software\\Vestrel\\NQ\\V8.700\\Install\\Installed");
    // Names of other lengths, such as "Setup", sit beside the codes under the same key, so length
    // 2 is what marks a subsystem here.
    std::set<std::string> codes;
    for (const auto& n : names)
        if (n.size() == 2) codes.insert(n);
    EXPECT_TRUE(codes.count("KJ") && codes.count("GL") && codes.count("YD") && codes.count("FA"));
    EXPECT_FALSE(codes.count("MO")) << "manufacturing runs in the account but is not installed";
    EXPECT_NE(std::find(names.begin(), names.end(), "Setup"), names.end());
    // Every installed code is a subsystem of the system database.
    for (const auto& c : codes)
        EXPECT_EQ(scalar(root(), demo::kSystemCatalog, "select count(*) from ua_subsys_base where csub_id = ?", {c}) != "0",
                  true) << c;
}

// Rebuilds the node rule from its parts: a code gets a node when it is installed in the registry,
// started for the demo account, named in the demo language and has at least one shown source in
// that language. The first two facts are met in the loop's guard, the other two by count queries.
// A seed change in any one of the four places can remove a node.
TEST_F(DemoLayout, SubsystemsInstalledStartedAndNamedGiveTreeNodes) {
    auto installed = registry::SubKeyNames(registry::Root::LocalMachine,
                                           "Software\\Vestrel\\NQ\\V8.700\\Install\\Installed");
    // column turns the result into a set, so membership can be tested with count.
    auto started = column(query(root(), demo::kSystemCatalog,
                                "select cSub_Id from nq_started_subsys where cAcc_Id = ?", {demo::kAccount}));
    std::set<std::string> withNode;
    for (const auto& code : installed) {
        if (code.size() != 2 || !started.count(code)) continue;
        bool named = scalar(root(), demo::kSystemCatalog,
                            "select count(*) from ua_subsys_base where csub_id = ? and localeid = ?",
                            {code, demo::kLanguage}) != "0";
        bool hasSources = account("select count(*) from xqtasksource where subid = ? and bshow = 1 and localeid = ?",
                                  {code, demo::kLanguage}) != "0";
        if (named && hasSources) withNode.insert(code);
    }
    // A lower bound, so seeds may gain subsystems without touching this test.
    EXPECT_GE(withNode.size(), 6u);
    // The edge cases the demo shows: installed but not started, started but
    // not installed, installed and started but without a name in Chinese.
    EXPECT_FALSE(started.count("FA"));
    // MO completes the case from InstalledSubsystemsAreTwoLetterSubkeys, which asserts that it has
    // no installed key.
    EXPECT_TRUE(started.count("MO"));
    EXPECT_TRUE(started.count("WY"));
    EXPECT_FALSE(withNode.count("WY"));
}

// Checks the two XML files one after the other, since the schedules in TaskConfig.xml refer by
// name to the alerts in TaskSource.xml.
TEST_F(DemoLayout, EarlySetupFilesInSystemDirectory) {
    auto source = parseXml(sys::ReadFile(root() / "system" / "TaskSource.xml"));
    ASSERT_TRUE(source);
    auto indexes = select(*source, "//Alert", "index");
    ASSERT_GE(indexes.size(), 5u);
    std::set<std::string> unique;
    // An index has to equal its position as text, so "07" at position 7 fails, as does a gap or a
    // changed order.
    for (size_t i = 0; i < indexes.size(); ++i) {
        EXPECT_EQ(indexes[i], std::to_string(i)) << "plain decimal, unique";
        unique.insert(indexes[i]);
    }
    EXPECT_EQ(unique.size(), indexes.size());
    // rfind with start position 0 can match only at the beginning, so a result of 0 means the key
    // has this prefix.
    for (const auto& k : select(*source, "//Alert", "nameResID")) EXPECT_EQ(k.rfind("String.XQ.RX.Task.", 0), 0u);
    for (const auto& k : select(*source, "//Alert/Notify/Object", "typeResID")) EXPECT_NE(k, "<missing>");

    auto config = parseXml(sys::ReadFile(root() / "system" / "TaskConfig.xml"));
    ASSERT_TRUE(config);
    EXPECT_EQ(config->documentElement().nodeName(), "AlertConfig");
    auto sources = select(*config, "//AlertSchedule", "source");
    ASSERT_GE(sources.size(), 3u);
    // Sources are matched by the alert's name attribute and not by its index, so renaming an alert
    // means renaming it in the schedules as well.
    auto known = select(*source, "//Alert", "name");
    for (const auto& s : sources) EXPECT_NE(std::find(known.begin(), known.end(), s), known.end()) << s;
    // Comparing with a vector of the same length filled with "<missing>" asserts that no schedule
    // carries an operate attribute. StoredSchedulesAgreeWithSourcesUnitsAndRecipients demands the
    // same of schedules in the database.
    EXPECT_TRUE(select(*config, "//AlertSchedule", "operate") == std::vector<std::string>(sources.size(), "<missing>"));
    EXPECT_EQ(select(*config, "//Communication/Sms", "server").size(), 1u);
}

// Parses the login file of each of the two users and follows its values into the databases: the
// catalog has to exist as a file and the user name has to match the operator's row.
TEST_F(DemoLayout, LoginFilesCarryEveryMemberAndNoPassword) {
    const char* members[] = {"ZrDbName", "DataSource", "cAcc_Id", "cAccName", "cIYear", "cBeginYear",
                             "CurDate", "cUserId", "cUserName", "cServer", "userToken", "LanguageRegion"};
    for (const char* user : {demo::kDemoUser, demo::kLimitedUser}) {
        auto v = loginValues(demo::LoginFile(root(), user));
        // Tests presence only, so an empty value passes. It has to come before the v["..."] reads
        // below, because operator[] on a map would insert a missing key itself.
        for (const char* m : members) EXPECT_TRUE(v.count(m)) << user << " lacks " << m;
        EXPECT_EQ(v["cUserId"], user);
        EXPECT_EQ(v["LanguageRegion"], "zh-CN");
        EXPECT_NE(v["DataSource"].find('@'), std::string::npos);
        // The console cuts the segment from "initial catalog=" to its ";".
        const std::string& cs = v["ZrDbName"];
        // The 16 used below is the length of "initial catalog=". For "initial catalog=X;" p is 0
        // and e is 17, so substr(16, 1) gives "X". The closing ';' is required: without it there
        // is no end to cut at.
        auto p = cs.find("initial catalog=");
        ASSERT_NE(p, std::string::npos);
        auto e = cs.find(';', p);
        ASSERT_NE(e, std::string::npos);
        EXPECT_EQ(cs.substr(p + 16, e - p - 16), demo::kAccountCatalog);
        EXPECT_TRUE(fs::exists(demo::CatalogFile(root(), cs.substr(p + 16, e - p - 16))));
        // The login's user is an operator of the system database.
        EXPECT_EQ(scalar(root(), demo::kSystemCatalog, "select cUser_Name from ua_user where cUser_Id = ?", {user}),
                  v["cUserName"]);
        // Searches the raw text and not the parsed map, so comment lines, which loginValues drops,
        // are covered as well.
        std::string lowered = sys::ReadFile(demo::LoginFile(root(), user));
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF, and the bytes of the Chinese names can be negative as plain char.
        for (auto& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(lowered.find("password"), std::string::npos);
        EXPECT_EQ(lowered.find("pwd="), std::string::npos);
    }
}

TEST_F(DemoLayout, DemoUserHoldsEveryRightTheSeedsNameAndTheOtherFewer) {
    // The union drops duplicates, so the size compared further down counts distinct rights named
    // by sources or factories.
    auto rights = column(query(root(), demo::kAccountCatalog,
                               "select cauthid from xqtasksource union select cAuthID from xqtaskfactory"));
    auto held = [&](const std::string& user) {
        return column(query(root(), demo::kSystemCatalog,
                            "select cAuth_Id from nq_user_auth where cAcc_Id = ? and cUser_Id = ?",
                            {demo::kAccount, user}));
    };
    // The demo user may hold more rights than the seeds name; what matters is that none is
    // lacking, or a source or factory would be closed to that user.
    auto demoRights = held(demo::kDemoUser);
    for (const auto& r : rights) EXPECT_TRUE(demoRights.count(r)) << r;
    auto limited = held(demo::kLimitedUser);
    // Together the three checks make the limited user's rights a proper, non-empty subset: at
    // least one, fewer than the seeds name, and none that the seeds don't name.
    EXPECT_FALSE(limited.empty());
    EXPECT_LT(limited.size(), rights.size());
    for (const auto& r : limited) EXPECT_TRUE(rights.count(r)) << r;
}

// The "not exists" queries count offenders, so "0" means the rule holds for each row, while a
// result other than "0" asserts that a wanted special case is present in the seeds.
TEST_F(DemoLayout, FactoriesOfBothFunctionTypesMatchTheirSources) {
    EXPECT_NE(account("select count(*) from xqtaskfactory where FunctionType = 1"), "0");
    EXPECT_NE(account("select count(*) from xqtaskfactory where FunctionType = 2"), "0");
    // A source's configuration component is a factory of function type 2.
    EXPECT_EQ(account("select count(*) from xqtasksource s where factoryclassid is not null and not exists"
                      " (select 1 from xqtaskfactory f where f.FactoryClassID = s.factoryclassid and f.FunctionType = 2)"),
              "0");
    // A subsystem with a source manager but no source of that type still gets a node.
    EXPECT_NE(account("select count(*) from xqtaskfactory f where FunctionType = 1 and not exists"
                      " (select 1 from xqtasksource s where s.subid = f.subid and s.type = f.Type)"),
              "0");
}

// A source has one row per language under the same KeyName, so the first query looks for rows
// without a partner in another language. The last one looks for a notification type whose
// predecessor is absent: positions 0, 1, 3 would be caught at 3, because 2 does not exist for that
// source and language.
TEST_F(DemoLayout, EveryShownSourceHasBothLanguagesAndSomeHaveNotificationTypes) {
    EXPECT_EQ(account("select count(*) from xqtasksource a where not exists (select 1 from xqtasksource b"
                      " where b.KeyName = a.KeyName and b.localeid <> a.localeid)"),
              "0");
    // Sources without a subsystem have to exist for both types, and at least one hidden source has
    // to exist, so that code filtering on subid, type and bshow has something to tell apart.
    EXPECT_NE(account("select count(*) from xqtasksource where subid is null and bshow = 1 and type = 'alert'"), "0");
    EXPECT_NE(account("select count(*) from xqtasksource where subid is null and bshow = 1 and type = 'time'"), "0");
    EXPECT_NE(account("select count(*) from xqtasksource where bshow = 0"), "0");
    for (const char* source : {"操作员", "客户", "供应商", "职员"})
        EXPECT_NE(account("select count(*) from xqtasknotify where source = ? and localeid = 'zh-CN'", {source}), "0")
            << source;
    // Positions of a source's types count 0, 1, 2 ... as Object/@index does.
    EXPECT_EQ(account("select count(*) from xqtasknotify n where iorder > 0 and not exists (select 1 from"
                      " xqtasknotify p where p.sourcekey = n.sourcekey and p.localeid = n.localeid and p.iorder = n.iorder - 1)"),
              "0");
}

// A schedule is stored twice over: as columns and as XML in content. Each row is checked for
// agreement between the two, then the references inside the XML are followed to sources, units,
// notification types, roles and users.
TEST_F(DemoLayout, StoredSchedulesAgreeWithSourcesUnitsAndRecipients) {
    auto rows = query(root(), demo::kAccountCatalog,
                      "select name, sourcekey, state, account, [year], content from xqtaskconfig");
    ASSERT_GE(rows.size(), 10u);
    // Units are compared by enumcode, not by the displayed name, since the code is the same
    // whichever language a row of rx_enum belongs to.
    auto units = column(query(root(), demo::kSystemCatalog,
                              "select enumcode from rx_enum where enumtype = 'alert.frequence'"));
    auto roles = column(query(root(), demo::kSystemCatalog, "select cGroup_Id from ua_group"));
    auto users = column(query(root(), demo::kSystemCatalog, "select cUser_Id from ua_user"));
    int ofLoginYear = 0;
    for (const auto& r : rows) {
        // Adds the schedule's name to failure messages from this iteration; without it they would
        // not say which row was wrong.
        SCOPED_TRACE(r[0]);
        EXPECT_NE(account("select count(*) from xqtasksource where KeyName = ?", {r[1]}), "0");
        // The state is stored as Chinese text, "启动" for started and "停止" for stopped, so these
        // literals must match the seeds exactly.
        EXPECT_TRUE(r[2] == "启动" || r[2] == "停止");
        if (r[3] == demo::kAccount && r[4] == std::to_string(demo::kYear)) ++ofLoginYear;
        auto doc = parseXml(r[5]);
        ASSERT_TRUE(doc);
        // Equality with a one-element vector checks two things at once: the root is a single
        // AlertSchedule, and its name is that of the row.
        EXPECT_EQ(select(*doc, "/AlertSchedule", "name"), std::vector<std::string>{r[0]});
        EXPECT_EQ(select(*doc, "/AlertSchedule", "source"), std::vector<std::string>{r[1]});
        EXPECT_TRUE(select(*doc, "/AlertSchedule", "operate") == std::vector<std::string>{"<missing>"});
        for (const auto& u : select(*doc, "/AlertSchedule/Schedule", "type")) EXPECT_TRUE(units.count(u)) << u;
        for (const auto& type : select(*doc, "//Notify/Object", "type"))
            EXPECT_NE(account("select count(*) from xqtasknotify where sourcekey = ? and type = ?", {r[1], type}), "0")
                << type;
        // Cuts at commas: "a,b" gives a and b, an empty list gives nothing, and a trailing comma
        // adds nothing. In "a,,b" the middle piece is an empty id, which then fails the lookup.
        auto split = [](const std::string& list) {
            std::vector<std::string> out;
            std::stringstream in(list);
            for (std::string id; std::getline(in, id, ',');) out.push_back(id);
            return out;
        };
        for (const auto& list : select(*doc, "//Notify/Object[@GroupIDs]", "GroupIDs"))
            for (const auto& id : split(list)) EXPECT_TRUE(roles.count(id)) << id;
        // Read from the same nodes as GroupIDs. An Object that has GroupIDs but no ExUserIDs would
        // yield "<missing>", which is no user id, so the two attributes have to appear together;
        // an empty ExUserIDs is fine.
        for (const auto& list : select(*doc, "//Notify/Object[@GroupIDs]", "ExUserIDs"))
            for (const auto& id : split(list)) EXPECT_TRUE(users.count(id)) << id;
    }
    // Counts only rows of the demo account and year.
    EXPECT_GE(ofLoginYear, 10);
    EXPECT_LT(ofLoginYear, static_cast<int>(rows.size())) << "another year's schedule is stored too";
    // Report-monitoring schedules are named "<report key>;..." and have no Notify.
    EXPECT_GE(std::stoi(account("select count(*) from xqtaskconfig where sourcekey = '智能报表监控'"
                                " and instr(name, ';') > 0 and content not like '%<Notify%'")),
              2);
    // A budget source without schedule, for the execution request.
    EXPECT_NE(account("select count(*) from xqtasksource where subid = 'YD' and keyname not in"
                      " (select distinct sourcekey from xqtaskconfig)"),
              "0");
}

TEST_F(DemoLayout, FrequencyUnitsCountFromZeroPerLanguageAndCodesAreNames) {
    // The order by is essential: the counting below expects the rows of one language together and
    // in rising index.
    auto rows = query(root(), demo::kSystemCatalog,
                      "select localeid, enumindex, enumcode from rx_enum where enumtype = 'alert.frequence'"
                      " order by localeid, enumindex");
    ASSERT_FALSE(rows.empty());
    std::map<std::string, int> next;
    // A new language starts at 0 because the map value-initialises its counter, and each row moves
    // it on by one. Indexes 0, 1, 2 for en-US followed by 0, 1, 2 for zh-CN pass; a gap or a start
    // at 1 fails.
    for (const auto& r : rows) EXPECT_EQ(std::stoi(r[1]), next[r[0]]++) << r[0];
    EXPECT_TRUE(next.count("zh-CN") && next.count("en-US"));
    // Each code has to be the name of some row of the same type, so a code can be shown or looked
    // up as a name.
    EXPECT_EQ(scalar(root(), demo::kSystemCatalog,
                     "select count(*) from rx_enum a where enumtype = 'alert.frequence' and not exists"
                     " (select 1 from rx_enum b where b.enumtype = a.enumtype and b.enumname = a.enumcode)"),
              "0");
    // Shows the pairing: the row named "Day" carries the code "天", which is what a stored schedule
    // holds.
    EXPECT_EQ(scalar(root(), demo::kSystemCatalog,
                     "select enumcode from rx_enum where enumtype = 'alert.frequence' and enumname = 'Day'"),
              "天");
}

TEST_F(DemoLayout, RolesMembersAndBuiltInUsers) {
    const auto sysq = [&](const std::string& sql, const std::vector<std::string>& p = {}) {
        return scalar(root(), demo::kSystemCatalog, sql, p);
    };
    EXPECT_EQ(sysq("select count(*) from ua_user where cUser_Id in ('qvuser', 'WorkFlowServices', 'admin')"), "3");
    EXPECT_NE(sysq("select count(*) from ua_group g where not exists (select 1 from ua_role r where r.cGroup_Id = g.cGroup_Id)"),
              "0") << "a role without members";
    // No membership may point at a user that does not exist.
    EXPECT_EQ(sysq("select count(*) from ua_role r where not exists (select 1 from ua_user u where u.cUser_Id = r.cUser_Id)"),
              "0");
    // The SQL condition itself is the result, so "1" means that both limits hold.
    EXPECT_EQ(sysq("select max(length(cGroup_Id)) <= 20 and max(length(cGroup_Name)) <= 40 from ua_group"), "1");
    // The stored function body has to take its first argument through the numbered placeholder ?1.
    EXPECT_EQ(sysq("select body from nq_function where name = 'FN_UA_GROUP_WITHUSER'").find("?1") != std::string::npos,
              true);
    // Ids and codes compare without case, as on the suite's server.
    EXPECT_EQ(sysq("select cUser_Name from ua_user where cUser_Id = 'DEMO'"), "演示用户");
    EXPECT_EQ(account("select cCusName from customer where cCusCode = 'c0001'"), "北京华联商贸有限公司");
    EXPECT_EQ(sysq("select count(*) from ua_account"), "2");
    // The account needs rights in more than one year, so that a choice of year has alternatives.
    EXPECT_NE(sysq("select count(distinct iYear) from ua_holdauth where cAcc_Id = '001'"), "1");
}

TEST_F(DemoLayout, LogRowsAreAlertResultsAndBshowDefaultsToShown) {
    // Column order matters below: r[0] is the content and r[2] the date.
    auto rows = query(root(), demo::kAccountCatalog, "select content, bshow, LogDate from xqtasklog order by LogDate");
    ASSERT_GE(rows.size(), 30u);
    for (const auto& r : rows) {
        auto doc = parseXml(r[0]);
        ASSERT_TRUE(doc) << r[0];
        EXPECT_EQ(doc->documentElement().nodeName(), "alert");
        // Ten characters of date, a blank and eight of time make 19. The fixed width is also what
        // lets "order by LogDate" sort the text in time order.
        EXPECT_EQ(r[2].size(), 19u) << "yyyy-mm-dd hh:nn:ss";
    }
    EXPECT_NE(account("select count(*) from xqtasklog where bshow = 0"), "0");
    // A row written the console's way, without bshow, is shown.
    query(root(), demo::kAccountCatalog,
          "insert into xqtasklog (Objectid, cUserId, content, LogDate) values ('T-1', 'demo', '<alert/>', '2024-06-18 12:00:00')");
    // Looks for 't-1' although 'T-1' was inserted, so this also checks that Objectid compares
    // without case.
    EXPECT_EQ(account("select bshow from xqtasklog where Objectid = 't-1'"), "1");
    // Removes the row again because the layout is shared. The check before it is an EXPECT, so
    // this line is reached even when that check fails.
    query(root(), demo::kAccountCatalog, "delete from xqtasklog where Objectid = 'T-1'");
}

// Both inserts are expected to fail, so the shared layout keeps its rows. The first leaves out
// sourcekey; the second supplies it and reuses the name of a seeded schedule, so the name is what
// clashes.
TEST_F(DemoLayout, ScheduleTableRequiresSourceAndUniqueName) {
    EXPECT_THROW(query(root(), demo::kAccountCatalog, "insert into xqtaskconfig (name) values ('无来源')"),
                 std::runtime_error);
    EXPECT_THROW(query(root(), demo::kAccountCatalog,
                       "insert into xqtaskconfig (name, sourcekey) values ('应收款每日到期提醒', '应收款到期预警')"),
                 std::runtime_error);
}

TEST_F(DemoLayout, ReportingDatabaseHasSystemsTasksAndDates) {
    const auto rep = [&](const std::string& sql) { return scalar(root(), demo::kReportCatalog, sql); };
    EXPECT_NE(rep("select count(*) from BRT_Task where EndReportDate = -1"), "0");
    EXPECT_NE(rep("select count(*) from BSC_ReportSystem s where not exists (select 1 from BRT_Task t"
                  " where t.ReportSystemCode = s.ReportSystemCode)"),
              "0") << "a report system without tasks, which can be deleted";
    // Each task needs a report date of its own report system that is not before the task's start;
    // otherwise it would have no date to report for.
    EXPECT_EQ(rep("select count(*) from BRT_Task t where not exists (select 1 from BSC_ReportDate d where"
                  " d.ReportSystemCode = t.ReportSystemCode and d.ReportDate >= t.StartReportDate)"),
              "0");
    // Every basic table names a real table, as dropping a report system expects.
    for (const auto& t : column(query(root(), demo::kReportCatalog, "select TableCode from BSC_BasicTable")))
        EXPECT_EQ(rep("select count(*) from sqlite_master where type = 'table' and name = '" + t + "'"), "1") << t;
}

TEST_F(DemoLayout, IsLaidOutAndCurrent) {
    EXPECT_TRUE(demo::IsLaidOut(root()));
    EXPECT_FALSE(demo::IsOutdated(root()));
    support::TempRoot empty;
    // An existing but empty folder must not count as a layout.
    EXPECT_FALSE(demo::IsLaidOut(empty.path()));
}

// --- Layouts of their own -------------------------------------------------

TEST(DemoLayOut, RefusesAnExistingLayoutUnlessForced) {
    // Each test from here on makes its own root, since it changes, scales or replaces the layout.
    support::TempRoot root;
    demo::LayOutRoot({root.path(), 1, false});
    const auto db = demo::CatalogFile(root.path(), demo::kAccountCatalog);
    // The emptied table serves as a marker: it stays empty if the second call leaves the layout
    // alone and is filled again once a forced call runs.
    query(root.path(), demo::kAccountCatalog, "delete from xqtaskconfig");
    try {
        demo::LayOutRoot({root.path(), 1, false});
        // FAIL returns from the test without throwing, so the catch below is not entered when the
        // refusal is missing.
        FAIL() << "no refusal";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), 58);
        // The message has to name the root, so the user can tell which folder was refused.
        EXPECT_NE(e.description().find(root.path().string()), std::string::npos);
    }
    EXPECT_EQ(scalar(root.path(), demo::kAccountCatalog, "select count(*) from xqtaskconfig"), "0")
        << "the refused layout changed nothing";

    // Forced: own rows and keys come back, foreign keys and files stay.
    registry::SetString(registry::Root::ClassesRoot, "Task.clsTask\\CLSID", "", "{0C1E2D3F-0000-0000-0000-000000000001}");
    // Unlike the CLSID above, this stale code lies under the layout's own Installed key. Left in
    // place, it would pass for an installed subsystem, so the forced layout has to clear that key
    // and not just add to it.
    registry::SetString(registry::Root::LocalMachine, "SOFTWARE\\Vestrel\\NQ\\V8.700\\Install\\Installed\\XX", "", "stale");
    root.write("data/notes.txt", "mine");
    demo::LayOutRoot({root.path(), 1, true});
    EXPECT_NE(scalar(root.path(), demo::kAccountCatalog, "select count(*) from xqtaskconfig"), "0");
    EXPECT_EQ(registry::ReadString(registry::Root::ClassesRoot, "Task.clsTask\\CLSID", ""),
              "{0C1E2D3F-0000-0000-0000-000000000001}");
    EXPECT_FALSE(registry::KeyExists(registry::Root::LocalMachine, "SOFTWARE\\Vestrel\\NQ\\V8.700\\Install\\Installed\\XX"));
    EXPECT_TRUE(fs::exists(root.path() / "data/notes.txt"));
    // No temporary file may remain beside the database after the replacement.
    EXPECT_FALSE(fs::exists(fs::path(db.string() + ".tmp")));
}

TEST(DemoLayOut, CreatesAMissingRootAndLeavesTheProcessMachineRootAsItWas) {
    support::TempRoot current;
    // Neither of the two lower folders exists yet, so the layout has to create the parents too.
    const fs::path target = current.path() / "other" / "root";
    demo::LayOutRoot({target, 1, false});
    // LayOutRoot writes a registry that follows the machine root, so this checks that the
    // process's root is the same afterwards.
    EXPECT_EQ(sys::MachineRoot(), current.path());
    EXPECT_TRUE(demo::IsLaidOut(target));
    EXPECT_FALSE(fs::exists(current.path() / "registry.reg")) << "the registry went to the target";
    // ReadString has no root argument, so the target must become the machine root before its
    // registry can be read.
    sys::SetMachineRoot(target);
    EXPECT_EQ(registry::ReadString(registry::Root::LocalMachine,
                                   "SOFTWARE\\Vestrel\\NQ\\V8.700\\Install\\CurrentInstPath", ""),
              (target / "install").string());
    // Sets the root back to the one this TempRoot stands for before it goes out of scope.
    sys::SetMachineRoot(current.path());
}

TEST(DemoLayOut, ScaleMultipliesSourcesSchedulesUsersAndLogRowsQuickly) {
    support::TempRoot one, many;
    demo::LayOutRoot({one.path(), 1, false});
    // Only the layout at scale 20 is timed. steady_clock is used because a change of the system
    // time cannot distort it.
    auto t0 = std::chrono::steady_clock::now();
    demo::LayOutRoot({many.path(), 20, false});
    auto elapsed = std::chrono::steady_clock::now() - t0;
    EXPECT_LT(elapsed, std::chrono::seconds(10));
    struct Case {
        const char* catalog;
        const char* sql;
    } cases[] = {
        {demo::kAccountCatalog, "select count(*) from xqtasksource"},
        {demo::kAccountCatalog, "select count(*) from xqtasknotify"},
        {demo::kAccountCatalog, "select count(*) from xqtaskconfig"},
        {demo::kAccountCatalog, "select count(*) from xqtasklog"},
    };
    // These four tables have to grow by exactly the factor, with no row left single: 7 rows at
    // scale 1 would have to be 140 at scale 20.
    for (const auto& c : cases)
        EXPECT_EQ(std::stoi(scalar(many.path(), c.catalog, c.sql)), 20 * std::stoi(scalar(one.path(), c.catalog, c.sql)))
            << c.sql;
    // For users only a lower bound of 13 * 20 = 260 is checked, not an exact multiple of the base
    // count.
    EXPECT_GE(std::stoi(scalar(many.path(), demo::kSystemCatalog, "select count(*) from ua_user")), 13 * 20);
    // Copies keep working as sources: their schedules name them, their rights are held.
    EXPECT_EQ(scalar(many.path(), demo::kAccountCatalog,
                     "select count(*) from xqtaskconfig c where not exists (select 1 from xqtasksource s where s.KeyName = c.sourcekey)"),
              "0");
}

TEST(DemoLayOut, RejectsAScaleOutOfRangeBeforeWritingAnything) {
    // Takes both sides of the permitted range of 1 to 1000: zero, a negative number and the first
    // value above the limit.
    for (int scale : {0, -1, 1001}) {
        support::TempRoot root;
        EXPECT_THROW(demo::LayOutRoot({root.path(), scale, false}), com::Error) << scale;
        EXPECT_FALSE(demo::IsLaidOut(root.path()));
    }
}

// The program as the build and scripts/run.sh start it.
TEST(DemoProgram, ExitStatusesAndIfMissing) {
    // The steps build on one another and must keep their order: the two bad calls come first to
    // show that they leave the root untouched, and the later ones rely on the layout that
    // --if-missing makes.
    support::TempRoot root;
    auto run = [&](std::vector<std::string> args) {
        // The result is compared as the program's exit status: 0 for success, 1 for an error
        // caught while working, 2 for bad arguments.
        return sys::StartProgram(NQ_DEMO_PROGRAM, args, true);
    };
    const std::string dir = root.path().string();
    EXPECT_EQ(run({"--root", dir, "--scale", "x"}), 2);
    EXPECT_EQ(run({"--bogus"}), 2);
    EXPECT_FALSE(demo::IsLaidOut(root.path()));
    EXPECT_EQ(run({"--root", dir, "--if-missing"}), 0);
    EXPECT_TRUE(demo::IsLaidOut(root.path()));
    // Emptying the log makes a kept layout distinguishable from a renewed one, since both runs
    // would exit with 0.
    query(root.path(), demo::kAccountCatalog, "delete from xqtasklog");
    EXPECT_EQ(run({"--root", dir, "--if-missing"}), 0);
    EXPECT_EQ(scalar(root.path(), demo::kAccountCatalog, "select count(*) from xqtasklog"), "0") << "kept";
    // Without --if-missing or --force the existing layout is refused; main turns that error into
    // status 1.
    EXPECT_EQ(run({"--root", dir}), 1);
    EXPECT_EQ(run({"--root", dir, "--force", "--scale", "2"}), 0);
    EXPECT_NE(scalar(root.path(), demo::kAccountCatalog, "select count(*) from xqtasklog"), "0");
}

}  // namespace

namespace {

// A manifest line reads "<source folder>=<folder below install>"; the comment and the blank line
// in this one have to be skipped. The return value counts files written, not files seen: 2 on the
// first run, 0 when nothing changed, 1 after one edit.
TEST(DemoInstallTrees, CopiesChangedFilesBelowInstall) {
    support::TempRoot root;
    root.write("src/texts/zh-CN/strings.txt", "键=值\n");
    root.write("src/texts/en-US/strings.txt", "key=value\n");
    const auto manifest = root.write("manifest.txt", "# texts\n" + (root.path() / "src/texts").string() +
                                                         "=Resources\n\n");
    EXPECT_EQ(demo::InstallTrees(root.path(), manifest), 2);
    EXPECT_EQ(sys::ReadFile(root.path() / "install/Resources/zh-CN/strings.txt"), "键=值\n");
    EXPECT_EQ(demo::InstallTrees(root.path(), manifest), 0) << "unchanged files are not rewritten";
    root.write("src/texts/en-US/strings.txt", "key=other\n");
    EXPECT_EQ(demo::InstallTrees(root.path(), manifest), 1);
    EXPECT_EQ(sys::ReadFile(root.path() / "install/Resources/en-US/strings.txt"), "key=other\n");
}

TEST(DemoInstallTrees, RefusesBadManifests) {
    support::TempRoot root;
    // The source folder exists, so the first four cases can fail only because of their target
    // part. The fifth has a good target and a missing source, and so expects a different error
    // number.
    root.write("src/a.txt", "a");
    const std::string src = (root.path() / "src").string();
    struct Case {
        std::string line;
        long error;
    } cases[] = {
        {src + "=../outside", com::Error::kGeneric},
        {src + "=/abs", com::Error::kGeneric},
        {src, com::Error::kGeneric},
        {src + "=", com::Error::kGeneric},
        {(root.path() / "missing").string() + "=Help", com::Error::kFileNotFound},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same manifest, so it holds just the one line under test.
        const auto manifest = root.write("manifest.txt", c.line + "\n");
        try {
            demo::InstallTrees(root.path(), manifest);
            // ADD_FAILURE records the failure and goes on, so the remaining cases still run; FAIL
            // would end the test here.
            ADD_FAILURE() << "accepted: " << c.line;
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), c.error) << c.line;
        }
        // "../outside" taken from <root>/install/ would be this folder, so its absence shows that
        // the refusal came before any copying.
        EXPECT_FALSE(fs::exists(root.path() / "outside"));
    }
    // A manifest that does not exist is an error at this level. The program therefore checks for
    // the build's default manifest first, and lets the error through only for one given on the
    // command line.
    EXPECT_THROW(demo::InstallTrees(root.path(), root.path() / "none.txt"), com::Error);
}

}  // namespace
