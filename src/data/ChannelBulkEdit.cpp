/*
 * Carries out edits over many channel lines at once: entering texts, fills, series, sorting,
 * compacting and Find. Each entry goes through ChannelCellWriter, which works on a CellTextEntry's
 * private image copy and reaches the context's image only in Apply. The fills and series drive the
 * writer through FillCounter, which counts changed lines and keeps the first refusal. Sorting
 * paints each line's cell into a LineSortKey, stable-sorts the line offsets, and ReorderLines
 * rewrites the records in the new order. Find visits the frequency and then the name of each line
 * as a ring that starts just after the current cell.
 */
#include "data/ChannelBulkEdit.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>

#include "data/CellDispatcher.h"
#include "data/ChannelRecord.h"
#include "data/Converters.h"
#include "data/DispatchContext.h"
#include "data/EepromImage.h"
#include "data/ImageMap.h"
#include "data/SheetExport.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"
#include "text/SheetModel.h"

namespace {

// A record holding a frequency at 1 GHz or more is shown as an empty line, as one not in use.
constexpr uint32_t kEmptyFrequency = 1000000000;

// The bounds of the frequency cells (MHz), as the frequency converter clamps.
constexpr int64_t kHzPerMegahertz = 1000000;
constexpr FrequencyLimits kVhfLimits{136 * kHzPerMegahertz, 174 * kHzPerMegahertz};
constexpr FrequencyLimits kUhfLimits{400 * kHzPerMegahertz, 479 * kHzPerMegahertz};

// The digits a typed frequency may have after its decimal point (Hz).
constexpr int kMegahertzDecimals = 6;

// Either test alone makes the line empty: a record marked in use but holding 1 GHz or more still
// counts as empty.
bool IsEmptyRecord(const ChannelRecord& record) {
    return record.inUse == 0 || record.rxFrequency >= kEmptyFrequency;
}

// A cell of a channel column as a sheet holds it, for entries and paints away from a sheet.
struct ChannelCell : ScriptCell {
    // The conventional category and the selectable option are what SortableColumns looks for in a
    // sheet's channel cells, so a ChannelCell stands for one of those.
    ChannelCell(int32_t logic, int32_t line) {
        category = CT_Conv;
        cellLogic = logic;
        index = line;
        options = kSelectable;
    }
};

// The index is shown as given, with no offset: index 5 gives "CH 5".
QString LineName(int32_t index) {
    return QStringLiteral("CH %1").arg(index);
}

}  // namespace

// Model index 1 gets the UHF bounds (400-479 MHz); every other model gets the VHF bounds (136-174
// MHz).
FrequencyLimits FrequencyLimitsOf(int model) {
    return model == 1 ? kUhfLimits : kVhfLimits;
}

std::optional<int64_t> ParseMegahertz(const QString& text) {
    // An optional minus, then digits, then optionally a point or comma with up to six decimals; a
    // seventh decimal fails the match. "." and "-" alone match but are refused just below, because
    // both digit groups are empty.
    static const QRegularExpression number(QStringLiteral("^(-?)(\\d*)(?:[.,](\\d{0,6}))?$"));
    const QRegularExpressionMatch match = number.match(text.trimmed());
    if (!match.hasMatch() || (match.captured(2).isEmpty() && match.captured(3).isEmpty())) {
        return std::nullopt;
    }
    const QString whole = match.captured(2);
    if (whole.size() > 4) {
        return std::nullopt;  // no frequency has that many MHz digits
    }
    // Decimals are padded on the right to six digits, so they count in Hz: "146,52" gives 146 *
    // 1000000 + 520000 = 146520000.
    const QString decimals = match.captured(3).leftJustified(kMegahertzDecimals, QLatin1Char('0'));
    const int64_t hz = whole.toLongLong() * kHzPerMegahertz + decimals.toLongLong();
    return match.captured(1).isEmpty() ? hz : -hz;
}

// The sign is written apart from the magnitude, because % on a negative value would give a
// negative remainder: -12500 becomes "-0.012500" and 146520000 becomes "146.520000".
QByteArray MegahertzEntry(int64_t hz) {
    const QByteArray sign = hz < 0 ? "-" : "";
    const int64_t magnitude = hz < 0 ? -hz : hz;
    return sign + QByteArray::number(magnitude / kHzPerMegahertz) + '.' +
           QByteArray::number(magnitude % kHzPerMegahertz).rightJustified(kMegahertzDecimals, '0');
}

