// The tab-separated text of a channel sheet's lines, for a spreadsheet or a mail.
#pragma once

#include <QString>
#include <cstdint>

class CellDispatcher;
class SheetModel;

/// The texts a channel sheet shows for the lines of records first..last, tab-separated, one
/// line per record and the heading line first, for a spreadsheet or a mail: the columns the
/// export writes, a caption's line break as a space.
QString SheetLinesText(SheetModel& sheet, CellDispatcher& dispatcher, int32_t first, int32_t last);
