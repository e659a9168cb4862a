// What a screen reader sees of a sheet grid: the grid as an accessible table of its body lines
// and columns, its cells, and the headings of both; with the events the grid raises for them.
#pragma once

#include <QAccessibleWidget>
#include <QByteArray>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

class SheetGrid;

/// Registers the factory that gives every SheetGrid its accessible table. Safe to call again.
void InstallSheetGridAccessibility();

/// The grid as a table for screen readers. The grid paints its cells itself, so without this a
/// screen reader hears an empty widget. Rows are the sheet's body lines (below its fixed
/// heading lines) that show anything, columns the columns that show anything and are not cut;
/// the heading lines above a column are its column headers and a line's label cell (the
/// channel number) its row header. A cell's name is the text it shows.
///
/// The cells come after the grid's own child widgets (the in-place editor's viewport and the
/// scroll bars) in the child list, so that the editor a screen reader follows while a value is
/// typed still has its place in the tree.
class SheetGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit SheetGridAccessible(SheetGrid* grid);
    ~SheetGridAccessible() override;

    /// Where the grids' events go: by default to Qt's bridge, and only while a screen reader
    /// listens; a sink set here gets every event (nullptr restores the default).
    using EventSink = void (*)(QAccessibleEvent* event);
    static void SetEventSink(EventSink sink);
    /// The grid's accessible table (created on first use), or nullptr when nobody listens.
    static SheetGridAccessible* Of(SheetGrid* grid);
    /// Raises the focus event of the grid's current cell, for a screen reader to speak it; only
    /// while the grid has the keyboard focus (or is a popup's list) and a reader listens.
    static void CursorMoved(SheetGrid* grid);
    /// Raises CursorMoved once the focus change in progress is done: Qt tells the grid's own
    /// focus after its focus-in handler, and the cell must come after it.
    static void FocusEntered(SheetGrid* grid);
    /// Raises the name- and value-changed events of the grid's current cell when the text it
    /// shows is no longer the one last told (a value was typed or chosen).
    static void CurrentCellMayHaveChanged(SheetGrid* grid);

    SheetGrid* Grid() const;
    /// The sheet column and row of an accessible column and row.
    int32_t SheetColumn(int column) const { return columns_[static_cast<size_t>(column)]; }
    int32_t SheetRow(int row) const { return rows_[static_cast<size_t>(row)]; }
    /// The accessible column of a sheet column, or -1 when the table leaves it out.
    int TableColumn(int32_t sheetColumn) const {
        return tableColumnOf_[static_cast<size_t>(sheetColumn)];
    }
    /// The accessible row and column of a sheet cell, or (-1, -1) when the table leaves it out.
    QPoint TablePosition(int32_t sheetColumn, int32_t sheetRow) const;
    /// The text a sheet cell shows, on one line (a caption's line break as a space).
    QString CellText(int32_t sheetColumn, int32_t sheetRow) const;

    // QAccessibleInterface
    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::Role role() const override;
    QString text(QAccessible::Text type) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int columnCount() const override { return static_cast<int>(columns_.size()); }
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    int selectedCellCount() const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    QAccessibleInterface* cellAt(int row, int column) const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    // The selection follows the cursor and the keys; a screen reader does not change it.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    /// The heading cells above a sheet column, the lowest (the column's caption) first; a
    /// heading merged over several columns is one and the same interface for all of them.
    QList<QAccessibleInterface*> ColumnHeadings(int32_t sheetColumn) const;
    /// The label of a sheet row, with the caption of its column in front ("CH 17"); nullptr
    /// when the line has no label.
    QAccessibleInterface* RowHeading(int32_t sheetRow) const;

private:
    enum class Kind : int64_t { kCell, kColumnHeading, kRowHeading };
    QAccessibleInterface* Cached(Kind kind, int32_t sheetColumn, int32_t sheetRow, int column,
                                 int row) const;
    /// The sheet column of a line's label cell, or -1.
    int32_t LabelColumn(int32_t sheetRow) const;
    int CellCount() const { return columnCount() * rowCount(); }

    std::vector<int32_t> columns_;
    std::vector<int32_t> rows_;
    std::vector<int> tableColumnOf_;  // per sheet column: its accessible column, or -1
    std::vector<int> tableRowOf_;     // per sheet row: its accessible row, or -1
    mutable std::unordered_map<int64_t, QAccessible::Id> cache_;
    QPoint toldCell_{-1, -1};  // the cell whose text toldText_ is
    QString toldText_;
};

/// One cell of a sheet grid's table, or one of its heading cells (a column heading with its
/// merged span, a line's label).
class SheetCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    enum class Role { kCell, kColumnHeading, kRowHeading };
    /// column and row: the accessible position (-1 for the other axis of a heading).
    SheetCellAccessible(SheetGridAccessible* table, Role role, int32_t sheetColumn,
                        int32_t sheetRow, int column, int row);

    int32_t SheetColumn() const { return sheetColumn_; }
    int32_t SheetRow() const { return sheetRow_; }

    // QAccessibleInterface
    void* interface_cast(QAccessible::InterfaceType type) override;
    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    // QAccessibleTableCellInterface
    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override;
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

private:
    QPointer<SheetGrid> grid_;
    Role role_;
    int32_t sheetColumn_;
    int32_t sheetRow_;
    int column_;
    int row_;
};
