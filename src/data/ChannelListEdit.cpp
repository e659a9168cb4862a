/*
 * Applies one list command to a run of channel records in the working image and reports what the
 * grid must do. RunListEdit builds a ListEdit, which clamps the selected range to the block once.
 * Run then hands control to one command method. Each method reads records with DecodeRecord,
 * writes them back through EncodeRecord, asks confirm before overwriting or dropping lines in use,
 * and fills result_. The clipboard is a ChannelBuffer that Copy fills (LoadRecords) and Paste
 * writes out (StoreRecords). Cleared lines take their bytes from the defaults image.
 */
#include "data/ChannelListEdit.h"

#include <algorithm>

#include "data/EepromImage.h"
#include "data/ImageMap.h"
#include "text/NameTable.h"

namespace {

// Database keys of the questions and the status texts.
constexpr char kAskOverflowPaste[] = "GI_AppMess_Conv_Overflow_Paste";
constexpr char kAskOverwrite[] = "GI_AppMess_Conv_Overwrite";
constexpr char kAskClear[] = "GI_AppMess_Conv_Clear";
constexpr char kAskDelete[] = "GI_AppMess_Conv_Delete";
constexpr char kAskOverflow[] = "GI_AppMess_Conv_Overflow";
constexpr char kSaidCopy[] = "GI_AppMess_S_Copy";
constexpr char kSaidPaste[] = "GI_AppMess_S_Paste";
constexpr char kSaidClear[] = "GI_AppMess_S_Clear";
constexpr char kSaidDelete[] = "GI_AppMess_S_Delete";
constexpr char kSaidInsert[] = "GI_AppMess_S_Insert";

// Clear, Delete and Insert work on the channel layouts only.
bool IsEditableKind(int kind) {
    return kind == kKindModel0Channel || kind == kKindModel1Channel;
}

class ListEdit {
public:
    // r1_..r2_ is the intersection of the selected range and the block: range 195..210 in block
    // 0..199 gives 195..199. n_ is not clamped, so the methods that use it check InBlock
    // themselves.
    ListEdit(const ListEditRequest& request, ChannelBuffer& clipboard, EepromImage& working,
             const EepromImage& defaults, ListEditConfirmation& confirm)
        : kind_(request.kind),
          n_(request.line),
          lo_(request.blockFirst),
          hi_(request.blockLast),
          r1_(std::max(request.rangeFirst, request.blockFirst)),
          r2_(std::min(request.rangeLast, request.blockLast)),
          clipboard_(clipboard),
          working_(working),
          defaults_(defaults),
          confirm_(confirm) {}

    ListEditResult Run(int32_t command) {
        if (r1_ > r2_) {
            return result_;  // the range lies wholly outside the block
        }
        // An unknown command returns the default result: nothing changed, caret -1, no status.
        switch (command) {
            case CL_PMenu_Copy:
                Copy();
                break;
            case CL_PMenu_Paste:
                Paste();
                break;
            case CL_PMenu_CarryUp:
                Carry(-1);
                break;
            case CL_PMenu_CarryDown:
                Carry(1);
                break;
            case CL_PMenu_Clear:
                Clear();
                break;
            case CL_PMenu_Delete:
                Delete();
                break;
            case CL_PMenu_Insert:
                Insert();
                break;
            default:
                break;
        }
        return result_;
    }

private:
    bool InBlock(int32_t index) const { return index >= lo_ && index <= hi_; }

    // Decodes afresh from working_ on every call, so a record read after a Write sees the bytes
    // just stored.
    ChannelRecord Record(int32_t index) const {
        ChannelRecord record;
        DecodeRecord(working_, record, kind_, index);
        return record;
    }

    // Takes the record by value because EncodeRecord rewrites its argument (grid flags, then a
    // re-decode). Kind and index are forced, so a record read from another index or image lands at
    // index.
    void Write(ChannelRecord record, int32_t index) {
        record.kind = kind_;
        record.index = index;
        EncodeRecord(working_, record);
        result_.changed = true;
    }

    // Stops at the first record in use. An empty range (first > last) gives false.
    bool AnyInUse(int32_t first, int32_t last) const {
        for (int32_t index = first; index <= last; ++index) {
            if (Record(index).inUse != 0) {
                return true;
            }
        }
        return false;
    }