QByteArray SeriesName(const QString& pattern, int64_t number) {
    QString name = pattern;
    // Every "{n}" in the pattern is replaced, so "RPT{n}" with 9 gives "RPT9"; a pattern without
    // "{n}" gives the same name on every line.
    name.replace(QStringLiteral("{n}"), QString::number(number));
    return name.toLatin1();
}

// --- Entering texts -----------------------------------------------------------------------

ChannelCellWriter::ChannelCellWriter(DispatchContext& context)
    : context_(context), entry_(context) {}

// Paints from the writer's copy, so the result includes entries not yet applied.
QByteArray ChannelCellWriter::Shown(int32_t logic, int32_t index) {
    return entry_.Paint(ChannelCell(logic, index));
}

// Decodes from the copy, using the channel kind of the context's current model.
bool ChannelCellWriter::InUse(int32_t index) {
    ChannelRecord record;
    DecodeRecord(entry_.Copy().image, record, ChannelKindForModel(context_.Setup().modelIndex),
                 index);
    return !IsEmptyRecord(record);
}

QString ChannelCellWriter::Enter(int32_t logic, int32_t index, const QByteArray& text,
                                 const QByteArray& frequency) {
    // A refused entry may have stored part of the text (a name cut short): the line keeps
    // what it held.
    ImageCopyContext& copy = entry_.Copy();
    // Both snapshots are taken before EnterText. If the line was empty and took its frequency
    // before the value was refused, that frequency is undone too.
    const EepromImage before(copy.image);
    const GatewayMarks gateways = copy.gateways;
    QString refused = EnterText(logic, index, text, frequency);
    if (!refused.isEmpty()) {
        copy.image.CopyFrom(before);
        copy.gateways = gateways;
    }
    return refused;
}

QString ChannelCellWriter::EnterText(int32_t logic, int32_t index, const QByteArray& text,
                                     const QByteArray& frequency) {
    // A frequency entry skips this step, since typing a frequency is what makes the channel. The
    // inner call passes CL_Mch_Freq, so it never recurses again.
    if (!InUse(index) && logic != CL_Mch_Freq) {
        // Typing into an empty line starts with its frequency, which makes the channel.
        if (frequency.isEmpty()) {
            return QStringLiteral("%1 is empty").arg(LineName(index));
        }
        if (QString refused = EnterText(CL_Mch_Freq, index, frequency, {}); !refused.isEmpty()) {
            return refused;
        }
    }
    const ChannelCell cell(logic, index);
    // Runs after any frequency was entered. A text differing from the shown one only by
    // surrounding spaces or letter case counts as taken, without a probe.
    if (SameCellText(text, entry_.Paint(cell))) {
        return {};
    }
    const CellProbe probe = entry_.Probe(cell, text);
    // A redirected probe would send the text into the frequency cell; it is refused rather than
    // entered there.
    if (probe.redirected) {
        return QStringLiteral("%1 is empty").arg(LineName(index));
    }
    if (probe.opens == CellOpens::kNothing) {
        return QStringLiteral("%1 cannot be changed on %2").arg(Quoted(text), LineName(index));
    }
    return entry_.Enter(cell, text, probe);
}

bool ChannelCellWriter::Changed() {
    // Compares the images only; gateway marks are not part of this test.
    return !context_.WorkingImage().SameAs(entry_.Copy().image);
}

bool ChannelCellWriter::Apply() {
    return entry_.CommitTo(context_);
}

// --- Fill and series ----------------------------------------------------------------------

namespace {

// Enters one value of a fill and keeps count: whether the line changed, the first refusal.
class FillCounter {
public:
    // Holds references: the writer and the result must outlive the counter.
    FillCounter(ChannelCellWriter& writer, FillResult& result) : writer_(writer), result_(result) {}

    // False when the line refused the text.
    bool Enter(int32_t logic, int32_t index, const QByteArray& text, const QByteArray& frequency) {
        // The frequency cell is included because an empty line's fill changes its frequency as
        // well. A line counts once even when both cells change, and a refused entry that was
        // rolled back shows the same texts and is not counted.
        const QByteArray before =
            writer_.Shown(logic, index) + '\n' + writer_.Shown(CL_Mch_Freq, index);
        const QString refused = writer_.Enter(logic, index, text, frequency);
        if (before != writer_.Shown(logic, index) + '\n' + writer_.Shown(CL_Mch_Freq, index)) {
            ++result_.changedLines;
        }
        if (refused.isEmpty()) {
            return true;
        }
        // Only the first refusal is kept; later ones just return false.
        if (result_.refusedLine < 0) {
            result_.refusedLine = index;
            result_.problem = refused;
        }
        return false;
    }

