// The demo window rendered offscreen and driven with real widget input.
#include "DemoForm.h"
#include "ShownFormTest.h"

#include <qtui/Appearance.h>
#include <qtui/Application.h>
#include <qtui/FormWindow.h>
#include <qtui/HelpWindow.h>
#include <qtui/QtWindowSystem.h>

#include <QAction>
#include <QFile>
#include <QTextBrowser>

#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QMenuBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include <unistd.h>

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using qtui::test::DemoForm;

int Px(int twips) { return forms::TwipsToPixels(twips); }

QRect RectOf(const forms::Control& c) { return QRect(Px(c.left()), Px(c.top()), Px(c.width()), Px(c.height())); }

class FormWindowTest : public qtui::test::ShownFormTest<DemoForm> {
protected:
    void SetUp() override {
        ShownFormTest::SetUp();
        form_.log.clear();
    }

    void TearDown() override {
        form_.cancelClose = 0;
        ShownFormTest::TearDown();
    }

    template <class W>
    W* widget(const std::string& name) const {
        return dynamic_cast<W*>(window_->widgetFor(name));
    }
    QTreeWidget* tree() const { return widget<QTreeWidget>("SourceTree"); }
    QTableView* grid() const { return widget<QTableView>("ConfigGrid"); }

    QTreeWidgetItem* treeItem(const char* text) const { return qtui::test::ItemByText(tree(), QString::fromUtf8(text)); }
    QPoint centreOf(QTreeWidgetItem* item) const { return tree()->visualItemRect(item).center(); }
    QPoint cellCentre(int tableRow, int col) const {
        return grid()->visualRect(grid()->model()->index(tableRow, col)).center();
    }

};

TEST_F(FormWindowTest, EveryControlGetsItsWidgetAtItsTwipsGeometry) {
    struct Case {
        const char* name;
        bool hasWidget;
    };
    const Case cases[] = {
        {"ZRTlbar", true},    {"Tlbar", true},       {"PicTitle", true},   {"LalCaption", true},
        {"SourceTree", true}, {"PicSeperate", true}, {"ConfigGrid", true}, {"StatusBar", true},
        {"ImageList1", false}, {"ZRKeyHookCtrl1", false}, {"PopMenuMgr", false}, {"mFile", false},
        {"ZRFrmCaptionMgr", false},
    };
    for (const Case& c : cases) {
        QWidget* w = window_->widgetFor(c.name);
        ASSERT_EQ(w != nullptr, c.hasWidget) << c.name;
        if (!w) continue;
        forms::Control& control = *form_.findControl(c.name);
        EXPECT_EQ(w->geometry(), RectOf(control)) << c.name;
        EXPECT_EQ(w->isVisibleTo(window_), control.visible()) << c.name;
    }
    EXPECT_NE(widget<QToolBar>("ZRTlbar"), nullptr);
    EXPECT_NE(widget<QLabel>("LalCaption"), nullptr);
    // The title label lives in the title strip; its place is relative to it.
    EXPECT_EQ(window_->widgetFor("LalCaption")->parentWidget(), window_->widgetFor("PicTitle"));
    // The client area is the form's inner area; the caption bar gives the title.
    EXPECT_EQ(window_->client()->size(), QSize(Px(form_.scaleWidth()), Px(form_.scaleHeight())));
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("预警任务管理"));
    EXPECT_EQ(window_->widgetFor("PicSeperate")->cursor().shape(), Qt::SizeHorCursor);
}

TEST_F(FormWindowTest, AutoSizedLabelTakesItsMeasuredSize) {
    auto* label = widget<QLabel>("LalCaption");
    const QSize text = QFontMetrics(label->font()).size(0, label->text());
    EXPECT_EQ(form_.LalCaption.width(), forms::PixelsToTwips(text.width()));
    EXPECT_EQ(form_.LalCaption.height(), forms::PixelsToTwips(text.height()));
    form_.LalCaption.setCaption("短");
    EXPECT_LT(form_.LalCaption.width(), forms::PixelsToTwips(text.width()));
    EXPECT_EQ(label->width(), Px(form_.LalCaption.width()));
}

TEST(AutoSizedLabel, IsCentredByTheFirstResizeRightAfterTheLoad) {
    qtui::QtWindowSystem system;
    forms::ScopedWindowSystem scope(system);
    DemoForm form;
    form.Show();   // load, first resize (which centres the title), window made
    QWidget* label = qtui::FormWindow::Find(form)->widgetFor("LalCaption");
    QWidget* strip = qtui::FormWindow::Find(form)->widgetFor("PicTitle");
    ASSERT_NE(label, nullptr);
    // The text's own width, measured on the widget that draws it.
    const int textWidth = QFontMetrics(label->font()).size(0, static_cast<QLabel*>(label)->text()).width();
    EXPECT_EQ(label->width(), textWidth);
    EXPECT_EQ(form.LalCaption.left(), (form.PicTitle.scaleWidth() - form.LalCaption.width()) / 2);
    EXPECT_NEAR(label->geometry().center().x(), strip->width() / 2, 1);
    form.Unload();
    qtui::test::DrainDeletes();
}

