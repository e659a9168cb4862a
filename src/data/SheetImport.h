// Importing CSV text into a sheet, each field handled as if a person typed it; all or nothing.
#pragma once

#include <QByteArrayView>
#include <QString>

#include "data/CsvReader.h"

class DispatchContext;
class SheetModel;

/// What a CSV import did, or why it refused.
struct SheetImportResult {
    bool ok = false;
    /// Why the import was refused, naming the line and the column where there is one:
    /// line 14, column Operating Freq: "146.0x" is not a frequency
    QString error;
    int enteredCells = 0;  ///< cells whose text was entered or chosen
    CsvForm form;          ///< how the text was written
};

/// Reads CSV text (as ExportSheetCsv writes it, or edited by a person and saved by a
/// spreadsheet in any form ReadCsv takes; a decimal comma in a number cell is a point) into the
/// sheet's cells of the context's working image. Every cell is handled as the grid would handle a
/// person typing the text into it: a typed entry where the cell takes one, the choice with that
/// text where the cell opens a selection list, the flag set with that text where it opens the
/// bit-set editor. Cells the grid cannot change (captions, channel numbers, computed texts) are
/// compared, never written.
///
/// The heading line is matched by column caption, so columns may be reordered or left out;
/// lines are matched by the row label in the first column (the channel number), so a text with
/// only some rows changes only those. Sheets without a heading line (label and value) take
/// their columns in the order the export writes them. A field that equals what the cell shows
/// is left alone, so that an unchanged export reads back without changing a byte.
///
/// All or nothing: the import works on a copy of the working image and copies it back only
/// when every line was accepted; the first error refuses the whole text and leaves the image
/// as it was. On success the context's settle timer is restarted and its modified state tested.
SheetImportResult ImportSheetCsv(QByteArrayView csv, SheetModel& sheet, DispatchContext& context);