    void Stop(int32_t index, const QString& why) {
        // stoppedAt is always set, but a refusal already recorded keeps its problem text.
        result_.stoppedAt = index;
        if (result_.problem.isEmpty()) {
            result_.problem = why;
        }
    }

private:
    ChannelCellWriter& writer_;
    FillResult& result_;
};

}  // namespace

FillResult FillDown(ChannelCellWriter& writer, int32_t logic, int32_t first, int32_t last) {
    FillResult result;
    if (!writer.InUse(first)) {
        result.refusedLine = first;
        result.problem =
            QStringLiteral("%1 is empty: there is nothing to fill").arg(LineName(first));
        return result;
    }
    // The shown texts are trimmed, then entered as typed. Refusals are ignored in the loop below,
    // so the fill carries on past a refusing line.
    const QByteArray value = writer.Shown(logic, first).trimmed();
    const QByteArray frequency = writer.Shown(CL_Mch_Freq, first).trimmed();
    FillCounter counter(writer, result);
    for (int32_t index = first + 1; index <= last; ++index) {
        counter.Enter(logic, index, value, frequency);
    }
    return result;
}

FillResult FillFrequencySeries(ChannelCellWriter& writer, int32_t first, int32_t last,
                               int64_t startHz, int64_t stepHz, FrequencyLimits limits) {
    FillResult result;
    FillCounter counter(writer, result);
    int64_t hz = startHz;
    for (int32_t index = first; index <= last; ++index, hz += stepHz) {
        // Checked before entering, because the cell would clamp an outside value rather than
        // refuse it. With VHF bounds, start 173.5 MHz and step 0.5 MHz, 174.0 goes in and 174.5
        // stops the series.
        if (hz < limits.lowest || hz > limits.highest) {
            counter.Stop(index, QStringLiteral("%1 MHz is outside the band %2-%3 MHz")
                                    .arg(QString::fromLatin1(FrequencyText(hz)).trimmed())
                                    .arg(limits.lowest / kHzPerMegahertz)
                                    .arg(limits.highest / kHzPerMegahertz));
            break;
        }
        // A frequency entry is not held back on an empty line, so the series creates channels on
        // empty lines. The counter has already recorded the refusal's problem; only stoppedAt is
        // left to set.
        if (!counter.Enter(CL_Mch_Freq, index, MegahertzEntry(hz), {})) {
            result.stoppedAt = index;
            break;
        }
    }
    return result;
}

FillResult FillNameSeries(ChannelCellWriter& writer, int32_t first, int32_t last,
                          const QString& pattern, int64_t startNumber) {
    FillResult result;
    FillCounter counter(writer, result);
    int64_t number = startNumber;
    for (int32_t index = first; index <= last; ++index, ++number) {
        // Checked here so that the problem says what the line needs, instead of the writer's plain
        // "is empty".
        if (!writer.InUse(index)) {
            counter.Stop(index, QStringLiteral("the line is empty: give it a frequency before "
                                               "its name"));
            break;
        }
        if (!counter.Enter(CL_Mch_Name, index, SeriesName(pattern, number), {})) {
            result.stoppedAt = index;
            break;
        }
    }
    return result;
}

// --- Sort and compact ---------------------------------------------------------------------

LineSortKey SortKeyOfText(const QByteArray& shown, bool emptyLine) {
    LineSortKey key;
    key.empty = emptyLine;
    // The text is trimmed and uppercased, so case is ignored both for the number test and for text
    // comparison. "146.520" is numeric and "RPT9" is not.
    key.text = shown.trimmed().toUpper();
    bool ok = false;
    key.number = key.text.toDouble(&ok);
    key.numeric = ok && !key.text.isEmpty();
    return key;
}

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digits of text from position at on, without leading zeros; at moves past them.
QByteArrayView DigitRun(const QByteArray& text, qsizetype& at) {
    // Leading zeros are skipped but a last zero is kept: "007" gives "7" and "000" gives "0". As a
    // result, "RPT07" and "RPT7" compare equal.
    while (at + 1 < text.size() && text[at] == '0' && IsDigit(text[at + 1])) {
        ++at;
    }
    const qsizetype start = at;
    while (at < text.size() && IsDigit(text[at])) {
        ++at;
    }
    return QByteArrayView(text).sliced(start, at - start);
}