TEST_F(FormWindowTest, SuiteToolbarClickReportsTheKeyAndShowsStateOfTheLastRefresh) {
    auto* print = qobject_cast<QToolButton*>(window_->toolButton(form_.ZRTlbar, "print"));
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->text(), QStringLiteral("打印"));
    EXPECT_EQ(print->toolTip(), QStringLiteral("打印当前表格"));
    EXPECT_FALSE(print->icon().isNull());
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_THAT(form_.log, ElementsAre("ZRTlbar.ButtonClick print"));

    // Disabled in the toolbar: the suite's toolbar shows it after a refresh only.
    form_.log.clear();
    form_.Tlbar.button("add").setEnabled(false);
    QWidget* add = window_->toolButton(form_.ZRTlbar, "add");
    EXPECT_TRUE(add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_THAT(form_.log, ElementsAre("ZRTlbar.ButtonClick add"));
    form_.log.clear();
    form_.ZRTlbar.refresh();
    add = window_->toolButton(form_.ZRTlbar, "add");
    EXPECT_FALSE(add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_THAT(form_.log, IsEmpty());
}

TEST_F(FormWindowTest, ToolbarOfItsOwnClicksWhenShown) {
    EXPECT_FALSE(window_->widgetFor("Tlbar")->isVisible());
    form_.Tlbar.setVisible(true);
    form_.Tlbar.move(0, 3000, 6000, 600);
    QWidget* refresh = window_->toolButton(form_.Tlbar, "refresh");
    ASSERT_NE(refresh, nullptr);
    EXPECT_TRUE(refresh->isVisible());
    QTest::mouseClick(refresh, Qt::LeftButton);
    EXPECT_THAT(form_.log, ElementsAre("Tlbar.ButtonClick refresh"));
    form_.Tlbar.button("refresh").setCaption("重新读取");
    EXPECT_EQ(qobject_cast<QToolButton*>(window_->toolButton(form_.Tlbar, "refresh"))->text(), QStringLiteral("重新读取"));
}

TEST_F(FormWindowTest, KeysReachTheHookOnceWhereverTheFocusIs) {
    struct Case {
        const char* widget;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::vector<std::string> expected;   // a modifier's own release comes last
    };
    const Case cases[] = {
        {"SourceTree", Qt::Key_F5, Qt::NoModifier, {"Hook.KeyEvent 116 0"}},
        {"SourceTree", Qt::Key_P, Qt::ControlModifier, {"Hook.KeyEvent 80 2", "Hook.KeyEvent 17 0"}},
        {"ConfigGrid", Qt::Key_Delete, Qt::NoModifier, {"Hook.KeyEvent 46 0"}},
        {"ConfigGrid", Qt::Key_F5, Qt::ControlModifier, {"Hook.KeyEvent 116 2", "Hook.KeyEvent 17 0"}},
        {"PicTitle", Qt::Key_F7, Qt::ShiftModifier, {"Hook.KeyEvent 118 1", "Hook.KeyEvent 16 0"}},
        {"LalCaption", Qt::Key_F6, Qt::NoModifier, {"Hook.KeyEvent 117 0"}},
    };
    for (const Case& c : cases) {
        form_.log.clear();
        QTest::keyClick(window_->widgetFor(c.widget), c.key, c.mods);
        EXPECT_EQ(form_.log, c.expected) << c.widget;
    }
    form_.log.clear();
    QTest::keyClick(window_, Qt::Key_F6);
    EXPECT_THAT(form_.log, ElementsAre("Hook.KeyEvent 117 0"));
    // An auto-repeat is not another key release.
    form_.log.clear();
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(tree(), &repeat);
    EXPECT_THAT(form_.log, IsEmpty());
}

TEST_F(FormWindowTest, MenuShortcutsAreDisplayedOnlyNeverBound) {
    window_->flush();
    QAction* add = window_->menuAction(form_.mAdd);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->text(), QStringLiteral("增加(&A)\tF5"));
    for (QAction* a : window_->findChildren<QAction*>()) EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
    QTest::keyClick(tree(), Qt::Key_F5);
    EXPECT_THAT(form_.log, ElementsAre("Hook.KeyEvent 116 0"));
}

TEST_F(FormWindowTest, MenuBarItemsClickThroughTheOpenedMenu) {
    window_->flush();
    QMenuBar* bar = window_->menuBar();
    ASSERT_TRUE(bar->isVisible());
    QAction* file = window_->menuAction(form_.mFile);
    ASSERT_NE(file, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
    QMenu* menu = file->menu();
    ASSERT_TRUE(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(window_->menuAction(form_.mPrint)).center());
    EXPECT_THAT(form_.log, ElementsAre("mFile.Click", "mPrint.Click"));

    // A disabled item: its action is disabled and a click on it does nothing.
    form_.log.clear();
    form_.mExit.setEnabled(false);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
    QAction* exit = window_->menuAction(form_.mExit);
    EXPECT_FALSE(exit->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(exit).center());
    EXPECT_THAT(form_.log, Not(Contains("mExit.Click")));
    QTest::keyClick(menu, Qt::Key_Escape);

    // A menu bar item without children clicks at once.
    form_.log.clear();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(window_->menuAction(form_.mHelp)).center());
    EXPECT_THAT(form_.log, ElementsAre("mHelp.Click"));
}