    // The record of the same index in the default image, not in use.
    void ClearRecords(int32_t first, int32_t last) {
        for (int32_t index = first; index <= last; ++index) {
            ChannelRecord record;
            DecodeRecord(defaults_, record, kind_, index);
            // The default record may be marked in use; forcing 0 makes the line empty. At the call
            // index, EncodeRecord's re-decode still reports it in use.
            record.inUse = 0;
            Write(record, index);
        }
    }

    void Select(int32_t first, int32_t last) {
        result_.selects = true;
        result_.selectionFirst = first;
        result_.selectionLast = last;
    }

    void RepaintLines(int32_t first, int32_t last) {
        for (int32_t index = first; index <= last; ++index) {
            result_.repaintLines.push_back(index);
        }
    }

    // Copy needs the clicked line inside the block. What it copies is the clamped range, not the
    // clicked line, and the clipboard's previous content is dropped.
    void Copy() {
        if (!InBlock(n_)) {
            return;
        }
        clipboard_.LoadRecords(working_, kind_, r1_, r2_ - r1_ + 1);
        Select(r1_, r2_);
        result_.copied = true;
        result_.status = kSaidCopy;
    }

    void Paste() {
        if (!InBlock(n_) || !clipboard_.HoldsKind(kind_)) {
            return;
        }
        // Lines from n_ to the block end. Example: n_ = 198 in block 0..199 gives room 2. A 5-line
        // clipboard then asks kAskOverflowPaste and, on OK, pastes only the first 2 (m = 2).
        const int32_t room = hi_ + 1 - n_;
        if (room < clipboard_.Count() && !confirm_.Confirm(kAskOverflowPaste, n_, hi_)) {
            return;
        }
        const int32_t m = std::min(clipboard_.Count(), room);
        // Asked only when one of the m target lines is in use. Cancel at either question leaves
        // working untouched.
        if (AnyInUse(n_, n_ + m - 1) && !confirm_.Confirm(kAskOverwrite, n_, n_ + m - 1)) {
            return;
        }
        if (IsCallIndex(n_) && clipboard_.Records().front().inUse == 0) {
            // The call channel is always in use: an empty line would leave it holding the
            // empty line's leftover bytes, so it is cleared instead.
            ClearRecords(n_, n_);
        } else {
            // StoreRecords renumbers the records to n_, n_+1, ... and bypasses Write, so changed
            // is set here.
            clipboard_.StoreRecords(working_, kind_, n_, m);
            result_.changed = true;
        }
        // A single pasted line is repainted alone; more lines repaint the whole sheet.
        if (m == 1) {
            result_.repaintLines.push_back(n_);
        } else {
            result_.repaintAll = true;
        }
        Select(n_, n_ + m - 1);
        result_.status = kSaidPaste;
    }

    // Moves lines r1..r2 one place up (d = -1) or down (d = 1); the neighbour takes the place
    // freed at the other end.
    void Carry(int32_t d) {
        // Nothing moves when the run already touches the block edge in the chosen direction.
        if ((d < 0 && r1_ <= lo_) || (d > 0 && r2_ >= hi_)) {
            return;
        }
        // The neighbour is saved before the loop overwrites its place.
        const int32_t neighbourIndex = d < 0 ? r1_ - 1 : r2_ + 1;
        const ChannelRecord neighbour = Record(neighbourIndex);
        if (d < 0) {
            // Ascending, so each write lands on a line already read. Example: moving 5..7 up
            // writes 5 to 4, 6 to 5, 7 to 6, then the saved old 4 to 7.
            for (int32_t index = r1_; index <= r2_; ++index) {
                Write(Record(index), index - 1);
            }
            Write(neighbour, r2_);
        } else {
            // Descending for the same reason: writing index+1 only overwrites a line already moved
            // or the saved neighbour.
            for (int32_t index = r2_; index >= r1_; --index) {
                Write(Record(index), index + 1);
            }
            Write(neighbour, r1_);
        }
        RepaintLines(std::min(r1_, neighbourIndex), std::max(r2_, neighbourIndex));
        // The selection follows the moved run, and the caret lands on the index the neighbour came
        // from.
        Select(r1_ + d, r2_ + d);
        result_.caret = neighbourIndex;
    }

    void Clear() {
        // Clear asks every time, even when every line is already empty.
        if (!IsEditableKind(kind_) || !confirm_.Confirm(kAskClear, r1_, r2_)) {
            return;
        }
        ClearRecords(r1_, r2_);
        RepaintLines(r1_, r2_);
        result_.status = kSaidClear;
    }

