/*
 * Presents a SheetGrid to screen readers as a Qt accessible table. The constructor builds a
 * compact table out of the sheet. It keeps the columns that have a content cell in some row and
 * that IsCutColumn does not reject, and the non-fixed rows that have content in one of those
 * columns. Two maps translate sheet positions into table positions. Cells, column headings and row
 * headings are SheetCellAccessible objects made on first request. They are cached by kind, sheet
 * column and sheet row, registered with QAccessible, and deleted with the table. Their texts and
 * states come from the grid's own LookOfCell, so they match what the painter draws. The grid
 * reports cursor, focus and text changes through the static event functions, which send them to
 * the sink set by SetEventSink or else to Qt.
 */
#include "ui/SheetGridAccessible.h"

#include <QAccessible>
#include <QMetaObject>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>

#include "data/CellColours.h"
#include "data/SheetExport.h"
#include "text/SheetModel.h"
#include "text/SheetPainter.h"
#include "ui/SheetGrid.h"

namespace {

// What a cell with a mark says besides its text.
const char* const kWarningDescription = "Warning mark";
const char* const kErrorDescription = "Error mark";

// Shared by every table: when set, events go here instead of to Qt, and Of builds tables even
// while no screen reader is active.
SheetGridAccessible::EventSink g_sink = nullptr;

void Tell(QAccessibleEvent& event) {
    if (g_sink != nullptr) {
        g_sink(&event);
    } else {
        QAccessible::updateAccessibility(&event);
    }
}

// Qt asks each installed factory for an object's interface; the isWidgetType check guards the
// static_cast, and nullptr lets Qt fall back to its other factories.
QAccessibleInterface* SheetGridFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("SheetGrid") && object != nullptr && object->isWidgetType()) {
        return new SheetGridAccessible(static_cast<SheetGrid*>(object));
    }
    return nullptr;
}

// A script cell's text on one line: a caption's line breaks become spaces.
QString OneLine(const QByteArray& text) {
    // Each byte maps to one character; simplified then collapses whitespace runs and trims, so
    // "Memory\nChannel " becomes "Memory Channel".
    QString line = QString::fromLatin1(text);
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line.simplified();
}

// A cell that shows text of its own: a heading or label shows its caption, a value cell's caption
// is the widest text it shows; cells without one (spacers, pillars between the groups) and
// cells merged into their left neighbour show none.
bool HasContent(const ScriptCell& cell) {
    return (cell.layout & kMergeLeft) == 0 && !cell.Caption().trimmed().isEmpty();
}

// The cell a merged cell continues: its left neighbours up to the first that is not merged.
int32_t MergeOrigin(const SheetModel& sheet, int32_t column, int32_t row) {
    // Column 0 is always an origin; with columns 3 and 4 both merged left, column 4 in that row
    // resolves to 2.
    while (column > 0 && (sheet.CellAt(column, row).layout & kMergeLeft) != 0) {
        --column;
    }
    return column;
}

}  // namespace

void InstallSheetGridAccessibility() {
    // The flag keeps the factory from being installed twice when several grids call this.
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(&SheetGridFactory);
    }
}

// --- The table ----------------------------------------------------------------------------

SheetGridAccessible::SheetGridAccessible(SheetGrid* grid)
    : QAccessibleWidget(grid, QAccessible::Table) {
    SheetModel& sheet = grid->Sheet();
    // -1 marks a sheet column or row that has no place in the table; TablePosition relies on it.
    tableColumnOf_.assign(static_cast<size_t>(sheet.ColCount()), -1);
    tableRowOf_.assign(static_cast<size_t>(sheet.RowCount()), -1);
    for (int32_t column = 0; column < sheet.ColCount(); ++column) {
        if (IsCutColumn(sheet, column)) {
            continue;
        }
        for (int32_t row = 0; row < sheet.RowCount(); ++row) {
            if (HasContent(sheet.CellAt(column, row))) {
                // A sheet column's table index is its position in columns_, so columns_ and
                // tableColumnOf_ stay inverse to each other.
                tableColumnOf_[static_cast<size_t>(column)] = static_cast<int>(columns_.size());
                columns_.push_back(column);
                break;
            }
        }
    }
    // Fixed rows serve only as column headings, and a row counts only through the kept columns, so
    // content that sits solely in a cut column leaves the row out.
    for (int32_t row = sheet.FixedRows(); row < sheet.RowCount(); ++row) {
        for (int32_t column : columns_) {
            if (HasContent(sheet.CellAt(column, row))) {
                tableRowOf_[static_cast<size_t>(row)] = static_cast<int>(rows_.size());
                rows_.push_back(row);
                break;
            }
        }
    }
}