TEST_F(FormWindowTest, MenuChangesReachTheMenuBar) {
    window_->flush();
    form_.mPrint.setCaption("打印表格(&P)");
    EXPECT_EQ(window_->menuAction(form_.mPrint)->text(), QStringLiteral("打印表格(&P)\tCtrl+P"));
    form_.mPrint.setVisible(false);
    EXPECT_FALSE(window_->menuAction(form_.mPrint)->isVisible());
    form_.mOperation.setVisible(false);
    window_->flush();
    EXPECT_EQ(window_->menuAction(form_.mOperation), nullptr);
    EXPECT_EQ(window_->menuBar()->actions().size(), 2);
    // The popup menu is never in the menu bar.
    EXPECT_EQ(window_->menuAction(form_.Popmenu_source), nullptr);
}

TEST_F(FormWindowTest, TreeClickSelectsThenReportsTheClick) {
    QTreeWidgetItem* item = treeItem("会计平台");
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, centreOf(item));
    EXPECT_THAT(form_.log, ElementsAre("SourceTree.MouseDown 1", "SourceTree.NodeSelected KJ_alert",
                                       "SourceTree.NodeClick KJ_alert", "SourceTree.MouseUp 1"));
    EXPECT_EQ(form_.SourceTree.selectedItem(), &form_.SourceTree.item("KJ_alert"));
    EXPECT_EQ(tree()->currentItem(), item);
    EXPECT_FALSE(item->icon(0).isNull());
}

TEST_F(FormWindowTest, TreeClickOnEmptySpaceGivesOnlyMouseEvents) {
    form_.SourceTree.setSelectedItem(&form_.SourceTree.item("time"));
    form_.log.clear();
    const QPoint below(10, tree()->viewport()->height() - 3);
    ASSERT_EQ(tree()->itemAt(below), nullptr);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, below);
    EXPECT_THAT(form_.log, ElementsAre("SourceTree.MouseDown 1", "SourceTree.MouseUp 1"));
    EXPECT_EQ(form_.SourceTree.selectedItem()->key(), "time");
}

TEST_F(FormWindowTest, TreeRightClickOpensThePopupAtTheNodeHitTestFinds) {
    form_.SourceTree.item("KJ_alert").setExpanded(true);
    QTreeWidgetItem* leaf = treeItem("余额预警");
    ASSERT_NE(leaf, nullptr);
    form_.log.clear();
    QStringList shown;
    qtui::test::WhenPopup([&](QMenu* menu) {
        for (QAction* a : menu->actions()) shown << a->text();
        qtui::test::ClickAction(menu, qtui::test::ActionByText(menu, QStringLiteral("删除")));
    });
    QTest::mouseClick(tree()->viewport(), Qt::RightButton, {}, centreOf(leaf));
    EXPECT_EQ(shown, QStringList({QStringLiteral("编辑"), QStringLiteral("删除")}));
    EXPECT_THAT(form_.log, ElementsAre("SourceTree.MouseDown 2", "SourceTree.MouseUp 2", "SourceTree.NodeSelected src2",
                                       "PopMenuMgr.Click deleteSource"));
    EXPECT_EQ(form_.popupResult, "deleteSource");
    EXPECT_EQ(tree()->currentItem(), leaf);
}

TEST_F(FormWindowTest, TreeExpandsByDoubleClickAndByTheExpander) {
    QTreeWidgetItem* sub = treeItem("会计平台");
    ASSERT_FALSE(sub->isExpanded());
    qtui::test::DoubleClick(tree()->viewport(), centreOf(sub));
    EXPECT_THAT(form_.log, Contains("SourceTree.Expand KJ_alert"));
    EXPECT_TRUE(form_.SourceTree.item("KJ_alert").expanded());
    EXPECT_TRUE(sub->isExpanded());

    form_.log.clear();
    QTreeWidgetItem* root = treeItem("预警源");
    const QRect r = tree()->visualItemRect(root);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, QPoint(r.left() - tree()->indentation() / 2, r.center().y()));
    EXPECT_THAT(form_.log, ElementsAre("SourceTree.MouseDown 1", "SourceTree.Collapse alert", "SourceTree.MouseUp 1"));
    EXPECT_FALSE(root->isExpanded());
}

TEST_F(FormWindowTest, TreeKeyboardMovesAreNodeClicks) {
    form_.SourceTree.setSelectedItem(&form_.SourceTree.item("alert"));
    form_.log.clear();
    tree()->setFocus();
    QTest::keyClick(tree(), Qt::Key_Down);
    EXPECT_THAT(form_.log, ElementsAre("SourceTree.NodeSelected KJ_alert", "SourceTree.NodeClick KJ_alert",
                                       "Hook.KeyEvent 40 0"));
}

