#pragma once
// The fixture the window tests share: a form shown offscreen through the Qt
// window system, its window exposed before the test and unloaded after.

#include "QtTestHelpers.h"

#include <qtui/FormWindow.h>
#include <qtui/QtWindowSystem.h>

#include <forms/Forms.h>

#include <QStyle>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace qtui::test {

template <class Form>
class ShownFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        form_.Show();
        window_ = qtui::FormWindow::Find(form_);
        ASSERT_NE(window_, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        form_.Unload();
        DrainDeletes();
    }

    qtui::QtWindowSystem system_;
    forms::ScopedWindowSystem scope_{system_};
    Form form_;
    qtui::FormWindow* window_ = nullptr;
};

// The first item anywhere in the tree whose text is text.
inline QTreeWidgetItem* ItemByText(QTreeWidget* tree, const QString& text) {
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

// A real click on the check box of `item`, which is in sight, and the
// events it posts handled.
inline void ClickCheckBox(QTreeWidget* tree, QTreeWidgetItem* item) {
    const QRect r = tree->visualItemRect(item);
    const QPoint box(r.left() + tree->style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2 + 2, r.center().y());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box);
    QCoreApplication::processEvents();
}

}  // namespace qtui::test
