// The test hook that makes a connection's driver calls fail: each call fails
// as the database's own failure would, and leaves what that failure leaves.

#include <ado/Ado.h>
#include <support/TempRoot.h>

#include <gtest/gtest.h>

#include "Catalogs.h"

#include <functional>
#include <optional>
#include <vector>

namespace {

using ado::Connection;
using ado::DriverCall;

struct ScopedDriverFailure {
    explicit ScopedDriverFailure(std::function<void(DriverCall)> hook) { ado::InjectDriverFailure(std::move(hook)); }
    ~ScopedDriverFailure() { ado::InjectDriverFailure({}); }
};

std::vector<std::string> Stored() {
    Connection c;
    c.open(adotest::Cs("xq001"));
    std::vector<std::string> out;
    for (ado::Recordset rs = c.execute("select name from t order by name"); !rs.eof(); rs.moveNext())
        out.push_back(rs.field("name").value().toText());
    return out;
}

TEST(DriverFailure, EachCallFailsAsTheDatabaseAndLeavesWhatItWouldLeave) {
    struct Case {
        std::optional<DriverCall> fails;
        bool open;
        bool inTransaction;
        std::vector<std::string> stored;
    };
    const Case cases[] = {
        {std::nullopt, true, false, {"b"}},          {DriverCall::Open, false, false, {}},
        {DriverCall::Begin, true, false, {}},        {DriverCall::Execute, true, true, {}},
        {DriverCall::Rollback, true, true, {}},       // the connection's close still loses "a"
        {DriverCall::Commit, true, true, {}},         // refused: "b" is still pending
        {DriverCall::Committed, true, false, {"b"}},  // the reply lost, the data kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fails ? static_cast<int>(*c.fails) : -1);
        const support::TempRoot root;
        adotest::MakeCatalog(root, "xq001", "CREATE TABLE t (name text);");
        std::vector<DriverCall> made;
        Connection conn;
        {
            ScopedDriverFailure hook([&](DriverCall call) {
                made.push_back(call);
                if (call == c.fails) throw com::Error(com::Error::kDatabase, "injected", "test");
            });
            const std::function<void()> steps[] = {
                [&] { conn.open(adotest::Cs("xq001")); },
                [&] { conn.begin(); },
                [&] { conn.execute("insert into t values ('a')"); },
                [&] { conn.rollback(); },
                [&] { conn.begin(); },
                [&] { conn.execute("insert into t values (?)", {com::Variant("b")}); },
                [&] { conn.commit(); },
            };
            std::optional<com::Error> error;
            for (const auto& step : steps) {
                try {
                    step();
                } catch (const com::Error& e) {
                    error = e;
                    break;
                }
            }
            ASSERT_EQ(error.has_value(), c.fails.has_value()) << (error ? error->description() : "");
            if (error) {
                EXPECT_EQ(error->number(), com::Error::kDatabase);
                EXPECT_NE(error->description().find("injected"), std::string::npos) << error->description();
                EXPECT_EQ(made.back(), *c.fails);
            }
        }
        EXPECT_EQ(conn.isOpen(), c.open);
        EXPECT_EQ(conn.inTransaction(), c.inTransaction);
        conn.close();
        EXPECT_EQ(Stored(), c.stored);
    }
}

}  // namespace