TEST_F(FormWindowTest, TreeFollowsTheModel) {
    form_.SourceTree.item("time").setText("定时任务（新）");
    EXPECT_NE(treeItem("定时任务（新）"), nullptr);
    form_.SourceTree.add("time", forms::Relationship::Child, "t1", "每日汇总", "leaf");
    form_.SourceTree.item("time").setExpanded(true);
    QTreeWidgetItem* added = treeItem("每日汇总");
    ASSERT_NE(added, nullptr);
    form_.SourceTree.setSelectedItem(&form_.SourceTree.item("t1"));
    EXPECT_EQ(tree()->currentItem(), added);
    form_.SourceTree.add("alert", forms::Relationship::First, "first", "最前");
    EXPECT_EQ(tree()->topLevelItem(0)->text(0), QStringLiteral("最前"));
    form_.SourceTree.remove("time");
    EXPECT_EQ(treeItem("每日汇总"), nullptr);
    EXPECT_EQ(tree()->currentItem(), nullptr);
    form_.SourceTree.clear();
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
}

TEST_F(FormWindowTest, LongNodeTextsShowInFullAndTheTreeScrollsSideways) {
    const char* text = "一个名称很长很长的预警源：凭证审核与余额核对";
    form_.SourceTree.add("KJ_alert", forms::Relationship::Child, "long", text, "leaf");
    form_.SourceTree.item("KJ_alert").setExpanded(true);
    form_.SourceTree.setWidth(1200);   // 80 pixels: far narrower than the text
    QCoreApplication::processEvents();
    QTreeWidgetItem* item = treeItem(text);
    ASSERT_NE(item, nullptr);
    const int textWidth = tree()->fontMetrics().horizontalAdvance(QString::fromUtf8(text));
    const int iconAndText = textWidth + tree()->iconSize().width();
    EXPECT_GE(tree()->visualItemRect(item).width(), iconAndText);
    EXPECT_GE(tree()->columnWidth(0), iconAndText);
    EXPECT_EQ(tree()->textElideMode(), Qt::ElideNone);
    EXPECT_GT(tree()->horizontalScrollBar()->maximum(), 0);
}

TEST_F(FormWindowTest, GridClicksMoveTheCurrentRowAndActivateRows) {
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
    EXPECT_THAT(form_.log, ElementsAre("ConfigGrid.RowColChange 2 1"));
    EXPECT_EQ(grid()->currentIndex().row(), 1);

    form_.log.clear();
    qtui::test::DoubleClick(grid()->viewport(), cellCentre(2, 3));
    EXPECT_THAT(form_.log, ElementsAre("ConfigGrid.RowColChange 3 3", "ConfigGrid.RowActivate 3"));

    form_.log.clear();
    QTest::keyClick(grid(), Qt::Key_Up);
    EXPECT_THAT(form_.log, ElementsAre("ConfigGrid.RowColChange 2 3", "Hook.KeyEvent 38 0"));
    form_.log.clear();
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_THAT(form_.log, ElementsAre("ConfigGrid.RowActivate 2", "Hook.KeyEvent 13 0"));

    // The header is row 0.
    form_.log.clear();
    QHeaderView* header = grid()->horizontalHeader();
    const QPoint h(header->sectionViewportPosition(1) + 5, header->height() / 2);
    qtui::test::DoubleClick(header->viewport(), h);
    EXPECT_THAT(form_.log, Contains("ConfigGrid.RowActivate 0"));
}

TEST_F(FormWindowTest, GridShowsTheModel) {
    EXPECT_EQ(grid()->model()->columnCount(), 7);
    EXPECT_EQ(grid()->model()->rowCount(), 3);
    EXPECT_EQ(qtui::test::HeaderText(grid(), 1), QStringLiteral("任务名称"));
    EXPECT_EQ(grid()->columnWidth(5), Px(4000));
    EXPECT_TRUE(grid()->isColumnHidden(6));
    EXPECT_EQ(qtui::test::CellText(grid(), 1, 3), QStringLiteral("停止"));
    EXPECT_EQ(grid()->selectionBehavior(), QAbstractItemView::SelectRows);

    form_.ConfigGrid.setTextMatrix(2, 5, "说明");
    EXPECT_EQ(qtui::test::CellText(grid(), 1, 5), QStringLiteral("说明"));
    form_.ConfigGrid.setColHidden(6, false);
    form_.ConfigGrid.setColWidth(6, 1500);
    EXPECT_FALSE(grid()->isColumnHidden(6));
    EXPECT_EQ(grid()->columnWidth(6), 100);
    form_.ConfigGrid.setRow(3);
    EXPECT_EQ(grid()->currentIndex().row(), 2);
    // Shrinking keeps the current row where it exists, else the last row.
    form_.ConfigGrid.setRows(3);
    EXPECT_EQ(grid()->model()->rowCount(), 2);
    EXPECT_EQ(grid()->currentIndex().row(), 1);
    form_.ConfigGrid.setRows(1);
    EXPECT_EQ(grid()->model()->rowCount(), 0);
    EXPECT_EQ(grid()->currentIndex().row(), -1);
}

