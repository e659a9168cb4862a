/*
 * Decides which cells the cursor may stand on, where a cursor step lands, and how a Shift or mouse
 * move marks a block from the anchor, including whole-line highlights on line sheets. The
 * selection state lives in the sheet's cell capsules (marked, lineHighlighted) plus anchor_,
 * active_ and linesClear_. Extend is the main path: it keeps or resets the anchor, re-marks the
 * block, marks the new cell and then recomputes line highlights. Restore, Clear and
 * SelectIndexRange enter or leave that same state. Every capsule change is reported through
 * cellChanged_ or allChanged_ so the grid can repaint it.
 */
#include "ui/SheetSelection.h"

#include <algorithm>
#include <cstdlib>

#include "text/SheetModel.h"

SheetSelection::SheetSelection(SheetModel& sheet, CellChanged cellChanged,
                               std::function<void()> allChanged)
    : sheet_(sheet), cellChanged_(std::move(cellChanged)), allChanged_(std::move(allChanged)) {}

// Bounds come before CellAt, so an off-sheet position such as -1 gives false instead of reaching
// the model.
bool SheetSelection::IsSelectable(int32_t column, int32_t row) const {
    return column >= 0 && row >= 0 && column < sheet_.ColCount() && row < sheet_.RowCount() &&
           sheet_.CellAt(column, row).IsSelectable();
}

// Unlike IsSelectable this checks no bounds, so callers pass a cell inside the sheet.
bool SheetSelection::IsMultiSelectable(int32_t column, int32_t row) const {
    return sheet_.CapsuleAt(column, row).multiSelectable;
}

bool SheetSelection::IsDrawnSelected(int32_t column, int32_t row, QPoint current) const {
    const CellCapsule& capsule = sheet_.CapsuleAt(column, row);
    // The cursor's cell wins outright; marks and line highlights only count on multi-selectable
    // cells.
    if (QPoint(column, row) == current) {
        return true;
    }
    if (capsule.multiSelectable && (capsule.marked || capsule.lineHighlighted)) {
        return true;
    }
    // A followsRow cell takes the state of the selectable cell it follows.
    if ((capsule.cell.options & kFollowsRow) != 0 && !capsule.cell.IsSelectable()) {
        // Walks left over unselectable followsRow cells and stops at the first cell that is
        // selectable or lacks kFollowsRow. Example: column 1 selectable, columns 2 and 3
        // unselectable followsRow; from 3, c goes to 2, then 1 and breaks, so column 3 is drawn as
        // column 1 is. Running off the left edge leaves c at -1 and gives false.
        int32_t c = column - 1;
        while (c >= 0) {
            const ScriptCell& left = sheet_.CellAt(c, row);
            if ((left.options & kFollowsRow) == 0 || left.IsSelectable()) {
                break;
            }
            --c;
        }
        return c >= 0 && c != column && IsSelectable(c, row) && IsDrawnSelected(c, row, current);
    }
    return false;
}

