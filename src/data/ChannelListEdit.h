// The channel-line list commands (Copy, Paste, Up, Down, Clear, Delete, Insert): the channel
// clipboard, the confirmation interface, and RunListEdit, which applies one to the image.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <vector>

#include "data/ChannelRecord.h"

class EepromImage;

/// The channel clipboard: decoded records of one kind, copied from consecutive lines. The
/// application keeps one for the whole run; it survives sheet changes and file loads.
class ChannelBuffer {
public:
    /// Empties the buffer, then decodes records first..first+count-1 of image.
    void LoadRecords(const EepromImage& image, int kind, int32_t first, int32_t count);
    /// Encodes the buffered records one after another at first, first+1, ..., at most
    /// min(Count(), count) of them, and only when the buffer holds records of kind. Returns
    /// how many were written.
    int32_t StoreRecords(EepromImage& image, int kind, int32_t first, int32_t count) const;
    /// True when the buffer is not empty and its records are of kind.
    bool HoldsKind(int kind) const { return kind_ != 0 && kind_ == kind && !records_.empty(); }

    int Kind() const { return kind_; }  ///< 0 for an empty buffer
    int32_t First() const { return first_; }
    int32_t Count() const { return static_cast<int32_t>(records_.size()); }
    const std::vector<ChannelRecord>& Records() const { return records_; }

private:
    int kind_ = 0;
    int32_t first_ = 0;
    std::vector<ChannelRecord> records_;
};

/// Asks the person before a list command overwrites or drops channels.
class ListEditConfirmation {
public:
    virtual ~ListEditConfirmation() = default;
    /// Shows the text of the database entry key (a warning with OK and Cancel) with the lines
    /// at stake, first..last, named on a line of their own; true for OK.
    virtual bool Confirm(QByteArrayView key, int32_t first, int32_t last) = 0;
};

/// The lines first..last as the sheets name them: "CH 0-10", "CH 7", "Scan edge 1A-2B",
/// "CALL CH".
QString ListLinesText(int32_t first, int32_t last);

/// One list command over channel lines: the clicked line, the selected range (the clicked line
/// alone without a selection) and the block the line lies in.
struct ListEditRequest {
    int32_t command = 0;  ///< CL_PMenu_Copy .. CL_PMenu_Insert
    int kind = 0;         ///< record kind of the configured model
    int32_t line = 0;
    int32_t rangeFirst = 0;
    int32_t rangeLast = 0;
    int32_t blockFirst = 0;
    int32_t blockLast = 0;
};

/// What a list command did, for the grid, the status bar and the clipboard.
struct ListEditResult {
    bool changed = false;  ///< the working image was written
    bool selects = false;  ///< the selection becomes selectionFirst..selectionLast
    bool clearsSelection = false;
    int32_t selectionFirst = 0;
    int32_t selectionLast = 0;
    int32_t caret = -1;                 ///< the line the caret moves to; -1 stays
    QByteArray status;                  ///< database key of the status text; empty for none
    std::vector<int32_t> repaintLines;  ///< lines to repaint one by one
    bool repaintAll = false;            ///< repaint the whole sheet
    bool copied = false;  ///< lines selectionFirst..selectionLast went into the clipboard
};

/// Runs one of Copy, Paste, Up, Down, Clear, Delete and Insert over the records of working:
/// every index is clamped to the block, confirmations come from confirm (anything but OK
/// leaves everything as it was), cleared records come from defaults. Paste of a line that is
/// not in use onto the call channel, which is always in use, clears the call channel instead
/// of storing the empty line's leftover bytes.
ListEditResult RunListEdit(const ListEditRequest& request, ChannelBuffer& clipboard,
                           EepromImage& working, const EepromImage& defaults,
                           ListEditConfirmation& confirm);