TEST_F(FormWindowTest, AGridRefilledInOneBatchShowsTheNewRowsAndLooksOnceItEnds) {
    {
        forms::Batch batch(form_.ConfigGrid);
        form_.ConfigGrid.setRows(2);
        // Until the batch ends the widget keeps the rows it was told of; a
        // row the grid no longer has reads as empty.
        EXPECT_EQ(grid()->model()->rowCount(), 3);
        EXPECT_EQ(qtui::test::CellText(grid(), 2, 1), QString());
        form_.ConfigGrid.setRows(6);
        form_.ConfigGrid.setTextMatrix(5, 1, "新任务");
        form_.ConfigGrid.setCellLook(5, 1, {0x0000ff, 0x00ff00, ""});
    }
    EXPECT_EQ(grid()->model()->rowCount(), 5);
    EXPECT_EQ(qtui::test::CellText(grid(), 4, 1), QStringLiteral("新任务"));
    EXPECT_EQ(qtui::test::CellData(grid(), 4, 1, Qt::ForegroundRole).value<QBrush>().color(), qtui::ToQColor(0x0000ff));
    EXPECT_EQ(qtui::test::CellData(grid(), 4, 1, Qt::BackgroundRole).value<QBrush>().color(), qtui::ToQColor(0x00ff00));
    EXPECT_EQ(grid()->columnWidth(5), Px(4000)) << "the columns keep their widths";
    EXPECT_TRUE(grid()->isColumnHidden(6));

    // Texts rewritten in a batch, the rows kept: the current row stays shown.
    form_.ConfigGrid.setRow(3);
    {
        forms::Batch batch(form_.ConfigGrid);
        form_.ConfigGrid.setTextMatrix(1, 1, "改名的任务");
    }
    EXPECT_EQ(qtui::test::CellText(grid(), 0, 1), QStringLiteral("改名的任务"));
    EXPECT_EQ(grid()->currentIndex().row(), 2);
    EXPECT_TRUE(grid()->selectionModel()->isRowSelected(2, {}));
}

// The grid's own colours reach the painted widget: the selected row in the
// selection colours, the lines between cells in the grid colour.
TEST_F(FormWindowTest, GridPaintsItsLookColours) {
    form_.ConfigGrid.setLook(forms::GridLook::BackColorSel, 0x00C0FF);
    form_.ConfigGrid.setLook(forms::GridLook::GridColor, 0xFF0000);
    form_.ConfigGrid.setRow(2);
    const QImage image = grid()->viewport()->grab().toImage();
    const QRect selected = grid()->visualRect(grid()->model()->index(1, 4));  // an empty cell
    const QRect plain = grid()->visualRect(grid()->model()->index(0, 4));
    EXPECT_EQ(QColor(image.pixel(selected.center())), qtui::ToQColor(0x00C0FF));
    EXPECT_EQ(QColor(image.pixel(plain.center())), qtui::ToQColor(0xFFFFFF));
    EXPECT_EQ(QColor(image.pixel(plain.right() + 1, plain.center().y())), qtui::ToQColor(0xFF0000));
}

TEST_F(FormWindowTest, AColumnSettingKeepsTheCellsAndTheirLooks) {
    form_.ConfigGrid.setCellLook(1, 1, {0x0000ff, forms::Grid::kGridColor, ""});
    const QBrush red = qtui::test::CellData(grid(), 0, 1, Qt::ForegroundRole).value<QBrush>();
    ASSERT_EQ(red.color(), qtui::ToQColor(0x0000ff));

    form_.ConfigGrid.setColWidth(2, 2000);
    form_.ConfigGrid.setColHidden(4, true);
    form_.ConfigGrid.setColCode(1, forms::align::kRightCentre);
    EXPECT_EQ(grid()->columnWidth(2), Px(2000));
    EXPECT_TRUE(grid()->isColumnHidden(4));
    EXPECT_EQ(qtui::test::CellData(grid(), 0, 1, Qt::ForegroundRole).value<QBrush>().color(), red.color())
        << "the cell's own look stays";
    for (int r = 0; r < grid()->model()->rowCount(); ++r)
        EXPECT_EQ(qtui::test::CellData(grid(), r, 1, Qt::TextAlignmentRole).toInt(),
                  static_cast<int>(Qt::AlignRight | Qt::AlignVCenter))
            << r;
    EXPECT_EQ(qtui::test::CellText(grid(), 1, 3), QStringLiteral("停止"));

    // A change of the number of columns shows every cell anew.
    form_.ConfigGrid.setCols(8);
    EXPECT_EQ(grid()->model()->columnCount(), 8);
    EXPECT_EQ(qtui::test::CellText(grid(), 1, 3), QStringLiteral("停止"));
}