    void Delete() {
        if (!IsEditableKind(kind_) ||
            (AnyInUse(r1_, r2_) && !confirm_.Confirm(kAskDelete, r1_, r2_))) {
            return;
        }
        // Lines after the run close the gap, and the last k lines of the block are cleared.
        // Example: deleting 3..4 in block 0..9 moves 5..9 to 3..7 and clears 8..9. Ascending order
        // reads each line before it is overwritten.
        const int32_t k = r2_ - r1_ + 1;
        for (int32_t index = r2_ + 1; index <= hi_; ++index) {
            Write(Record(index), index - k);
        }
        ClearRecords(hi_ - k + 1, hi_);
        result_.clearsSelection = true;
        result_.caret = r1_;
        result_.repaintAll = true;
        result_.status = kSaidDelete;
    }

    void Insert() {
        if (!IsEditableKind(kind_)) {
            return;
        }
        const int32_t k = r2_ - r1_ + 1;
        // Insert pushes the last k lines of the block out, so it asks only if one of them is in
        // use.
        if (AnyInUse(hi_ - k + 1, hi_) && !confirm_.Confirm(kAskOverflow, hi_ - k + 1, hi_)) {
            return;
        }
        // Descending, so each line is read before it is overwritten. Example: inserting at 3..4 in
        // block 0..9 moves 7,6,5,4,3 to 9,8,7,6,5, then clears 3..4.
        for (int32_t index = hi_ - k; index >= r1_; --index) {
            Write(Record(index), index + k);
        }
        ClearRecords(r1_, r2_);
        result_.repaintAll = true;
        Select(r1_, r2_);
        result_.status = kSaidInsert;
    }

    // n_ is the clicked line, lo_..hi_ the block and r1_..r2_ the clamped range; all are fixed for
    // one command.
    const int kind_;
    const int32_t n_;
    const int32_t lo_;
    const int32_t hi_;
    const int32_t r1_;
    const int32_t r2_;
    ChannelBuffer& clipboard_;
    EepromImage& working_;
    const EepromImage& defaults_;
    ListEditConfirmation& confirm_;
    // Filled by the command methods and returned by Run. It stays at its defaults when a command
    // returns early.
    ListEditResult result_;
};

}  // namespace

// kind_ and first_ record where the copy came from. A count of 0 leaves an empty buffer, which
// HoldsKind rejects.
void ChannelBuffer::LoadRecords(const EepromImage& image, int kind, int32_t first, int32_t count) {
    kind_ = kind;
    first_ = first;
    records_.clear();
    for (int32_t i = 0; i < count; ++i) {
        ChannelRecord record;
        DecodeRecord(image, record, kind, first + i);
        records_.push_back(record);
    }
}

// Each record is copied before its index changes, so the buffer keeps its own contents and can be
// pasted again.
int32_t ChannelBuffer::StoreRecords(EepromImage& image, int kind, int32_t first,
                                    int32_t count) const {
    if (!HoldsKind(kind)) {
        return 0;
    }
    const int32_t stored = std::min(Count(), count);
    for (int32_t i = 0; i < stored; ++i) {
        ChannelRecord record = records_[static_cast<std::size_t>(i)];
        record.index = first + i;
        EncodeRecord(image, record);
    }
    return stored;
}

// Only first decides the heading. A range starting at the call channel is named CALL CH alone, and
// one starting at a scan edge gets the scan-edge heading.
QString ListLinesText(int32_t first, int32_t last) {
    if (IsCallIndex(first)) {
        return QStringLiteral("CALL CH");
    }
    // Scan edges are named by their pair and end: 1A, 1B, 2A, ...
    const auto label = [](int32_t index) {
        if (!IsScanEdgeIndex(index)) {
            return QString::number(index);
        }
        // Example: edge 3 gives 3 / 2 + 1 = 2 and, being odd, B, so the label is 2B.
        const int32_t edge = index - kFirstScanEdge;
        return QString::number(edge / 2 + 1) + QLatin1Char(edge % 2 == 0 ? 'A' : 'B');
    };
    const QString head =
        IsScanEdgeIndex(first) ? QStringLiteral("Scan edge ") : QStringLiteral("CH ");
    return first == last ? head + label(first) : head + label(first) + '-' + label(last);
}

// The ListEdit lives for this one call only; lasting state is held only in clipboard and working.
ListEditResult RunListEdit(const ListEditRequest& request, ChannelBuffer& clipboard,
                           EepromImage& working, const EepromImage& defaults,
                           ListEditConfirmation& confirm) {
    return ListEdit(request, clipboard, working, defaults, confirm).Run(request.command);
}
