// GridGeometry, where a sheet's cells lie in a grid's viewport: the column and row edges, the
// fixed columns and rows that never scroll, and the first scrolled column and row shown.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <vector>

class SheetModel;

/// The cell layout of a grid, without the widget: positions are viewport pixels, the fixed
/// columns (rows) stand at the left (top), and the scrolled ones follow from LeftCol (TopRow).
class GridGeometry {
public:
    /// Takes the sheet's column widths and row heights (a negative size counts as 0).
    explicit GridGeometry(const SheetModel& sheet);

    /// The total width and height of all columns and rows.
    QSize TableSize() const { return QSize(columnLeft_.back(), rowTop_.back()); }
    int32_t TopRow() const { return topRow_; }
    int32_t LeftCol() const { return leftCol_; }
    void SetTopRow(int32_t row) { topRow_ = row; }
    void SetLeftCol(int32_t column) { leftCol_ = column; }
    /// The width of the fixed columns and the height of the fixed rows.
    int FixedWidth() const { return columnLeft_[fixedCols_]; }
    int FixedHeight() const { return rowTop_[fixedRows_]; }

    /// The cell's rectangle; empty when it is scrolled out at the left or the top.
    QRect CellRect(int32_t column, int32_t row) const;
    /// The cell under a position, or (-1, -1).
    QPoint CellAt(const QPoint& position) const;
    /// The last row (column) that a viewport of height (width) shows, at least in part.
    int32_t LastVisibleRow(int height) const;
    int32_t LastVisibleCol(int width) const;
    /// The largest first row (column) worth scrolling to: the first from which the rest fits.
    int32_t MaxTopRow(int height) const;
    int32_t MaxLeftCol(int width) const;
    /// The first scrolled row (column) that shows row (column) whole, moving as little as
    /// possible from the present one.
    int32_t TopRowShowing(int32_t row, int height) const;
    int32_t LeftColShowing(int32_t column, int width) const;

private:
    int32_t colCount_;
    int32_t rowCount_;
    int32_t fixedCols_;
    int32_t fixedRows_;
    std::vector<int32_t> columnLeft_;  // prefix sums of the column widths
    std::vector<int32_t> rowTop_;      // prefix sums of the row heights
    int32_t topRow_;
    int32_t leftCol_;
};
