// Editing many channel lines at once: Fill Down, the frequency and name series, sorting,
// compacting and finding, over the records of one block of the working image.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "data/CellTextEntry.h"

class DispatchContext;
class EepromImage;
class SheetModel;

/// The bounds a frequency cell of the model takes, in Hz (a typed value outside is clamped).
struct FrequencyLimits {
    int64_t lowest = 0;
    int64_t highest = 0;
};
FrequencyLimits FrequencyLimitsOf(int model);

/// A frequency typed in MHz, with a decimal point or comma and at most six decimals, in Hz;
/// nothing for any other text. A leading minus is kept (a falling series' step).
std::optional<int64_t> ParseMegahertz(const QString& text);
/// Hz as a typed entry: MHz with the six decimals a cell reads.
QByteArray MegahertzEntry(int64_t hz);

/// A name series' pattern: "{n}" stands for the counter.
QByteArray SeriesName(const QString& pattern, int64_t number);

/// What a fill or series did.
struct FillResult {
    int32_t changedLines = 0;  ///< lines whose record changed
    int32_t stoppedAt = -1;    ///< the line a series stopped at, -1 when it ran through
    int32_t refusedLine = -1;  ///< the first line that did not take its value, -1 for none
    QString problem;           ///< why it stopped or was refused; empty when all went in
};

/// Enters texts into the channel cells of a private copy of the context's working image, each
/// as a person typing it into the cell would (checks, clamping, grid snapping), and copies the
/// result back in Apply(). An empty channel takes a frequency before anything else, as typing
/// into it starts with its frequency.
class ChannelCellWriter {
public:
    explicit ChannelCellWriter(DispatchContext& context);

    /// What the cell of column logic shows on line index.
    QByteArray Shown(int32_t logic, int32_t index);
    /// True when line index holds a channel.
    bool InUse(int32_t index);
    /// Enters text into column logic of line index; an empty line first takes frequency (its
    /// channel is made from it). Empty when the cell took the text, else why not; a refused
    /// text leaves the line as it was.
    QString Enter(int32_t logic, int32_t index, const QByteArray& text,
                  const QByteArray& frequency);
    /// True when the copy differs from the context's working image.
    bool Changed();
    /// Copies the copy into the context's working image; false when nothing changed.
    bool Apply();

private:
    QString EnterText(int32_t logic, int32_t index, const QByteArray& text,
                      const QByteArray& frequency);

    DispatchContext& context_;
    CellTextEntry entry_;
};

/// Fill Down: the text of column logic on line first goes into that column of lines
/// first+1..last, as typed; an empty line takes line first's frequency before it. A line that
/// refuses the text keeps it and the fill goes on; the first refusal is reported. Nothing is
/// filled when line first is empty.
FillResult FillDown(ChannelCellWriter& writer, int32_t logic, int32_t first, int32_t last);

/// The frequency series: startHz, startHz + stepHz, ... into lines first..last. A value outside
/// limits stops the series at its line, as does a line that refuses its value.
FillResult FillFrequencySeries(ChannelCellWriter& writer, int32_t first, int32_t last,
                               int64_t startHz, int64_t stepHz, FrequencyLimits limits);

/// The name series: the pattern with "{n}" counted up from startNumber, into the names of
/// lines first..last. An empty line (which has no name before its frequency) or a name the
/// cell cannot hold stops the series at its line.
FillResult FillNameSeries(ChannelCellWriter& writer, int32_t first, int32_t last,
                          const QString& pattern, int64_t startNumber);

/// What a line is sorted by. Empty lines go to the end in either direction; numbers come
/// before texts, texts compare without regard to letter case and with their runs of digits by
/// value (RPT9 before RPT10).
struct LineSortKey {
    bool empty = false;
    bool numeric = false;
    double number = 0;
    QByteArray text;
};
/// The key of a cell's shown text: a number when the whole text reads as one.
LineSortKey SortKeyOfText(const QByteArray& shown, bool emptyLine);

/// The order of lines by their keys: entry i is the position (in keys) of the line that goes
/// to place i. Stable: lines with equal keys keep their order.
std::vector<int32_t> SortedOrder(const std::vector<LineSortKey>& keys, bool descending);

/// Puts the records of lines first.. into the order given (entry i: the offset from first of
/// the line that goes to first + i), as Up and Down move lines. False when nothing moved.
bool ReorderLines(EepromImage& image, int kind, int32_t first, const std::vector<int32_t>& order);

/// Sorts lines first..last of the context's working image by the text column logic shows.
/// False when the order was already so.
bool SortLines(DispatchContext& context, int32_t logic, int32_t first, int32_t last,
               bool descending);

/// Moves the channels in use of lines first..last up over the empty ones, keeping their order.
/// False when nothing moved.
bool CompactLines(EepromImage& image, int kind, int32_t first, int32_t last);

/// A channel column the user can sort by: its heading as the sheet shows it and its cell
/// logic.
struct ChannelColumn {
    QString caption;
    int32_t logic = 0;
};
/// The columns of a built channel sheet that show a value of the channel (not the channel
/// number, no cut columns), left to right; a caption that two columns share gets its group's
/// caption in front ("Digital Mode").
std::vector<ChannelColumn> SortableColumns(SheetModel& sheet);

/// A cell Find stopped on.
struct FoundCell {
    int32_t index = 0;
    int32_t logic = 0;
    bool wrapped = false;  ///< the search went past the last line and began again at the top
};

/// Finds the next cell after (index, logic) that matches query, over the channels, the scan
/// edges and the call channel, their frequency then their name: a frequency whose shown text
/// starts with query ("146.5" finds 146.5200; a decimal comma counts as a point), a name that
/// holds it (any letter case). The search wraps at the end; nothing when no cell matches. A
/// logic other than the frequency and name columns counts as the line's start.
std::optional<FoundCell> FindChannelText(DispatchContext& context, const QString& query,
                                         int32_t index, int32_t logic);
