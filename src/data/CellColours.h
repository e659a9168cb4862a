// The colours the cell logics give a cell beyond the sheet's own: the grey of a value that does
// not apply, and the pillars between column groups.
#pragma once

#include <cstdint>

struct CellRequest;

/// Grey of cells whose value does not apply to the record (0x00BBGGRR).
constexpr uint32_t kDimmedTextColour = 0xC0C0C0;
/// Grey of the pillar cells that separate the column groups.
constexpr uint32_t kPillarColour = 0x808080;
/// Quarter pillars fill this share of the cell height, from the top, in percent.
constexpr int kQuarterPillarPercent = 70;

/// Draws the cell's text in the dimmed grey when dimmed and the cell is being painted.
void DimCellText(CellRequest& request, bool dimmed);
