// The console window's layout in twips, the splitter drag, and the two set-up
// procedures of its load.

#include "frmTaskFixture.h"

#include <forms/Forms.h>

namespace consoletest {
namespace {

using console::frmTask;

// Geometry is checked by giving the window a known inner size and reading positions back from the
// controls. Until the splitter is dragged, the tree is 2280 wide, the bar 50, and the grid takes
// the rest. The set-up tests further down partly take the window from Make instead and call one
// set-up procedure directly, so that its error reaches the test.
class TaskLayout : public TaskWindowTest {
protected:
    // A shown window of this inner size, normal state.
    std::shared_ptr<RecordingTask> OpenSized(int width, int height) {
        // The load leaves the window maximised, so the state goes back to normal before the size
        // is set. The expected numbers rest on exactly this inner size.
        auto w = Open();
        w->setWindowState(forms::WindowState::Normal);
        w->setInnerSize(width, height);
        return w;
    }
    // Toolbar and title band are stacked above the tree, splitter and grid, so their heights add
    // up to the top of all three.
    static int PaneTop(const frmTask& w) { return w.ZRTlbar.height() + w.PicTitle.height(); }
};

TEST_F(TaskLayout, BandsFollowTheInnerArea) {
    auto w = OpenSized(12000, 8000);
    EXPECT_EQ(w->ZRTlbar.top(), 0);
    EXPECT_EQ(w->PicTitle.top(), w->ZRTlbar.height());
    EXPECT_EQ(w->PicTitle.width(), 12000);
    EXPECT_EQ(w->PicTitle.height(), 600);
    for (const forms::Control* c : std::initializer_list<const forms::Control*>{&w->SourceTree, &w->PicSeperate,
                                                                                 &w->ConfigGrid}) {
        EXPECT_EQ(c->top(), PaneTop(*w)) << c->name();
        EXPECT_EQ(c->height(), 8000 - PaneTop(*w) - w->StatusBar.height()) << c->name();
    }
    EXPECT_EQ(w->SourceTree.left(), 0);
    EXPECT_EQ(w->SourceTree.width(), 2280);
    EXPECT_EQ(w->PicSeperate.left(), 2280);
    EXPECT_EQ(w->PicSeperate.width(), 50);
    EXPECT_EQ(w->ConfigGrid.left(), 2330);
    // 9670, so the grid runs from 2330 to the right edge at 12000 without a gap.
    EXPECT_EQ(w->ConfigGrid.width(), 12000 - 50 - 2280);
    EXPECT_EQ(w->LalCaption.left(), (w->PicTitle.scaleWidth() - w->LalCaption.width()) / 2);
    EXPECT_EQ(w->LalCaption.top(), (600 - w->LalCaption.height()) / 2);
}

// The first four panels take 35, 20, 20 and 10 per cent. At 1003 the exact shares are 351.05,
// 200.6, 200.6 and 100.3; cutting off the fraction would give 200 for the middle two, so the odd
// width is what proves the rounding.
TEST_F(TaskLayout, StatusPanelsTakeSharesOfTheInnerWidthRounded) {
    struct Case {
        int width;
        int panels[4];
    } cases[] = {{10000, {3500, 2000, 2000, 1000}}, {1003, {351, 201, 201, 100}}};
    for (const Case& c : cases) {
        auto w = OpenSized(c.width, 8000);
        ASSERT_EQ(w->StatusBar.count(), 5);
        const int panel5 = w->StatusBar.panel(5).width();
        // Panels are counted from 1, the expected widths from 0.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(w->StatusBar.panel(i + 1).width(), c.panels[i]) << c.width << "/" << i;
        EXPECT_EQ(w->StatusBar.panel(5).width(), panel5);
    }
}

TEST_F(TaskLayout, AMinimisedWindowIsNotLaidOutUntilRestored) {
    auto w = OpenSized(12000, 8000);
    w->setWindowState(forms::WindowState::Minimized);
    // Serves as a marker: if the resize handler laid out the title band while minimised, the 10
    // would be overwritten.
    w->PicTitle.setWidth(10);
    w->Form_Resize();
    EXPECT_EQ(w->PicTitle.width(), 10);
    // The change of state alone must bring the layout back; the handler is not called again here.
    w->setWindowState(forms::WindowState::Normal);
    EXPECT_EQ(w->PicTitle.width(), w->scaleWidth());
}

TEST_F(TaskLayout, AWindowTooLowKeepsThePaneHeightsAndLaysOutTheRest) {
    auto w = OpenSized(12000, 8000);
    const int treeHeight = w->SourceTree.height();
    // The title band alone is 600 high, so at 500 the height left for the panes is negative and
    // they keep the old one. Widths still follow: the grid gets 9000 - 50 - 2280 = 6670, the first
    // panel 35 per cent of 9000.
    w->setInnerSize(9000, 500);
    EXPECT_EQ(w->SourceTree.height(), treeHeight);
    EXPECT_EQ(w->PicSeperate.height(), treeHeight);
    EXPECT_EQ(w->ConfigGrid.height(), treeHeight);
    EXPECT_EQ(w->PicTitle.width(), 9000);
    EXPECT_EQ(w->ConfigGrid.width(), 9000 - 50 - 2280);
    EXPECT_EQ(w->StatusBar.panel(1).width(), 3150);
}

TEST_F(TaskLayout, DraggingTheSplitterWithTheLeftButtonMovesTreeAndGridOnRelease) {
    auto w = OpenSized(12000, 8000);
    w->PicSeperate.userMouseDown(1, 0, 20, 100);
    EXPECT_EQ(w->PicSeperate.backColor(), forms::kSysWindowText);
    // x is measured from the point pressed: 500 - 20 = 480 moves the bar from 2280 to 2780.
    // Pressing at 20 rather than 0 shows that the grip point is subtracted.
    w->PicSeperate.userMouseMove(1, 0, 500, 100);
    EXPECT_EQ(w->PicSeperate.left(), 2780);
    EXPECT_EQ(w->SourceTree.width(), 2280);   // nothing else moves yet
    // The release turns the bar's place into the layout: its left edge becomes the tree's width,
    // and the grid starts 50 further on.
    w->PicSeperate.userMouseUp(1, 0, 500, 100);
    EXPECT_EQ(w->SourceTree.width(), 2780);
    EXPECT_EQ(w->ConfigGrid.left(), 2830);
    EXPECT_EQ(w->ConfigGrid.width(), 12000 - 50 - 2780);
    EXPECT_EQ(w->PicSeperate.backColor(), forms::kSysButtonFace);
}

TEST_F(TaskLayout, OnlyTheLeftButtonAloneDrags) {
    // 1 is the left button, so 3 is left and right together, which must not drag either. A new
    // window for each value keeps one attempt from showing in the next.
    for (int button : {2, 3, 4}) {
        auto w = OpenSized(12000, 8000);
        const forms::Color before = w->PicSeperate.backColor();
        w->PicSeperate.userMouseDown(button, 0, 20, 100);
        w->PicSeperate.userMouseMove(button, 0, 500, 100);
        w->PicSeperate.userMouseUp(button, 0, 500, 100);
        EXPECT_EQ(w->PicSeperate.backColor(), before) << button;
        EXPECT_EQ(w->PicSeperate.left(), 2280) << button;
        EXPECT_EQ(w->SourceTree.width(), 2280) << button;
    }
}

// The bar is not held inside the window. A position may become negative, but a negative width is
// refused and the control stays as wide as it was.
TEST_F(TaskLayout, SplitterPastEitherEdge) {
    {
        auto w = OpenSized(12000, 8000);
        w->PicSeperate.userMouseDown(1, 0, 0, 0);
        // 2280 - 3000 puts the bar at -720. The grid's width comes from the tree's actual width,
        // not from the bar, and so is 9670 again.
        w->PicSeperate.userMouseMove(1, 0, -3000, 0);
        w->PicSeperate.userMouseUp(1, 0, -3000, 0);
        EXPECT_EQ(w->PicSeperate.left(), -720);
        EXPECT_EQ(w->SourceTree.width(), 2280);                 // a negative width is refused
        EXPECT_EQ(w->ConfigGrid.width(), 12000 - 50 - 2280);    // from the tree it kept
        EXPECT_EQ(w->ConfigGrid.left(), -670);                  // right after the bar
    }
    {
        auto w = OpenSized(12000, 8000);
        const int gridWidth = w->ConfigGrid.width();
        w->PicSeperate.userMouseDown(1, 0, 0, 0);
        // 2280 + 11000 = 13280 lies beyond the window's 12000. The grid would be left with 12000 -
        // 50 - 13280 = -1330.
        w->PicSeperate.userMouseMove(1, 0, 11000, 0);
        w->PicSeperate.userMouseUp(1, 0, 11000, 0);
        EXPECT_EQ(w->PicSeperate.left(), 13280);
        EXPECT_EQ(w->SourceTree.width(), 13280);
        EXPECT_EQ(w->ConfigGrid.width(), gridWidth);            // negative: kept
        EXPECT_EQ(w->ConfigGrid.left(), 13330);
    }
}

// ---------------------------------------------------------------- toolbar and menus

TEST_F(TaskLayout, ToolbarCaptionsImagesTooltipsAndTags) {
    auto w = Open();
    struct Case {
        const char* key;
        const char* caption;
        const char* image;
        const char* tip;
        // Blank does not mean that there is no hot key: Ctrl+F4 leaves the window although the
        // exit button has no tag.
        const char* tag;
    } cases[] = {
        {"prset", "设置", "prsetup", "设置", ""},
        {"print", "打印", "print", "打印", "hotkey:ctrl+P"},
        {"add", "增加", "add", "增加", "hotkey:F5"},
        {"edit", "修改", "edit", "修改", "hotkey:F7"},
        {"delete", "删除", "delete", "删除", "hotkey:del"},
        {"save", "保存", "save", "保存", "hotkey:F6"},
        {"start", "启动", "start", "启动", ""},
        {"log", "日志", "log", "日志", ""},
        {"addSource", "", "addSource", "增加预警源", ""},
        {"editSource", "", "editSource", "编辑预警源", ""},
        {"deleteSource", "", "deleteSource", "删除预警源", ""},
        {"exit", "退出", "exit", "退出", ""},
    };
    EXPECT_EQ(w->Tlbar.imageList(), &w->ImageList1);
    for (const Case& c : cases) {
        const forms::ToolbarButton& b = w->Tlbar.button(c.key);
        EXPECT_EQ(b.caption(), c.caption) << c.key;
        EXPECT_EQ(b.image(), c.image) << c.key;
        EXPECT_EQ(b.toolTipText(), c.tip) << c.key;
        EXPECT_EQ(b.tag(), c.tag) << c.key;
    }
    // Checked by position, so a button inserted before one of them shifts these numbers.
    for (int position : {5, 11, 14, 17, 21}) EXPECT_TRUE(w->Tlbar.button(position).isSeparator()) << position;
    EXPECT_EQ(w->mEdit.caption(), "修改(&M)");
    EXPECT_EQ(w->mHRDef.caption(), "定义HR预警源");
    EXPECT_EQ(w->popedit.caption(), "修改");
    EXPECT_EQ(w->addSource.caption(), "增加");
    EXPECT_EQ(w->mAdd.shortcutText(), "F5");
}

TEST_F(TaskLayout, SourceButtonsShowNoCaptionEvenWithTexts) {
    strings->texts["String.XQ.RX.Alert.0151"] = "增加预警源";
    auto w = Make();
    w->PopMenuMgr.bindForm(*w);
    w->InitToolbarAndMenus();
    for (const char* key : {"addSource", "editSource", "deleteSource"}) EXPECT_EQ(w->Tlbar.button(key).caption(), "") << key;
}

// Buttons are set up in order and the menus after them, and a missing text throws without undoing
// anything. The result is therefore split at the stop button: earlier buttons have their texts,
// later ones and the menus are as designed.
TEST_F(TaskLayout, AMissingTextEndsTheSetUpWithTheRestAsDesigned) {
    strings->texts.erase("String.XQ.RX.Alert.0082");   // the stop button's caption
    strings->texts["XQ.RX.CUSTOMER.CusAddBank.TlbCap.Add"] = "新增";
    auto w = Make();
    w->PopMenuMgr.bindForm(*w);
    EXPECT_THROW(w->InitToolbarAndMenus(), com::Error);
    EXPECT_EQ(w->Tlbar.button("add").caption(), "新增");      // before the failure
    EXPECT_EQ(w->Tlbar.button("start").caption(), "启动");
    EXPECT_EQ(w->Tlbar.button("stop").caption(), "停止");     // the design caption
    // The caption is fetched before the image is set, so the failing button has no image either.
    EXPECT_EQ(w->Tlbar.button("stop").image(), "");
    EXPECT_EQ(w->Tlbar.button("log").caption(), "日志");
    EXPECT_EQ(w->Tlbar.button("log").toolTipText(), "");
    EXPECT_EQ(w->mAdd.caption(), "增加(&A)");                 // menus keep theirs
    EXPECT_EQ(w->addSource.caption(), "增加任务源");
}

// ---------------------------------------------------------------- grid and status bar

TEST_F(TaskLayout, GridColumnsHeadersAndLimitsComeFromTextsAndTheDatabase) {
    auto w = Open();
    const forms::Grid& g = w->ConfigGrid;
    EXPECT_EQ(g.cols(), 7);
    const int widths[] = {1000, 1000, 2000, 1000, 1000, 4000, 0};
    const char* headers[] = {"序号", "任务名称", "任务源", "状态", "创建人", "描述", ""};
    // The demo schema: name nvarchar(100), showname nvarchar(100), state
    // nvarchar(10), creator nvarchar(20), description nvarchar(200).
    const int limits[] = {0, 100, 100, 10, 20, 200, 0};
    const int codes[] = {4, 1, 1, 4, 4, 1, 0};
    for (int col = 0; col < 7; ++col) {
        EXPECT_EQ(g.colWidth(col), widths[col]) << col;
        EXPECT_EQ(g.textMatrix(0, col), headers[col]) << col;
        // The first and last columns have no database column behind them, hence 0. The others
        // follow the declared lengths, so a change to the demo schema must be repeated here.
        EXPECT_EQ(g.colMaxLength(col), limits[col]) << col;
        EXPECT_EQ(g.colHeaderCode(col), 4) << col;
        EXPECT_EQ(g.colCode(col), codes[col]) << col;
        EXPECT_EQ(g.colCharList(col), col == 1 || col == 5 ? "\"|&" : "") << col;
    }
    EXPECT_TRUE(g.colHidden(6));
    EXPECT_TRUE(g.fullRowSelect());
    EXPECT_EQ(g.look(forms::GridLook::BackColorSel), 0xFFE4C6);
    EXPECT_EQ(g.look(forms::GridLook::GridColorFixed), 0x888888);
}

TEST_F(TaskLayout, StatusPanelsShowAccountUserAndLoginDate) {
    auto w = Open();
    ASSERT_EQ(w->StatusBar.count(), 5);
    EXPECT_EQ(w->StatusBar.panel(1).text(), "账套：【001】演示账套");
    EXPECT_EQ(w->StatusBar.panel(2).text(), "操作员：演示用户");
    EXPECT_EQ(w->StatusBar.panel(3).text(), "登录日期：2024-05-17");
    EXPECT_EQ(w->StatusBar.panel(4).text(), "");
    EXPECT_EQ(w->StatusBar.panel(5).text(), "【NQ企业管理软件】");
}

TEST_F(TaskLayout, WithoutTheAccountDatabaseTheGridKeepsItsLookButGetsNoHeaderAndNoPanels) {
    login->SetZrDbName("provider=sqlite;initial catalog=NO_SUCH_DB;");
    auto w = Make();
    EXPECT_THROW(w->InitConfigGridAndStatusBar(), com::Error);
    // Column count and widths are set before the database is needed and survive the failure.
    // Limits, headers, column codes and status panels come after it and are still at their initial
    // values.
    EXPECT_EQ(w->ConfigGrid.cols(), 7);
    EXPECT_EQ(w->ConfigGrid.colWidth(5), 4000);
    EXPECT_EQ(w->ConfigGrid.colMaxLength(1), 0);
    EXPECT_EQ(w->ConfigGrid.textMatrix(0, 1), "");
    EXPECT_EQ(w->ConfigGrid.colCode(1), 0);
    EXPECT_EQ(w->StatusBar.count(), 0);
}

}  // namespace
}  // namespace consoletest
