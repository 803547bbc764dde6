// The four-state tree rendered offscreen and driven with a real click on a
// check box: the model propagates, the widget shows three states.
#include "ShownFormTest.h"

#include <qtui/Application.h>
#include <qtui/FormWindow.h>
#include <qtui/QtWindowSystem.h>

#include <forms/Forms.h>

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class FourStateForm : public forms::Form {
public:
    forms::StateTree Tree{*this, "Tree"};
    std::vector<std::string> log;

    FourStateForm() : Form("frmFourState") {
        setCaption("四态树");
        setInnerSize(3000, 3600);
        Tree.move(0, 0, 3000, 3600);
        Tree.addNode("角色", "[Group]", 1, "");
        Tree.addNode("财务部", "[Group][R]", 1, "[Group]");
        Tree.addNode("张伟", "[Group][R][u]", 1, "[Group][R]");
        Tree.addNode("李强", "[Group][R][v]", 1, "[Group][R]");
        Tree.NodeCheck = [this](const std::string&, const std::string& key) {
            log.push_back(key + ":" + std::to_string(Tree.state(key)));
        };
    }
};

using StateTreeViewTest = qtui::test::ShownFormTest<FourStateForm>;
using qtui::test::ClickCheckBox;
using qtui::test::ItemByText;

TEST_F(StateTreeViewTest, AClickOnAMembersBoxShowsItsRoleAndRootPartlyChecked) {
    auto* tree = dynamic_cast<QTreeWidget*>(window_->widgetFor("Tree"));
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* member = ItemByText(tree, "张伟");
    ASSERT_NE(member, nullptr);
    ClickCheckBox(tree, member);
    EXPECT_EQ(form_.Tree.state("[Group][R][u]"), forms::StateTree::kChecked);
    EXPECT_EQ(form_.log, (std::vector<std::string>{"[Group][R][u]:8"}));
    EXPECT_EQ(member->checkState(0), Qt::Checked);
    EXPECT_EQ(ItemByText(tree, "财务部")->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(ItemByText(tree, "角色")->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(ItemByText(tree, "李强")->checkState(0), Qt::Unchecked);
    std::filesystem::create_directories(NQ_SCREENSHOT_DIR);
    qtui::SaveScreenshot(form_, std::string(NQ_SCREENSHOT_DIR) + "/state-tree.png");

    // Code's writes are shown and raise nothing.
    form_.Tree.setState("[Group]", forms::StateTree::kChecked);
    EXPECT_EQ(ItemByText(tree, "李强")->checkState(0), Qt::Checked);
    EXPECT_EQ(ItemByText(tree, "角色")->checkState(0), Qt::Checked);
    EXPECT_EQ(form_.log.size(), 1u);
}

}  // namespace
