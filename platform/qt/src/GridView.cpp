// The suite's grid: a QTableView over a table model that reads the
// forms::Grid itself, so that the widget holds no copy of the cells: filling
// or emptying the grid is one model reset, whatever its size, and only the
// cells in sight are ever read. The horizontal header is row 0 and the table
// rows are the data rows 1..rows-1. The model owns the current cell; the
// widget shows it and reports the user's clicks, moves and row activations.
#include "Views.h"

#include <qtui/Appearance.h>

#include <forms/FlexGrid.h>
#include <forms/Grid.h>

#include <QAbstractTableModel>
#include <QBrush>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QTableWidget>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace qtui {

namespace {

class GridView;

class GridWidget : public QTableView {
public:
    GridWidget(GridView& view, QWidget* parent) : QTableView(parent), view_(view) {}

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Move and release are accepted without the base class, which never saw the press either; so
    // dragging with the button held selects nothing.
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void keyPressEvent(QKeyEvent* event) override;

private:
    GridView& view_;
};

// The suite's alignment codes: 0-2 left, 3-5 centre, 6-8 right; within each
// three top, centre, bottom. 9 (general) reads as left.
Qt::Alignment AlignmentForCode(int code) {
    // Codes outside 0 to 8 get left and vertically centred, which covers 9 as well. Inside the
    // range the horizontal part comes from the group of three and the vertical part from the
    // remainder: 7 is at least 6, so right, and 7 % 3 is 1, so centred vertically.
    if (code < 0 || code > 8) return Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment h = code < 3 ? Qt::AlignLeft : code < 6 ? Qt::AlignHCenter : Qt::AlignRight;
    const int v = code % 3;
    return h | (v == 0 ? Qt::AlignTop : v == 1 ? Qt::AlignVCenter : Qt::AlignBottom);
}

QString ColorName(long value) { return ToQColor(value).name(); }

// The grid's cells as Qt reads them, through the view's control, which is
// null once the grid is gone. Its size is the one the view last showed
// (`reset`): the grid changes before the view hears of it, and Qt must not
// see a size it was not told of. A cell the grid no longer has reads as
// empty until then.
class GridModel : public QAbstractTableModel {
public:
    GridModel(forms::Control* const& control, QObject* parent) : QAbstractTableModel(parent), control_(&control) {}

    // The view goes before its widget.
    void detach() { control_ = nullptr; }
    void reset() {
        beginResetModel();
        const forms::Grid* g = grid();
        rows_ = g ? std::max(0, g->rows() - 1) : 0;
        cols_ = g ? g->cols() : 0;
        endResetModel();
    }
    bool sameShape(const forms::Grid& grid) const {
        return rows_ == std::max(0, grid.rows() - 1) && cols_ == grid.cols();
    }

    void cellChanged(int row, int col) {
        if (row < 1 || row > rows_ || col < 0 || col >= cols_) return;
        const QModelIndex at = index(row - 1, col);
        emit dataChanged(at, at);
    }
    void columnChanged(int col) {
        if (col < 0 || col >= cols_ || rows_ == 0) return;
        emit dataChanged(index(0, col), index(rows_ - 1, col), {Qt::TextAlignmentRole});
    }
    void headerChanged() {
        if (cols_ > 0) emit headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : cols_; }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const forms::Grid* g = grid();
        const int row = index.row() + 1;
        const int col = index.column();
        if (!g || !index.isValid() || row >= g->rows() || col >= g->cols()) return {};
        switch (role) {
        case Qt::DisplayRole: return ToQString(g->textMatrix(row, col));
        case Qt::TextAlignmentRole: {
            const int code = g->colCode(col);
            return static_cast<int>(AlignmentForCode(code ? code : forms::align::kLeftCentre));
        }
        case Qt::ForegroundRole:
        case Qt::BackgroundRole: {
            const forms::Grid::CellLook look = g->cellLook(row, col);
            const forms::Color color = role == Qt::ForegroundRole ? look.fore : look.back;
            return color == forms::Grid::kGridColor ? QVariant() : QVariant(QBrush(ToQColor(color)));
        }
        case Qt::DecorationRole: {
            const std::string picture = g->cellLook(row, col).picture;
            return picture.empty() ? QVariant() : QVariant(IconForKey(picture));
        }
        default: return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        const forms::Grid* g = grid();
        if (orientation != Qt::Horizontal || !g || section < 0 || section >= g->cols() || g->rows() < 1)
            return QAbstractTableModel::headerData(section, orientation, role);
        if (role == Qt::DisplayRole) return ToQString(g->textMatrix(0, section));
        if (role == Qt::TextAlignmentRole) {
            const int code = g->colHeaderCode(section);
            return static_cast<int>(AlignmentForCode(code ? code : forms::align::kCentreCentre));
        }
        return {};
    }

private:
    const forms::Grid* grid() const {
        return control_ && *control_ ? static_cast<const forms::Grid*>(*control_) : nullptr;
    }