void SheetSelection::Extend(QPoint current, int32_t column, int32_t row, bool extending) {
    if (current.x() < 0) {
        anchor_ = QPoint(column, row);
        return;
    }
    // A move that stays on the cursor's cell only takes part while a selection is already active,
    // which is what lets Restore re-mark in place.
    const bool takesPart = sheet_.MultiSelect() != SheetModel::kMultiSelectNone &&
                           (QPoint(column, row) != current || active_) &&
                           IsMultiSelectable(current.x(), current.y()) &&
                           IsMultiSelectable(column, row);
    // The anchor is kept only for an extending move that takes part and already has an anchor.
    if (!takesPart || !extending || anchor_.x() < 0) {
        anchor_ = QPoint(column, row);
    }
    if (extending && takesPart) {
        // The loop covers the box around anchor, old cursor and new cell, but marks only anchor to
        // new cell, so cells the block shrank away from get unmarked and repainted. Example:
        // anchor (1,1), cursor (4,4), new (2,2): the loop covers 1..4 and marks 1..2, so (3,3) is
        // cleared.
        const int left = std::min({anchor_.x(), current.x(), column});
        const int right = std::max({anchor_.x(), current.x(), column});
        const int top = std::min({anchor_.y(), current.y(), row});
        const int bottom = std::max({anchor_.y(), current.y(), row});
        const int lo = std::min(anchor_.x(), column);
        const int hi = std::max(anchor_.x(), column);
        const int loRow = std::min(anchor_.y(), row);
        const int hiRow = std::max(anchor_.y(), row);
        for (int r = top; r <= bottom; ++r) {
            for (int c = left; c <= right; ++c) {
                CellCapsule& capsule = sheet_.CapsuleAt(c, r);
                if (capsule.cell.IsSelectable()) {
                    capsule.marked = c >= lo && c <= hi && r >= loRow && r <= hiRow;
                    cellChanged_(c, r);
                }
            }
        }
        active_ = true;
    } else if (active_) {
        Clear();
    } else {
        // No selection was active: only the old cursor cell loses its marks.
        CellCapsule& capsule = sheet_.CapsuleAt(current.x(), current.y());
        capsule.marked = false;
        capsule.lineHighlighted = false;
        cellChanged_(current.x(), current.y());
    }
    // The new cursor cell is marked in every branch, even when the selection just ended.
    sheet_.CapsuleAt(column, row).marked = true;
    UpdateLineHighlights();
}

bool SheetSelection::Restore(QPoint anchor, QPoint current) {
    if (anchor.x() < 0 || anchor.y() < 0 || anchor.x() >= sheet_.ColCount() ||
        anchor.y() >= sheet_.RowCount() || anchor == current || current.x() < 0 ||
        !IsMultiSelectable(anchor.x(), anchor.y()) ||
        !IsMultiSelectable(current.x(), current.y())) {
        return false;
    }
    anchor_ = anchor;
    // Setting active_ first is needed: Extend gets current as both old and new cell, and takesPart
    // then holds only while active_ is set.
    active_ = true;
    Extend(current, current.x(), current.y(), true);
    return true;
}

void SheetSelection::UpdateLineHighlights() {
    if (sheet_.MultiSelect() != SheetModel::kMultiSelectLine) {
        return;
    }
    // linesClear_ spares the full sweep and the allChanged_ repaint when the lines are already
    // clear.
    if (!active_) {
        if (linesClear_) {
            return;
        }
        for (int32_t r = 0; r < sheet_.RowCount(); ++r) {
            for (int32_t c = 0; c < sheet_.ColCount(); ++c) {
                sheet_.CapsuleAt(c, r).lineHighlighted = false;
            }
        }
        linesClear_ = true;
        allChanged_();
        return;
    }
    for (int32_t r = 0; r < sheet_.RowCount(); ++r) {
        bool rowMarked = false;
        // A row counts as marked when any of its cells is, fixed columns included; only the
        // non-fixed columns get the highlight, and only changed cells are reported.
        for (int32_t c = 0; c < sheet_.ColCount() && !rowMarked; ++c) {
            rowMarked = sheet_.CapsuleAt(c, r).marked;
        }
        for (int32_t c = sheet_.FixedCols(); c < sheet_.ColCount(); ++c) {
            CellCapsule& capsule = sheet_.CapsuleAt(c, r);
            if (capsule.lineHighlighted != rowMarked) {
                capsule.lineHighlighted = rowMarked;
                cellChanged_(c, r);
            }
        }
    }
    linesClear_ = false;
}

void SheetSelection::Clear() {
    for (int32_t r = 0; r < sheet_.RowCount(); ++r) {
        for (int32_t c = 0; c < sheet_.ColCount(); ++c) {
            CellCapsule& capsule = sheet_.CapsuleAt(c, r);
            if (capsule.marked) {
                capsule.marked = false;
                cellChanged_(c, r);
            }
        }
    }
    // UpdateLineHighlights runs after active_ drops, so on line sheets every highlight is cleared
    // too.
    active_ = false;
    UpdateLineHighlights();
}