// -1, 0, 1 as a comes before, with or after b. Texts compare as they are read: a run of digits
// by its value, so that RPT9 comes before RPT10.
int CompareTexts(const QByteArray& a, const QByteArray& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        // Two digit runs compare by length first, then byte by byte, which is numeric order. For
        // "RPT9" against "RPT10", the runs "9" and "10" differ in length, giving -1.
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const QByteArrayView x = DigitRun(a, i);
            const QByteArrayView y = DigitRun(b, j);
            if (x.size() != y.size()) {
                return x.size() < y.size() ? -1 : 1;
            }
            if (const int c = x.compare(y); c != 0) {
                return c < 0 ? -1 : 1;
            }
            continue;
        }
        if (a[i] != b[j]) {
            // The bytes are compared unsigned, so Latin-1 letters above 127 sort after ASCII
            // rather than before it.
            return static_cast<uint8_t>(a[i]) < static_cast<uint8_t>(b[j]) ? -1 : 1;
        }
        ++i;
        ++j;
    }
    // When one text runs out first, the shorter rest comes first: "RPT" comes before "RPT1".
    const qsizetype restA = a.size() - i;
    const qsizetype restB = b.size() - j;
    return restA < restB ? -1 : (restA > restB ? 1 : 0);
}

}  // namespace

std::vector<int32_t> SortedOrder(const std::vector<LineSortKey>& keys, bool descending) {
    std::vector<int32_t> order(keys.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<int32_t>(i);
    }
    // -1, 0, 1 as a comes before, with or after b in ascending order.
    const auto compare = [](const LineSortKey& a, const LineSortKey& b) {
        // Numbers come before texts in ascending order. Descending order negates the whole
        // comparison below, so there texts come first.
        if (a.numeric != b.numeric) {
            return a.numeric ? -1 : 1;
        }
        if (a.numeric) {
            return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
        }
        return CompareTexts(a.text, b.text);
    };
    std::stable_sort(order.begin(), order.end(), [&](int32_t x, int32_t y) {
        const LineSortKey& a = keys[static_cast<std::size_t>(x)];
        const LineSortKey& b = keys[static_cast<std::size_t>(y)];
        // Empty lines go after all others regardless of direction. Two empty lines compare as not
        // less, so the stable sort keeps their order.
        if (a.empty || b.empty) {
            return !a.empty && b.empty;
        }
        const int c = compare(a, b);
        return descending ? c > 0 : c < 0;
    });
    return order;
}

bool ReorderLines(EepromImage& image, int kind, int32_t first, const std::vector<int32_t>& order) {
    // All records are decoded before any is written, since writing place i may overwrite a line a
    // later place still has to read. order must hold each offset 0..size-1 exactly once.
    std::vector<ChannelRecord> records(order.size());
    bool moves = false;
    for (std::size_t i = 0; i < order.size(); ++i) {
        DecodeRecord(image, records[i], kind, first + static_cast<int32_t>(i));
        moves = moves || order[i] != static_cast<int32_t>(i);
    }
    if (!moves) {
        return false;
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        ChannelRecord record = records[static_cast<std::size_t>(order[i])];
        // EncodeRecord is given no line, so the record's index field is set to the line it goes
        // to.
        record.index = first + static_cast<int32_t>(i);
        EncodeRecord(image, record);
    }
    return true;
}

bool SortLines(DispatchContext& context, int32_t logic, int32_t first, int32_t last,
               bool descending) {
    // Paints from and reorders the context's working image directly, with no private copy.
    CellDispatcher dispatcher(context);
    const int kind = ChannelKindForModel(context.Setup().modelIndex);
    std::vector<LineSortKey> keys;
    keys.reserve(static_cast<std::size_t>(last - first + 1));
    for (int32_t index = first; index <= last; ++index) {
        ChannelRecord record;
        DecodeRecord(context.WorkingImage(), record, kind, index);
        const bool empty = IsEmptyRecord(record);
        // Empty lines are not painted; their key text stays empty.
        keys.push_back(SortKeyOfText(
            empty ? QByteArray() : PaintText(ChannelCell(logic, index), dispatcher), empty));
    }
    return ReorderLines(context.WorkingImage(), kind, first, SortedOrder(keys, descending));
}

bool CompactLines(EepromImage& image, int kind, int32_t first, int32_t last) {
    // Equal keys: the stable order only moves the empty lines to the end.
    std::vector<LineSortKey> keys;
    for (int32_t index = first; index <= last; ++index) {
        ChannelRecord record;
        DecodeRecord(image, record, kind, index);
        keys.push_back(SortKeyOfText({}, IsEmptyRecord(record)));
    }
    return ReorderLines(image, kind, first, SortedOrder(keys, false));
}