    forms::Control* const* control_;
    int rows_ = 0;
    int cols_ = 0;
};

class GridView : public ControlView {
public:
    GridView(FormWindow& window, forms::Control& control) : ControlView(window, control) {
        table_ = new GridWidget(*this, window.client());
        model_ = new GridModel(control_, table_);
        table_->setModel(model_);
        table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table_->setSelectionMode(QAbstractItemView::SingleSelection);
        table_->verticalHeader()->setVisible(false);
        table_->verticalHeader()->setDefaultSectionSize(18);
        table_->horizontalHeader()->setHighlightSections(false);
        // A header click would select the column on Qt's own; only its
        // double click counts (row activation of row 0).
        table_->horizontalHeader()->setSectionsClickable(false);
        table_->horizontalHeader()->setStretchLastSection(false);
        table_->setWordWrap(false);
        // The suite's grid cuts a long cell text at the cell's edge; it
        // never replaces the end by an ellipsis.
        table_->setTextElideMode(Qt::ElideNone);
        setWidget(table_);
        QObject::connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, table_,
                         [this](const QModelIndex& current, const QModelIndex&) {
                             userMovedCurrent(current.row(), current.column());
                         });
        QObject::connect(table_->horizontalHeader(), &QHeaderView::sectionDoubleClicked, table_, [this](int) {
            if (control_) grid().userActivateRow(0);
        });
    }
    ~GridView() override {
        // The widget may outlive the grid it read.
        if (table_) model_->detach();
    }

    void press(QMouseEvent* event) {
        if (!control_) return;
        table_->setFocus(Qt::MouseFocusReason);
        const QModelIndex index = table_->indexAt(event->position().toPoint());
        if (index.isValid() && event->button() == Qt::LeftButton) grid().userSelect(index.row() + 1, index.column());
        if (index.isValid() && control_) {
            const QPointF t = toTwips(event->position());
            grid().userMouseDown(ButtonCode(event->button()), ShiftState(event->modifiers()), static_cast<float>(t.x()),
                                 static_cast<float>(t.y()), index.row() + 1, index.column());
        }
        resyncLater();
    }

    void doubleClick(QMouseEvent* event) {
        if (!control_) return;
        const QModelIndex index = table_->indexAt(event->position().toPoint());
        if (index.isValid() && event->button() == Qt::LeftButton) grid().userActivateRow(index.row() + 1);
        resyncLater();
    }

    // Enter activates the current row; moves go through Qt's navigation.
    bool key(QKeyEvent* event) {
        // True means the key is used up. Without a control nothing may reach Qt's navigation, so
        // keys are swallowed.
        if (!control_) return true;
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // The row comes from the model and already counts the header as row 0, so no 1 is
            // added, unlike in doubleClick.
            grid().userActivateRow(grid().row());
            return true;
        }
        return false;
    }

protected:
    // Neither the pointer nor the cast is checked: the control must be a forms::Grid, and the
    // handlers that Qt calls test control_ before they come here.
    forms::Grid& grid() const { return static_cast<forms::Grid&>(*control_); }

    void refresh() override {
        if (!control_) return;
        showRows();
        showLook();
        showCurrent();
    }

    void update(const forms::Change& change) override {
        switch (change.property) {
            case forms::Property::Items: showRows(); showCurrent(); break;
            case forms::Property::Columns:
                // One column's setting leaves the rows as they are: a grid of
                // thousands of rows sets each column's width and visibility.
                if (change.index2 >= 0 && model_->sameShape(grid())) {
                    showColumn(change.index2);
                } else {
                    showRows();
                    showCurrent();
                }
                break;
            case forms::Property::Cells:
                if (change.index >= 0 && change.index2 >= 0)
                    showCell(change.index, change.index2);
                else if (change.index == 0)
                    model_->headerChanged();
                else {
                    // A reset forgets the current cell: the grid's is shown again.
                    showRows();
                    showCurrent();
                }
                break;
            case forms::Property::Style: showLook(); break;
            case forms::Property::Selection: showCurrent(); break;
            default: break;
        }
    }

