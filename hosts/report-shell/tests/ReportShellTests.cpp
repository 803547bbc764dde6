// The shell end to end: started without a display on a demo root, it loads
// the plug-in, shows the task management view over the reporting database,
// saves a screenshot and closes through its frame, every box written to
// standard error.

#include <demo/DemoRoot.h>
#include <support/HostRun.h>
#include <support/TempRoot.h>

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Outcome = support::HostOutcome;

class ReportShellHost : public ::testing::Test {
protected:
    ReportShellHost() { demo::LayOutRoot({root.path(), 1, false}); }
    Outcome Run(const std::vector<std::string>& args) {
        return support::RunHostOnRoot(NQ_REPORT_SHELL, root.path(), args);
    }
    support::TempRoot root;
};

}  // namespace

TEST_F(ReportShellHost, OpensTheTaskViewOnTheDemoDatabaseAndClosesAfterAsking) {
    const fs::path shot = fs::path(NQ_SCREENSHOT_DIR) / "report-shell.png";
    fs::remove(shot);
    // A saved selection from an earlier run: the view marks that task.
    {
        std::ofstream cfg(root.path() / "install" / "ReportShell.cfg");
        cfg << "ReportSystemCode=CW01\nTaskCode=KB2024\nReportDate=202401\n";
    }
    const Outcome out = Run({"--screenshot", shot.string()});
    ASSERT_EQ(out.status, 0) << out.errors;
    ASSERT_EQ(out.boxes.size(), 1u) << out.errors;
    EXPECT_NE(out.boxes[0].find("是否退出报表系统?"), std::string::npos);
    EXPECT_NE(out.boxes[0].find("answered 6"), std::string::npos);
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(shot.string()), "PNG"));
    EXPECT_GE(image.width(), 600);
    EXPECT_GE(image.height(), 450);
}

TEST_F(ReportShellHost, WithoutItsDatabaseItSaysSoAndEnds) {
    fs::remove(root.path() / "data" / "zrreport.db");
    const Outcome out = Run({});
    EXPECT_EQ(out.status, 2);
    ASSERT_EQ(out.boxes.size(), 1u) << out.errors;
    EXPECT_NE(out.boxes[0].find("不能打开报表数据库"), std::string::npos);
}