TEST_F(FormWindowTest, SplitterDragMovesTheBarAndRelaysOut) {
    QWidget* bar = window_->widgetFor("PicSeperate");
    const int left = form_.PicSeperate.left();
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(2, 20));
    EXPECT_EQ(form_.PicSeperate.backColor(), forms::kSysWindowText);
    QTest::mouseMove(bar, QPoint(22, 20));
    EXPECT_EQ(form_.PicSeperate.left(), left + 330);
    EXPECT_EQ(bar->x(), Px(left + 330));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(2, 20));
    EXPECT_THAT(form_.log, ElementsAre("PicSeperate.MouseDown 1 30 300", "PicSeperate.MouseMove 1 330 300",
                                       "PicSeperate.MouseUp 1 30 300", ::testing::StartsWith("Form_Resize")));
    EXPECT_EQ(form_.PicSeperate.backColor(), forms::kSysButtonFace);
    EXPECT_EQ(tree()->width(), Px(left + 330));
    EXPECT_EQ(grid()->x(), Px(left + 330 + 50));

    // With the right button the handlers neither colour nor move the bar.
    form_.log.clear();
    QTest::mousePress(bar, Qt::RightButton, {}, QPoint(2, 20));
    QTest::mouseMove(bar, QPoint(40, 20));
    QTest::mouseRelease(bar, Qt::RightButton, {}, QPoint(40, 20));
    EXPECT_THAT(form_.log, ElementsAre("PicSeperate.MouseDown 2 30 300", "PicSeperate.MouseUp 2 600 300"));
    EXPECT_EQ(form_.PicSeperate.left(), left + 330);
}

TEST_F(FormWindowTest, ModelChangesUpdateTheWidgets) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<bool()> shown;
    };
    const Case cases[] = {
        {"label caption", [&] { form_.LalCaption.setCaption("新标题"); },
         [&] { return widget<QLabel>("LalCaption")->text() == QStringLiteral("新标题"); }},
        {"status panel", [&] { form_.StatusBar.panel(2).setText("操作员：张三"); },
         [&] {
             const auto labels = window_->widgetFor("StatusBar")->findChildren<QLabel*>();
             return labels.size() == 5 && labels[1]->text() == QStringLiteral("操作员：张三");
         }},
        {"caption bar", [&] { form_.ZRFrmCaptionMgr.setText("任务"); },
         [&] { return window_->windowTitle() == QStringLiteral("任务"); }},
        {"form caption without caption bar text", [&] { form_.ZRFrmCaptionMgr.setText(""); },
         [&] { return window_->windowTitle() == QStringLiteral("预警设置"); }},
        {"geometry", [&] { form_.PicSeperate.move(3000, 1200, 75, 900); },
         [&] { return window_->widgetFor("PicSeperate")->geometry() == QRect(200, 80, 5, 60); }},
        {"visible", [&] { form_.ConfigGrid.setVisible(false); }, [&] { return !grid()->isVisible(); }},
        {"enabled", [&] { form_.SourceTree.setEnabled(false); }, [&] { return !tree()->isEnabled(); }},
        {"container", [&] { form_.LalCaption.setContainer(nullptr); },
         [&] { return window_->widgetFor("LalCaption")->parentWidget() == window_->client(); }},
        {"back colour", [&] { form_.setBackColor(0x00FF00); },
         [&] { return window_->client()->palette().color(QPalette::Window) == QColor(0, 255, 0); }},
        {"form size", [&] { form_.setInnerSize(6000, 4500); },
         [&] { return window_->client()->size() == QSize(400, 300); }},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_TRUE(c.shown()) << c.what;
    }
}

TEST_F(FormWindowTest, ControlsAddedOrRemovedWhileShownGetOrLoseTheirWidgets) {
    auto extra = std::make_unique<forms::Label>(form_, "Extra", "新增标签");
    extra->move(150, 150, 1500, 300);
    window_->flush();
    auto* label = widget<QLabel>("Extra");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("新增标签"));
    EXPECT_EQ(label->geometry(), QRect(10, 10, 100, 20));
    QPointer<QWidget> gone(label);
    extra.reset();
    EXPECT_EQ(window_->widgetFor("Extra"), nullptr);
    qtui::test::DrainDeletes();
    EXPECT_TRUE(gone.isNull());
}

TEST_F(FormWindowTest, HandlersMayChangeWhatTheirOwnClickCameFrom) {
    // The clicked button goes away inside its own click.
    form_.ZRTlbar.ButtonClick = [this](forms::ToolbarButton&, const std::string& key) {
        form_.log.push_back("clicked " + key);
        form_.Tlbar.remove(form_.Tlbar.button(key).index());
        form_.ZRTlbar.refresh();
    };
    QTest::mouseClick(window_->toolButton(form_.ZRTlbar, "exit"), Qt::LeftButton);
    QTest::mouseClick(window_->toolButton(form_.ZRTlbar, "print"), Qt::LeftButton);
    qtui::test::DrainDeletes();
    EXPECT_THAT(form_.log, ElementsAre("clicked exit", "clicked print"));
    EXPECT_EQ(window_->toolButton(form_.ZRTlbar, "exit"), nullptr);
    EXPECT_EQ(qobject_cast<QToolButton*>(window_->toolButton(form_.ZRTlbar, "preview"))->text(), QStringLiteral("预览"));

    // The menu hides itself from its own item's click.
    window_->flush();
    form_.mPrint.Click = [this] { form_.mFile.setVisible(false); };
    QMenuBar* bar = window_->menuBar();
    QAction* file = window_->menuAction(form_.mFile);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
    QMenu* menu = file->menu();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(window_->menuAction(form_.mPrint)).center());
    qtui::test::DrainDeletes();
    window_->flush();
    EXPECT_EQ(window_->menuAction(form_.mFile), nullptr);
    EXPECT_EQ(bar->actions().size(), 2);

    // A grid goes away inside the row change its own click raised.
    auto extra = std::make_unique<forms::Grid>(form_, "ExtraGrid");
    extra->move(150, 150, 3000, 2000);
    extra->setCols(2);
    extra->setRows(3);
    window_->flush();
    QPointer<QTableView> table(widget<QTableView>("ExtraGrid"));
    ASSERT_TRUE(table);
    extra->RowColChange = [&] { extra.reset(); };
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(1, 1)).center());
    qtui::test::DrainDeletes();
    EXPECT_FALSE(extra);
    EXPECT_TRUE(table.isNull());
}

