// The host end to end: started without a display on a demo root, and on
// roots that lack their data, their resource folder or their registry, it
// opens the console (modally, or inside the portal), saves a screenshot and
// ends by itself, every message box written to standard error.

#include <demo/DemoRoot.h>
#include <nqsys/Sys.h>
#include <suite/ResourceServices.h>
#include <support/HostRun.h>
#include <support/TempRoot.h>

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Outcome = support::HostOutcome;
using support::TextLines;

// What the picture of the console shows: the lines of the source tree (the
// left strip) and of the grid (the middle of the right part), below the
// toolbar, the title and the grid's header.
struct Shown {
    bool picture = false;
    int treeLines = 0;
    int gridLines = 0;
};
Shown WhatItShows(const fs::path& file) {
    QImage image;
    Shown s;
    if (!image.load(QString::fromStdString(file.string()), "PNG") || image.width() < 400 || image.height() < 400)
        return s;
    s.picture = true;
    s.treeLines = TextLines(image, 0.03, 0.13, 0.25, 0.90);
    s.gridLines = TextLines(image, 0.25, 0.60, 0.25, 0.90);
    return s;
}

std::string Listed(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

class AlertConsoleHost : public ::testing::Test {
protected:
    AlertConsoleHost() {
        demo::LayOutRoot({root.path(), 1, false});
        demo::InstallTrees(root.path(), NQ_DEMO_INSTALL_MANIFEST);
        suite::InstallResources(root.path() / "install" / "Resources");
    }
    Outcome Run(const std::vector<std::string>& args) {
        return support::RunHostOnRoot(NQ_ALERT_CONSOLE, root.path(), args);
    }
    static fs::path Shot(const std::string& name) {
        const fs::path shot = fs::path(NQ_SCREENSHOT_DIR) / name;
        fs::remove(shot);
        return shot;
    }
    support::TempRoot root;
};

TEST_F(AlertConsoleHost, OpensTheConsoleOnTheDemoRootWithoutABox) {
    for (const bool portal : {false, true}) {
        const fs::path shot = Shot(portal ? "alert-console-portal.png" : "alert-console.png");
        std::vector<std::string> args = {"--screenshot", shot.string()};
        if (portal) args.insert(args.begin(), "--portal");
        const Outcome run = Run(args);
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_TRUE(run.boxes.empty()) << "unexpected message boxes:\n" << Listed(run.boxes);
        const Shown shown = WhatItShows(shot);
        ASSERT_TRUE(shown.picture) << shot;
        EXPECT_GE(shown.treeLines, 10) << shot << ": the tree shows its nodes";
        EXPECT_GE(shown.gridLines, 8) << shot << ": the grid shows its rows";
    }
}

TEST_F(AlertConsoleHost, OnABrokenRootItStillEndsWithAPictureAndSaysWhy) {
    struct Case {
        const char* name;
        const char* removed;  // below the root
        const char* told;     // a box names it
    };
    const Case cases[] = {
        {"no-data", "data", "data"},
        {"no-resources", "install/Resources", "install/Resources"},
        {"no-registry", "registry.reg", "Resources"},
    };
    for (const Case& c : cases) {
        for (const bool portal : {false, true}) {
            demo::LayOutRoot({root.path(), 1, true});
            suite::InstallResources(root.path() / "install" / "Resources");
            fs::remove_all(root.path() / c.removed);
            const std::string label = std::string(c.name) + (portal ? " in the portal" : "");
            const fs::path shot = Shot(std::string("alert-console-") + c.name + (portal ? "-portal" : "") + ".png");
            std::vector<std::string> args = {"--screenshot", shot.string()};
            if (portal) args.insert(args.begin(), "--portal");
            const auto start = std::chrono::steady_clock::now();
            const Outcome run = Run(args);
            const auto seconds =
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
            EXPECT_EQ(run.status, 0) << label << "\n" << run.errors;
            EXPECT_LT(seconds, 20) << label;
            EXPECT_TRUE(WhatItShows(shot).picture) << label;
            ASSERT_FALSE(run.boxes.empty()) << label << "\n" << run.errors;
            bool named = false;
            for (const std::string& box : run.boxes) named = named || box.find(c.told) != std::string::npos;
            EXPECT_TRUE(named) << label << "\n" << Listed(run.boxes);
        }
    }
}

TEST_F(AlertConsoleHost, ARegisteredLibraryIsNotRegisteredAgain) {
    ASSERT_EQ(Run({"--screenshot", (root.path() / "first.png").string()}).status, 0);
    const std::string registry = sys::ReadFile(root.path() / "registry.reg");
    const auto stamp = fs::last_write_time(root.path() / "registry.reg");
    const Outcome again = Run({"--screenshot", (root.path() / "second.png").string()});
    EXPECT_EQ(again.status, 0) << again.errors;
    EXPECT_EQ(sys::ReadFile(root.path() / "registry.reg"), registry);
    EXPECT_EQ(fs::last_write_time(root.path() / "registry.reg"), stamp);
}

// The demo login with its account database reached through SQLite's ODBC
// driver: the odbc driver, the shim over it and the other catalogs the
// console names show the very window the sqlite driver shows.
TEST_F(AlertConsoleHost, OpensTheConsoleThroughAnOdbcConnectionString) {
    if (!fs::exists(NQ_SQLITE_ODBC_DRIVER))
        GTEST_SKIP() << "SQLite's ODBC driver is not installed at " << NQ_SQLITE_ODBC_DRIVER;
    std::string login = sys::ReadFile(root.path() / "logins" / "demo.login");
    const size_t line = login.find("\nZrDbName=") + 1;
    ASSERT_NE(line, 0u) << login;
    login.replace(line, login.find('\n', line) - line,
                  std::string("ZrDbName=Driver=") + NQ_SQLITE_ODBC_DRIVER +
                      ";Data Source=" + (root.path() / "data").string() + ";initial catalog=zrdata_001_2024;");
    const fs::path odbcLogin = root.write("logins/odbc.login", login);

    const fs::path odbcShot = fs::path(NQ_SCREENSHOT_DIR) / "alert-console-odbc.png";
    const fs::path sqliteShot = root.path() / "sqlite.png";
    fs::remove(odbcShot);
    const Outcome odbc = Run({"--login", odbcLogin.string(), "--screenshot", odbcShot.string()});
    ASSERT_EQ(odbc.status, 0) << odbc.errors;
    EXPECT_TRUE(odbc.boxes.empty()) << "unexpected message boxes:\n" << Listed(odbc.boxes);
    ASSERT_EQ(Run({"--screenshot", sqliteShot.string()}).status, 0);
    const Shown shown = WhatItShows(odbcShot);
    ASSERT_TRUE(shown.picture) << odbcShot;
    EXPECT_GE(shown.treeLines, 10) << odbcShot;
    EXPECT_GE(shown.gridLines, 8) << odbcShot;
    EXPECT_EQ(sys::ReadFile(odbcShot), sys::ReadFile(sqliteShot)) << "the console over ODBC differs: " << odbcShot;
}

TEST_F(AlertConsoleHost, RefusesWhatItCannotUse) {
    EXPECT_EQ(Run({"--no-such-option"}).status, 2);
    const Outcome noLogin = Run({"--login", (root.path() / "logins" / "nobody.login").string(), "--screenshot",
                                 (root.path() / "x.png").string()});
    EXPECT_EQ(noLogin.status, 1);
    EXPECT_FALSE(fs::exists(root.path() / "x.png"));
    EXPECT_EQ(support::RunHost(NQ_ALERT_CONSOLE, {"--root", (root.path() / "nowhere").string()},
                               root.path() / "stderr.txt").status, 2);
}

}  // namespace
