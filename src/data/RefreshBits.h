// The refresh bits: which cells a cell event asks the grid to repaint.
#pragma once

#include <cstdint>

/// What a cell event asks the grid to repaint (CellRequest's refresh bits, the grid's
/// RefreshCells): each bit selects cells by their relation to the cell of the request.
enum RefreshBits : int32_t {
    kRefreshSameCell = 0x01,    ///< the cells of the same cell logic and index
    kRefreshCategory = 0x02,    ///< every cell of the same category
    kRefreshLogic = 0x04,       ///< every cell of the same cell logic (the whole column)
    kRefreshIndex = 0x08,       ///< every cell of the same record index (the whole line)
    kRefreshNeighbours = 0x10,  ///< the cells of the same category whose index is at most one away
    kRefreshAll = 0x20,         ///< every bound cell of the sheet
    kRefreshNotLower = 0x40,    ///< the bound cells whose index is not lower
    kRefreshNotHigher = 0x80,   ///< the bound cells whose index is not higher
};
