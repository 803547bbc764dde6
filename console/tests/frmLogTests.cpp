// The log viewer on a demo root: paging through the snapshot fifteen rows a
// page, the page file and its style sheet, clearing the log, and the
// failures it reports instead of showing an empty or stale log.

#include "frmLog.h"
#include "frmTaskFixture.h"

#include <nqsys/Sys.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace consoletest {
namespace {

namespace fs = std::filesystem;

class LogViewerTest : public TaskWindowTest {
protected:
    LogViewerTest() {
        ExecAccount("delete from xqtasklog");
        defs::gResStrings = std::make_shared<PlacingStrings>(strings->texts);
    }
    ~LogViewerTest() override {
        if (viewer.isLoaded()) viewer.Unload();
        sys::InjectWriteFailure(std::nullopt);
    }

    // n shown rows, a minute apart, oldest first: "任务1" .. "任务n"; and
    // one hidden row that the viewer never shows.
    void AddRows(int n) {
        for (int i = 1; i <= n; ++i) {
            char date[32];
            std::snprintf(date, sizeof date, "2024-06-18 %02d:%02d:00", 8 + i / 60, i % 60);
            ExecAccount("insert into xqtasklog (Objectid, cUserId, content, LogDate) values (newid(), 'demo', ?, ?)",
                        {"<alert name='任务" + std::to_string(i) + "' success='true' description='完成'/>",
                         std::string(date)});
        }
        ExecAccount("insert into xqtasklog (Objectid, cUserId, content, LogDate, bshow) values (newid(), 'demo', "
                    "'<alert name=\"隐藏\"/>', '2024-06-18 07:00:00', 0)");
    }

    fs::path Folder() const { return root.path() / "install" / "Components"; }

    // The Line texts of the page file.
    std::vector<std::string> PageLines() const {
        xml::Document doc;
        EXPECT_TRUE(doc.load(Folder() / "Alert_client.xml"));
        std::vector<std::string> lines;
        for (const xml::Node& line : doc.selectNodes("/document/Line")) lines.push_back(line.text());
        return lines;
    }

    // The names on the page shown, through the browser's page.
    std::vector<std::string> ShownNames() {
        forms::DoEvents();
        std::vector<std::string> names;
        for (const std::string& line : PageLines()) {
            const auto b = line.find("]任务");
            const auto e = line.find('(');
            if (b != std::string::npos && e != std::string::npos) names.push_back(line.substr(b + 1, e - b - 1));
        }
        for (const std::string& n : names) EXPECT_NE(viewer.browser.document().find(n), std::string::npos) << n;
        return names;
    }

    bool PagingEnabled() const {
        return viewer.cmdFirst.enabled() && viewer.cmdNext.enabled() && viewer.cmdPrevious.enabled() &&
               viewer.cmdLast.enabled() && viewer.cmdClear.enabled();
    }
    bool PagingDisabled() const {
        return !viewer.cmdFirst.enabled() && !viewer.cmdNext.enabled() && !viewer.cmdPrevious.enabled() &&
               !viewer.cmdLast.enabled() && !viewer.cmdClear.enabled();
    }

    static std::vector<std::string> Names(int from, int to) {
        std::vector<std::string> v;
        for (int i = from; i <= to; ++i) v.push_back("任务" + std::to_string(i));
        return v;
    }

