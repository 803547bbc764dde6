#include <reporting/SpreadSheet.h>

#include <com/Error.h>

namespace reporting {

CSpreadSheet::~CSpreadSheet() {
    if (grid_) {
        grid_->MouseDown = nullptr;
        grid_->RowActivate = nullptr;
        grid_->RowColChange = nullptr;
    }
}

void CSpreadSheet::OnSubclassed() {
    auto* grid = dynamic_cast<forms::Grid*>(GetControl());
    if (!grid) throw com::Error(forms::kErrObjectNotSet, "控件不是表格");
    AttachGrid(*grid);
}

void CSpreadSheet::AttachGrid(forms::Grid& grid) {
    grid_ = &grid;
    grid.setFullRowSelect(true);
    grid.RowColChange = [this] {
        if (grid_ && redraw_) activeRow_ = grid_->row();
    };
    grid.MouseDown = [this](int button, int shift, float x, float y) {
        mfc::SetCursorPos(&grid_->form(), mfc::POINT{forms::TwipsToPixels(x + static_cast<float>(grid_->windowLeft())),
                                                     forms::TwipsToPixels(y + static_cast<float>(grid_->windowTop()))});
        if (MouseDown) MouseDown(static_cast<short>(button), static_cast<short>(shift), static_cast<long>(x), static_cast<long>(y));
    };
    grid.RowActivate = [this] {
        if (Event11 && grid_) Event11(grid_->col(), grid_->row());
    };
    showAll();
}

void CSpreadSheet::check(long row, long col) const {
    if (row < 0 || row > maxRows_ || col < 0 || col > maxCols_)
        throw com::Error(forms::kErrInvalidArrayIndex, "单元格超出表格范围");
}

CSpreadSheet::Cell& CSpreadSheet::cell(long row, long col) {
    check(row, col);
    return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

const CSpreadSheet::Cell* CSpreadSheet::findCell(long row, long col) const {
    check(row, col);
    return &cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void CSpreadSheet::SetMaxCols(long cols) {
    if (cols < 0) throw com::Error(com::Error::kInvalidPropertyValue, "列数不能为负");
    maxCols_ = cols;
    for (auto& r : cells_) r.resize(static_cast<size_t>(cols + 1));
    hidden_.resize(static_cast<size_t>(cols + 1), false);
    widths_.resize(static_cast<size_t>(cols + 1), kColWidth);
    showAll();
}

void CSpreadSheet::SetMaxRows(long rows) {
    if (rows < 0) throw com::Error(com::Error::kInvalidPropertyValue, "行数不能为负");
    maxRows_ = rows;
    cells_.resize(static_cast<size_t>(rows + 1), std::vector<Cell>(static_cast<size_t>(maxCols_ + 1)));
    if (activeRow_ > rows) activeRow_ = rows;
    showAll();
}

void CSpreadSheet::InsertCols(long col, long count) {
    check(0, col);
    for (auto& r : cells_) {
        r.insert(r.begin() + col, static_cast<size_t>(count), Cell{});
        r.resize(static_cast<size_t>(maxCols_ + 1));
    }
    hidden_.insert(hidden_.begin() + col, static_cast<size_t>(count), false);
    hidden_.resize(static_cast<size_t>(maxCols_ + 1));
    widths_.insert(widths_.begin() + col, static_cast<size_t>(count), kColWidth);
    widths_.resize(static_cast<size_t>(maxCols_ + 1));
    showAll();
}

void CSpreadSheet::DeleteRows(long row, long count) {
    if (row < 1) throw com::Error(forms::kErrInvalidArrayIndex, "行超出表格范围");
    check(row, 0);
    const long n = std::min(count, maxRows_ - row + 1);
    cells_.erase(cells_.begin() + row, cells_.begin() + row + n);
    cells_.resize(static_cast<size_t>(maxRows_ + 1), std::vector<Cell>(static_cast<size_t>(maxCols_ + 1)));
    showAll();
}

std::string CSpreadSheet::GetTextMatrix(long row, long col) const { return findCell(row, col)->text; }
void CSpreadSheet::SetTextMatrix(long row, long col, std::string text) {
    cell(row, col).text = std::move(text);
    showCell(row, col);
}
std::string CSpreadSheet::GetCellTag(long row, long col) const { return findCell(row, col)->tag; }
void CSpreadSheet::SetCellTag(long row, long col, std::string tag) { cell(row, col).tag = std::move(tag); }

void CSpreadSheet::SetColHidden(long col, bool hidden) {
    check(0, col);
    hidden_[static_cast<size_t>(col)] = hidden;
    if (grid_ && redraw_) grid_->setColHidden(col, hidden);
}
bool CSpreadSheet::GetColHidden(long col) const {
    check(0, col);
    return hidden_[static_cast<size_t>(col)];
}
void CSpreadSheet::SetColWidth(long col, int twips) {
    check(0, col);
    widths_[static_cast<size_t>(col)] = twips;
    if (grid_ && redraw_) grid_->setColWidth(col, twips);
}

void CSpreadSheet::forRow(long row, long col, const std::function<void(long, long)>& each) {
    if (col != -1) return each(row, col);
    for (long c = 0; c <= maxCols_; ++c) each(row, c);
}

void CSpreadSheet::SetForeColor(long row, long col, forms::Color color) {
    forRow(row, col, [&](long r, long c) {
        cell(r, c).fore = color;
        showCell(r, c);
    });
}
void CSpreadSheet::SetBackColor(long row, long col, forms::Color color) {
    forRow(row, col, [&](long r, long c) {
        cell(r, c).back = color;
        showCell(r, c);
    });
}
void CSpreadSheet::SetBackColorStyle(long row, long col, int style) {
    forRow(row, col, [&](long r, long c) {
        cell(r, c).backStyle = style;
        showCell(r, c);
    });
}
forms::Color CSpreadSheet::GetForeColor(long row, long col) const { return findCell(row, col)->fore; }
forms::Color CSpreadSheet::GetBackColor(long row, long col) const { return findCell(row, col)->back; }

void CSpreadSheet::SetPictureCell(long row, long col, std::string imageKey) {
    Cell& c = cell(row, col);
    c.type = kCellTypePicture;
    c.picture = std::move(imageKey);
    showCell(row, col);
}
int CSpreadSheet::GetCellType(long row, long col) const { return findCell(row, col)->type; }
std::string CSpreadSheet::GetPicture(long row, long col) const { return findCell(row, col)->picture; }

long CSpreadSheet::GetActiveRow() const { return activeRow_; }
void CSpreadSheet::SetActiveRow(long row) {
    check(row, 0);
    activeRow_ = row;
    if (grid_ && redraw_) grid_->setRow(row);
}

void CSpreadSheet::SetRedraw(bool redraw) {
    if (redraw == redraw_) return;
    redraw_ = redraw;
    if (redraw) showAll();
}

void CSpreadSheet::showCell(long row, long col) {
    if (!grid_ || !redraw_ || row >= grid_->rows() || col >= grid_->cols()) return;
    const Cell& c = cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
    grid_->setTextMatrix(row, col, c.type == kCellTypePicture ? std::string() : c.text);
    forms::Grid::CellLook look;
    look.fore = c.fore;
    look.back = c.backStyle == 1 ? c.back : forms::Grid::kGridColor;
    if (c.type == kCellTypePicture) look.picture = c.picture;
    grid_->setCellLook(row, col, look);
}

void CSpreadSheet::showAll() {
    if (!grid_ || !redraw_) return;
    // The grid's view then shows the sheet once, not cell by cell.
    forms::Batch batch(*grid_);
    grid_->setCols(maxCols_ + 1);
    grid_->setRows(maxRows_ + 1);
    for (long c = 0; c <= maxCols_; ++c) {
        grid_->setColWidth(c, widths_[static_cast<size_t>(c)]);
        grid_->setColHidden(c, hidden_[static_cast<size_t>(c)]);
    }
    for (long r = 0; r <= maxRows_; ++r) {
        for (long c = 0; c <= maxCols_; ++c) showCell(r, c);
    }
    if (activeRow_ <= maxRows_) grid_->setRow(activeRow_);
}

}  // namespace reporting
