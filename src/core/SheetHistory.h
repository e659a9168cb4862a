// SheetHistory: where the grid stood in each sheet shown so far (cursor, scroll position,
// selection), so that reopening a sheet returns there.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <iterator>
#include <list>

/// Where the grid of a sheet stood when it was closed: the sheet's call string with the current
/// cell, the first visible column and row and the selection's anchor, so that reopening the
/// sheet returns there with the same lines selected.
struct SheetPosition {
    QByteArray callString;
    int32_t column = 0;
    int32_t row = 0;
    int32_t leftColumn = 0;
    int32_t topRow = 0;
    bool selecting = false;  ///< lines from the anchor to the current cell were selected
    int32_t anchorColumn = -1;
    int32_t anchorRow = -1;
};

/// The grid positions of the sheets shown so far, newest first, one per call string.
class SheetHistory {
public:
    /// Puts position at the head, replacing an older entry of the same sheet.
    void Remember(const SheetPosition& position) {
        entries_.push_front(position);
        for (auto it = std::next(entries_.begin()); it != entries_.end(); ++it) {
            if (it->callString == position.callString) {
                entries_.erase(it);
                break;
            }
        }
    }
    /// The position of the sheet with exactly this call string, or nullptr.
    const SheetPosition* Find(const QByteArray& callString) const {
        for (const SheetPosition& entry : entries_) {
            if (entry.callString == callString) {
                return &entry;
            }
        }
        return nullptr;
    }
    /// Forgets every sheet's selection (the document was replaced), keeping the positions.
    void ForgetSelections() {
        for (SheetPosition& entry : entries_) {
            entry.selecting = false;
        }
    }
    /// The newest position, or nullptr.
    const SheetPosition* Newest() const { return entries_.empty() ? nullptr : &entries_.front(); }
    int Size() const { return static_cast<int>(entries_.size()); }

private:
    std::list<SheetPosition> entries_;
};