    console::frmLog viewer;
};

TEST_F(LogViewerTest, PagesHoldFifteenRowsAndTheButtonsStopAtTheEnds) {
    struct Case {
        int rows;
        long pages;
        std::vector<std::string> first, last;
    };
    const std::vector<Case> cases = {
        {0, 0, {}, {}},
        {1, 1, Names(1, 1), Names(1, 1)},
        {15, 1, Names(1, 15), Names(1, 15)},
        {16, 2, Names(1, 15), Names(16, 16)},
        {31, 3, Names(1, 15), Names(31, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows");
        ExecAccount("delete from xqtasklog");
        AddRows(c.rows);
        viewer.Show();
        EXPECT_EQ(viewer.mPageCount, c.pages);
        EXPECT_EQ(viewer.mPage, c.rows == 0 ? 0 : 1);
        EXPECT_EQ(ShownNames(), c.first);
        EXPECT_TRUE(c.rows == 0 ? PagingDisabled() : PagingEnabled());
        EXPECT_TRUE(viewer.cmdExit.enabled());
        EXPECT_EQ(viewer.mousePointer(), forms::pointer::kDefault) << "the page came back";

        if (c.rows > 0) {
            viewer.cmdPrevious.userClick();   // on the first page: nothing
            EXPECT_EQ(viewer.mPage, 1);
            viewer.cmdLast.userClick();
            EXPECT_EQ(viewer.mPage, c.pages);
            EXPECT_EQ(ShownNames(), c.last);
            viewer.cmdNext.userClick();   // on the last page: nothing
            EXPECT_EQ(viewer.mPage, c.pages);
            viewer.cmdFirst.userClick();
            EXPECT_EQ(ShownNames(), c.first);
            if (c.pages > 1) {
                viewer.cmdNext.userClick();
                EXPECT_EQ(ShownNames(), c.rows > 30 ? Names(16, 30) : Names(16, c.rows));
                viewer.cmdPrevious.userClick();
                EXPECT_EQ(ShownNames(), c.first);
            }
        }
        viewer.cmdExit.userClick();
        EXPECT_FALSE(viewer.isLoaded());
        EXPECT_FALSE(viewer.mConnection.isOpen());
    }
    EXPECT_TRUE(msgBox->boxes.empty());
}

TEST_F(LogViewerTest, ALineIsTheDateInBracketsAndTheFormattedResult) {
    ExecAccount("insert into xqtasklog (Objectid, cUserId, content, LogDate) values (newid(), 'demo', ?, ?)",
                {"<alert name='应收款每日到期提醒' success='true' description='共3条'><mail description='已发邮件'/></alert>",
                 "2024-06-18 08:30:00"});
    ExecAccount("insert into xqtasklog (Objectid, cUserId, content, LogDate) values (newid(), 'demo', 'not xml', ?)",
                {"2024-06-19 00:00:00"});
    viewer.Show();
    forms::DoEvents();
    EXPECT_EQ(PageLines(), (std::vector<std::string>{
                               "[2024-06-18 08:30:00]应收款每日到期提醒(true) 共3条      已发邮件      ",
                               "[2024-06-19]not xml",
                           }));
    // The page file names the style sheet, which the viewer wrote as it was missing.
    const std::string page = sys::ReadFile(Folder() / "Alert_client.xml");
    EXPECT_EQ(page.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << page;
    EXPECT_NE(page.find("<?xml-stylesheet type=\"text/xsl\" href=\"alert.xsl\"?>"), std::string::npos) << page;
    EXPECT_EQ(sys::ReadFile(Folder() / "Alert.xsl"), console::kLogStyleSheet);
    EXPECT_EQ(viewer.browser.LocationURL(), "file://" + (Folder() / "Alert_client.xml").string());
    EXPECT_NE(viewer.browser.document().find("FONT-FAMILY: Tahoma"), std::string::npos);
}

TEST_F(LogViewerTest, TheInstallationsStyleSheetIsTheOneTheViewerWritesAndAnExistingOneStays) {
    EXPECT_EQ(sys::ReadFile(fs::path(NQ_CONSOLE_COMPONENTS_DIR) / "Alert.xsl"), console::kLogStyleSheet);
    root.write("install/Components/alert.XSL",
               "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
               "<xsl:template match='/'><p>own sheet</p></xsl:template></xsl:stylesheet>");
    AddRows(1);
    viewer.Show();
    forms::DoEvents();
    EXPECT_FALSE(fs::exists(Folder() / "Alert.xsl"));
    EXPECT_NE(viewer.browser.document().find("own sheet"), std::string::npos) << viewer.browser.document();
}

TEST_F(LogViewerTest, ClearingAsksFirstAndThenEmptiesTheWholeLog) {
    AddRows(3);
    viewer.Show();
    forms::DoEvents();

    msgBox->answers.push_back(forms::id::kCancel);
    viewer.cmdClear.userClick();
    ASSERT_EQ(msgBox->boxes.size(), 1u);
    EXPECT_EQ(msgBox->boxes[0].prompt, "确实要清空全部日志吗？");
    EXPECT_EQ(msgBox->boxes[0].buttons, 289);
    EXPECT_EQ(msgBox->boxes[0].title, "预警定时任务");
    EXPECT_EQ(ShownNames(), Names(1, 3));
    EXPECT_TRUE(PagingEnabled());

    msgBox->answers.push_back(forms::id::kOk);
    viewer.cmdClear.userClick();
    ado::Connection c;
    c.open(login->ZrDbName());
    EXPECT_TRUE(c.execute("select * from xqtasklog").eof()) << "hidden rows go too";
    EXPECT_EQ(viewer.mPage, 0);
    EXPECT_TRUE(PagingDisabled());
    EXPECT_TRUE(ShownNames().empty());
    EXPECT_TRUE(PageLines().empty());
    EXPECT_TRUE(viewer.cmdExit.enabled());
}

TEST_F(LogViewerTest, ALogThatCannotBeReadIsSaidSoAndShowsNoPage) {
    AddRows(2);
    login->SetZrDbName("provider=sqlite;initial catalog=NO_SUCH_DB;");
    viewer.Show();
    forms::DoEvents();
    ASSERT_EQ(msgBox->boxes.size(), 1u);
    EXPECT_EQ(msgBox->boxes[0].buttons, 48);
    EXPECT_EQ(msgBox->boxes[0].title, "预警定时任务");
    EXPECT_NE(msgBox->boxes[0].prompt.find("NO_SUCH_DB"), std::string::npos) << msgBox->boxes[0].prompt;
    EXPECT_EQ(viewer.mPage, 0);
    EXPECT_TRUE(PagingDisabled());
    EXPECT_TRUE(PageLines().empty());
}

TEST_F(LogViewerTest, AFailingDeleteIsSaidSoAndLeavesThePageAndButtons) {
    AddRows(2);
    viewer.Show();
    forms::DoEvents();
    ExecAccount("drop table xqtasklog");
    msgBox->answers.push_back(forms::id::kOk);
    viewer.cmdClear.userClick();
    ASSERT_EQ(msgBox->boxes.size(), 2u);
    EXPECT_EQ(msgBox->boxes[1].buttons, 48);
    EXPECT_NE(msgBox->boxes[1].prompt.find("xqtasklog"), std::string::npos) << msgBox->boxes[1].prompt;
    EXPECT_EQ(viewer.mPage, 1);
    EXPECT_TRUE(PagingEnabled());
    EXPECT_EQ(ShownNames(), Names(1, 2));
    EXPECT_TRUE(viewer.isLoaded());
}

TEST_F(LogViewerTest, APageFileThatCannotBeWrittenIsSaidSoAndNoStalePageStays) {
    AddRows(16);
    viewer.Show();
    EXPECT_EQ(ShownNames(), Names(1, 15));
    sys::InjectWriteFailure(sys::WriteStage::Write);
    viewer.cmdNext.userClick();
    forms::DoEvents();
    ASSERT_EQ(msgBox->boxes.size(), 1u);
    EXPECT_EQ(msgBox->boxes[0].buttons, 48);
    EXPECT_NE(msgBox->boxes[0].prompt.find("无法写入日志页面文件"), std::string::npos) << msgBox->boxes[0].prompt;
    EXPECT_NE(msgBox->boxes[0].prompt.find("Alert_client.xml"), std::string::npos);
    EXPECT_EQ(viewer.browser.LocationURL(), "about:blank");
    EXPECT_EQ(viewer.browser.document(), "");
    EXPECT_EQ(viewer.mousePointer(), forms::pointer::kDefault);
    EXPECT_FALSE(fs::exists(Folder() / "Alert_client.xml")) << "the former page is gone";
}

TEST_F(LogViewerTest, TheLayoutKeepsTheButtonRowUnderTheBrowserFromTheRight) {
    viewer.Show();
    viewer.setInnerSize(9000, 6000);
    EXPECT_EQ(viewer.browser.left(), 0);
    EXPECT_EQ(viewer.browser.top(), 0);
    EXPECT_EQ(viewer.browser.width(), 9000);
    EXPECT_EQ(viewer.browser.height(), 6000 - 375 - 200);
    const int top = viewer.browser.height() + 100;
    int right = 9000 - 100;
    for (forms::CommandButton* b : {&viewer.cmdExit, &viewer.cmdClear, &viewer.cmdLast, &viewer.cmdPrevious,
                                    &viewer.cmdNext, &viewer.cmdFirst}) {
        SCOPED_TRACE(b->name());
        EXPECT_EQ(b->top(), top);
        EXPECT_EQ(b->left() + b->width(), right);
        right = b->left() - 100;
    }
    viewer.setInnerSize(2900, 6000);
    EXPECT_EQ(viewer.browser.width(), 9000) << "too narrow: nothing moves";
}

}  // namespace
}  // namespace consoletest
