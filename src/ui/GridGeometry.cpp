/*
 * Computes cell positions from prefix sums of the sheet's column widths and row heights, taken
 * once at construction. Fixed columns and rows sit at their natural offsets. Scrolled ones are
 * shifted so that leftCol_ and topRow_ start right after the fixed area, and those between the
 * fixed part and the first shown one have no rectangle. The queries scan the columns or rows
 * linearly, and the scrolling helpers use the same free space: the viewport size less the fixed
 * width or height.
 */
#include "ui/GridGeometry.h"

#include <algorithm>

#include "text/SheetModel.h"

GridGeometry::GridGeometry(const SheetModel& sheet)
    : colCount_(sheet.ColCount()),
      rowCount_(sheet.RowCount()),
      fixedCols_(sheet.FixedCols()),
      fixedRows_(sheet.FixedRows()),
      topRow_(sheet.FixedRows()),
      leftCol_(sheet.FixedCols()) {
    // columnLeft_ has colCount_ + 1 entries: entry c is column c's left edge in the whole table,
    // and the last is the total width. Widths 40, 60 and 30 give 0, 40, 100, 130.
    columnLeft_.assign(static_cast<size_t>(colCount_) + 1, 0);
    for (int32_t c = 0; c < colCount_; ++c) {
        columnLeft_[c + 1] = columnLeft_[c] + std::max(0, sheet.ColumnWidth(c));
    }
    rowTop_.assign(static_cast<size_t>(rowCount_) + 1, 0);
    for (int32_t r = 0; r < rowCount_; ++r) {
        rowTop_[r + 1] = rowTop_[r] + std::max(0, sheet.RowHeight(r));
    }
}

QRect GridGeometry::CellRect(int32_t column, int32_t row) const {
    if (column < 0 || row < 0 || column >= colCount_ || row >= rowCount_) {
        return {};
    }
    // Columns and rows scrolled out between the fixed part and leftCol_ or topRow_ get an empty
    // rectangle.
    if ((column >= fixedCols_ && column < leftCol_) || (row >= fixedRows_ && row < topRow_)) {
        return {};
    }
    // With one fixed column, leftCol_ 2 and widths 40, 60 and 30, column 2 gets x = 40 + 100 - 100
    // = 40, right after the fixed column.
    const int x = column < fixedCols_
                      ? columnLeft_[column]
                      : columnLeft_[fixedCols_] + columnLeft_[column] - columnLeft_[leftCol_];
    const int y =
        row < fixedRows_ ? rowTop_[row] : rowTop_[fixedRows_] + rowTop_[row] - rowTop_[topRow_];
    return QRect(x, y, columnLeft_[column + 1] - columnLeft_[column],
                 rowTop_[row + 1] - rowTop_[row]);
}

QPoint GridGeometry::CellAt(const QPoint& position) const {
    int32_t column = -1;
    for (int32_t c = 0; c < colCount_ && column < 0; ++c) {
        if (c >= fixedCols_ && c < leftCol_) {
            continue;
        }
        const int x = c < fixedCols_
                          ? columnLeft_[c]
                          : columnLeft_[fixedCols_] + columnLeft_[c] - columnLeft_[leftCol_];
        // The range is half-open, so a shared edge belongs to the right-hand column and a
        // zero-width column never matches.
        if (position.x() >= x && position.x() < x + columnLeft_[c + 1] - columnLeft_[c]) {
            column = c;
        }
    }
    int32_t row = -1;
    for (int32_t r = 0; r < rowCount_ && row < 0; ++r) {
        if (r >= fixedRows_ && r < topRow_) {
            continue;
        }
        const int y =
            r < fixedRows_ ? rowTop_[r] : rowTop_[fixedRows_] + rowTop_[r] - rowTop_[topRow_];
        if (position.y() >= y && position.y() < y + rowTop_[r + 1] - rowTop_[r]) {
            row = r;
        }
    }
    // A point past the last row or column, or in a scrolled-out band, matches nothing.
    if (column < 0 || row < 0) {
        return {-1, -1};
    }
    return {column, row};
}

int32_t GridGeometry::LastVisibleRow(int height) const {
    int32_t row = topRow_;
    // Rows are added from topRow_ until the viewport is filled. With a fixed height of 20, rows of
    // 20 and a height of 70, y goes 40, 60, 80, and the result is topRow_ + 2, the row cut at the
    // bottom.
    int y = rowTop_[fixedRows_];
    while (row < rowCount_ && y < height) {
        y += rowTop_[row + 1] - rowTop_[row];
        ++row;
    }
    return row - 1;
}

int32_t GridGeometry::LastVisibleCol(int width) const {
    int32_t column = leftCol_;
    int x = columnLeft_[fixedCols_];
    while (column < colCount_ && x < width) {
        x += columnLeft_[column + 1] - columnLeft_[column];
        ++column;
    }
    return column - 1;
}

int32_t GridGeometry::MaxTopRow(int height) const {
    const int freeHeight = height - rowTop_[fixedRows_];
    int32_t maxTop = rowCount_ - 1;
    // With ten rows of 20, one fixed row and a height of 100, the free height is 80. Rows 6 to 9
    // fit and rows 5 to 9 do not, so the result is 6. It never goes below fixedRows_.
    while (maxTop > fixedRows_ && rowTop_.back() - rowTop_[maxTop - 1] <= freeHeight) {
        --maxTop;
    }
    return maxTop;
}

int32_t GridGeometry::MaxLeftCol(int width) const {
    const int freeWidth = width - columnLeft_[fixedCols_];
    int32_t maxLeft = colCount_ - 1;
    while (maxLeft > fixedCols_ && columnLeft_.back() - columnLeft_[maxLeft - 1] <= freeWidth) {
        --maxLeft;
    }
    return maxLeft;
}

int32_t GridGeometry::TopRowShowing(int32_t row, int height) const {
    int32_t top = std::min(topRow_, row);
    const int freeHeight = height - rowTop_[fixedRows_];
    // Starting from the smaller of topRow_ and row, a row above the view becomes the top itself.
    // Otherwise the top advances until rows top..row fit, or reaches row when row alone is taller.
    while (top < row && rowTop_[row + 1] - rowTop_[top] > freeHeight) {
        ++top;
    }
    return top;
}

int32_t GridGeometry::LeftColShowing(int32_t column, int width) const {
    int32_t left = std::min(leftCol_, column);
    const int freeWidth = width - columnLeft_[fixedCols_];
    // The same for columns: a column left of the view becomes the first, or left advances until
    // columns left..column fit.
    while (left < column && columnLeft_[column + 1] - columnLeft_[left] > freeWidth) {
        ++left;
    }
    return left;
}