TEST_F(FormWindowTest, UserResizeReachesTheFormsResize) {
    window_->resize(700, 500);
    const QSize client = window_->client()->size();
    EXPECT_EQ(form_.scaleWidth(), forms::PixelsToTwips(client.width()));
    EXPECT_EQ(form_.scaleHeight(), forms::PixelsToTwips(client.height()));
    EXPECT_THAT(form_.log, Contains(qtui::test::Fmt("Form_Resize %.0f %.0f", form_.scaleWidth(), form_.scaleHeight())));
    EXPECT_EQ(window_->widgetFor("ConfigGrid")->geometry(), RectOf(form_.ConfigGrid));
}

TEST_F(FormWindowTest, CloseBoxAsksTheFormWhichMayRefuse) {
    form_.cancelClose = 1;
    window_->close();
    EXPECT_THAT(form_.log, ElementsAre("Form_QueryUnload 0"));
    EXPECT_TRUE(form_.isLoaded());
    EXPECT_TRUE(window_->isVisible());

    form_.cancelClose = 0;
    form_.log.clear();
    window_->close();
    EXPECT_THAT(form_.log, ElementsAre("Form_QueryUnload 0", "Form_Unload"));
    EXPECT_FALSE(form_.isLoaded());
    EXPECT_FALSE(window_->isVisible());
    qtui::test::DrainDeletes();
    EXPECT_EQ(qtui::FormWindow::Find(form_), nullptr);
}

TEST_F(FormWindowTest, TheLastStatusPanelShowsItsWholeText) {
    form_.StatusBar.panel(5).setText("【NQ企业管理软件】");
    // 800 pixels leave the last panel less than its text; 1400 more.
    for (int width : {12000, 21000}) {
        form_.setInnerSize(width, 7500);
        QCoreApplication::processEvents();
        QWidget* bar = window_->widgetFor("StatusBar");
        const auto labels = bar->findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 5) << width;
        QLabel* last = labels.back();
        const int text = last->fontMetrics().horizontalAdvance(last->text());
        EXPECT_GE(last->contentsRect().width() - 2 * last->indent(), text) << width;
        EXPECT_LE(last->geometry().right(), bar->width() + 2) << width << ": inside the bar";
        EXPECT_GE(last->geometry().right(), bar->width() - 3) << width << ": to the end of the bar";
        // The empty panel before it gave room, the texts before it kept theirs.
        for (int i = 0; i < 3; ++i)
            EXPECT_GE(labels[i]->width(), labels[i]->fontMetrics().horizontalAdvance(labels[i]->text())) << i;
    }
}

