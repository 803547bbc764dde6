// The tree's check boxes and the flex grid rendered offscreen and driven
// with real clicks: the models decide, the widgets follow.
#include "ShownFormTest.h"

#include <qtui/FormWindow.h>
#include <qtui/QtWindowSystem.h>

#include <forms/Forms.h>

#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PickForm : public forms::Form {
public:
    forms::TreeView Tree{*this, "Tree"};
    forms::FlexGrid GridUser{*this, "GridUser"};
    std::vector<std::string> log;

    PickForm() : Form("frmPick") {
        setInnerSize(6000, 4000);
        Tree.move(0, 120, 2175, 3500);
        GridUser.move(2400, 120, 3000, 3000);
        Tree.setCheckboxes(true);
        Tree.add("", forms::Relationship::Child, "[Group]", "角色");
        Tree.add("[Group]", forms::Relationship::Child, "[Group][R]", "财务部");
        Tree.add("[Group][R]", forms::Relationship::Child, "[Group][R][u]", "张伟");
        Tree.item("[Group]").setExpanded(true);
        Tree.item("[Group][R]").setExpanded(true);
        Tree.NodeCheck = [this](forms::Node& n) { log.push_back(n.key() + (n.checked() ? ":on" : ":off")); };
        GridUser.setRows(1);
        GridUser.setFixedCols(0);
        GridUser.setTextMatrix(0, 0, "用户编码");
        GridUser.setTextMatrix(0, 1, "用户名称");
        GridUser.addItem("demo\t演示用户");
        GridUser.addItem("liqiang\t李强");
    }
};

using PickerViewTest = qtui::test::ShownFormTest<PickForm>;
using qtui::test::ClickCheckBox;
using qtui::test::ItemByText;

TEST_F(PickerViewTest, ACheckBoxClickTicksTheBranchAndRaisesNodeCheckOnce) {
    auto* tree = dynamic_cast<QTreeWidget*>(window_->widgetFor("Tree"));
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* role = ItemByText(tree, "财务部");
    ASSERT_NE(role, nullptr);
    ClickCheckBox(tree, role);
    EXPECT_TRUE(form_.Tree.item("[Group][R]").checked());
    EXPECT_TRUE(form_.Tree.item("[Group][R][u]").checked());
    EXPECT_FALSE(form_.Tree.item("[Group]").checked());
    EXPECT_EQ(form_.log, (std::vector<std::string>{"[Group][R]:on"}));
    EXPECT_EQ(ItemByText(tree, "张伟")->checkState(0), Qt::Checked) << "the widget shows the branch";
    EXPECT_EQ(ItemByText(tree, "角色")->checkState(0), Qt::Unchecked);
    EXPECT_EQ(form_.Tree.selectedItem(), nullptr) << "a tick selects nothing";

    // Code's checks are shown, and raise nothing.
    form_.Tree.item("[Group]").setChecked(false);
    EXPECT_EQ(ItemByText(tree, "张伟")->checkState(0), Qt::Unchecked);
    EXPECT_EQ(form_.log.size(), 1u);
}

TEST_F(PickerViewTest, FlexGridShowsFixedAndDataRowsAndTheUserPicksADataRow) {
    auto* table = dynamic_cast<QTableWidget*>(window_->widgetFor("GridUser"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(0, 0)->text().toStdString(), "用户编码");
    EXPECT_EQ(table->item(2, 1)->text().toStdString(), "李强");
    EXPECT_EQ(table->currentRow(), 1);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(2, 0)).center());
    EXPECT_EQ(form_.GridUser.row(), 2);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(0, 0)).center());
    EXPECT_EQ(form_.GridUser.row(), 2) << "the header row is not a current row";
    EXPECT_EQ(table->currentRow(), 2);
    form_.GridUser.removeItem(2);
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->currentRow(), 1);
}

}  // namespace