std::optional<std::pair<int32_t, int32_t>> SheetSelection::IndexRange(QPoint current) const {
    if (!active_ || anchor_.x() < 0 || current.x() < 0) {
        return std::nullopt;
    }
    // Uses the record indexes of the anchor and cursor cells, in order: indexes 7 and 3 give (3,
    // 7).
    const int32_t a = sheet_.CellAt(anchor_.x(), anchor_.y()).index;
    const int32_t b = sheet_.CellAt(current.x(), current.y()).index;
    return std::make_pair(std::min(a, b), std::max(a, b));
}

void SheetSelection::SelectIndexRange(int32_t logic, int32_t first, int32_t last,
                                      int32_t anchorIndex) {
    for (int32_t r = 0; r < sheet_.RowCount(); ++r) {
        for (int32_t c = 0; c < sheet_.ColCount(); ++c) {
            CellCapsule& capsule = sheet_.CapsuleAt(c, r);
            if (!capsule.cell.IsSelectable()) {
                continue;
            }
            const bool inRange = capsule.cell.cellLogic == logic && capsule.cell.index >= first &&
                                 capsule.cell.index <= last;
            // Cells outside the range are unmarked. If no cell has anchorIndex, anchor_ keeps its
            // old value. A single allChanged_ replaces per-cell reports.
            capsule.marked = inRange;
            if (inRange && capsule.cell.index == anchorIndex) {
                anchor_ = QPoint(c, r);
            }
        }
    }
    active_ = true;
    UpdateLineHighlights();
    allChanged_();
}

QPoint SheetSelection::StepTarget(QPoint from, int dx, int dy, bool wrap, QPoint remembered) const {
    const int32_t cols = sheet_.ColCount();
    const int32_t rows = sheet_.RowCount();
    if (wrap) {
        QPoint p = from;
        // Tries at most cols*rows steps. Leaving a side wraps the column and moves the row by dx.
        // Example with 5 columns: stepping right from x=4 gives x=0 on the next row, wrapping past
        // the last row to the first. Coming back to from means nothing else is selectable, so from
        // is returned.
        for (int32_t n = 0; n < cols * rows; ++n) {
            if (dx != 0) {
                p.rx() += dx;
                if (p.x() < 0 || p.x() >= cols) {
                    p.rx() = (p.x() + cols) % cols;
                    p.ry() = (p.y() + dx + rows) % rows;
                }
            } else {
                p.ry() += dy;
                if (p.y() < 0 || p.y() >= rows) {
                    p.ry() = (p.y() + rows) % rows;
                    p.rx() = (p.x() + dy + cols) % cols;
                }
            }
            if (p == from) {
                break;
            }
            if (IsSelectable(p.x(), p.y())) {
                return p;
            }
        }
        return from;
    }
    // Straight on in the direction.
    if (dx != 0) {
        for (int32_t c = from.x() + dx; c >= 0 && c < cols; c += dx) {
            if (IsSelectable(c, from.y())) {
                return {c, from.y()};
            }
        }
        // The next columns, each searched for the row nearest to the remembered one.
        for (int32_t c = from.x() + dx; c >= 0 && c < cols; c += dx) {
            int32_t best = -1;
            for (int32_t r = 0; r < rows; ++r) {
                if (IsSelectable(c, r) &&
                    (best < 0 || std::abs(r - remembered.y()) < std::abs(best - remembered.y()))) {
                    best = r;
                }
            }
            if (best >= 0) {
                return {c, best};
            }
        }
    } else {
        // Same search with rows and columns swapped.
        for (int32_t r = from.y() + dy; r >= 0 && r < rows; r += dy) {
            if (IsSelectable(from.x(), r)) {
                return {from.x(), r};
            }
        }
        for (int32_t r = from.y() + dy; r >= 0 && r < rows; r += dy) {
            int32_t best = -1;
            for (int32_t c = 0; c < cols; ++c) {
                if (IsSelectable(c, r) &&
                    (best < 0 || std::abs(c - remembered.x()) < std::abs(best - remembered.x()))) {
                    best = c;
                }
            }
            if (best >= 0) {
                return {best, r};
            }
        }
    }
    return from;
}
