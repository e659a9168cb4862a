#include "data/SheetImport.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "data/CellTextEntry.h"
#include "data/ChannelRecord.h"
#include "data/CsvReader.h"
#include "data/DispatchContext.h"
#include "data/EepromImage.h"
#include "data/SheetExport.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"
#include "text/SheetModel.h"

namespace {

// A caption as a heading is compared: line breaks and runs of blanks are one space.
QString HeadingKey(const QString& text) {
    return text.simplified().toCaseFolded();
}

// Maps a CSV text onto the sheet: the heading's fields onto the shown columns, every other line
// onto the shown row its label names. The fields that differ from their cells are handed to
// the cell entry, which works on a copy of the working image.
class Importer {
public:
    Importer(SheetModel& sheet, DispatchContext& context) : sheet_(sheet), entry_(context) {}

    SheetImportResult Run(QByteArrayView csv, DispatchContext& context);

private:
    // One field that differs from what its cell shows.
    struct Field {
        const ScriptCell* cell;
        QByteArray text;    // Latin-1, as the grid's editor hands it on
        QByteArray before;  // what the cell showed before its line was read
        QString column;     // the column's name in error texts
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
    QByteArray Paint(const ScriptCell& cell) { return entry_.Paint(cell); }

    SheetModel& sheet_;
    CellTextEntry entry_;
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
    result.form = table.form;
    if (!table.error.isEmpty()) {
        result.error = table.ErrorText();
        return result;
    }
    shown_ = ShownTexts(sheet_, entry_.Dispatcher());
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

    entry_.CommitTo(context);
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
        ImageCopyContext& work = entry_.Copy();
        const int kind = ChannelKindForModel(work.Setup().modelIndex);
        ChannelRecord channel;
        DecodeRecord(work.image, channel, kind, cell.index);
        if (channel.inUse == 0) {
            return false;  // already empty: nothing to change
        }
        // Every shown cell of the line that changes counts.
        std::vector<QByteArray> before;
        for (const int32_t c : shown_.columns) {
            before.push_back(Paint(sheet_.CellAt(c, row)));
        }
        ChannelRecord cleared;
        DecodeRecord(work.DefaultImage(), cleared, kind, cell.index);
        cleared.inUse = 0;
        cleared.kind = kind;
        cleared.index = cell.index;
        EncodeRecord(work.image, cleared);
        for (std::size_t c = 0; c < shown_.columns.size(); ++c) {
            if (!SameCellText(before[c], Paint(sheet_.CellAt(shown_.columns[c], row)))) {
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
        // A spreadsheet that separates by semicolons writes "146,5200".
        const QString text = TakesDecimalNumber(cell.cellLogic) ? WithDecimalPoint(record.fields[f])
                                                                : record.fields[f];
        for (QChar c : text) {
            if (c.unicode() > 0xFF) {
                return FailAt(record.line, fieldNames_[f],
                              QStringLiteral("\"%1\" holds the character \"%2\", which no cell "
                                             "can show")
                                  .arg(text, QString(c)));
            }
        }
        Field field{&cell, text.toLatin1(), Paint(cell), fieldNames_[f]};
        if (!SameCellText(field.text, field.before)) {
            fields.push_back(std::move(field));
        }
    }

    // A new channel is made by its frequency: entries into the other columns of an empty
    // channel wait until the frequency of the same line has been entered.
    std::vector<Field> readOnly;
    for (int pass = 0; pass < 2 && !fields.empty(); ++pass) {
        std::vector<Field> waiting;
        for (Field& field : fields) {
            const CellProbe probe = entry_.Probe(*field.cell, field.text);
            if (probe.redirected) {
                waiting.push_back(std::move(field));
            } else if (probe.opens == CellOpens::kNothing) {
                readOnly.push_back(std::move(field));
            } else if (const QString refused = entry_.Enter(*field.cell, field.text, probe);
                       !refused.isEmpty()) {
                return FailAt(record.line, field.column, refused);
            } else {
                ++entered_;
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
        if (!SameCellText(field.text, now)) {
            return FailAt(record.line, field.column,
                          QStringLiteral("%1 cannot be changed, the cell shows %2")
                              .arg(Quoted(field.text), Quoted(now.trimmed())));
        }
    }
    return true;
}

}  // namespace

SheetImportResult ImportSheetCsv(QByteArrayView csv, SheetModel& sheet, DispatchContext& context) {
    Importer importer(sheet, context);
    return importer.Run(csv, context);
}
