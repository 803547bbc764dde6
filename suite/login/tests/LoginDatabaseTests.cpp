// The login's access check, its account database name and the
// started-subsystem service, on a demo root in a temporary folder.

#include <suite/LoginContext.h>
#include <suite/SysStart.h>

#include <ado/Ado.h>
#include <com/Objects.h>
#include <demo/DemoRoot.h>
#include <support/TempRoot.h>

#include <gtest/gtest.h>

namespace {

using suite::HostLogin;
using suite::LoginContext;

class OnDemoRoot : public ::testing::Test {
protected:
    void SetUp() override { demo::LayOutRoot({root.path(), 1, false}); }

    std::string systemDb() const { return demo::ConnectionString(root.path(), demo::kSystemCatalog); }
    void onSystemDb(const std::string& sql, const ado::Params& params = {}) {
        ado::Connection c;
        c.open(systemDb());
        c.execute(sql, params);
    }
    std::shared_ptr<HostLogin> login(const char* user) {
        return LoginContext::FromFile(demo::LoginFile(root.path(), user));
    }

    support::TempRoot root;
};

TEST_F(OnDemoRoot, DemoLoginFileGivesTheDemoAccount) {
    auto l = login(demo::kDemoUser);
    EXPECT_EQ(l->cAcc_Id(), demo::kAccount);
    EXPECT_EQ(l->cIYear(), demo::kYear);
    EXPECT_EQ(l->cUserId(), demo::kDemoUser);
    EXPECT_EQ(l->LanguageRegion(), demo::kLanguage);
    EXPECT_EQ(l->ZrDbName(), demo::ConnectionString(root.path(), demo::kAccountCatalog));

    std::string name = "untouched";
    EXPECT_TRUE(l->GetAccInfo(401, name));
    EXPECT_EQ(name, demo::kAccountCatalog);
}

TEST_F(OnDemoRoot, DemoUserHoldsWhatTheLimitedUserDoesNot) {
    // QV0101 (unposted vouchers) is the demo user's only; QV0201 both hold.
    long result = -1;
    login(demo::kDemoUser)->VerifyAuthority("QV0101", 1, 0, result);
    EXPECT_NE(result, 0);
    login(demo::kLimitedUser)->VerifyAuthority("QV0101", 1, 0, result);
    EXPECT_EQ(result, 0);
    login(demo::kLimitedUser)->VerifyAuthority("QV0201", 1, 0, result);
    EXPECT_NE(result, 0);
}

struct AuthCase {
    const char* name;
    const char* account;
    const char* user;
    const char* right;
    bool held;
};
void PrintTo(const AuthCase& c, std::ostream* os) { *os << c.name; }


class AccessCheck : public OnDemoRoot, public ::testing::WithParamInterface<AuthCase> {};

TEST_P(AccessCheck, AnswersFromTheRightsTable) {
    onSystemDb("insert into nq_user_auth (cAcc_Id, cUser_Id, cAuth_Id) values (?, ?, ?), (?, ?, ?)",
               {"009", "tester", "R-1", "009", "tester", "R'2"});
    const AuthCase& c = GetParam();
    HostLogin l(suite::LoginValues{.ZrDbName = demo::ConnectionString(root.path(), demo::kAccountCatalog),
                                   .cAcc_Id = c.account,
                                   .cUserId = c.user});
    long result = -1;
    l.VerifyAuthority(c.right, 1, 0, result);
    EXPECT_EQ(result != 0, c.held);
    EXPECT_TRUE(result == 0 || result == 1) << result;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AccessCheck,
    ::testing::Values(AuthCase{"Held", "009", "tester", "R-1", true},
                      AuthCase{"IdsWithoutCase", "009", "TESTER", "r-1", true},
                      AuthCase{"ApostropheInId", "009", "tester", "R'2", true},
                      AuthCase{"NotHeld", "009", "tester", "R-3", false},
                      AuthCase{"OtherAccount", "001", "tester", "R-1", false},
                      AuthCase{"OtherUser", "009", "demo", "R-1", false},
                      AuthCase{"EmptyId", "009", "tester", "", false},
                      AuthCase{"InjectionIsJustAnId", "009", "tester", "x' or '1'='1", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AccessCheckFailure, MissingSystemDatabaseIsAnError) {
    support::TempRoot root;
    HostLogin l(suite::LoginValues{
        .ZrDbName = "Provider=sqlite;Data Source=" + (root.path() / "nowhere").string() +
                    ";pwd=s3cret;initial catalog=x;",
        .cAcc_Id = "001",
        .cUserId = "demo"});
    long result = -1;
    try {
        l.VerifyAuthority("QV0101", 1, 0, result);
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_NE(e.description().find("zrsystem"), std::string::npos) << e.description();
        EXPECT_EQ(e.description().find("s3cret"), std::string::npos) << e.description();
    }
}

struct CatalogCase {
    const char* name;
    const char* zrDbName;
    const char* expected;
};
void PrintTo(const CatalogCase& c, std::ostream* os) { *os << c.name; }


class AccountDatabaseName : public ::testing::TestWithParam<CatalogCase> {};

TEST_P(AccountDatabaseName, IsTheConnectionsCatalog) {
    HostLogin l(suite::LoginValues{.ZrDbName = GetParam().zrDbName});
    std::string text = "before";
    EXPECT_TRUE(l.GetAccInfo(LoginContext::kAccountDatabaseName, text));
    EXPECT_EQ(text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AccountDatabaseName,
    ::testing::Values(CatalogCase{"Segment", "Provider=sqlite;initial catalog=ZRDATA_001_2024;user id=sa", "ZRDATA_001_2024"},
                      CatalogCase{"LastWithoutSemicolon", "Provider=sqlite;initial catalog=acc", "acc"},
                      CatalogCase{"KeyCase", "Initial Catalog=Acc9;", "Acc9"},
                      CatalogCase{"LaterWins", "initial catalog=a;initial catalog=b;", "b"},
                      CatalogCase{"Quoted", "initial catalog=\"a;b\";", "a;b"},
                      CatalogCase{"DatabaseKey", "Driver={FreeTDS};Database=acc2;", "acc2"},
                      CatalogCase{"None", "Provider=sqlite;", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AccountInfo, OtherCodesAreUnknown) {
    HostLogin l(suite::LoginValues{.ZrDbName = "initial catalog=a;"});
    std::string text = "before";
    EXPECT_FALSE(l.GetAccInfo(402, text));
    EXPECT_EQ(text, "before");
}

TEST(LoginSetters, ReplaceWhatTheFileGave) {
    support::TempRoot root;
    auto l = LoginContext::FromFile(root.write("a.login", "cUserId=a\ncIYear=2020\n"));
    l->SetcUserId("b");
    l->SetcIYear(2021);
    l->SetCurDate(com::Date{2021, 1, 2});
    EXPECT_EQ(l->cUserId(), "b");
    EXPECT_EQ(l->cIYear(), 2021);
    EXPECT_EQ(l->CurDate(), (com::Date{2021, 1, 2}));
}

TEST_F(OnDemoRoot, StartedSubsystemsInTheirOrder) {
    onSystemDb("insert into nq_started_subsys (cAcc_Id, cSub_Id, iorder) values (?, ?, ?), (?, ?, ?), (?, ?, ?)",
               {"009", "WY", 2, "009", "KJ", 1, "008", "GL", 1});
    suite::RegisterLoginServices();
    auto service = com::CreateObject<suite::ISysStart>(suite::kSysStartProgId);
    ASSERT_TRUE(std::dynamic_pointer_cast<suite::DatabaseSysStart>(service));

    std::string codes = "stale";
    EXPECT_TRUE(service->GetAllStartedSys(systemDb(), "009", codes));
    EXPECT_EQ(codes, "KJ,WY");

    codes = "stale";
    EXPECT_TRUE(service->GetAllStartedSys(systemDb(), "no-such-account", codes));
    EXPECT_EQ(codes, "");
    com::UnregisterFactory(suite::kSysStartProgId);
}

TEST_F(OnDemoRoot, StartedSubsystemsOnTheLoginsSystemDatabase) {
    // The console passes the account string with the system catalog appended.
    auto l = login(demo::kDemoUser);
    std::string codes;
    suite::DatabaseSysStart service;
    ASSERT_TRUE(service.GetAllStartedSys(suite::SystemDatabaseOf(l->ZrDbName()), l->cAcc_Id(), codes));
    EXPECT_FALSE(codes.empty());
    EXPECT_EQ(codes.find(' '), std::string::npos) << codes;
}

}  // namespace