TEST_F(FormWindowTest, F1OpensTheHelpWindowWithItsPagesLinksAndHistory) {
    const auto folder = std::filesystem::temp_directory_path() / ("nq_help_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto write = [&](const char* name, const std::string& html) {
        QFile f(QString::fromStdString((folder / name).string()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(html.data(), static_cast<qint64>(html.size()));
    };
    write("console.html", "<html><head><title>预警定时任务管理</title></head><body><p>任务列表</p>"
                          "<p><a href=\"keys.html\">热键</a></p></body></html>");
    write("keys.html", "<html><head><title>热键</title></head><body><p>F5 增加</p></body></html>");
    form_.setHelpFile((folder / "console.html").string());

    QTest::keyClick(tree(), Qt::Key_F1);
    ASSERT_EQ(system_.helpRequests().size(), 1u);
    EXPECT_EQ(system_.helpRequests()[0].context, 28200010);
    EXPECT_TRUE(system_.helpRequests()[0].opened);
    EXPECT_THAT(form_.log, ElementsAre("Hook.KeyEvent 112 0"));
    qtui::HelpWindow* help = system_.helpWindow();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_EQ(help->windowTitle(), QStringLiteral("预警定时任务管理"));
    EXPECT_TRUE(help->browser()->toPlainText().contains(QStringLiteral("任务列表")));
    EXPECT_FALSE(help->backAction()->isEnabled());

    // The page's link, as the keyboard follows it.
    help->browser()->setFocus();
    QTest::keyClick(help->browser(), Qt::Key_Tab);
    QTest::keyClick(help->browser(), Qt::Key_Return);
    EXPECT_EQ(help->windowTitle(), QStringLiteral("热键"));
    EXPECT_TRUE(help->backAction()->isEnabled());
    help->backAction()->trigger();
    EXPECT_EQ(help->windowTitle(), QStringLiteral("预警定时任务管理"));
    EXPECT_TRUE(help->forwardAction()->isEnabled());
    help->forwardAction()->trigger();
    EXPECT_EQ(help->windowTitle(), QStringLiteral("热键"));

    const std::string shots = NQ_SCREENSHOT_DIR;
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(help->grab().save(QString::fromStdString(shots + "/help-window.png")));
    std::filesystem::remove_all(folder);
}

TEST_F(FormWindowTest, HelpThatCannotBeFoundIsToldNotSwallowed) {
    std::ostringstream boxes;
    system_.answerBoxesUnattended(&boxes);
    form_.setHelpFile("/nonexistent/HX_Quo_zh-CN.chm");
    QTest::keyClick(tree(), Qt::Key_F1);
    ASSERT_EQ(system_.helpRequests().size(), 1u);
    EXPECT_FALSE(system_.helpRequests()[0].opened);
    EXPECT_EQ(system_.helpWindow(), nullptr);
    EXPECT_THAT(boxes.str(), ::testing::HasSubstr("/nonexistent/HX_Quo_zh-CN.chm"));
}

TEST_F(FormWindowTest, DisabledWindowDropsInputWithoutGreying) {
    form_.setEnabled(false);
    QTest::mouseClick(window_->toolButton(form_.ZRTlbar, "print"), Qt::LeftButton);
    QTest::keyClick(tree(), Qt::Key_F5);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, centreOf(treeItem("定时任务")));
    EXPECT_THAT(form_.log, IsEmpty());
    EXPECT_EQ(tree()->currentItem(), nullptr);
    EXPECT_TRUE(window_->toolButton(form_.ZRTlbar, "print")->isEnabled());
    form_.setEnabled(true);
    QTest::mouseClick(window_->toolButton(form_.ZRTlbar, "print"), Qt::LeftButton);
    EXPECT_THAT(form_.log, ElementsAre("ZRTlbar.ButtonClick print"));
}

// Dark pixels in a rectangle: text drawn there.
int DarkPixels(const QImage& image, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 100) ++n;
        }
    }
    return n;
}

TEST_F(FormWindowTest, ScreenshotShowsTheWindowWithItsChineseTexts) {
    form_.setInnerSize(12000, 7500);
    form_.SourceTree.item("KJ_alert").setExpanded(true);
    const std::string path = std::string(NQ_SCREENSHOT_DIR) + "/forms.png";
    std::filesystem::remove(path);
    ASSERT_TRUE(qtui::SaveScreenshot(form_, path));
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(path)));
    EXPECT_EQ(image.size(), window_->size());
    const QPoint client = window_->client()->mapTo(window_, QPoint(0, 0));
    const QRect label = window_->widgetFor("LalCaption")->geometry().translated(
        window_->widgetFor("PicTitle")->mapTo(window_, QPoint(0, 0)));
    EXPECT_GT(DarkPixels(image, label), 50) << "title text";
    EXPECT_GT(DarkPixels(image, window_->widgetFor("SourceTree")->geometry().translated(client)), 50) << "tree texts";
    EXPECT_GT(DarkPixels(image, window_->widgetFor("StatusBar")->geometry().translated(client)), 50) << "panels";
    EXPECT_GT(DarkPixels(image, QRect(QPoint(0, 0), window_->menuBar()->size())), 20) << "menu bar";
}

TEST(FormWindowLifetime, FormDestroyedWhileShownTakesItsWindowAlong) {
    qtui::QtWindowSystem system;
    forms::ScopedWindowSystem scope(system);
    QPointer<qtui::FormWindow> window;
    {
        DemoForm form;
        form.Show();
        window = qtui::FormWindow::Find(form);
        ASSERT_FALSE(window.isNull());
        EXPECT_TRUE(window->isVisible());
    }
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    qtui::test::DrainDeletes();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(system.shownCount(), 0);
}

TEST(Screenshot, FormWithoutWindowIsRenderedIntoATemporaryOne) {
    DemoForm form;
    form.Load();
    ASSERT_EQ(qtui::FormWindow::Find(form), nullptr);
    const std::string path = std::string(NQ_SCREENSHOT_DIR) + "/unshown/form.png";
    std::filesystem::remove_all(std::string(NQ_SCREENSHOT_DIR) + "/unshown");
    ASSERT_TRUE(qtui::SaveScreenshot(form, path));
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(path)));
    EXPECT_EQ(image.width(), Px(form.scaleWidth()));
    EXPECT_EQ(qtui::FormWindow::Find(form), nullptr);
    EXPECT_FALSE(qtui::SaveScreenshot(form, "/proc/no/such/dir/form.png"));
    form.Unload();
}

}  // namespace
