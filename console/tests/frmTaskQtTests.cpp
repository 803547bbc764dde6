// The console window rendered with Qt widgets (offscreen): clicking a
// subsystem in the real tree widget shows that subsystem's schedules in the
// real grid widget, with the Chinese captions of the demo root.

#include "frmTaskFixture.h"
#include "../../platform/qt/tests/QtTestHelpers.h"

#include <qtui/Appearance.h>
#include <qtui/FormWindow.h>
#include <qtui/QtWindowSystem.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <map>

namespace consoletest {
namespace {

// The binary's one application comes from the Qt layer's test environment.

QTreeWidgetItem* ItemWithText(QTreeWidget& tree, const QString& text) {
    const auto found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

class TaskWindowQt : public TaskWindowTest {
protected:
    TaskWindowQt() : scope_(qt) {}

    qtui::QtWindowSystem qt;

private:
    forms::ScopedWindowSystem scope_;
};

TEST_F(TaskWindowQt, ClickingASubsystemNodeShowsItsSchedules) {
    auto w = Open();
    QApplication::processEvents();
    qtui::FormWindow* window = qtui::FormWindow::Find(*w);
    ASSERT_NE(window, nullptr);
    auto* tree = qobject_cast<QTreeWidget*>(window->widgetFor(w->SourceTree));
    auto* grid = qobject_cast<QTableView*>(window->widgetFor(w->ConfigGrid));
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(grid, nullptr);

    // The roots as the model built them, with the subsystems under "预警任务".
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "预警任务");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "定时任务");
    tree->expandItem(tree->topLevelItem(0));
    QApplication::processEvents();
    ASSERT_TRUE(w->SourceTree.item("alert").expanded());

    QTreeWidgetItem* sales = ItemWithText(*tree, "销售管理");
    ASSERT_NE(sales, nullptr);
    const QPoint at = tree->visualItemRect(sales).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();

    ASSERT_NE(w->SourceTree.selectedItem(), nullptr);
    EXPECT_EQ(w->SourceTree.selectedItem()->key(), "SA_alert");
    // The demo's two sales schedules, in the model and in the widget.
    ASSERT_EQ(w->ConfigGrid.rows(), 3);
    ASSERT_EQ(grid->model()->rowCount(), 2);
    std::map<QString, QString> states;
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(qtui::test::CellText(grid, r, 1), qtui::ToQString(w->ConfigGrid.textMatrix(r + 1, 1)));
        states[qtui::test::CellText(grid, r, 1)] = qtui::test::CellText(grid, r, 3);
    }
    EXPECT_EQ(states, (std::map<QString, QString>{{"销售订单变更即时通知", "启动"}, {"发货延迟每日检查", "停止"}}));
    EXPECT_EQ(qtui::test::HeaderText(grid, 1), "任务名称");
    EXPECT_TRUE(grid->isColumnHidden(6));
    // A subsystem is no source: adding stays off.
    EXPECT_FALSE(w->Tlbar.button("add").enabled());

    // Then a source of it: adding becomes available.
    tree->expandItem(sales);
    QApplication::processEvents();
    QTreeWidgetItem* source = ItemWithText(*tree, "销售订单变更通知");
    ASSERT_NE(source, nullptr);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(source).center());
    QApplication::processEvents();
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_TRUE(w->Tlbar.button("add").enabled());

    // F1 on the real window asks the window system for the console's help.
    forms::SetAppHelpFile("");
    w->SetHelpFile();
    QTest::keyClick(window, Qt::Key_F1);
    QApplication::processEvents();
    ASSERT_EQ(qt.helpRequests().size(), 1u);
    EXPECT_EQ(qt.helpRequests()[0].file, (root.path() / "install").string() + "\\Help\\HX_Quo_zh-CN.chm");
    EXPECT_EQ(qt.helpRequests()[0].context, 28200010);

    const std::filesystem::path shots = NQ_SCREENSHOT_DIR;
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(window->grab().save(QString::fromStdString((shots / "frmTask.png").string())));
}

}  // namespace
}  // namespace consoletest
