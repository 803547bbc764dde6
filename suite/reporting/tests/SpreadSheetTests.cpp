// The spreadsheet wrapper: its cells, the control's insert and delete rules,
// redrawing, and how it shows on the grid and takes the user's input.

#include <reporting/SpreadSheet.h>

#include <forms/Forms.h>

#include <gtest/gtest.h>

#include <vector>

using namespace reporting;

namespace {
struct SheetForm : forms::Form {
    SheetForm() : Form("frmSheet") {}
    forms::Grid Grid1{*this, "Grid1"};
};
}  // namespace

TEST(SpreadSheetTest, InsertingAColumnShiftsCellsAndKeepsTheColumnCount) {
    CSpreadSheet s;
    s.SetMaxCols(3);
    s.SetMaxRows(2);
    for (long c = 1; c <= 3; ++c) s.SetTextMatrix(0, c, "h" + std::to_string(c));
    s.SetCellTag(1, 2, "tag");
    s.InsertCols(1, 1);
    EXPECT_EQ(s.GetMaxCols(), 3);
    EXPECT_EQ(s.GetTextMatrix(0, 1), "");
    EXPECT_EQ(s.GetTextMatrix(0, 2), "h1");
    EXPECT_EQ(s.GetTextMatrix(0, 3), "h2");   // h3 went past the last column
    EXPECT_EQ(s.GetCellTag(1, 3), "tag");
    EXPECT_THROW(s.GetTextMatrix(0, 4), com::Error);
}

TEST(SpreadSheetTest, DeletingARowMovesTheRowsBelowUp) {
    CSpreadSheet s;
    s.SetMaxCols(2);
    s.SetMaxRows(3);
    for (long r = 1; r <= 3; ++r) s.SetTextMatrix(r, 1, "r" + std::to_string(r));
    s.SetBackColor(2, -1, 0);
    s.SetBackColorStyle(2, -1, 1);
    s.DeleteRows(2, 1);
    EXPECT_EQ(s.GetMaxRows(), 3);
    EXPECT_EQ(s.GetTextMatrix(2, 1), "r3");
    EXPECT_EQ(s.GetTextMatrix(3, 1), "");
    EXPECT_EQ(s.GetBackColor(2, 1), forms::Grid::kGridColor);   // the colours went with their row
    EXPECT_THROW(s.DeleteRows(0, 1), com::Error);
}

TEST(SpreadSheetTest, TheGridShowsNothingWhileRedrawIsOffThenAllAtOnce) {
    SheetForm f;
    CSpreadSheet s;
    s.AttachGrid(f.Grid1);
    s.SetMaxCols(3);
    s.SetMaxRows(1);
    s.SetRedraw(false);
    s.SetMaxRows(2);
    s.SetTextMatrix(2, 1, "新");
    s.SetForeColor(2, -1, 0xFFFFFF);
    s.SetBackColor(2, -1, 0);
    s.SetBackColorStyle(2, -1, 1);
    s.SetPictureCell(1, 0, "go-next");
    s.SetColHidden(3, true);
    EXPECT_EQ(f.Grid1.rows(), 2);
    EXPECT_FALSE(f.Grid1.colHidden(3));
    struct Heard : forms::Listener {
        std::vector<forms::Change> changes;
        void changed(forms::Element&, const forms::Change& c) override { changes.push_back(c); }
    } heard;
    f.Grid1.addListener(&heard);
    s.SetRedraw(true);
    // The grid's view hears of the sheet once, as a whole, not cell by cell.
    ASSERT_FALSE(heard.changes.empty());
    for (const forms::Change& c : heard.changes)
        EXPECT_TRUE(c.index == -1 && c.index2 == -1) << static_cast<int>(c.property);
    EXPECT_EQ(f.Grid1.rows(), 3);
    EXPECT_EQ(f.Grid1.textMatrix(2, 1), "新");
    EXPECT_EQ(f.Grid1.cellLook(2, 2).back, 0);
    EXPECT_EQ(f.Grid1.cellLook(2, 2).fore, 0xFFFFFF);
    EXPECT_EQ(f.Grid1.cellLook(1, 0).picture, "go-next");
    EXPECT_EQ(s.GetCellType(1, 0), CSpreadSheet::kCellTypePicture);
    EXPECT_TRUE(f.Grid1.colHidden(3));
}

TEST(SpreadSheetTest, ClicksSetTheActiveRowAndADoubleClickRaisesEvent11) {
    SheetForm f;
    CSpreadSheet s;
    s.AttachGrid(f.Grid1);
    s.SetMaxCols(2);
    s.SetMaxRows(3);
    f.Show();
    std::vector<std::string> events;
    s.MouseDown = [&](short button, short, long, long) {
        events.push_back("down" + std::to_string(button) + "@" + std::to_string(s.GetActiveRow()));
    };
    s.Event11 = [&](long, long row) { events.push_back("event11@" + std::to_string(row)); };
    f.Grid1.userMouseDown(forms::buttons::kRight, 0, 0, 0, 2, 1);
    f.Grid1.userActivateRow(3);
    EXPECT_EQ(events, (std::vector<std::string>{"down2@2", "event11@3"}));
    EXPECT_EQ(s.GetActiveRow(), 3);
    s.SetMaxRows(1);
    EXPECT_EQ(s.GetActiveRow(), 1);
}