SheetGridAccessible::~SheetGridAccessible() {
    // Cached interfaces are owned by QAccessible's registry under their ids, so they are deleted
    // here by id.
    for (const auto& [key, id] : cache_) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

SheetGrid* SheetGridAccessible::Grid() const {
    return static_cast<SheetGrid*>(widget());
}

void SheetGridAccessible::SetEventSink(EventSink sink) {
    g_sink = sink;
}

SheetGridAccessible* SheetGridAccessible::Of(SheetGrid* grid) {
    // Without a sink or an active screen reader, callers get nullptr cheaply, and no table is
    // created just to send an event.
    if (grid == nullptr || (g_sink == nullptr && !QAccessible::isActive())) {
        return nullptr;
    }
    // queryAccessibleInterface may create the table through the factory; the dynamic_cast yields
    // nullptr if another interface answers for the grid.
    return dynamic_cast<SheetGridAccessible*>(QAccessible::queryAccessibleInterface(grid));
}

QPoint SheetGridAccessible::TablePosition(int32_t sheetColumn, int32_t sheetRow) const {
    // Out-of-range positions, and positions in a left-out column or row, both give (-1, -1);
    // callers test only x.
    if (sheetColumn < 0 || sheetRow < 0 ||
        sheetColumn >= static_cast<int32_t>(tableColumnOf_.size()) ||
        sheetRow >= static_cast<int32_t>(tableRowOf_.size())) {
        return {-1, -1};
    }
    const int column = tableColumnOf_[static_cast<size_t>(sheetColumn)];
    const int row = tableRowOf_[static_cast<size_t>(sheetRow)];
    if (column < 0 || row < 0) {
        return {-1, -1};
    }
    return {column, row};
}

QString SheetGridAccessible::CellText(int32_t sheetColumn, int32_t sheetRow) const {
    SheetGrid* grid = Grid();
    SheetModel& sheet = grid->Sheet();
    // A cell merged into its left neighbour speaks the text of the cell it continues.
    const int32_t origin = MergeOrigin(sheet, sheetColumn, sheetRow);
    SheetCellLook look;
    // The caption is the default text; LookOfCell may replace it with the dispatcher's answer, as
    // on screen.
    look.text = sheet.CellAt(origin, sheetRow).Caption();
    grid->LookOfCell(origin, sheetRow, grid->CellRect(origin, sheetRow), look);
    return OneLine(look.text);
}

void* SheetGridAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface) {
        return static_cast<QAccessibleTableInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::Role SheetGridAccessible::role() const {
    return QAccessible::Table;
}

QString SheetGridAccessible::text(QAccessible::Text type) const {
    QString own = QAccessibleWidget::text(type);
    // An accessible name set on the widget wins; only an empty name falls back to the sheet title.
    if (type == QAccessible::Name && own.isEmpty()) {
        // The sheet's title (" Memory Channel") names the table.
        own = OneLine(Grid()->Sheet().TitleText());
    }
    return own;
}

int SheetGridAccessible::childCount() const {
    // Widget children (such as scroll bars) come first, then every cell in row-major order.
    return QAccessibleWidget::childCount() + CellCount();
}

QAccessibleInterface* SheetGridAccessible::child(int index) const {
    const int widgets = QAccessibleWidget::childCount();
    if (index < widgets) {
        return index < 0 ? nullptr : QAccessibleWidget::child(index);
    }
    index -= widgets;
    // With 2 widget children and 5 columns, child 10 becomes cell index 8, which is row 1, column
    // 3; headings are never children.
    if (index >= CellCount() || columnCount() == 0) {
        return nullptr;
    }
    return cellAt(index / columnCount(), index % columnCount());
}

int SheetGridAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (child == nullptr) {
        return -1;
    }
    // Interfaces with an object are widget children; anything else must be a Cell-role table cell
    // of this very table.
    if (child->object() != nullptr) {
        return QAccessibleWidget::indexOfChild(child);
    }
    const QAccessibleTableCellInterface* cell =
        const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    if (cell == nullptr || child->role() != QAccessible::Cell ||
        const_cast<QAccessibleTableCellInterface*>(cell)->table() != this) {
        return -1;
    }
    // The inverse of child(): 2 widget children + 1 * 5 + 3 gives 10 again.
    return QAccessibleWidget::childCount() + cell->rowIndex() * columnCount() + cell->columnIndex();
}

