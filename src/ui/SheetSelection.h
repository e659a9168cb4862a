// SheetSelection, which cells of a sheet the cursor may stand on and the block or lines the
// user selects with Shift or the mouse; it knows no widget, the grid repaints what it names.
#pragma once

#include <QPoint>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class SheetModel;

/// The multi-selection of a sheet: the anchor, the marked cells and (on line sheets) the
/// highlighted lines, kept in the sheet's cell capsules. The cursor itself belongs to the
/// grid and is handed in where it matters. Every cell whose selected look may have changed is
/// named to cellChanged; allChanged stands for many cells at once.
class SheetSelection {
public:
    using CellChanged = std::function<void(int32_t column, int32_t row)>;
    SheetSelection(SheetModel& sheet, CellChanged cellChanged, std::function<void()> allChanged);

    /// Whether the cursor may stand on the cell.
    bool IsSelectable(int32_t column, int32_t row) const;
    /// Whether the cell may take part in a multi-selection.
    bool IsMultiSelectable(int32_t column, int32_t row) const;
    /// Whether the cell is drawn selected with the cursor on current: the cursor's cell, a
    /// marked or highlighted cell, or a followsRow cell next to one of those.
    bool IsDrawnSelected(int32_t column, int32_t row, QPoint current) const;

    bool Active() const { return active_; }
    QPoint Anchor() const { return anchor_; }
    void SetAnchor(QPoint anchor) { anchor_ = anchor; }

    /// The cursor moves from current to (column, row): with extending, the block from the
    /// anchor to the new cell is marked (when both ends may take part); otherwise the
    /// selection ends and the new cell becomes the anchor.
    void Extend(QPoint current, int32_t column, int32_t row, bool extending);
    /// Selects from anchor to current as a Shift move from anchor would; false when either
    /// cell cannot take part.
    bool Restore(QPoint anchor, QPoint current);
    /// Unmarks every cell; the selection ends.
    void Clear();
    /// The first and last record index that the selection spans, while it is active.
    std::optional<std::pair<int32_t, int32_t>> IndexRange(QPoint current) const;
    /// Marks the selectable cells of logic whose record index lies in first..last (a range
    /// that moved with a line command) and puts the anchor on the one of anchorIndex.
    void SelectIndexRange(int32_t logic, int32_t first, int32_t last, int32_t anchorIndex);

    /// Where a cursor step of dx whole selectable cells (else dy) from `from` lands: straight
    /// on, else in the next column (row) on the row (column) nearest to remembered; with wrap
    /// the step runs on over the sheet's edge into the next row (column). `from` when the
    /// sheet has no such cell.
    QPoint StepTarget(QPoint from, int dx, int dy, bool wrap, QPoint remembered) const;

private:
    void UpdateLineHighlights();

    SheetModel& sheet_;
    CellChanged cellChanged_;
    std::function<void()> allChanged_;
    QPoint anchor_{-1, -1};
    bool active_ = false;
    bool linesClear_ = true;
};
