#include <suite/LoginContext.h>

#include <support/TempRoot.h>

#include <gtest/gtest.h>

namespace {

using suite::LoginContext;

TEST(LoginFile, ReadsEveryMember) {
    support::TempRoot root;
    // BOM, CRLF ends, comments, blanks around keys and values, key case as a
    // person might type it, an unknown key, and a later line that wins.
    auto file = root.write("logins/demo.login",
                           "\xEF\xBB\xBF# demo user\r\n"
                           "ZrDbName=provider=sqlite;initial catalog=old;\r\n"
                           "; the catalog below wins\r\n"
                           "  zrdbname = provider=sqlite;initial catalog=xq001;user id=sa \r\n"
                           "DataSource=demo@local@x\r\n"
                           "cIYear=2024\r\n"
                           "CBEGINYEAR=2021\r\n"
                           "CurDate=2024-03-15\r\n"
                           "\r\n"
                           "cAcc_Id=001\r\n"
                           "cAccName=演示 账套\r\n"
                           "cUserId=demo\r\n"
                           "cUserName=演示用户\r\n"
                           "cServer=APPSRV\r\n"
                           "userToken=tok=en-1\r\n"
                           "LanguageRegion=zh-CN\r\n"
                           "Colour=blue\r\n");

    auto login = LoginContext::FromFile(file);

    EXPECT_EQ(login->ZrDbName(), "provider=sqlite;initial catalog=xq001;user id=sa");
    EXPECT_EQ(login->DataSource(), "demo@local@x");
    EXPECT_EQ(login->cIYear(), 2024);
    EXPECT_EQ(login->cBeginYear(), 2021);
    EXPECT_EQ(login->CurDate(), (com::Date{2024, 3, 15}));
    EXPECT_EQ(login->cAcc_Id(), "001");
    EXPECT_EQ(login->cAccName(), "演示 账套");
    EXPECT_EQ(login->cUserId(), "demo");
    EXPECT_EQ(login->cUserName(), "演示用户");
    EXPECT_EQ(login->cServer(), "APPSRV");
    EXPECT_EQ(login->userToken(), "tok=en-1");
    EXPECT_EQ(login->LanguageRegion(), "zh-CN");
}

TEST(LoginFile, MissingMembersStayEmpty) {
    support::TempRoot root;
    auto login = LoginContext::FromFile(root.write("a.login", "cUserId=u1\n"));
    EXPECT_EQ(login->cUserId(), "u1");
    EXPECT_EQ(login->ZrDbName(), "");
    EXPECT_EQ(login->cIYear(), 0);
}

TEST(LoginFile, MissingFileIsError53) {
    support::TempRoot root;
    try {
        LoginContext::FromFile(root.path() / "logins" / "nobody.login");
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::Error::kFileNotFound);
    }
}

struct BadLine {
    const char* name;
    const char* line;
    const char* expected;  // part of the message
};
void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }


class LoginFileRefuses : public ::testing::TestWithParam<BadLine> {};

TEST_P(LoginFileRefuses, NamesLineAndKeyButNoValue) {
    support::TempRoot root;
    auto file = root.write("bad.login", std::string("ZrDbName=provider=sqlite;pwd=s3cret;\n"
                                                    "cUserId=demo\n") +
                                            GetParam().line + "\n");
    try {
        LoginContext::FromFile(file);
        FAIL() << "accepted " << GetParam().line;
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::Error::kGeneric);
        EXPECT_NE(e.description().find("line 3"), std::string::npos) << e.description();
        EXPECT_NE(e.description().find(GetParam().expected), std::string::npos) << e.description();
        EXPECT_EQ(e.description().find("s3cret"), std::string::npos) << e.description();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoginFileRefuses,
    ::testing::Values(BadLine{"NoEquals", "cUserName demo", "key=value"},
                      BadLine{"NoKey", "=demo", "no key"},
                      BadLine{"YearNotNumber", "cIYear=二〇二四", "cIYear"},
                      BadLine{"YearWithTail", "cBeginYear=2024x", "cBeginYear"},
                      BadLine{"EmptyYear", "cIYear=", "cIYear"},
                      BadLine{"DateNotDate", "CurDate=2024-02-30", "CurDate"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