std::vector<ChannelColumn> SortableColumns(SheetModel& sheet) {
    std::vector<ChannelColumn> columns;
    std::vector<int32_t> sheetColumns;  // per entry of columns: its sheet column
    int32_t firstLine = -1;
    // The first line is the first row holding a selectable conventional cell.
    for (int32_t row = 0; row < sheet.RowCount() && firstLine < 0; ++row) {
        for (int32_t column = 0; column < sheet.ColCount(); ++column) {
            const ScriptCell& cell = sheet.CellAt(column, row);
            if (cell.category == CT_Conv && cell.IsSelectable()) {
                firstLine = row;
                break;
            }
        }
    }
    if (firstLine < 0) {
        return columns;
    }
    // The heading above a column: the nearest caption above the first line; its group: the
    // nearest caption above that, searched leftwards over merged group cells.
    const auto captionAbove = [&](int32_t column, int32_t below, int32_t* at) {
        for (int32_t row = below - 1; row >= 0; --row) {
            int32_t c = column;
            // A cell merged leftwards is part of its neighbour, so the caption is read from the
            // leftmost cell of the merge.
            while (c > 0 && (sheet.CellAt(c, row).layout & kMergeLeft) != 0) {
                --c;  // part of the cell to its left
            }
            const QString text = QString::fromLatin1(sheet.CellAt(c, row).Caption()).simplified();
            if (!text.isEmpty()) {
                *at = row;
                return text;
            }
        }
        *at = -1;
        return QString();
    };
    std::map<QString, int> uses;
    std::vector<int32_t> headingRows;
    for (int32_t column = 0; column < sheet.ColCount(); ++column) {
        const ScriptCell& cell = sheet.CellAt(column, firstLine);
        // Skips the channel number columns and cut columns, but still uses them to find the first
        // line.
        if (cell.category != CT_Conv || !cell.IsSelectable() ||
            cell.cellLogic == CL_Misc_ChNo_0Base || cell.cellLogic == CL_Misc_ChNo_1Base ||
            IsCutColumn(sheet, column)) {
            continue;
        }
        int32_t headingRow = -1;
        const QString caption = captionAbove(column, firstLine, &headingRow);
        columns.push_back({caption, cell.cellLogic});
        sheetColumns.push_back(column);
        headingRows.push_back(headingRow);
        ++uses[caption];
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Only a caption shared by two or more columns gets the group prefix. A heading on row 0
        // has nothing above it, so it is skipped.
        if (uses[columns[i].caption] > 1 && headingRows[i] > 0) {
            int32_t at = -1;
            const QString group = captionAbove(sheetColumns[i], headingRows[i], &at);
            if (!group.isEmpty()) {
                columns[i].caption = group + QLatin1Char(' ') + columns[i].caption;
            }
        }
    }
    return columns;
}

// --- Find ---------------------------------------------------------------------------------

std::optional<FoundCell> FindChannelText(DispatchContext& context, const QString& query,
                                         int32_t index, int32_t logic) {
    const QByteArray wanted = query.trimmed().toLatin1();
    if (wanted.isEmpty()) {
        return std::nullopt;
    }
    // Commas become points for the frequency test. Names are compared in upper case on both sides.
    const QByteArray frequencyPrefix = QByteArray(wanted).replace(',', '.');
    const QByteArray nameText = wanted.toUpper();
    CellDispatcher dispatcher(context);
    // The cells in the order searched: every line's frequency, then its name.
    constexpr int32_t kLines = kCallChannelIndex + 1;
    constexpr int32_t kColumns[] = {CL_Mch_Freq, CL_Mch_Name};
    const int32_t cells = kLines * 2;
    // The search starts at position start + 1. For any other logic, start moves back one, so the
    // first step lands on the line's frequency; index 0 gives -1, and adding cells below keeps the
    // position from going negative.
    int32_t start = std::clamp(index, 0, kLines - 1) * 2;
    if (logic == CL_Mch_Name) {
        start += 1;
    } else if (logic != CL_Mch_Freq) {
        start -= 1;  // the line's start: its frequency comes first
    }
    for (int32_t step = 1; step <= cells; ++step) {
        const int32_t position = (start + step + cells) % cells;
        const int32_t line = position / 2;
        const int32_t column = kColumns[position % 2];
        const QByteArray shown = PaintText(ChannelCell(column, line), dispatcher).trimmed();
        const bool hit = column == CL_Mch_Freq
                             ? !shown.isEmpty() && shown.startsWith(frequencyPrefix)
                             : shown.toUpper().contains(nameText);
        if (hit) {
            // Wrapped once the ring passes the last cell. The starting cell itself is checked
            // last, at step = cells.
            return FoundCell{line, column, start + step >= cells};
        }
    }
    return std::nullopt;
}
