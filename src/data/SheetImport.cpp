#include "data/SheetImport.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "data/CellDispatcher.h"
#include "data/ChannelRecord.h"
#include "data/Converters.h"
#include "data/CsvReader.h"
#include "data/DispatchContext.h"
#include "data/EepromImage.h"
#include "data/SheetExport.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"
#include "text/SheetModel.h"
#include "text/ValueTextCache.h"

namespace {

// Bit sets with more flags than this are not searched for a text (2^16 trial entries).
constexpr int kMaxSearchedFlags = 16;

// The dispatcher's view of a private copy of the working image: the import and its probes
// change the copy, never the document, and run no controller commands.
class ImageCopyContext : public DispatchContext {
public:
    explicit ImageCopyContext(DispatchContext& base) : base_(base), gateways(base.Gateways()) {
        image.CopyFrom(base.WorkingImage());
    }
    EepromImage& WorkingImage() override { return image; }
    const EepromImage& DefaultImage() const override { return base_.DefaultImage(); }
    TransceiverSetup Setup() const override { return base_.Setup(); }
    GtexDatabase& Database() override { return base_.Database(); }
    ValueTextCache& ValueTexts() override { return base_.ValueTexts(); }
    RadioInformation LastInformation() const override { return base_.LastInformation(); }
    // Gateway marks follow the copy; the sheet is repainted as a whole after an import.
    GatewayMarks& Gateways() override { return gateways; }
    void Post(uint8_t) override {}
    void RestartSettleTimer() override {}
    void TestModified() override {}
    ChannelListEditor* ListEditor() override { return nullptr; }
    ContextHelp* Help() override { return nullptr; }

private:
    DispatchContext& base_;

public:
    EepromImage image;
    GatewayMarks gateways;
};

// Stands in for the grid while a cell is asked what Enter (or a typed character) would open.
class ProbeHost : public CellEditorHost {
public:
    enum class Opened { kNothing, kSelection, kEditor, kBitSet };

    void OpenSelection(const CellRequest&, QByteArrayView listSheet, int32_t listLogic,
                       int32_t) override {
        opened = Opened::kSelection;
        list = listSheet.toByteArray();
        this->listLogic = listLogic;
    }
    void StartInlineEdit(const CellRequest&) override { opened = Opened::kEditor; }
    void OpenBitSet(const CellRequest&, int32_t, int32_t first, int32_t last, int32_t,
                    int32_t) override {
        opened = Opened::kBitSet;
        bitFirst = first;
        bitLast = last;
    }