private:
    // Widths and visibility of every column; a reset of the model forgets them.
    void showColumns() {
        SyncScope s(syncing_);
        const forms::Grid& g = grid();
        for (int c = 0; c < g.cols(); ++c) {
            table_->setColumnWidth(c, Px(g.colWidth(c)));
            table_->setColumnHidden(c, g.colHidden(c));
        }
    }

    // One column's width, visibility, header and cell alignment.
    void showColumn(int col) {
        SyncScope s(syncing_);
        const forms::Grid& g = grid();
        if (col >= g.cols()) return;
        table_->setColumnWidth(col, Px(g.colWidth(col)));
        table_->setColumnHidden(col, g.colHidden(col));
        model_->headerChanged();
        model_->columnChanged(col);
    }

    // The whole grid anew: the model takes the grid's size, the widget reads
    // what it shows.
    void showRows() {
        SyncScope s(syncing_);
        model_->reset();
        showColumns();
    }

    void showCell(int row, int col) {
        if (row == 0) return model_->headerChanged();
        model_->cellChanged(row, col);
    }

    // The eleven look settings. A setting still 0 (as a new grid has them)
    // keeps the widget's default, except the border and the line switches.
    void showLook() {
        const forms::Grid& g = grid();
        auto look = [&](forms::GridLook s) { return g.look(s); };
        table_->setFrameShape(look(forms::GridLook::BorderStyle) ? QFrame::StyledPanel : QFrame::NoFrame);
        const bool anySet = [&] {
            for (int i = 0; i < static_cast<int>(forms::GridLook::Count_); ++i) {
                if (g.look(static_cast<forms::GridLook>(i)) != 0) return true;
            }
            return false;
        }();
        table_->setShowGrid(!anySet || look(forms::GridLook::GridLines) != 0);
        const bool rows = g.fullRowSelect() || look(forms::GridLook::SelectionMode) == 1;
        table_->setSelectionBehavior(rows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);

        QString sheet;
        auto add = [&](forms::GridLook s, const char* rule) {
            if (look(s) != 0) sheet += QString::fromLatin1(rule).arg(ColorName(look(s)));
        };
        add(forms::GridLook::BackColor, "QTableView { background-color: %1; }");
        add(forms::GridLook::BackColorBkg, "QTableView QWidget#qt_scrollarea_viewport { background-color: %1; }");
        add(forms::GridLook::GridColor, "QTableView { gridline-color: %1; }");
        add(forms::GridLook::BackColorSel, "QTableView { selection-background-color: %1; }");
        if (look(forms::GridLook::BackColorSel) != 0 || look(forms::GridLook::ForeColorSel) != 0)
            sheet += QStringLiteral("QTableView { selection-color: %1; }").arg(ColorName(look(forms::GridLook::ForeColorSel)));
        if (look(forms::GridLook::BackColorFixed) != 0) {
            const QString border = look(forms::GridLook::GridLinesFixed) && look(forms::GridLook::GridColorFixed)
                                       ? ColorName(look(forms::GridLook::GridColorFixed))
                                       : QStringLiteral("#a0a0a0");
            sheet += QStringLiteral("QHeaderView::section { background-color: %1; border: 0px; border-right: 1px solid %2; "
                                    "border-bottom: 1px solid %2; padding: 2px; }")
                         .arg(ColorName(look(forms::GridLook::BackColorFixed)), border);
        }
        table_->setStyleSheet(sheet);
    }

    void showCurrent() {
        SyncScope s(syncing_);
        const forms::Grid& g = grid();
        const int rows = model_->rowCount({});
        const int cols = model_->columnCount({});
        if (g.row() >= 1 && g.row() - 1 < rows) {
            table_->setCurrentIndex(model_->index(g.row() - 1, std::min(g.col(), std::max(0, cols - 1))));
        } else {
            table_->setCurrentIndex({});
            table_->clearSelection();
        }
    }

    void resyncLater() {
        // A grid gone needs no resync, and its view goes on the next turn too.
        if (!control_) return;
        QTimer::singleShot(0, table_, [this] {
            if (control_) showCurrent();
        });
    }

    // Keyboard moves in the table.
    void userMovedCurrent(int row, int col) {
        // Skips changes made by the view itself, and the -1 that Qt reports when there is no
        // current cell.
        if (syncing_ || !control_ || row < 0 || col < 0) return;
        grid().userSelect(row + 1, col);
        resyncLater();
    }

    QPointer<GridWidget> table_;
    GridModel* model_;
    bool syncing_ = false;
};

void GridWidget::mousePressEvent(QMouseEvent* event) { view_.press(event); }
void GridWidget::mouseDoubleClickEvent(QMouseEvent* event) { view_.doubleClick(event); }
void GridWidget::keyPressEvent(QKeyEvent* event) {
    if (!view_.key(event)) QTableView::keyPressEvent(event);
}


// The flex grid: every row in the table, the fixed rows and columns drawn
// as the platform draws headers; the current data row selected whole.
class FlexGridView;

class FlexWidget : public QTableWidget {
public:
    FlexWidget(FlexGridView& view, QWidget* parent) : QTableWidget(parent), view_(view) {}

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void keyPressEvent(QKeyEvent* event) override;

private:
    FlexGridView& view_;
};

