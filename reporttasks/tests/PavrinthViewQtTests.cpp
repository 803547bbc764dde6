// The view rendered with Qt widgets (offscreen), used as a person uses it:
// clicks in the real tree, grid, toolbar and dialog widgets add, modify and
// delete a task and make a task current. Message boxes are answered
// unattended with their default button; screenshots go under the build tree.

#include "ViewFixture.h"
#include "../../platform/qt/tests/QtTestHelpers.h"

#include <reporting/Dialogs.h>

#include <qtui/Appearance.h>
#include <qtui/Application.h>
#include <qtui/FormWindow.h>
#include <qtui/QtWindowSystem.h>

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <sstream>

using namespace viewtest;
using namespace pavrinth::res;
namespace dlg = reporting::res;

namespace {

class ViewQt : public ViewTest {
protected:
    ViewQt() : scope_(qt) { qt.answerBoxesUnattended(&boxes); }

    static std::filesystem::path Shot(const std::string& name) { return std::filesystem::path(NQ_SCREENSHOT_DIR) / name; }
    qtui::FormWindow& window(CPavrinthView& v) {
        QApplication::processEvents();
        return *qtui::FormWindow::Find(*v.GetForm());
    }
    QTableView& table(CPavrinthView& v) { return *qobject_cast<QTableView*>(window(v).widgetFor("31020")); }
    void clickTool(CPavrinthView& v, mfc::UINT id) {
        QWidget* button = window(v).toolButton(*v.m_wndToolBar.toolbar(), std::to_string(id));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void clickRow(CPavrinthView& v, const std::string& task, bool twice = false) {
        QTableView& t = table(v);
        for (int r = 0; r < t.model()->rowCount(); ++r) {
            if (qtui::test::CellText(&t, r, 2) == qtui::ToQString(task)) {
                const QPoint at = t.visualRect(t.model()->index(r, 3)).center();
                if (twice)
                    QTest::mouseDClick(t.viewport(), Qt::LeftButton, Qt::NoModifier, at);
                else
                    QTest::mouseClick(t.viewport(), Qt::LeftButton, Qt::NoModifier, at);
                QApplication::processEvents();
                return;
            }
        }
        ADD_FAILURE() << "no row " << task;
    }
    // Types into the task dialog's fields, takes its picture, presses OK.
    void fillDialogLater(std::map<mfc::UINT, std::string> fields, const std::string& shot) {
        QTimer::singleShot(50, [this, fields, shot] {
            forms::Form* f = forms::Form::ActiveForm();
            ASSERT_NE(f, nullptr);
            qtui::FormWindow* w = qtui::FormWindow::Find(*f);
            ASSERT_NE(w, nullptr);
            for (const auto& [id, text] : fields) {
                if (auto* combo = qobject_cast<QComboBox*>(w->widgetFor(std::to_string(id)))) {
                    // Chosen with the arrow keys, as from the keyboard.
                    const int target = combo->findText(qtui::ToQString(text));
                    ASSERT_GE(target, 0) << text;
                    combo->setFocus();
                    while (combo->currentIndex() < target) QTest::keyClick(combo, Qt::Key_Down);
                    while (combo->currentIndex() > target) QTest::keyClick(combo, Qt::Key_Up);
                    continue;
                }
                auto* edit = qobject_cast<QLineEdit*>(w->widgetFor(std::to_string(id)));
                ASSERT_NE(edit, nullptr);
                edit->setFocus();
                edit->selectAll();
                // Typed through the input method, as Chinese text is.
                QInputMethodEvent typed;
                typed.setCommitString(qtui::ToQString(text));
                QApplication::sendEvent(edit, &typed);
            }
            QApplication::processEvents();
            dialogShot = qtui::SaveScreenshot(*f, Shot(shot).string());
            QTest::mouseClick(w->widgetFor("1"), Qt::LeftButton);
        });
    }

    qtui::QtWindowSystem qt;
    std::ostringstream boxes;
    bool dialogShot = false;

private:
    forms::ScopedWindowSystem scope_;
};

}  // namespace

TEST_F(ViewQt, APersonAddsModifiesDeletesAndSetsTheCurrentTask) {
    CPavrinthView& v = open();
    v.GetForm()->setInnerSize(forms::PixelsToTwips(1000), forms::PixelsToTwips(600));
    auto* tree = qobject_cast<QTreeWidget*>(window(v).widgetFor("31016"));
    ASSERT_NE(tree, nullptr);
    const auto found = tree->findItems("CW01|企业财务快报", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(found[0]).center());
    QApplication::processEvents();
    EXPECT_EQ(table(v).model()->rowCount(), 2);

    // Double-click a task: it becomes current, white on black.
    clickRow(v, "KB2024", true);
    EXPECT_EQ(CGlobalSetting::GetTaskCode(), "KB2024");
    EXPECT_EQ(frame.records.back().text, "2024年财务快报");
    QTableView& t = table(v);
    const int kb = qtui::test::CellText(&t, 0, 2) == "KB2024" ? 0 : 1;
    EXPECT_EQ(qtui::test::CellData(&t, kb, 3, Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::black));

    // Add a task through the dialog.
    fillDialogLater({{dlg::kTaskCode, "KB2025"}, {dlg::kTaskName, "2025年财务快报"}, {dlg::kDescription, "新一年的快报"},
                     {dlg::kStartPeriod, "2024年2月"}, {dlg::kEndPeriod, "2024年3月"}},
                    "pavrinth-task-dialog.png");
    clickTool(v, ID_ADD_TASK);
    EXPECT_TRUE(dialogShot);
    EXPECT_EQ(scalar("select TaskName || StartReportDate || EndReportDate from BRT_Task where TaskCode = 'KB2025'"),
              "2025年财务快报202402202403");
    EXPECT_EQ(table(v).model()->rowCount(), 3);

    // Modify it.
    clickRow(v, "KB2025");
    fillDialogLater({{dlg::kTaskName, "2025年财务快报(改)"}}, "pavrinth-task-dialog-modify.png");
    clickTool(v, ID_MODIFY_TASK);
    EXPECT_EQ(scalar("select TaskName from BRT_Task where TaskCode = 'KB2025'"), "2025年财务快报(改)");

    // Delete it: the question's default answer is Yes.
    clickRow(v, "KB2025");
    clickTool(v, ID_DELETE);
    EXPECT_EQ(scalar("select count(*) from BRT_Task where TaskCode = 'KB2025'"), "0");
    EXPECT_EQ(table(v).model()->rowCount(), 2);
    EXPECT_NE(boxes.str().find("flags 36"), std::string::npos) << boxes.str();
    EXPECT_TRUE(qtui::SaveScreenshot(*v.GetForm(), Shot("pavrinth-view.png").string()));
}