    Opened opened = Opened::kNothing;
    QByteArray list;
    int32_t listLogic = 0;
    int32_t bitFirst = 0;
    int32_t bitLast = 0;
};

// What a typed entry of a number column must look like. The converters read any text and
// keep the digits they find; an import is stricter so that "146.0x" is an error, not 146.0.
enum class Syntax { kDecimal, kInteger, kHexByte };

struct EntryRule {
    int32_t logic;
    Syntax syntax;
    const char* noun;  // what the entry is not, in the error text
};

constexpr EntryRule kEntryRules[] = {
    {CL_Mch_Freq, Syntax::kDecimal, "a frequency"},
    {CL_Mch_Offset_Freq, Syntax::kDecimal, "a frequency offset"},
    {CL_Mch_TONE_Freq, Syntax::kDecimal, "a tone frequency"},
    {CL_Mch_TSQL_Freq, Syntax::kDecimal, "a tone frequency"},
    {CL_Mch_DTCS, Syntax::kInteger, "a DTCS code"},
    {CL_Mch_Digital_Code, Syntax::kInteger, "a whole number"},
    {CL_Mch_Scramble_Code, Syntax::kHexByte, "a hexadecimal byte"},
    {CL_Mch_DScramble_Type, Syntax::kHexByte, "a hexadecimal byte"},
    {CL_Mch_DScramble_Group, Syntax::kHexByte, "a hexadecimal byte"},
    {CL_Mch_DScramble_Key, Syntax::kHexByte, "a hexadecimal byte"},
    {CL_Mch_DScramble_Code, Syntax::kHexByte, "a hexadecimal byte"},
};

const EntryRule* RuleOf(int32_t logic) {
    for (const EntryRule& rule : kEntryRules) {
        if (rule.logic == logic) {
            return &rule;
        }
    }
    return nullptr;
}

bool Matches(Syntax syntax, const QByteArray& text) {
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    static const QRegularExpression integer(QStringLiteral("^[+-]?\\d+$"));
    static const QRegularExpression hexByte(QStringLiteral("^[0-9A-Fa-f]{1,2}$"));
    const QString t = QString::fromLatin1(text.trimmed());
    switch (syntax) {
        case Syntax::kDecimal:
            return decimal.match(t).hasMatch();
        case Syntax::kInteger:
            return integer.match(t).hasMatch();
        case Syntax::kHexByte:
            return hexByte.match(t).hasMatch();
    }
    return false;
}

bool IsNumber(const QByteArray& text) {
    return Matches(Syntax::kDecimal, text);
}

// Spreadsheets trim fields and change letter case; neither makes a field differ from the cell.
bool SameText(QByteArrayView a, QByteArrayView b) {
    return a.toByteArray().trimmed().toUpper() == b.toByteArray().trimmed().toUpper();
}

// A caption as a heading is compared: line breaks and runs of blanks are one space.
QString HeadingKey(const QString& text) {
    return text.simplified().toCaseFolded();
}

bool IsCaptionLogic(int32_t logic) {
    return logic == CL_None || logic == CL_Null || logic == Flex0 || logic == CL_FlexMarking;
}

QString Quoted(QByteArrayView latin1) {
    return QLatin1Char('"') + QString::fromLatin1(latin1) + QLatin1Char('"');
}

class Importer {
public:
    Importer(SheetModel& sheet, DispatchContext& context)
        : sheet_(sheet),
          work_(context),
          probe_(context),
          workDispatcher_(work_),
          probeDispatcher_(probe_) {}

    SheetImportResult Run(QByteArrayView csv, DispatchContext& context);

private:
    // One field that differs from what its cell shows.
    struct Field {
        const ScriptCell* cell;
        QByteArray text;    // Latin-1, as the grid's editor hands it on
        QByteArray before;  // what the cell showed before its line was read
        QString column;     // the column's name in error texts
    };

    struct Probe {
        ProbeHost::Opened opened = ProbeHost::Opened::kNothing;
        bool redirected = false;  // an empty channel sends every entry to its frequency
        bool takesEntry = false;  // a selection that also takes a typed entry
        QByteArray list;
        int32_t listLogic = 0;
        int32_t bitFirst = 0;
        int32_t bitLast = 0;
    };

    bool Fail(const QString& text) {
        error_ = text;
        return false;
    }
    bool FailAt(int line, const QString& column, const QString& text) {
        return Fail(QStringLiteral("line %1, column %2: %3").arg(line).arg(column, text));
    }

    void FindHeading();
    QStringList GroupCaptions(std::size_t groupRow);
    bool ReadHeading(const CsvRecord& record);
    int GroupedColumn(int field, const QString& caption, const std::vector<bool>& named) const;
    bool ReadLine(const CsvRecord& record);
    bool ApplyRow(const CsvRecord& record, std::size_t shownRow);
    bool EmptiesChannel(const CsvRecord& record, int32_t row);
    bool ApplyField(int line, const Field& field, const Probe& probe);
    bool Enter(int line, const Field& field);
    bool Choose(int line, const Field& field, const Probe& probe);
    bool SetFlags(int line, const Field& field, const Probe& probe);

