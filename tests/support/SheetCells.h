// Finding cells in built sheets and putting channels into images, for the tests of the grid,
// the window and the comparison.
#pragma once

#include <QPoint>
#include <cstdint>

#include "data/ChannelRecord.h"
#include "data/EepromImage.h"
#include "data/ImageMap.h"
#include "text/SheetModel.h"

/// The selectable cell of a sheet bound to logic with record index, or (-1, -1).
inline QPoint SelectableCellOf(const SheetModel& sheet, int32_t logic, int32_t index) {
    for (int32_t row = 0; row < sheet.RowCount(); ++row) {
        for (int32_t column = 0; column < sheet.ColCount(); ++column) {
            const ScriptCell& cell = sheet.CellAt(column, row);
            if (cell.cellLogic == logic && cell.index == index && cell.IsSelectable()) {
                return {column, row};
            }
        }
    }
    return {-1, -1};
}

/// Puts channel index (a memory channel, scan edge or the call channel) of the RT-A20 in use
/// at frequency (Hz), its other fields as the image holds them, in no bank.
inline void PutChannel(EepromImage& image, int index, uint32_t frequency) {
    ChannelRecord r;
    DecodeRecord(image, r, ChannelKindForModel(0), index);
    r.inUse = 1;
    r.rxFrequency = frequency;
    r.bank = kBankNone;
    EncodeRecord(image, r);
}