QAccessibleInterface* SheetGridAccessible::focusChild() const {
    SheetGrid* grid = Grid();
    const QPoint current = grid->Current();
    const QPoint position = TablePosition(current.x(), current.y());
    // The current cell has focus only while the grid holds focus or serves as a dialog popup, and
    // only if it lies in the table.
    if ((grid->hasFocus() || grid->IsDialog()) && position.x() >= 0) {
        return cellAt(position.y(), position.x());
    }
    return QAccessibleWidget::focusChild();
}

QString SheetGridAccessible::columnDescription(int column) const {
    if (column < 0 || column >= columnCount()) {
        return {};
    }
    const QList<QAccessibleInterface*> headings = ColumnHeadings(SheetColumn(column));
    // ColumnHeadings lists the nearest heading first, so this is the lowest fixed row's heading.
    return headings.isEmpty() ? QString() : headings.front()->text(QAccessible::Name);
}

QString SheetGridAccessible::rowDescription(int row) const {
    if (row < 0 || row >= rowCount()) {
        return {};
    }
    QAccessibleInterface* heading = RowHeading(SheetRow(row));
    return heading == nullptr ? QString() : heading->text(QAccessible::Name);
}

// Qt's argument order is row then column; results come from the cache, so repeated calls return
// the same interface.
QAccessibleInterface* SheetGridAccessible::cellAt(int row, int column) const {
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) {
        return nullptr;
    }
    return Cached(Kind::kCell, SheetColumn(column), SheetRow(row), column, row);
}

int SheetGridAccessible::selectedCellCount() const {
    return static_cast<int>(selectedCells().size());
}

// Walks every table cell, so the cost grows with the table's size.
QList<QAccessibleInterface*> SheetGridAccessible::selectedCells() const {
    SheetGrid* grid = Grid();
    QList<QAccessibleInterface*> cells;
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            if (grid->IsDrawnSelected(SheetColumn(column), SheetRow(row))) {
                cells.push_back(cellAt(row, column));
            }
        }
    }
    return cells;
}

int SheetGridAccessible::selectedRowCount() const {
    return static_cast<int>(selectedRows().size());
}

QList<int> SheetGridAccessible::selectedRows() const {
    QList<int> selected;
    for (int row = 0; row < rowCount(); ++row) {
        if (isRowSelected(row)) {
            selected.push_back(row);
        }
    }
    return selected;
}

bool SheetGridAccessible::isRowSelected(int row) const {
    // A whole line counts as selected while it is part of a line selection.
    SheetGrid* grid = Grid();
    // Outside an active multi-selection no row is selected, even though the current cell may be
    // drawn highlighted.
    if (row < 0 || row >= rowCount() || !grid->SelectionActive()) {
        return false;
    }
    const int32_t sheetRow = SheetRow(row);
    for (int32_t column : columns_) {
        if (grid->IsDrawnSelected(column, sheetRow)) {
            return true;
        }
    }
    return false;
}