    Probe ProbeCell(const ScriptCell& cell, const QByteArray& text);
    QByteArray Paint(const ScriptCell& cell);
    QByteArray Answer(CellDispatcher& dispatcher, const ScriptCell& cell, int32_t listLogic,
                      int32_t value);
    QByteArray Typed(CellDispatcher& dispatcher, const ScriptCell& cell, const QByteArray& text);

    SheetModel& sheet_;
    ImageCopyContext work_;
    ImageCopyContext probe_;
    CellDispatcher workDispatcher_;
    CellDispatcher probeDispatcher_;
    SheetTexts shown_;

    // The heading: the caption line just above the first line with data, when its captions
    // (with the group captions of the line above it) name the columns; else columns go by
    // position.
    bool hasHeading_ = false;
    std::size_t headingRow_ = 0;
    QStringList captions_;                // per shown column, HeadingKey of its caption
    QStringList groups_;                  // per shown column, HeadingKey of its group's caption
    QStringList fullNames_;               // per shown column, HeadingKey of group and caption
    QStringList columnNames_;             // per shown column, its name in error texts
    std::optional<CsvRecord> groupLine_;  // the CSV line above the heading
    // For the CSV: which shown column each field is, -1 for none.
    std::vector<int> fieldColumn_;
    QStringList fieldNames_;
    int keyField_ = 0;
    bool headingSeen_ = false;

    // Row labels (HeadingKey of the first column) to the shown rows that carry them, and
    // how many of them the CSV has used up.
    std::map<QString, std::vector<std::size_t>> rowsByLabel_;
    std::map<QString, std::size_t> labelsUsed_;
    std::map<QString, int> labelFirstLine_;

