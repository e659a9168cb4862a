/*
 * Builds a change list as plain lines or CSV rows, from cell changes that index into the compared
 * sheets and from runs of other data shown as address ranges with their hex bytes.
 */
#include "cli/CliChanges.h"

#include "data/SheetExport.h"

namespace {

// Image and script texts are 8-bit; the tool writes UTF-8, as the export does.
QByteArray Utf8(const QByteArray& text) {
    // Each byte is taken as its Latin-1 character, so every byte value maps to one code point
    // before encoding.
    return QString::fromLatin1(text).toUtf8();
}

}  // namespace

QByteArray ChangeLines(const ImageChanges& changes, const std::vector<ComparedSheet>& sheets,
                       bool csv) {
    // Takes its text by value, so the replacements leave the caller's bytes untouched.
    const auto oneLine = [](QByteArray text) { return text.replace('\r', ' ').replace('\n', ' '); };
    QByteArray lines = csv ? QByteArray("Sheet,Row,Column,Old,New\r\n") : QByteArray();
    const auto add = [&](const QByteArray& sheet, const QByteArray& row, const QByteArray& column,
                         const QByteArray& oldText, const QByteArray& newText) {
        if (csv) {
            lines += CsvField(sheet) + ',' + CsvField(row) + ',' + CsvField(column) + ',' +
                     CsvField(oldText) + ',' + CsvField(newText) + "\r\n";
            return;
        }
        lines += sheet + ": " + oneLine(row) + (column.isEmpty() ? "" : ", " + oneLine(column)) +
                 ": " + oneLine(oldText) + " -> " + oneLine(newText) + '\n';
    };
    for (const CellChange& cell : changes.cells) {
        add(sheets[cell.sheet].path.toUtf8(), Utf8(cell.row), Utf8(cell.column), Utf8(cell.oldText),
            Utf8(cell.newText));
    }
    for (const OtherDataChange& run : changes.other) {
        add("Other data", AddressRangeText(run), {}, run.oldHex, run.newHex);
    }
    return lines;
}