QList<QAccessibleInterface*> SheetGridAccessible::ColumnHeadings(int32_t sheetColumn) const {
    QList<QAccessibleInterface*> headings;
    SheetModel& sheet = Grid()->Sheet();
    // Fixed rows are walked bottom-up, so the heading closest to the data comes first; empty
    // headings and merged continuations resolve to their origin or are skipped.
    for (int32_t row = sheet.FixedRows() - 1; row >= 0; --row) {
        const int32_t origin = MergeOrigin(sheet, sheetColumn, row);
        if (!HasContent(sheet.CellAt(origin, row)) || CellText(origin, row).isEmpty()) {
            continue;
        }
        // A merged heading stands at the first table column of its span.
        int column = TableColumn(origin);
        // The origin may be outside the table; the search moves right through the merged span to
        // the first table column, and stays -1 if none is found.
        for (int32_t c = origin + 1;
             column < 0 && c < sheet.ColCount() && (sheet.CellAt(c, row).layout & kMergeLeft) != 0;
             ++c) {
            column = TableColumn(c);
        }
        // Cached by origin, so every column under a merged heading shares one interface.
        headings.push_back(Cached(Kind::kColumnHeading, origin, row, column, -1));
    }
    return headings;
}

int32_t SheetGridAccessible::LabelColumn(int32_t sheetRow) const {
    SheetModel& sheet = Grid()->Sheet();
    // The leftmost text cell before any selectable cell labels the row; a row that reaches a
    // selectable cell first has no heading.
    for (int32_t column : columns_) {
        const ScriptCell& cell = sheet.CellAt(column, sheetRow);
        if (cell.IsSelectable()) {
            return -1;
        }
        if (HasContent(cell) && !CellText(column, sheetRow).isEmpty()) {
            return column;
        }
    }
    return -1;
}

QAccessibleInterface* SheetGridAccessible::RowHeading(int32_t sheetRow) const {
    const int32_t column = LabelColumn(sheetRow);
    if (column < 0) {
        return nullptr;
    }
    // sheetRow must be a valid sheet row; callers pass SheetRow(row) or a cell's own sheet row.
    return Cached(Kind::kRowHeading, column, sheetRow, -1,
                  tableRowOf_[static_cast<size_t>(sheetRow)]);
}

QAccessibleInterface* SheetGridAccessible::Cached(Kind kind, int32_t sheetColumn, int32_t sheetRow,
                                                  int column, int row) const {
    // The kind goes to bits 48 and up, the column to bits 24–47 and the row to bits 0–23: kind k,
    // column 3, row 7 gives (k<<48)|(3<<24)|7. Keys stay distinct only for non-negative columns
    // and rows below 2^24.
    const int64_t key = (static_cast<int64_t>(kind) << 48) |
                        (static_cast<int64_t>(sheetColumn) << 24) | static_cast<int64_t>(sheetRow);
    if (const auto found = cache_.find(key); found != cache_.end()) {
        return QAccessible::accessibleInterface(found->second);
    }
    const SheetCellAccessible::Role role = kind == Kind::kCell ? SheetCellAccessible::Role::kCell
                                           : kind == Kind::kColumnHeading
                                               ? SheetCellAccessible::Role::kColumnHeading
                                               : SheetCellAccessible::Role::kRowHeading;
    auto* cell = new SheetCellAccessible(const_cast<SheetGridAccessible*>(this), role, sheetColumn,
                                         sheetRow, column, row);
    // The registry keeps the interface from here on; the id is what the destructor deletes.
    cache_.emplace(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

// --- Events -------------------------------------------------------------------------------

void SheetGridAccessible::CursorMoved(SheetGrid* grid) {
    // Silent unless the grid has focus or is a dialog, is visible, and its current cell lies in
    // the table.
    SheetGridAccessible* table = Of(grid);
    if (table == nullptr || !(grid->hasFocus() || grid->IsDialog()) || !grid->isVisible()) {
        return;
    }
    const QPoint current = grid->Current();
    const QPoint position = table->TablePosition(current.x(), current.y());
    if (position.x() < 0) {
        return;
    }
    // Remembering the announced cell and text lets CurrentCellMayHaveChanged tell a text change
    // from a move.
    table->toldCell_ = current;
    table->toldText_ = table->CellText(current.x(), current.y());
    QAccessibleEvent event(grid, QAccessible::Focus);
    event.setChild(table->indexOfChild(table->cellAt(position.y(), position.x())));
    Tell(event);
}

void SheetGridAccessible::FocusEntered(SheetGrid* grid) {
    if (g_sink != nullptr || QAccessible::isActive()) {
        // Queued, so CursorMoved runs from the event loop after the focus-in handling has
        // returned.
        QMetaObject::invokeMethod(
            grid, [grid] { CursorMoved(grid); }, Qt::QueuedConnection);
    }
}

void SheetGridAccessible::CurrentCellMayHaveChanged(SheetGrid* grid) {
    SheetGridAccessible* table = Of(grid);
    if (table == nullptr) {
        return;
    }
    const QPoint current = grid->Current();
    const QPoint position = table->TablePosition(current.x(), current.y());
    if (position.x() < 0) {
        return;
    }
    const QString text = table->CellText(current.x(), current.y());
    // A move to another cell only records the new state; a change is announced only when the same
    // cell now reads differently.
    const bool changed = table->toldCell_ == current && table->toldText_ != text;
    table->toldCell_ = current;
    table->toldText_ = text;
    if (!changed) {
        return;
    }
    const int child = table->indexOfChild(table->cellAt(position.y(), position.x()));
    // Name change is sent before the value change, both for the same child index.
    QAccessibleEvent named(grid, QAccessible::NameChanged);
    named.setChild(child);
    Tell(named);
    QAccessibleValueChangeEvent valued(grid, text);
    valued.setChild(child);
    Tell(valued);
}

// --- Cells and headings -------------------------------------------------------------------

SheetCellAccessible::SheetCellAccessible(SheetGridAccessible* table, Role role, int32_t sheetColumn,
                                         int32_t sheetRow, int column, int row)
    : grid_(table->Grid()),
      role_(role),
      sheetColumn_(sheetColumn),
      sheetRow_(sheetRow),
      column_(column),
      row_(row) {}

void* SheetCellAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableCellInterface) {
        return static_cast<QAccessibleTableCellInterface*>(this);
    }
    // Only the table-cell interface is offered; the other interface types are not implemented for
    // cells.
    return nullptr;
}