    QString error_;
    int entered_ = 0;
};

SheetImportResult Importer::Run(QByteArrayView csv, DispatchContext& context) {
    SheetImportResult result;
    const CsvTable table = ReadCsv(csv);
    if (!table.error.isEmpty()) {
        result.error = table.errorLine > 0
                           ? QStringLiteral("line %1: %2").arg(table.errorLine).arg(table.error)
                           : table.error;
        return result;
    }
    shown_ = ShownTexts(sheet_, workDispatcher_);
    if (shown_.columns.empty()) {
        result.error = QStringLiteral("the sheet shows nothing to import");
        return result;
    }
    FindHeading();
    for (const CsvRecord& record : table.records) {
        if (!ReadLine(record)) {
            result.error = error_;
            return result;
        }
    }
    if (hasHeading_ && !headingSeen_) {
        result.error = QStringLiteral("there is no heading line with the column \"%1\"")
                           .arg(QString::fromLatin1(shown_.texts[headingRow_][0]).simplified());
        return result;
    }

    EepromImage& target = context.WorkingImage();
    if (!target.SameAs(work_.image)) {
        target.CopyFrom(work_.image);
        context.Gateways() = work_.gateways;
    }
    context.RestartSettleTimer();
    context.TestModified();
    result.ok = true;
    result.enteredCells = entered_;
    return result;
}

void Importer::FindHeading() {
    const std::size_t columns = shown_.columns.size();
    std::vector<bool> dataRow(shown_.rows.size(), false);
    std::optional<std::size_t> firstData;
    for (std::size_t k = 0; k < shown_.rows.size(); ++k) {
        for (int32_t column : shown_.columns) {
            if (!IsCaptionLogic(sheet_.CellAt(column, shown_.rows[k]).cellLogic)) {
                dataRow[k] = true;
            }
        }
        if (dataRow[k] && !firstData.has_value()) {
            firstData = k;
        }
    }
    if (firstData.has_value() && *firstData > 0 && !dataRow[*firstData - 1]) {
        const std::size_t h = *firstData - 1;
        for (std::size_t i = 0; i < columns; ++i) {
            captions_.push_back(HeadingKey(QString::fromLatin1(shown_.texts[h][i])));
        }
        QStringList groupCaptions(static_cast<qsizetype>(columns));
        if (h > 0 && !dataRow[h - 1]) {
            groupCaptions = GroupCaptions(h - 1);
        }
        for (const QString& group : groupCaptions) {
            groups_.push_back(HeadingKey(group));
        }
        int named = 0;
        bool unique = true;
        for (std::size_t i = 0; i < columns; ++i) {
            const QString full = (groups_[i] + QLatin1Char(' ') + captions_[i]).simplified();
            if (!captions_[i].isEmpty()) {
                unique = unique && !fullNames_.contains(full);
                ++named;
            }
            fullNames_.push_back(full);
        }
        if (!captions_[0].isEmpty() && named >= 2 && unique) {
            hasHeading_ = true;
            headingRow_ = h;
            for (std::size_t i = 0; i < columns; ++i) {
                QString caption = QString::fromLatin1(shown_.texts[h][i]).simplified();
                if (captions_.count(captions_[i]) > 1 && !groupCaptions[i].isEmpty()) {
                    caption = groupCaptions[i] + QLatin1Char(' ') + caption;
                }
                columnNames_.push_back(caption);
            }
        }
    }
    if (!hasHeading_) {
        // Label-and-value sheets: every field is the column the export writes there.
        for (std::size_t i = 0; i < columns; ++i) {
            fieldColumn_.push_back(static_cast<int>(i));
            fieldNames_.push_back(QString::number(i + 1));
            columnNames_.push_back(QString::number(i + 1));
        }
    }
    const std::size_t firstRow = hasHeading_ ? headingRow_ + 1 : 0;
    for (std::size_t k = firstRow; k < shown_.rows.size(); ++k) {
        rowsByLabel_[HeadingKey(QString::fromLatin1(shown_.texts[k][0]))].push_back(k);
    }
}

// The group of every column: a group caption spans the cells merged into it from the right.
QStringList Importer::GroupCaptions(std::size_t groupRow) {
    const int32_t row = shown_.rows[groupRow];
    QStringList groups;
    for (int32_t column : shown_.columns) {
        int32_t origin = column;
        while (origin > 0 && (sheet_.CellAt(origin, row).layout & kMergeLeft) != 0) {
            --origin;
        }
        groups.push_back(QString::fromLatin1(sheet_.CellAt(origin, row).Caption()).simplified());
    }
    return groups;
}

// A caption several columns share ("Mode") belongs to the group the CSV's group line shows
// above it, when that group reaches this far and has such a column still unnamed; -1 if not.
int Importer::GroupedColumn(int field, const QString& caption,
                            const std::vector<bool>& named) const {
    if (!groupLine_.has_value()) {
        return -1;
    }
    const QStringList& line = groupLine_->fields;
    int start = std::min(field, static_cast<int>(line.size()) - 1);
    while (start >= 0 && HeadingKey(line[start]).isEmpty()) {
        --start;
    }
    if (start < 0) {
        return -1;
    }
    const QString group = HeadingKey(line[start]);
    if (field - start >= groups_.count(group)) {
        return -1;
    }
    for (int i = 0; i < captions_.size(); ++i) {
        if (!named[static_cast<std::size_t>(i)] && groups_[i] == group && captions_[i] == caption) {
            return i;
        }
    }
    return -1;
}

// Heading fields name columns by their full name ("Digital Mode"), by a caption only one
// column has, or, for a shared caption, by the group line above and else in the sheet's order.
bool Importer::ReadHeading(const CsvRecord& record) {
    const int count = static_cast<int>(record.fields.size());
    std::vector<int> columnOf(static_cast<std::size_t>(count), -1);
    std::vector<bool> named(captions_.size(), false);
    std::vector<int> shared;
    const auto name = [&](int f, int column) {
        if (named[static_cast<std::size_t>(column)]) {
            return Fail(QStringLiteral("line %1: the column \"%2\" is there twice")
                            .arg(record.line)
                            .arg(columnNames_[column]));
        }
        named[static_cast<std::size_t>(column)] = true;
        columnOf[static_cast<std::size_t>(f)] = column;
        return true;
    };
    for (int f = 0; f < count; ++f) {
        const QString key = HeadingKey(record.fields[f]);
        if (key.isEmpty()) {
            continue;
        }
        const int full = static_cast<int>(fullNames_.indexOf(key));
        const qsizetype sharing = captions_.count(key);
        if (full >= 0 && (!groups_[full].isEmpty() || sharing <= 1)) {
            if (!name(f, full)) {
                return false;
            }
        } else if (sharing == 1) {
            if (!name(f, static_cast<int>(captions_.indexOf(key)))) {
                return false;
            }
        } else if (sharing > 1) {
            shared.push_back(f);
        } else {
            return Fail(QStringLiteral("line %1: \"%2\" is not a column of this sheet")
                            .arg(record.line)
                            .arg(record.fields[f].simplified()));
        }
    }
    for (int f : shared) {
        const QString key = HeadingKey(record.fields[f]);
        int column = GroupedColumn(f, key, named);
        for (int i = 0; column < 0 && i < captions_.size(); ++i) {
            if (!named[static_cast<std::size_t>(i)] && captions_[i] == key) {
                column = i;
            }
        }
        if (column < 0) {
            return Fail(QStringLiteral("line %1: the column \"%2\" is there more often than the "
                                       "sheet has it")
                            .arg(record.line)
                            .arg(record.fields[f].simplified()));
        }
        named[static_cast<std::size_t>(column)] = true;
        columnOf[static_cast<std::size_t>(f)] = column;
    }
    for (int f = 0; f < count; ++f) {
        const int column = columnOf[static_cast<std::size_t>(f)];
        fieldColumn_.push_back(column);
        fieldNames_.push_back(column >= 0 ? columnNames_[column] : QString());
        if (column == 0) {
            keyField_ = f;
        }
    }
    headingSeen_ = true;
    return true;
}

bool Importer::ReadLine(const CsvRecord& record) {
    if (hasHeading_ && !headingSeen_) {
        // Lines above the heading are the group captions of the sheet; only the heading,
        // the first line naming the label column, counts.
        for (const QString& field : record.fields) {
            if (HeadingKey(field) == captions_[0]) {
                return ReadHeading(record);
            }
        }
        groupLine_ = record;
        return true;
    }
    bool blank = true;
    for (int f = 0; f < record.fields.size(); ++f) {
        if (record.fields[f].trimmed().isEmpty()) {
            continue;
        }
        blank = false;
        if (f >= static_cast<int>(fieldColumn_.size())) {
            return Fail(
                QStringLiteral("line %1: more fields than the sheet has columns").arg(record.line));
        }
    }
    if (blank) {
        return true;
    }
    const QString labelName = fieldNames_.value(keyField_);
    const QString label = record.fields.value(keyField_).simplified();
    if (label.isEmpty()) {
        return FailAt(record.line, labelName, QStringLiteral("the line names no row"));
    }
    const QString key = HeadingKey(label);
    const auto rows = rowsByLabel_.find(key);
    if (rows == rowsByLabel_.end()) {
        return FailAt(record.line, labelName,
                      QStringLiteral("\"%1\" is not a row of this sheet").arg(label));
    }
    std::size_t& used = labelsUsed_[key];
    if (used >= rows->second.size()) {
        return FailAt(record.line, labelName,
                      QStringLiteral("the row \"%1\" was given before, on line %2")
                          .arg(label)
                          .arg(labelFirstLine_[key]));
    }
    if (used == 0) {
        labelFirstLine_[key] = record.line;
    }
    return ApplyRow(record, rows->second[used++]);
}

// A memory channel's line with nothing but its number, its frequency column included, is how
// the export writes an empty channel: over a channel in use it empties the channel, as Clear
// does (the record of the default data, not in use). Typed cell by cell it could not be
// taken: an empty entry leaves a number as it is, and no choice is empty. A text without the
// frequency column empties nothing (an empty name there only clears the name).
bool Importer::EmptiesChannel(const CsvRecord& record, int32_t row) {
    bool frequencyGiven = false;
    for (int f = 0; f < record.fields.size(); ++f) {
        if (f != keyField_ && !record.fields[f].trimmed().isEmpty()) {
            return false;
        }
        const int column = f < static_cast<int>(fieldColumn_.size())
                               ? fieldColumn_[static_cast<std::size_t>(f)]
                               : -1;
        if (column >= 0 &&
            sheet_.CellAt(shown_.columns[static_cast<std::size_t>(column)], row).cellLogic ==
                CL_Mch_Freq) {
            frequencyGiven = true;
        }
    }
    if (!frequencyGiven) {
        return false;
    }
    for (const int32_t column : shown_.columns) {
        const ScriptCell& cell = sheet_.CellAt(column, row);
        if (cell.category != CT_Conv || cell.cellLogic != CL_Mch_Freq ||
            !IsChannelIndex(cell.index)) {
            continue;
        }
        const int kind = ChannelKindForModel(work_.Setup().modelIndex);
        ChannelRecord channel;
        DecodeRecord(work_.image, channel, kind, cell.index);
        if (channel.inUse == 0) {
            return false;  // already empty: nothing to change
        }
        // Every shown cell of the line that changes counts.
        std::vector<QByteArray> before;
        for (const int32_t c : shown_.columns) {
            before.push_back(Paint(sheet_.CellAt(c, row)));
        }
        ChannelRecord cleared;
        DecodeRecord(work_.DefaultImage(), cleared, kind, cell.index);
        cleared.inUse = 0;
        cleared.kind = kind;
        cleared.index = cell.index;
        EncodeRecord(work_.image, cleared);
        for (std::size_t c = 0; c < shown_.columns.size(); ++c) {
            if (!SameText(before[c], Paint(sheet_.CellAt(shown_.columns[c], row)))) {
                ++entered_;
            }
        }
        return true;
    }
    return false;
}

bool Importer::ApplyRow(const CsvRecord& record, std::size_t shownRow) {
    const int32_t row = shown_.rows[shownRow];
    if (EmptiesChannel(record, row)) {
        return true;
    }
    std::vector<Field> fields;
    for (int f = 0; f < record.fields.size() && f < static_cast<int>(fieldColumn_.size()); ++f) {
        const int column = fieldColumn_[static_cast<std::size_t>(f)];
        if (column < 0) {
            continue;
        }
        const ScriptCell& cell =
            sheet_.CellAt(shown_.columns[static_cast<std::size_t>(column)], row);
        if ((cell.layout & kMergeLeft) != 0) {
            continue;  // part of the cell to its left, which the export wrote
        }
        const QString& text = record.fields[f];
        for (QChar c : text) {
            if (c.unicode() > 0xFF) {
                return FailAt(record.line, fieldNames_[f],
                              QStringLiteral("\"%1\" holds the character \"%2\", which no cell "
                                             "can show")
                                  .arg(text, QString(c)));
            }
        }
        Field field{&cell, text.toLatin1(), Paint(cell), fieldNames_[f]};
        if (!SameText(field.text, field.before)) {
            fields.push_back(std::move(field));
        }
    }

    // A new channel is made by its frequency: entries into the other columns of an empty
    // channel wait until the frequency of the same line has been entered.
    std::vector<Field> readOnly;
    for (int pass = 0; pass < 2 && !fields.empty(); ++pass) {
        std::vector<Field> waiting;
        for (Field& field : fields) {
            const Probe probe = ProbeCell(*field.cell, field.text);
            if (probe.redirected) {
                waiting.push_back(std::move(field));
            } else if (probe.opened == ProbeHost::Opened::kNothing) {
                readOnly.push_back(std::move(field));
            } else if (!ApplyField(record.line, field, probe)) {
                return false;
            }
        }
        fields = std::move(waiting);
    }
    if (!fields.empty()) {
        const Field& field = fields.front();
        return FailAt(record.line, field.column,
                      QStringLiteral("%1 cannot be entered into an empty channel; give its "
                                     "frequency on the same line")
                          .arg(Quoted(field.text)));
    }
    // Captions, row labels and computed cells: the text must be what the cell showed before
    // the line was read, or what it shows now.
    for (const Field& field : readOnly) {
        const QByteArray now = Paint(*field.cell);
        if (!SameText(field.text, now)) {
            return FailAt(record.line, field.column,
                          QStringLiteral("%1 cannot be changed, the cell shows %2")
                              .arg(Quoted(field.text), Quoted(now.trimmed())));
        }
    }
    return true;
}

bool Importer::ApplyField(int line, const Field& field, const Probe& probe) {
    switch (probe.opened) {
        case ProbeHost::Opened::kEditor:
            return Enter(line, field);
        case ProbeHost::Opened::kSelection:
            return Choose(line, field, probe);
        case ProbeHost::Opened::kBitSet:
            return SetFlags(line, field, probe);
        case ProbeHost::Opened::kNothing:
            break;
    }
    return true;
}

// A typed entry: the cell's converter reads it, clamps and snaps it as it does in the grid.
bool Importer::Enter(int line, const Field& field) {
    const EntryRule* rule = RuleOf(field.cell->cellLogic);
    // An empty entry is what clearing the editor gives: a number cell keeps its value.
    if (rule != nullptr && !field.text.trimmed().isEmpty() && !Matches(rule->syntax, field.text)) {
        return FailAt(line, field.column,
                      QStringLiteral("%1 is not %2").arg(Quoted(field.text), rule->noun));
    }
    Typed(workDispatcher_, *field.cell, field.text);
    ++entered_;
    const QByteArray now = Paint(*field.cell);
    // A number may come out clamped into range or on the channel grid; any other text must be
    // stored as it was given (no character dropped, replaced or cut off).
    if (SameText(field.text, now) || rule != nullptr || (IsNumber(field.text) && IsNumber(now))) {
        return true;
    }
    return FailAt(line, field.column,
                  QStringLiteral("%1 cannot be stored as it is, the cell would show %2")
                      .arg(Quoted(field.text), Quoted(now.trimmed())));
}

// A selection: the list value whose cell shows the text (or whose list text it is, for the
// choices shown with a detail such as "Y1: CALLSIGN").
bool Importer::Choose(int line, const Field& field, const Probe& probe) {
    ValueTextCache& cache = work_.ValueTexts();
    cache.ValueText(probe.list, probe.listLogic, 0);  // builds the table on first use
    const ValueTextTable* table = cache.Find(probe.list, probe.listLogic);
    const QByteArray wanted = field.text.trimmed().toUpper();
    if (table != nullptr) {
        for (const ValueTextItem& item : table->byPosition) {
            const QByteArray itemText = item.text.trimmed().toUpper();
            if (itemText != wanted && !wanted.startsWith(itemText + ':')) {
                continue;
            }
            probe_.image.CopyFrom(work_.image);
            const QByteArray shown =
                Answer(probeDispatcher_, *field.cell, probe.listLogic, item.value);
            if (itemText != wanted && !SameText(shown, field.text)) {
                continue;
            }
            Answer(workDispatcher_, *field.cell, probe.listLogic, item.value);
            ++entered_;
            // A choice the cell only shows (and never stores) leaves the cell as it was.
            const QByteArray now = Paint(*field.cell);
            if (!SameText(now, shown)) {
                return FailAt(line, field.column,
                              QStringLiteral("%1 cannot be chosen here, the cell shows %2")
                                  .arg(Quoted(field.text), Quoted(now.trimmed())));
            }
            return true;
        }
    }
    if (probe.takesEntry) {
        return Enter(line, field);
    }
    return FailAt(
        line, field.column,
        QStringLiteral("%1 is not one of the choices of this column").arg(Quoted(field.text)));
}

// A bit set: the flags whose text is the given one, found by trying every set.
bool Importer::SetFlags(int line, const Field& field, const Probe& probe) {
    const int positions = probe.bitLast - probe.bitFirst + 1;
    if (positions >= 1 && positions <= kMaxSearchedFlags) {
        probe_.image.CopyFrom(work_.image);
        for (int32_t value = 0; value < (1 << positions); ++value) {
            const QByteArray aligned = QByteArray::number(value << (kBitSetTopBit - positions));
            if (SameText(Typed(probeDispatcher_, *field.cell, aligned), field.text)) {
                Typed(workDispatcher_, *field.cell, aligned);
                ++entered_;
                return true;
            }
        }
    }
    return FailAt(
        line, field.column,
        QStringLiteral("%1 is not a set of the flags of this column").arg(Quoted(field.text)));
}

Importer::Probe Importer::ProbeCell(const ScriptCell& cell, const QByteArray& text) {
    Probe probe;
    if (!cell.IsSelectable() || IsCaptionLogic(cell.cellLogic)) {
        return probe;  // the grid's cursor never stops there
    }
    const auto ask = [&](int32_t key, ProbeHost& host) {
        probe_.image.CopyFrom(work_.image);
        CellRequest request;
        request.cell = &cell;
        request.grid = &host;
        request.key = key;
        probeDispatcher_.Dispatch(request, false);
        return request.move == 1;
    };
    ProbeHost host;
    probe.redirected = ask(kKeyEnter, host);
    probe.opened = host.opened;
    probe.list = host.list;
    probe.listLogic = host.listLogic;
    probe.bitFirst = host.bitFirst;
    probe.bitLast = host.bitLast;
    const QByteArray trimmed = text.trimmed();
    if (host.opened == ProbeHost::Opened::kSelection && !trimmed.isEmpty()) {
        const auto first = static_cast<unsigned char>(trimmed[0]);
        if (first > ' ' && first < 127) {
            ProbeHost typing;
            ask(first, typing);
            probe.takesEntry = typing.opened == ProbeHost::Opened::kEditor;
        }
    }
    return probe;
}

QByteArray Importer::Paint(const ScriptCell& cell) {
    if (cell.cellLogic == CL_None) {
        return cell.Caption();
    }
    CellRequest request;
    request.cell = &cell;
    workDispatcher_.Dispatch(request, false);
    return request.text;
}

// The grid's answer when a person picks the list cell of value.
QByteArray Importer::Answer(CellDispatcher& dispatcher, const ScriptCell& cell, int32_t listLogic,
                            int32_t value) {
    ScriptCell listCell;
    listCell.cellLogic = listLogic;
    listCell.index = value;
    CellRequest chosen;
    chosen.cell = &listCell;
    ProbeHost host;
    CellRequest request;
    request.cell = &cell;
    request.grid = &host;
    request.answer = &chosen;
    request.commit = kCommitAnswer;
    dispatcher.Dispatch(request, false);
    return request.text;
}

// The grid's request when the in-place editor closes with text.
QByteArray Importer::Typed(CellDispatcher& dispatcher, const ScriptCell& cell,
                           const QByteArray& text) {
    ProbeHost host;
    CellRequest request;
    request.cell = &cell;
    request.grid = &host;
    request.editText = text;
    request.commit = kCommitEntry;
    dispatcher.Dispatch(request, false);
    return request.text;
}

}  // namespace

SheetImportResult ImportSheetCsv(QByteArrayView csv, SheetModel& sheet, DispatchContext& context) {
    Importer importer(sheet, context);
    return importer.Run(csv, context);
}
