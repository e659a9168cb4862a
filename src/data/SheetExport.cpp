/*
 * Turns a built sheet into the texts it shows and writes them as CSV, and fills the images of a
 * dispatch context that works without the application controller. ShownTexts walks the sheet
 * column by column and skips cut columns. For every cell not merged into its left neighbour it
 * takes PaintText, which is the dispatcher's text for bound cells and the caption otherwise. It
 * then keeps only the columns and rows holding non-blank text. ExportSheetCsv converts each kept
 * text from Latin-1 to UTF-8 and quotes it through CsvField. StartDefaultDocument reads setup, so
 * setup must be filled in before it is called.
 */
#include "data/SheetExport.h"

#include <QString>
#include <vector>

#include "data/CellDispatcher.h"
#include "data/DefaultImageTable.h"
#include "data/ImageMap.h"
#include "text/SheetModel.h"

ImageDispatchContext::ImageDispatchContext(GtexDatabase& database)
    : database_(database), cache_(database) {}

void ImageDispatchContext::StartDefaultDocument() {
    // FillDefaultImage reads the model and destination from setup, and working is then made a copy
    // of this default image.
    defaults = EepromImage(kImageSize);
    FillDefaultImage(defaults, setup.modelIndex, setup.destinationCode);
    working = EepromImage(kImageSize);
    working.CopyFrom(defaults);
}

QByteArray CsvField(QByteArrayView text) {
    // Only commas, quotes and line breaks need quoting; for example a"b becomes "a""b", with the
    // inner quote doubled and the whole field wrapped.
    const bool quote =
        text.contains(',') || text.contains('"') || text.contains('\n') || text.contains('\r');
    if (!quote) {
        return text.toByteArray();
    }
    QByteArray field = text.toByteArray();
    field.replace("\"", "\"\"");
    return '"' + field + '"';
}

namespace {

// Script and image texts are 8-bit; the export is UTF-8.
QByteArray Utf8(const QByteArray& text) {
    // Each byte becomes the code point of the same value, so a byte above 0x7F turns into two
    // UTF-8 bytes.
    return QString::fromLatin1(text).toUtf8();
}

}  // namespace

bool IsCutColumn(SheetModel& sheet, int32_t column) {
    // A zero-width column is cut without looking at its cells; otherwise a single cut cell in any
    // row cuts the whole column.
    if (sheet.ColumnWidth(column) == 0) {
        return true;
    }
    for (int32_t row = 0; row < sheet.RowCount(); ++row) {
        if (sheet.IsCutCell(sheet.CellAt(column, row))) {
            return true;
        }
    }
    return false;
}

QByteArray PaintText(const ScriptCell& cell, CellDispatcher& dispatcher) {
    // Cells without a cell logic never reach the dispatcher; their caption is returned as is.
    if (cell.cellLogic == CL_None) {
        return cell.Caption();
    }
    CellRequest request;
    request.cell = &cell;
    dispatcher.Dispatch(request, false);
    return request.text;
}

SheetTexts ShownTexts(SheetModel& sheet, CellDispatcher& dispatcher) {
    const int32_t rows = sheet.RowCount();
    const int32_t columns = sheet.ColCount();
    // Full rows-by-columns grid; entries stay empty for cut columns, merged-away cells and blank
    // texts.
    std::vector<std::vector<QByteArray>> texts(static_cast<std::size_t>(rows),
                                               std::vector<QByteArray>(columns));
    std::vector<bool> columnUsed(static_cast<std::size_t>(columns), false);
    for (int32_t column = 0; column < columns; ++column) {
        if (IsCutColumn(sheet, column)) {
            continue;
        }
        for (int32_t row = 0; row < rows; ++row) {
            const ScriptCell& cell = sheet.CellAt(column, row);
            // The text of a merged-left cell belongs to the cell on its left, so its slot stays
            // empty.
            if ((cell.layout & kMergeLeft) != 0) {
                continue;
            }
            QByteArray text = PaintText(cell, dispatcher);
            // Whitespace-only text neither marks the column as used nor gets stored.
            if (!text.trimmed().isEmpty()) {
                columnUsed[static_cast<std::size_t>(column)] = true;
                texts[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
                    std::move(text);
            }
        }
    }

    SheetTexts shown;
    for (int32_t column = 0; column < columns; ++column) {
        if (columnUsed[static_cast<std::size_t>(column)]) {
            shown.columns.push_back(column);
        }
    }
    // Each row is compacted to the shown columns and kept only if one of them has text. The texts
    // are moved out, so the grid is not read again.
    for (int32_t row = 0; row < rows; ++row) {
        std::vector<QByteArray>& line = texts[static_cast<std::size_t>(row)];
        std::vector<QByteArray> kept;
        bool any = false;
        for (int32_t column : shown.columns) {
            QByteArray& text = line[static_cast<std::size_t>(column)];
            any = any || !text.trimmed().isEmpty();
            kept.push_back(std::move(text));
        }
        if (any) {
            shown.rows.push_back(row);
            shown.texts.push_back(std::move(kept));
        }
    }
    return shown;
}

QByteArray ExportSheetCsv(SheetModel& sheet, CellDispatcher& dispatcher) {
    const SheetTexts shown = ShownTexts(sheet, dispatcher);
    QByteArray csv;
    for (const std::vector<QByteArray>& line : shown.texts) {
        QByteArrayList fields;
        for (const QByteArray& text : line) {
            fields += CsvField(Utf8(text));
        }
        // Every line has one field per shown column and ends in CRLF, blank fields included.
        csv += fields.join(',') + "\r\n";
    }
    return csv;
}