bool SheetCellAccessible::isValid() const {
    // grid_ turns null once the grid is destroyed, and every method then answers empty or invalid.
    return !grid_.isNull();
}

QWindow* SheetCellAccessible::window() const {
    QAccessibleInterface* up = parent();
    return up != nullptr ? up->window() : nullptr;
}

QAccessibleInterface* SheetCellAccessible::parent() const {
    return grid_.isNull() ? nullptr : QAccessible::queryAccessibleInterface(grid_.data());
}

QAccessibleInterface* SheetCellAccessible::table() const {
    return parent();
}

QString SheetCellAccessible::text(QAccessible::Text type) const {
    // The parent is always the grid's table, since the factory creates only SheetGridAccessible
    // for a SheetGrid.
    auto* owner = static_cast<SheetGridAccessible*>(parent());
    if (owner == nullptr) {
        return {};
    }
    switch (type) {
        case QAccessible::Name:
        case QAccessible::Value: {
            QString text = owner->CellText(sheetColumn_, sheetRow_);
            if (role_ == Role::kRowHeading) {
                // The label column's caption in front: "CH 17".
                const QList<QAccessibleInterface*> caption = owner->ColumnHeadings(sheetColumn_);
                if (!caption.isEmpty()) {
                    text = caption.front()->text(QAccessible::Name) + QLatin1Char(' ') + text;
                }
            }
            return text;
        }
        case QAccessible::Description: {
            if (role_ != Role::kCell) {
                return {};
            }
            SheetGrid* grid = grid_.data();
            SheetCellLook look;
            grid->LookOfCell(sheetColumn_, sheetRow_, grid->CellRect(sheetColumn_, sheetRow_),
                             look);
            // An error mark wins over a warning mark when the look has both.
            return look.error     ? QString::fromLatin1(kErrorDescription)
                   : look.warning ? QString::fromLatin1(kWarningDescription)
                                  : QString();
        }
        default:
            return {};
    }
}

