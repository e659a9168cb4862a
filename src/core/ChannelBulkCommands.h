// ChannelBulkCommands, the sheets' commands over many channel lines at once: Fill Down, Fill
// Series, Sort Lines, Compact, Find and Find Next; and BulkEditDialogs, what they ask a person.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "data/ChannelBulkEdit.h"
#include "data/DispatchContext.h"
#include "text/NameTable.h"

class CommandHost;
class CommandTable;
struct CellRequest;

/// What the bulk commands ask of a person beyond a yes or no: the values of a series, the
/// column and direction of a sort, and the text to find. The window answers with dialogs and
/// its find bar, tests from a script.
class BulkEditDialogs {
public:
    /// A series: a frequency start and step (MHz as typed), or a name pattern with "{n}" and
    /// the counter's first number.
    struct Series {
        bool names = false;  ///< a name series; else a frequency series
        QString start;
        QString step;
        QString pattern;
        int64_t startNumber = 1;
    };
    struct Sort {
        int32_t logic = 0;  ///< the column sorted by
        bool descending = false;
    };

    virtual ~BulkEditDialogs() = default;
    /// Asks for a series like proposal (its kind fixed by the column); nothing when cancelled.
    virtual std::optional<Series> AskSeries(const Series& proposal, const QString& lines) = 0;
    /// Asks for the column (one of columns) and direction; nothing when cancelled.
    virtual std::optional<Sort> AskSort(const std::vector<ChannelColumn>& columns,
                                        const Sort& proposal, const QString& lines) = 0;
    /// Shows the find bar with text, ready for typing.
    virtual void OpenFindBar(const QString& text) = 0;
};

/// The commands over many channel lines. Each works on the selected lines of the memory
/// channels (Sort Lines and Compact on all 200 with a single line), stays inside the block,
/// asks before a fill overwrites channels in use, and is one undo step. Find searches the
/// frequency and name cells of the channels, the scan edges and the call channel.
class ChannelBulkCommands : public ChannelBulkEditor {
public:
    explicit ChannelBulkCommands(CommandHost& host) : host_(host) {}

    /// Adds the state queries of the commands (they run from the sheets' popup).
    void AddTo(CommandTable& commands);
    void SetDialogs(BulkEditDialogs* dialogs) { dialogs_ = dialogs; }

    void RunBulkCommand(int32_t command, CellRequest& request) override;

    /// Finds text forward from the cursor and puts the cursor on the cell found; the status bar
    /// tells when the search began again at the top or found nothing. False when nothing
    /// matched.
    bool FindNext(const QString& text);
    /// The text of the last search.
    const QString& LastFindText() const { return findText_; }

private:
    struct Lines {
        int32_t first = 0;
        int32_t last = 0;
    };
    /// The lines of a command on the memory channels: the selection, else the cursor's line
    /// (or the whole block, wholeBlock).
    static Lines LinesOf(const CellRequest& request, bool wholeBlock);
    void FillDown(CellRequest& request);
    void FillSeries(CellRequest& request);
    void SortLines(CellRequest& request);
    void Compact(CellRequest& request);
    /// Asks before the cells of column logic of channels in use among first..last are
    /// overwritten; true to go on.
    bool ConfirmOverwrite(ChannelCellWriter& writer, int32_t logic, int32_t first, int32_t last);
    /// Shows what a fill did and applies it.
    void FinishFill(ChannelCellWriter& writer, const FillResult& result, const QString& done);
    void Changed(const QString& status);

    CommandHost& host_;
    BulkEditDialogs* dialogs_ = nullptr;
    QString findText_;
    // What the dialogs propose: the answers given last.
    BulkEditDialogs::Series frequencySeries_{false, {}, QStringLiteral("0.0125"), {}, 1};
    BulkEditDialogs::Series nameSeries_{true, {}, {}, QStringLiteral("CH{n}"), 1};
    BulkEditDialogs::Sort sort_{CL_Mch_Freq, false};
};
