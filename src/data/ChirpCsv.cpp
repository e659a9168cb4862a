/*
 * Reads and writes channel lists in the column layout of the CHIRP CSV format. Import parses the
 * text with ReadCsv and maps the heading's names to columns. For each later line it first plans
 * the values that decide whether the line can be stored, then picks a channel from Location or
 * from a running start channel. It empties that channel and types each value into its
 * memory-channel sheet cell through a CellTextEntry working on an image copy, reporting any value
 * refused or stored differently. The copy is committed only when at least one line was imported.
 * Export walks channels 0-199 and builds each line from the texts the sheet paints and from the
 * decoded record.
 */
#include "data/ChirpCsv.h"

#include <QRegularExpression>
#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

#include "data/CellDispatcher.h"
#include "data/CellTextEntry.h"
#include "data/ChannelRecord.h"
#include "data/Converters.h"
#include "data/DispatchContext.h"
#include "data/EepromImage.h"
#include "data/SettingChecks.h"
#include "data/SheetExport.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"
#include "text/SheetModel.h"
#include "text/TransceiverSetup.h"

namespace {

// The columns of the format, in the order of its full heading (kChirpHeading).
enum Column {
    // The values double as indexes into kColumnNames, fieldOf_ and filled_, and kColumnCount must
    // stay last.
    kLocation,
    kName,
    kFrequency,
    kDuplex,
    kOffset,
    kTone,
    kRToneFreq,
    kCToneFreq,
    kDtcsCode,
    kDtcsPolarity,
    kRxDtcsCode,
    kCrossMode,
    kMode,
    kTStep,
    kSkip,
    kPower,
    kComment,
    kUrCall,
    kRpt1Call,
    kRpt2Call,
    kDvCode,
    kColumnCount
};

// Matched case-insensitively against the heading. Each name's position must equal its Column
// value.
constexpr std::array<const char*, kColumnCount> kColumnNames = {
    "Location",  "Name",     "Frequency",    "Duplex",     "Offset",    "Tone",     "rToneFreq",
    "cToneFreq", "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode",     "TStep",
    "Skip",      "Power",    "Comment",      "URCALL",     "RPT1CALL",  "RPT2CALL", "DVCODE"};

// Columns no channel of this radio has a place for: a file that fills them is told once.
// (RxDtcsCode and CrossMode only mean something with the tone modes reported line by line.)
constexpr Column kNeverCarried[] = {kComment, kUrCall, kRpt1Call, kRpt2Call, kDvCode};

constexpr int64_t kMillionths = 1000000;  // a value in MHz (or kHz) counted in millionths
constexpr int kNameLength = 5;
constexpr int kFirstChannel = 0;
constexpr int kLastChannel = 199;
// Guards that 0..199 is exactly the memory-channel range IsChannelIndex accepts, which the import
// and export loops rely on.
static_assert(IsChannelIndex(kFirstChannel) && IsChannelIndex(kLastChannel) &&
              !IsChannelIndex(kLastChannel + 1));

// The radio's tuning steps in kHz, in the order and words of its list.
struct TuningStep {
    double kHz;
    const char* text;
};
// The texts are the words chosen in the TS pitch cell on import and mapped back to kHz on export.
// On a tie in ApplyStep, the earlier entry wins.
constexpr TuningStep kTuningSteps[] = {{5, "5k"},   {10, "10k"}, {12.5, "12.5k"}, {15, "15k"},
                                       {20, "20k"}, {25, "25k"}, {30, "30k"},     {50, "50k"}};

// The format's DTCS polarities (transmit, receive; N normal, R reversed) and the list's words.
struct Polarity {
    const char* chirp;
    const char* text;
};
// chirp is the format's code; text is the polarity cell's word, used to choose on import and to
// map back on export.
constexpr Polarity kPolarities[] = {
    {"NN", "Both N"}, {"NR", "TN-RR"}, {"RN", "TR-RN"}, {"RR", "Both R"}};

// A decimal number ("146.520000", "146,52" with a decimal comma) in millionths of its unit,
// the seventh decimal rounded; nothing for a text that is no such number.
std::optional<int64_t> Millionths(const QString& field) {
    // An optional sign, at most six integer digits, and an optional fraction of any length.
    static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d{0,6})(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch match = number.match(WithDecimalPoint(field).trimmed());
    // A sign or point with no digit on either side is refused.
    if (!match.hasMatch() || (match.capturedLength(2) == 0 && match.capturedLength(3) == 0)) {
        return std::nullopt;
    }
    const QString fraction = match.captured(3);
    // Example: 146.52 gives 146 × 1,000,000 + 520,000 = 146,520,000. 1.2345675 gives 1,234,567,
    // plus one for the seventh decimal 5, so 1,234,568. Decimals past the seventh are ignored.
    int64_t value = match.captured(2).toLongLong() * kMillionths +
                    fraction.left(6).leftJustified(6, QLatin1Char('0')).toLongLong();
    if (fraction.size() > 6 && fraction[6] >= QLatin1Char('5')) {
        ++value;
    }
    // The sign is applied after rounding, so a negative value rounds away from zero as well.
    return match.captured(1) == QLatin1String("-") ? -value : value;
}

// Millionths as a decimal with at least `decimals` decimals and as many more as it needs.
QString Decimal(int64_t millionths, int decimals) {
    // Example: Decimal(146520000, 4) has fraction 520000, which loses trailing zeros down to four
    // digits, 5200, giving 146.5200. Decimal(0, 1) gives 0.0.
    const int64_t magnitude = std::llabs(millionths);
    QString fraction = QStringLiteral("%1").arg(magnitude % kMillionths, 6, 10, QLatin1Char('0'));
    while (fraction.size() > decimals && fraction.endsWith(QLatin1Char('0'))) {
        fraction.chop(1);
    }
    return (millionths < 0 ? QStringLiteral("-") : QString()) +
           QString::number(magnitude / kMillionths) + QLatin1Char('.') + fraction;
}

// Hz read as millionths of a MHz, so 146,520,000 prints as 146.5200 MHz.
QString Megahertz(int64_t hz) {
    return Decimal(hz, 4) + QStringLiteral(" MHz");
}

// Case-insensitive comparison with a Latin-1 literal, used for every column name and keyword.
bool Same(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The cells of the memory-channel sheet, by cell logic and channel: the columns this radio
// shows, so that nothing is written where the grid could not write it.
class ChannelCells {
public:
    // Builds a fresh memory-channel sheet and keeps only conversion cells of channels 0-199 that
    // are not merged into their left neighbour, skipping cut columns entirely. Columns are scanned
    // in the outer loop and rows in the inner one, and emplace keeps the first cell found for a
    // logic and channel.
    explicit ChannelCells(DispatchContext& context)
        : sheet_(CreateSheet(kMemoryChannelSheet, context.Setup().Sheets(context.Database()))) {
        sheet_->Build();
        for (int32_t column = 0; column < sheet_->ColCount(); ++column) {
            if (IsCutColumn(*sheet_, column)) {
                continue;
            }
            for (int32_t row = 0; row < sheet_->RowCount(); ++row) {
                const ScriptCell& cell = sheet_->CellAt(column, row);
                if (cell.category == CT_Conv && IsChannelIndex(cell.index) &&
                    (cell.layout & kMergeLeft) == 0) {
                    cells_.emplace(std::pair{cell.cellLogic, cell.index}, &cell);
                }
            }
        }
    }

    // Null means the sheet has no such cell for the channel; callers report or skip rather than
    // write.
    const ScriptCell* Find(int32_t logic, int channel) const {
        const auto found = cells_.find({logic, channel});
        return found != cells_.end() ? found->second : nullptr;
    }

private:
    // Owns the sheet, so the cell pointers in cells_ stay valid as long as this object lives.
    std::unique_ptr<SheetModel> sheet_;
    std::map<std::pair<int32_t, int>, const ScriptCell*> cells_;
};

// What a line asks for that decides whether it can be imported at all.
struct LinePlan {
    int64_t frequency = 0;  // Hz
    uint8_t duplex = 0;     // as the channel record counts it: 0 simplex, 1 minus, 2 plus
    // Set when Duplex is off: transmit is inhibited and duplex stays simplex.
    bool inhibit = false;
    std::optional<int64_t> offset;  // Hz, for a duplex line that gives one
    bool narrow = false;
    // True when a Mode field was given, so the mode cell is set; otherwise the channel keeps the
    // value the frequency entry left.
    bool modeGiven = false;
};

class ChirpImporter {
public:
    // entry_ is declared before cells_, so it is constructed first and cells_ builds its sheet on
    // entry_'s image copy.
    ChirpImporter(DispatchContext& context, const ChirpImportOptions& options)
        : context_(context), options_(options), entry_(context), cells_(entry_.Copy()) {}

    ChirpImportResult Run(QByteArrayView csv);

private:
    bool ReadHeading(const CsvRecord& heading);
    void ReadLine(const CsvRecord& record);
    std::optional<LinePlan> Plan(const CsvRecord& record);
    void Apply(const CsvRecord& record, const LinePlan& plan, int channel);
    void ApplyDuplex(const CsvRecord& record, const LinePlan& plan, int channel);
    void ApplyTone(const CsvRecord& record, int channel);
    void ApplyNumber(const CsvRecord& record, Column column, int32_t logic, int channel,
                     bool whole);
    void ApplyStep(const CsvRecord& record, int channel);
    void ApplySkip(const CsvRecord& record, int channel);
    void ApplyPower(const CsvRecord& record, int channel);
    void ApplyName(const CsvRecord& record, int channel);
    void EmptyChannel(int channel);
    QString Choose(int32_t logic, int channel, const QByteArray& text);
    void ChooseOrReport(const CsvRecord& record, Column column, int32_t logic, int channel,
                        const char* text);
    ChannelRecord Record(int channel);

    // Valid only after ReadHeading has filled fieldOf_. A missing column, or a line shorter than
    // the heading, reads as an empty field.
    bool Has(Column column) const { return fieldOf_[column] >= 0; }
    QString Field(const CsvRecord& record, Column column) const {
        return Has(column) ? record.fields.value(fieldOf_[column]).trimmed() : QString();
    }
    QString FileLine(const QString& text) const { return options_.fileName + ": " + text; }
    // Every per-line message carries the file name, the CSV line number and, when given, the
    // Location text.
    void Report(const CsvRecord& record, const QString& text) {
        const QString location = Field(record, kLocation);
        report_.push_back(
            FileLine(QStringLiteral("line %1%2: %3")
                         .arg(record.line)
                         .arg(location.isEmpty() ? QString()
                                                 : QStringLiteral(" (Location %1)").arg(location),
                              text)));
    }
    // Skip both reports and counts; the channel-exhaustion path in ReadLine does both by hand with
    // its own wording.
    void Skip(const CsvRecord& record, const QString& reason) {
        Report(record, QStringLiteral("skipped: ") + reason);
        ++skipped_;
    }

    DispatchContext& context_;
    const ChirpImportOptions& options_;
    CellTextEntry entry_;
    ChannelCells cells_;

    std::array<int, kColumnCount> fieldOf_{};  // the field of each column, -1 for none
    QStringList unknownColumns_;
    std::array<int, kColumnCount> filled_{};  // lines with a value, for the never-carried columns
    std::map<int, int> lineOfChannel_;        // the line each channel was imported from
    // Next channel in start-channel mode; Run sets it from options_.startChannel.
    int nextChannel_ = 0;
    // Counters for the one-line summaries Run adds after all lines.
    int namesCut_ = 0;
    int namesChanged_ = 0;

    QString error_;
    QStringList report_;
    int imported_ = 0;
    int skipped_ = 0;
};

ChirpImportResult ChirpImporter::Run(QByteArrayView csv) {
    ChirpImportResult result;
    const CsvTable table = ReadCsv(csv);
    result.form = table.form;
    // A parse error fails the whole import before any channel is touched; result.form still tells
    // how the text was read.
    if (!table.error.isEmpty()) {
        result.error = table.ErrorText();
        return result;
    }
    if (table.records.isEmpty()) {
        result.error = QStringLiteral("the text is empty");
        return result;
    }
    // The first record is always taken as the heading.
    if (!ReadHeading(table.records.front())) {
        result.error = error_;
        return result;
    }
    report_.push_back(FileLine(QStringLiteral("read as ") + table.form.Describe()));
    nextChannel_ = options_.startChannel.value_or(kFirstChannel);
    // Lines from the second record on; each one is placed or skipped on its own.
    for (qsizetype i = 1; i < table.records.size(); ++i) {
        ReadLine(table.records[i]);
    }

    if (namesCut_ > 0) {
        report_.push_back(FileLine(
            namesCut_ == 1 ? QStringLiteral("1 name was cut to %1 characters").arg(kNameLength)
                           : QStringLiteral("%1 names were cut to %2 characters")
                                 .arg(namesCut_)
                                 .arg(kNameLength)));
    }
    if (namesChanged_ > 0) {
        report_.push_back(FileLine(
            QStringLiteral("%1 characters the radio does not have; they became spaces")
                .arg(namesChanged_ == 1 ? QStringLiteral("1 name held")
                                        : QStringLiteral("%1 names held").arg(namesChanged_))));
    }
    for (const Column column : kNeverCarried) {
        if (filled_[column] > 0) {
            report_.push_back(
                FileLine(QStringLiteral("the column %1 is not carried (%2 %3 a value)")
                             .arg(QLatin1String(kColumnNames[column]))
                             .arg(filled_[column])
                             .arg(filled_[column] == 1 ? QStringLiteral("line has")
                                                       : QStringLiteral("lines have"))));
        }
    }
    for (const QString& name : unknownColumns_) {
        report_.push_back(FileLine(
            QStringLiteral("the column \"%1\" is not one of the format's; not carried").arg(name)));
    }

    // Changes live in entry_'s image copy until here, so with nothing imported the working image
    // stays untouched. ok is true even when every line was skipped.
    if (imported_ > 0) {
        entry_.CommitTo(context_);
        context_.RestartSettleTimer();
        context_.TestModified();
    }
    result.ok = true;
    result.report = report_;
    result.imported = imported_;
    result.skipped = skipped_;
    return result;
}

// Maps each named heading field to its column. Empty heading fields are passed over, and their
// data is ignored.
bool ChirpImporter::ReadHeading(const CsvRecord& heading) {
    fieldOf_.fill(-1);
    for (int f = 0; f < heading.fields.size(); ++f) {
        const QString name = heading.fields[f].trimmed();
        if (name.isEmpty()) {
            continue;
        }
        int column = -1;
        // No early exit is needed: the names are distinct, so at most one matches.
        for (int c = 0; c < kColumnCount; ++c) {
            if (Same(name, kColumnNames[c])) {
                column = c;
            }
        }
        if (column < 0) {
            unknownColumns_.push_back(name);
        } else if (fieldOf_[column] >= 0) {
            error_ = QStringLiteral("line %1: the column %2 is there twice")
                         .arg(heading.line)
                         .arg(QLatin1String(kColumnNames[column]));
            return false;
        } else {
            fieldOf_[column] = f;
        }
    }
    if (!Has(kFrequency)) {
        error_ = QStringLiteral("line %1: there is no Frequency column").arg(heading.line);
        return false;
    }
    // Without Location, channels can only come from the start channel option.
    if (!Has(kLocation) && !options_.startChannel.has_value()) {
        error_ = QStringLiteral(
                     "line %1: there is no Location column; give the channel the "
                     "lines start at")
                     .arg(heading.line);
        return false;
    }
    return true;
}

void ChirpImporter::ReadLine(const CsvRecord& record) {
    // A line whose fields are all blank is dropped silently: it is neither reported nor counted as
    // skipped.
    bool blank = true;
    for (const QString& field : record.fields) {
        blank = blank && field.trimmed().isEmpty();
    }
    if (blank) {
        return;
    }
    // Counted before Plan, so the summary also counts lines that end up skipped.
    for (const Column column : kNeverCarried) {
        if (!Field(record, column).isEmpty()) {
            ++filled_[column];
        }
    }
    const std::optional<LinePlan> plan = Plan(record);
    if (!plan.has_value()) {
        return;
    }
    int channel = 0;
    // With a start channel, Location is ignored and channels are handed out in line order. The
    // number is taken before the frequency-cell check below, so a line skipped there still uses up
    // its channel.
    if (options_.startChannel.has_value()) {
        if (nextChannel_ > kLastChannel) {
            Report(record,
                   QStringLiteral("not placed: no channel is left after %1").arg(kLastChannel));
            ++skipped_;
            return;
        }
        channel = nextChannel_++;
    } else {
        // One to nine digits, so toInt cannot overflow. Anything else, such as a sign or a
        // decimal, gives -1 and the not-a-channel message.
        static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
        const QString location = Field(record, kLocation);
        if (location.isEmpty()) {
            Skip(record, QStringLiteral("the line has no Location"));
            return;
        }
        channel = digits.match(location).hasMatch() ? location.toInt() : -1;
        if (!IsChannelIndex(channel)) {
            Skip(record, QStringLiteral("Location %1 is not a memory channel (%2-%3)")
                             .arg(location)
                             .arg(kFirstChannel)
                             .arg(kLastChannel));
            return;
        }
        const auto before = lineOfChannel_.find(channel);
        // The first line for a channel wins; later lines for it are skipped.
        if (before != lineOfChannel_.end()) {
            Skip(record, QStringLiteral("channel %1 was imported from line %2 already")
                             .arg(channel)
                             .arg(before->second));
            return;
        }
    }
    if (cells_.Find(CL_Mch_Freq, channel) == nullptr) {
        Skip(record, QStringLiteral("channel %1 has no frequency cell").arg(channel));
        return;
    }
    // Recorded before Apply, so a later line with the same Location is refused even if some values
    // of this line were not carried.
    lineOfChannel_[channel] = record.line;
    Apply(record, *plan, channel);
    ++imported_;
}

// The values that decide whether the radio can take the line: the frequency, the mode and the
// duplex. Nothing is written yet, so a skipped line takes no channel.
std::optional<LinePlan> ChirpImporter::Plan(const CsvRecord& record) {
    LinePlan plan;
    const QString frequency = Field(record, kFrequency);
    // Parsed before the empty test, but an empty text is reported as missing rather than as not a
    // number.
    const std::optional<int64_t> hz = Millionths(frequency);
    if (frequency.isEmpty()) {
        Skip(record, QStringLiteral("the line has no Frequency"));
        return std::nullopt;
    }
    if (!hz.has_value()) {
        Skip(record, QStringLiteral("Frequency \"%1\" is not a number").arg(frequency));
        return std::nullopt;
    }
    plan.frequency = *hz;
    const BandPlan bands;
    // The receive range of the configured model, with limits in Hz that are printed through
    // Decimal as MHz.
    const FrequencyBand band = context_.Setup().modelIndex == 1 ? bands.receive2 : bands.receive1;
    if (plan.frequency < band.low || plan.frequency > band.high) {
        Skip(record,
             QStringLiteral("%1 is outside %2-%3")
                 .arg(Megahertz(plan.frequency), Decimal(band.low, 4), Decimal(band.high, 4)));
        return std::nullopt;
    }

    const QString mode = Field(record, kMode);
    plan.modeGiven = !mode.isEmpty();
    // Only FM and NFM are accepted, in any case; an empty Mode leaves modeGiven false.
    if (plan.modeGiven && !Same(mode, "FM") && !Same(mode, "NFM")) {
        Skip(record, QStringLiteral("Mode %1 cannot be stored").arg(mode));
        return std::nullopt;
    }
    plan.narrow = Same(mode, "NFM");

    const QString duplex = Field(record, kDuplex);
    const QString offsetText = Field(record, kOffset);
    const std::optional<int64_t> offset =
        offsetText.isEmpty() ? std::nullopt : Millionths(offsetText);
    // For +, - and split, a given offset must parse and must not be negative. For simplex or off,
    // the offset text is never checked.
    if ((duplex == QLatin1String("+") || duplex == QLatin1String("-") || Same(duplex, "split")) &&
        !offsetText.isEmpty() && (!offset.has_value() || *offset < 0)) {
        Skip(record, QStringLiteral("Offset \"%1\" is not a frequency").arg(offsetText));
        return std::nullopt;
    }
    if (duplex.isEmpty()) {
        // A simplex line's offset means nothing.
    } else if (duplex == QLatin1String("+") || duplex == QLatin1String("-")) {
        plan.duplex = duplex == QLatin1String("+") ? 2 : 1;
        plan.offset = offset;
        // A + or - line without an Offset keeps plan.offset empty, so the offset the frequency
        // entry set stays.
        if (offset.has_value() && *offset > kMaximumOffset) {
            Skip(record, QStringLiteral("an offset of %1 is more than %2")
                             .arg(Megahertz(*offset), Megahertz(kMaximumOffset)));
            return std::nullopt;
        }
    } else if (Same(duplex, "split")) {
        if (!offset.has_value()) {
            Skip(record, QStringLiteral("split without a transmit frequency in Offset"));
            return std::nullopt;
        }
        // For split, the Offset column holds the transmit frequency. Example: receive 146.52 MHz
        // with Offset 146.00 MHz gives a shift of -520,000 Hz, so duplex minus with an offset of
        // 520,000 Hz.
        const int64_t shift = *offset - plan.frequency;
        if (std::llabs(shift) > kMaximumOffset) {
            Skip(record, QStringLiteral("split to %1 is more than %2 away from %3")
                             .arg(Megahertz(*offset), Megahertz(kMaximumOffset),
                                  Megahertz(plan.frequency)));
            return std::nullopt;
        }
        // A split to the receive frequency itself stays simplex with no offset.
        if (shift != 0) {
            plan.duplex = shift > 0 ? 2 : 1;
            plan.offset = std::llabs(shift);
        }
    } else if (Same(duplex, "off")) {
        plan.inhibit = true;
    } else {
        Skip(record, QStringLiteral("Duplex \"%1\" is not +, -, split or off").arg(duplex));
        return std::nullopt;
    }
    return plan;
}

// Reads from entry_'s image copy, so it sees what the typing so far has stored.
ChannelRecord ChirpImporter::Record(int channel) {
    ImageCopyContext& work = entry_.Copy();
    ChannelRecord r;
    DecodeRecord(work.image, r, ChannelKindForModel(work.Setup().modelIndex), channel);
    return r;
}

// The channel as Clear leaves it: the record of the default data, not in use.
void ChirpImporter::EmptyChannel(int channel) {
    ImageCopyContext& work = entry_.Copy();
    const int kind = ChannelKindForModel(work.Setup().modelIndex);
    ChannelRecord cleared;
    // The default image's bytes for the same channel, so fields the line does not give take
    // default values, not those the channel held before.
    DecodeRecord(work.DefaultImage(), cleared, kind, channel);
    cleared.inUse = 0;
    cleared.kind = kind;
    cleared.index = channel;
    EncodeRecord(work.image, cleared);
}

// Returns an empty string on success and otherwise the reason the value was not taken. A probe
// that opens nothing means the cell cannot be edited for this channel.
QString ChirpImporter::Choose(int32_t logic, int channel, const QByteArray& text) {
    const ScriptCell* cell = cells_.Find(logic, channel);
    if (cell == nullptr) {
        return QStringLiteral("this radio has no such column");
    }
    const CellProbe probe = entry_.Probe(*cell, text);
    if (probe.opens == CellOpens::kNothing) {
        return QStringLiteral("the cell cannot be changed");
    }
    return entry_.Enter(*cell, text, probe);
}

// The message quotes the file's own field text, not the choice word.
void ChirpImporter::ChooseOrReport(const CsvRecord& record, Column column, int32_t logic,
                                   int channel, const char* text) {
    const QString refused = Choose(logic, channel, QByteArray(text));
    if (!refused.isEmpty()) {
        Report(record,
               QStringLiteral("%1 \"%2\" is not carried: %3")
                   .arg(QLatin1String(kColumnNames[column]), Field(record, column), refused));
    }
}

void ChirpImporter::Apply(const CsvRecord& record, const LinePlan& plan, int channel) {
    // Emptying first makes every import start from the same state, whatever the channel held.
    EmptyChannel(channel);
    // The frequency first: it makes the channel, with the band's defaults.
    entry_.TypeFreely(*cells_.Find(CL_Mch_Freq, channel), Decimal(plan.frequency, 1).toLatin1());
    // Read back from the record, because the frequency is stored on a grid and a value off it
    // comes back changed. Example: 146,520,000 Hz is typed as 146.52 and comes back 146,520,000
    // Hz, so nothing is reported.
    const uint32_t stored = Record(channel).rxFrequency;
    if (stored != plan.frequency) {
        Report(
            record,
            QStringLiteral("%1 is stored as %2").arg(Megahertz(plan.frequency), Megahertz(stored)));
    }
    ApplyDuplex(record, plan, channel);
    ApplyTone(record, channel);
    // Mode is written only when the file gave one; otherwise the value the frequency entry left
    // stays.
    if (plan.modeGiven) {
        ChooseOrReport(record, kMode, CL_Mch_Mode, channel, plan.narrow ? "FM-N" : "FM");
    }
    ApplyStep(record, channel);
    ApplySkip(record, channel);
    ApplyPower(record, channel);
    ApplyName(record, channel);
}

void ChirpImporter::ApplyDuplex(const CsvRecord& record, const LinePlan& plan, int channel) {
    if (!Has(kDuplex)) {
        return;
    }
    // Inhibit is chosen before the duplex cell. For an off line, the duplex choice that follows is
    // the empty text.
    if (plan.inhibit) {
        ChooseOrReport(record, kDuplex, CL_Mch_Tx_Inhibit, channel, "Inhibit");
    }
    ChooseOrReport(record, kDuplex, CL_Mch_Dup, channel,
                   plan.duplex == 2   ? "+DUP"
                   : plan.duplex == 1 ? "-DUP"
                                      : "");
    // Without a duplex, or without a given offset, the offset cell is left as the frequency entry
    // set it.
    if (plan.duplex == 0 || !plan.offset.has_value()) {
        return;
    }
    const ScriptCell* cell = cells_.Find(CL_Mch_Offset_Freq, channel);
    if (cell == nullptr) {
        Report(record, QStringLiteral("Offset is not carried: this radio has no such column"));
        return;
    }
    // Typed in MHz like the frequency: 600,000 Hz becomes 0.6.
    entry_.TypeFreely(*cell, Decimal(*plan.offset, 1).toLatin1());
    const uint32_t stored = Record(channel).offset;
    if (stored != *plan.offset) {
        Report(record, QStringLiteral("the offset %1 is stored as %2")
                           .arg(Megahertz(*plan.offset), Megahertz(stored)));
    }
}

void ChirpImporter::ApplyTone(const CsvRecord& record, int channel) {
    if (Has(kTone)) {
        const QString tone = Field(record, kTone);
        // Empty unless a known mode matches: an empty, unknown or unsupported tone mode chooses no
        // tone.
        const char* choice = "";
        if (Same(tone, "Tone")) {
            choice = "Tone";
        } else if (Same(tone, "TSQL")) {
            choice = "TSQL";
        } else if (Same(tone, "DTCS")) {
            choice = "DTCS";
        } else if (Same(tone, "TSQL-R") || Same(tone, "DTCS-R") || Same(tone, "Cross")) {
            Report(record,
                   QStringLiteral("Tone %1 cannot be stored: imported without a tone").arg(tone));
        } else if (!tone.isEmpty()) {
            Report(record,
                   QStringLiteral("Tone \"%1\" is not known: imported without a tone").arg(tone));
        }
        // Chosen even for an empty Tone field, so the file's column decides the channel's tone
        // mode on every line.
        ChooseOrReport(record, kTone, CL_Mch_Tone, channel, choice);
    }
    // Tone frequencies are decimals; the DTCS code must be a whole number of one to four digits.
    ApplyNumber(record, kRToneFreq, CL_Mch_TONE_Freq, channel, false);
    ApplyNumber(record, kCToneFreq, CL_Mch_TSQL_Freq, channel, false);
    ApplyNumber(record, kDtcsCode, CL_Mch_DTCS, channel, true);
    const QString polarity = Field(record, kDtcsPolarity);
    if (!polarity.isEmpty()) {
        const Polarity* found = nullptr;
        for (const Polarity& p : kPolarities) {
            // The last match wins, but the codes are distinct, so at most one matches.
            found = Same(polarity, p.chirp) ? &p : found;
        }
        if (found == nullptr) {
            Report(record, QStringLiteral("DtcsPolarity \"%1\" is not NN, NR, RN or RR; not "
                                          "carried")
                               .arg(polarity));
        } else {
            ChooseOrReport(record, kDtcsPolarity, CL_Mch_DTCS_Polarity, channel, found->text);
        }
    }
}

// A tone frequency or a DTCS code: typed into its cell, which takes the nearest value of its
// list.
void ChirpImporter::ApplyNumber(const CsvRecord& record, Column column, int32_t logic, int channel,
                                bool whole) {
    const QString text = Field(record, column);
    if (text.isEmpty()) {
        return;
    }
    static const QRegularExpression digits(QStringLiteral("^\\d{1,4}$"));
    // Both kinds end in millionths, so the read-back comparison below uses one unit: DTCS 23
    // becomes 23,000,000.
    const std::optional<int64_t> value =
        whole ? (digits.match(text).hasMatch()
                     ? std::optional<int64_t>(text.toLongLong() * kMillionths)
                     : std::nullopt)
              : Millionths(text);
    const char* name = kColumnNames[column];
    if (!value.has_value() || *value < 0) {
        Report(record, QStringLiteral("%1 \"%2\" is not a number; not carried")
                           .arg(QLatin1String(name), text));
        return;
    }
    const ScriptCell* cell = cells_.Find(logic, channel);
    if (cell == nullptr) {
        Report(record, QStringLiteral("%1 is not carried: this radio has no such column")
                           .arg(QLatin1String(name)));
        return;
    }
    const QByteArray typed =
        whole ? QByteArray::number(*value / kMillionths) : Decimal(*value, 1).toLatin1();
    // TypeFreely gives back the text the cell shows afterwards, which is parsed and compared.
    // Example: DTCS 23 shown as 023 still parses to 23,000,000, so nothing is reported. A tone
    // missing from the list comes back as its nearest value and is reported.
    const QString shown = QString::fromLatin1(entry_.TypeFreely(*cell, typed)).trimmed();
    if (Millionths(shown) != value) {
        Report(record,
               QStringLiteral("%1 %2 is stored as %3").arg(QLatin1String(name), text, shown));
    }
}

void ChirpImporter::ApplyStep(const CsvRecord& record, int channel) {
    const QString text = Field(record, kTStep);
    if (text.isEmpty()) {
        return;
    }
    const std::optional<int64_t> kHz = Millionths(text);
    if (!kHz.has_value() || *kHz <= 0) {
        Report(record, QStringLiteral("TStep \"%1\" is not a step; not carried").arg(text));
        return;
    }
    // Steps are compared in kHz as doubles. 6.25 is nearest to 5k (1.25 away) and is reported as
    // stored as 5k.
    const double wanted = static_cast<double>(*kHz) / kMillionths;
    const TuningStep* nearest = &kTuningSteps[0];
    for (const TuningStep& step : kTuningSteps) {
        // Strict comparison, so on a tie such as 7.5 kHz the earlier, smaller step is kept.
        if (std::abs(step.kHz - wanted) < std::abs(nearest->kHz - wanted)) {
            nearest = &step;
        }
    }
    ChooseOrReport(record, kTStep, CL_Mch_TS_Pitch, channel, nearest->text);
    if (nearest->kHz != wanted) {
        Report(record,
               QStringLiteral("TStep %1 is stored as %2").arg(text, QLatin1String(nearest->text)));
    }
}

void ChirpImporter::ApplySkip(const CsvRecord& record, int channel) {
    if (!Has(kSkip)) {
        return;
    }
    const QString skip = Field(record, kSkip);
    // An empty Skip field clears the skip flag. This happens only when the file has a Skip column.
    if (Same(skip, "S") || skip.isEmpty()) {
        ChooseOrReport(record, kSkip, CL_Mch_Scan_Skip, channel, skip.isEmpty() ? "" : "Skip");
    } else if (Same(skip, "P")) {
        Report(record, QStringLiteral("Skip P is not carried: this radio has no preferred "
                                      "channels"));
    } else {
        Report(record, QStringLiteral("Skip \"%1\" is not S or P; not carried").arg(skip));
    }
}

void ChirpImporter::ApplyPower(const CsvRecord& record, int channel) {
    const QString power = Field(record, kPower);
    if (power.isEmpty()) {
        return;
    }
    const char* level = nullptr;
    static const QRegularExpression watts(QStringLiteral("^(\\d+(?:[.,]\\d*)?)\\s*W$"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (Same(power, "High")) {
        level = "High";
    } else if (Same(power, "Mid") || Same(power, "Med") || Same(power, "Medium")) {
        level = "Mid";
    } else if (Same(power, "Low")) {
        level = "Low";
    } else if (const QRegularExpressionMatch match = watts.match(power); match.hasMatch()) {
        // 4 W and more is this radio's high power, 1.5 W and more its middle one.
        const int64_t milliwatts = Millionths(match.captured(1)).value_or(0) / 1000;
        // Example: 5W gives 5,000,000 millionths, that is 5,000 mW, so High. 2.5 W gives 2,500 mW,
        // Mid; 0.5W gives 500 mW, Low.
        level = milliwatts >= 4000 ? "High" : milliwatts >= 1500 ? "Mid" : "Low";
    }
    if (level == nullptr) {
        Report(record,
               QStringLiteral("Power \"%1\" is not a level or watts; not carried").arg(power));
        return;
    }
    ChooseOrReport(record, kPower, CL_Mch_RF_Power, channel, level);
}

// The name as typing it makes it: its first characters, upper case, those the radio does not
// have as spaces (a character beyond Latin-1 is one the editor cannot even take).
void ChirpImporter::ApplyName(const CsvRecord& record, int channel) {
    if (!Has(kName)) {
        return;
    }
    const QString name = Field(record, kName);
    const ScriptCell* cell = cells_.Find(CL_Mch_Name, channel);
    // With no name cell, the name is dropped without a report.
    if (cell == nullptr) {
        return;
    }
    QString kept = name.left(kNameLength);
    // Counted once for each name longer than kNameLength.
    if (name.size() > kNameLength) {
        ++namesCut_;
    }
    for (QChar& c : kept) {
        // Characters beyond Latin-1 would not survive toLatin1, so they become spaces before
        // typing.
        if (c.unicode() > 0xFF) {
            c = QLatin1Char(' ');
        }
    }
    const QByteArray shown = entry_.TypeFreely(*cell, kept.toLatin1()).trimmed();
    // Compared with the upper-cased first five characters. Any difference, such as a character the
    // cell turned into a space, counts the name as changed. Example: Rpt1 shown as RPT1 matches,
    // so it is not counted.
    if (QString::fromLatin1(shown) != name.left(kNameLength).toUpper().trimmed()) {
        ++namesChanged_;
    }
}

}  // namespace

bool IsChirpCsv(QByteArrayView csv) {
    // Only the heading line is parsed; errors further down do not affect recognition.
    const qsizetype lineEnd = csv.indexOf('\n');
    const CsvTable first = ReadCsv(lineEnd >= 0 ? csv.first(lineEnd) : csv);
    if (!first.error.isEmpty() || first.records.isEmpty()) {
        return false;
    }
    bool location = false;
    bool frequency = false;
    for (const QString& field : first.records.front().fields) {
        location = location || Same(field.trimmed(), kColumnNames[kLocation]);
        frequency = frequency || Same(field.trimmed(), kColumnNames[kFrequency]);
    }
    // Both Location and Frequency are needed here, although an import with a start channel needs
    // only Frequency.
    return location && frequency;
}

ChirpImportResult ImportChirpCsv(QByteArrayView csv, DispatchContext& context,
                                 const ChirpImportOptions& options) {
    // A new importer for each call, so counters and the channel map never carry over between
    // imports.
    ChirpImporter importer(context, options);
    return importer.Run(csv);
}

QByteArray ExportChirpCsv(DispatchContext& context, int* channels) {
    const ChannelCells cells(context);
    CellDispatcher dispatcher(context);
    const int kind = ChannelKindForModel(context.Setup().modelIndex);
    // CRLF line ends for the heading and for every line.
    QByteArray csv = QByteArray(kChirpHeading) + "\r\n";
    int count = 0;
    for (int channel = kFirstChannel; channel <= kLastChannel; ++channel) {
        const auto shown = [&](int32_t logic) {
            const ScriptCell* cell = cells.Find(logic, channel);
            return cell != nullptr ? QString::fromLatin1(PaintText(*cell, dispatcher)).trimmed()
                                   : QString();
        };
        // A channel the sheet shows empty is not in use (or holds no frequency it can show).
        if (shown(CL_Mch_Freq).isEmpty()) {
            continue;
        }
        ChannelRecord r;
        DecodeRecord(context.WorkingImage(), r, kind, channel);
        const QString tone = shown(CL_Mch_Tone);
        QString polarity;
        for (const Polarity& p : kPolarities) {
            // Maps the polarity cell's word back to NN, NR, RN or RR; an unknown word leaves the
            // field empty.
            polarity = shown(CL_Mch_DTCS_Polarity) == QLatin1String(p.text)
                           ? QString::fromLatin1(p.chirp)
                           : polarity;
        }
        QString step = shown(CL_Mch_TS_Pitch);
        for (const TuningStep& s : kTuningSteps) {
            // A known step text becomes kHz with two decimals, so 12.5k gives 12.50; any other
            // text is exported as shown.
            step = step == QLatin1String(s.text) ? QString::number(s.kHz, 'f', 2) : step;
        }
        const QString dtcs = shown(CL_Mch_DTCS);
        // txInhibit 0 means inhibited, which the format writes as off. Otherwise the duplex code
        // gives + or -, and simplex is empty.
        const QString duplex = r.txInhibit == 0 ? QStringLiteral("off")
                               : r.duplex == 2  ? QStringLiteral("+")
                               : r.duplex == 1  ? QStringLiteral("-")
                                                : QString();
        // The fields follow kColumnNames order. Frequency and Offset come from the record with six
        // decimals, so 146,520,000 Hz is written as 146.520000. The DTCS code fills both DtcsCode
        // and RxDtcsCode, CrossMode is fixed, and the never-carried columns stay empty.
        const QStringList fields = {
            QString::number(channel),
            shown(CL_Mch_Name),
            Decimal(r.rxFrequency, 6),
            duplex,
            Decimal(r.offset, 6),
            tone,
            shown(CL_Mch_TONE_Freq),
            shown(CL_Mch_TSQL_Freq),
            dtcs,
            polarity,
            dtcs,
            QStringLiteral("Tone->Tone"),
            shown(CL_Mch_Mode) == QLatin1String("FM-N") ? QStringLiteral("NFM")
                                                        : QStringLiteral("FM"),
            step,
            shown(CL_Mch_Scan_Skip).isEmpty() ? QString() : QStringLiteral("S"),
            shown(CL_Mch_RF_Power),
            QString(),
            QString(),
            QString(),
            QString(),
            QString(),
        };
        QByteArrayList line;
        for (const QString& field : fields) {
            // Each field is encoded as UTF-8 before CsvField, so the name is written in that
            // encoding.
            line.push_back(CsvField(field.toUtf8()));
        }
        csv += line.join(',') + "\r\n";
        ++count;
    }
    // channels is optional; when given, it receives the number of lines written after the heading.
    if (channels != nullptr) {
        *channels = count;
    }
    return csv;
}