QRect SheetCellAccessible::rect() const {
    if (grid_.isNull()) {
        return {};
    }
    SheetGrid* grid = grid_.data();
    QRect rect = grid->CellRect(sheetColumn_, sheetRow_);
    if (role_ == Role::kColumnHeading) {
        // A column heading covers its whole merged span, so later cells merged to the left are
        // united into its rectangle.
        for (int32_t c = sheetColumn_ + 1; c < grid->Sheet().ColCount() &&
                                           (grid->Sheet().CellAt(c, sheetRow_).layout & kMergeLeft);
             ++c) {
            rect = rect.united(grid->CellRect(c, sheetRow_));
        }
    }
    // A cell scrolled out of view has an empty rectangle and reports none; the rest are mapped
    // from viewport to screen coordinates.
    if (rect.isEmpty()) {
        return {};
    }
    return QRect(grid->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

QAccessible::Role SheetCellAccessible::role() const {
    switch (role_) {
        case Role::kColumnHeading:
            return QAccessible::ColumnHeader;
        case Role::kRowHeading:
            return QAccessible::RowHeader;
        default:
            return QAccessible::Cell;
    }
}

QAccessible::State SheetCellAccessible::state() const {
    QAccessible::State state;
    if (grid_.isNull()) {
        state.invalid = true;
        return state;
    }
    SheetGrid* grid = grid_.data();
    if (role_ != Role::kCell) {
        state.readOnly = true;
        return state;
    }
    const bool selectable = grid->IsSelectable(sheetColumn_, sheetRow_);
    SheetCellLook look;
    grid->LookOfCell(sheetColumn_, sheetRow_, grid->CellRect(sheetColumn_, sheetRow_), look);
    // Text drawn in the dimmed colour marks a cell that reads as read-only even when the cursor
    // may stop on it.
    const bool dimmed = look.textColour && *look.textColour == kDimmedTextColour;
    state.readOnly = !selectable || dimmed;
    state.focusable = selectable;
    state.selectable = selectable;
    state.selected = grid->IsDrawnSelected(sheetColumn_, sheetRow_);
    // As in focusChild, the current cell is focused only while the grid has focus or is a dialog.
    state.focused = grid->Current() == QPoint(sheetColumn_, sheetRow_) &&
                    (grid->hasFocus() || grid->IsDialog());
    state.offscreen = grid->CellRect(sheetColumn_, sheetRow_).isEmpty();
    return state;
}

bool SheetCellAccessible::isSelected() const {
    return !grid_.isNull() && grid_->IsDrawnSelected(sheetColumn_, sheetRow_);
}

QList<QAccessibleInterface*> SheetCellAccessible::columnHeaderCells() const {
    auto* owner = static_cast<SheetGridAccessible*>(parent());
    if (owner == nullptr || role_ != Role::kCell) {
        return {};
    }
    return owner->ColumnHeadings(sheetColumn_);
}

QList<QAccessibleInterface*> SheetCellAccessible::rowHeaderCells() const {
    auto* owner = static_cast<SheetGridAccessible*>(parent());
    if (owner == nullptr || role_ != Role::kCell) {
        return {};
    }
    QAccessibleInterface* heading = owner->RowHeading(sheetRow_);
    if (heading == nullptr) {
        return {};
    }
    return {heading};
}

int SheetCellAccessible::columnExtent() const {
    if (grid_.isNull() || role_ != Role::kColumnHeading) {
        return 1;
    }
    // A merged heading spans the table columns up to the last cell merged into it.
    const SheetModel& sheet = grid_->Sheet();
    auto* owner = static_cast<SheetGridAccessible*>(parent());
    int extent = 0;
    // For a heading at 2 with 3 and 4 merged, where column 3 is outside the table, the extent is
    // 2; the extent is never below 1.
    for (int32_t c = sheetColumn_; c < sheet.ColCount(); ++c) {
        if (c > sheetColumn_ && (sheet.CellAt(c, sheetRow_).layout & kMergeLeft) == 0) {
            break;
        }
        if (owner->TableColumn(c) >= 0) {
            ++extent;
        }
    }
    return std::max(1, extent);
}