class FlexGridView : public ControlView {
public:
    FlexGridView(FormWindow& window, forms::Control& control) : ControlView(window, control) {
        table_ = new FlexWidget(*this, window.client());
        table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table_->setSelectionMode(QAbstractItemView::SingleSelection);
        table_->setSelectionBehavior(QAbstractItemView::SelectRows);
        table_->horizontalHeader()->setVisible(false);
        table_->verticalHeader()->setVisible(false);
        table_->verticalHeader()->setDefaultSectionSize(18);
        table_->horizontalHeader()->setStretchLastSection(false);
        table_->setWordWrap(false);
        table_->setTextElideMode(Qt::ElideNone);
        table_->setFocusPolicy(Qt::StrongFocus);
        setWidget(table_);
    }

    void press(QMouseEvent* event) {
        if (!control_) return;
        table_->setFocus(Qt::MouseFocusReason);
        const QModelIndex index = table_->indexAt(event->position().toPoint());
        if (index.isValid() && event->button() == Qt::LeftButton) grid().userSelect(index.row(), index.column());
        if (control_) showCurrent();
    }

    // Up and down move among the data rows.
    bool key(QKeyEvent* event) {
        if (!control_) return true;
        const forms::FlexGrid& g = grid();
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            grid().userSelect(g.row() + (event->key() == Qt::Key_Up ? -1 : 1), g.col());
            if (control_) showCurrent();
            return true;
        }
        return false;
    }

protected:
    forms::FlexGrid& grid() const { return static_cast<forms::FlexGrid&>(*control_); }

    void refresh() override {
        if (!control_) return;
        showAll();
    }

    void update(const forms::Change& change) override {
        if (change.property == forms::Property::Selection) return showCurrent();
        if (change.property == forms::Property::Cells && change.index >= 0 && change.index2 >= 0)
            return showCell(change.index, change.index2);
        if (change.property == forms::Property::Items || change.property == forms::Property::Cells ||
            change.property == forms::Property::Columns || change.property == forms::Property::Style)
            showAll();
    }

private:
    void showAll() {
        SyncScope s(syncing_);
        const forms::FlexGrid& g = grid();
        table_->setUpdatesEnabled(false);
        table_->setRowCount(0);
        table_->setColumnCount(g.cols());
        table_->setRowCount(g.rows());
        for (int c = 0; c < g.cols(); ++c) table_->setColumnWidth(c, Px(g.colWidth(c)));
        for (int r = 0; r < g.rows(); ++r)
            for (int c = 0; c < g.cols(); ++c) table_->setItem(r, c, makeCell(r, c));
        table_->setUpdatesEnabled(true);
        showCurrent();
    }

    QTableWidgetItem* makeCell(int row, int col) const {
        const forms::FlexGrid& g = grid();
        auto* item = new QTableWidgetItem(ToQString(g.textMatrix(row, col)));
        const bool fixed = row < g.fixedRows() || col < g.fixedCols();
        item->setTextAlignment(AlignmentForCode(g.colAlignment(col) == forms::align::kGeneral ? forms::align::kLeftCentre
                                                                                              : g.colAlignment(col)));
        if (fixed) {
            item->setBackground(QBrush(ToQColor(forms::kSysButtonFace)));
            item->setFlags(Qt::ItemIsEnabled);
        }
        return item;
    }

    void showCell(int row, int col) {
        const forms::FlexGrid& g = grid();
        if (row >= g.rows() || col >= g.cols() || row >= table_->rowCount() || col >= table_->columnCount()) return;
        SyncScope s(syncing_);
        table_->setItem(row, col, makeCell(row, col));
    }

    void showCurrent() {
        SyncScope s(syncing_);
        const forms::FlexGrid& g = grid();
        if (g.dataRows() > 0 && g.row() < table_->rowCount()) {
            // The whole row is current: the widget's current cell stays in
            // the first column, so that a grid wider than its window shows
            // its start.
            table_->setCurrentCell(g.row(), 0);
            table_->selectRow(g.row());
        } else {
            table_->setCurrentCell(-1, -1);
            table_->clearSelection();
        }
    }

    FlexWidget* table_;
    bool syncing_ = false;
};

void FlexWidget::mousePressEvent(QMouseEvent* event) { view_.press(event); }
void FlexWidget::keyPressEvent(QKeyEvent* event) {
    if (!view_.key(event)) QTableWidget::keyPressEvent(event);
}

}  // namespace

std::unique_ptr<ControlView> MakeGridView(FormWindow& window, forms::Control& control) {
    return std::make_unique<GridView>(window, control);
}

}  // namespace qtui

namespace qtui {

std::unique_ptr<ControlView> MakeFlexGridView(FormWindow& window, forms::Control& control) {
    return std::make_unique<FlexGridView>(window, control);
}

}  // namespace qtui
