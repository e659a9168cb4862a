/*
 * Builds tab-separated text for the channel lines of records first through last, with the sheet's
 * heading line placed first. It takes the shown texts from ShownTexts and finds each row's record
 * through the index of the row's channel frequency cell. Rows without such a cell before the first
 * record line are heading candidates, and the last of them wins. Line flattens line breaks and
 * tabs to spaces, so each row stays one line with unambiguous separators.
 */
#include "data/SheetLines.h"

#include <QStringList>
#include <optional>

#include "data/SheetExport.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"
#include "text/SheetModel.h"

namespace {

// The record a row shows: the index of its frequency cell, which every channel line has;
// nothing for a heading.
std::optional<int32_t> RecordOfRow(SheetModel& sheet, int32_t row) {
    // All columns are searched, not only the shown ones, and the first matching cell gives the
    // record.
    for (int32_t column = 0; column < sheet.ColCount(); ++column) {
        const ScriptCell& cell = sheet.CellAt(column, row);
        if (cell.category == CT_Conv && cell.cellLogic == CL_Mch_Freq) {
            return cell.index;
        }
    }
    return std::nullopt;
}

QString Line(const SheetTexts& shown, std::size_t rowPosition) {
    QStringList fields;
    for (std::size_t c = 0; c < shown.columns.size(); ++c) {
        QString text = QString::fromLatin1(shown.texts[rowPosition][c]);
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text.replace(QLatin1Char('\t'), QLatin1Char(' '));
        fields.push_back(text.trimmed());
    }
    return fields.join(QLatin1Char('\t'));
}

}  // namespace

QString SheetLinesText(SheetModel& sheet, CellDispatcher& dispatcher, int32_t first, int32_t last) {
    const SheetTexts shown = ShownTexts(sheet, dispatcher);
    QStringList lines;
    std::optional<std::size_t> heading;
    bool recordsStarted = false;
    for (std::size_t r = 0; r < shown.rows.size(); ++r) {
        const std::optional<int32_t> record = RecordOfRow(sheet, shown.rows[r]);
        if (!record) {
            // The heading is the last line above the first record line.
            if (!recordsStarted) {
                heading = r;
            }
            continue;
        }
        recordsStarted = true;
        // The range is inclusive; with first greater than last only the heading is written.
        if (*record >= first && *record <= last) {
            lines.push_back(Line(shown, r));
        }
    }
    if (heading) {
        lines.prepend(Line(shown, *heading));
    }
    // The text always ends in a newline, even when no line matched.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
