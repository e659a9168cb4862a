// The EEPROM debug window's sheet: its generated script, where each address lies in the grid,
// and the cell logics that show and edit the image's bytes in hex.
#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>
#include <vector>

#include "text/GtexLineTable.h"

class DispatchContext;
struct CellRequest;

// The EEPROM debug window's sheet: the whole working image as a hexadecimal table of 16 bytes
// per row. Its script is generated, not kept in the text database:
//
//  Row      Columns
//  -------  ------------------------------------------------------------------------------
//  0, 2     one-pixel rules
//  1        header: "Adr" in column 1, the hex digits 0-F in columns 3, 5, ... 33
//  3-770    image row n = row - 3: its address n*16 in column 1, byte k of the row in column
//           3 + 2k, one-pixel grey pillars between the bytes
//
// The address and byte cells carry the row number as their record index.

/// The sheet's name in its generated script.
inline constexpr char kEeDebugSheet[] = "GI_Sheet_EeDebugWin";
/// Bytes per row and rows of the sheet: the whole 12288-byte image.
inline constexpr int32_t kEeDebugBytesPerRow = 16;
inline constexpr int32_t kEeDebugRows = 768;
/// Where the byte cells lie in the built sheet.
inline constexpr int32_t kEeDebugFirstByteColumn = 3;
inline constexpr int32_t kEeDebugFirstByteRow = 3;

/// The grid cell (column, row) of an image address.
inline constexpr std::array<int32_t, 2> EeDebugCellOf(int32_t address) {
    return {(address % kEeDebugBytesPerRow) * 2 + kEeDebugFirstByteColumn,
            address / kEeDebugBytesPerRow + kEeDebugFirstByteRow};
}

/// The generated script of the EEPROM debug sheet (32 lines, the last ones empty) and a text
/// table that lays it over another database: the generated entries come first, so they win
/// over entries of the same key below (the one-item "Edit..." popup menu), and the cell models
/// the script names are found in the database underneath.
class EeDebugScript {
public:
    static constexpr int kLineCount = 32;

    /// base: the table underneath (the main database's); not owned, it must outlive this.
    explicit EeDebugScript(const GtexLineTable& base);
    EeDebugScript(const EeDebugScript&) = delete;
    EeDebugScript& operator=(const EeDebugScript&) = delete;

    const std::vector<QByteArray>& Lines() const { return lines_; }
    /// The script's entries followed by the base table.
    const GtexLineTable& Table() const { return table_; }

private:
    std::vector<QByteArray> lines_;
    std::vector<const char*> pointers_;
    GtexLineTable table_{nullptr, 0};
};

/// Runs CL_EeDebugWin_Adr (the row's address, "%4X") and CL_EeDebugWin_0 to _F (the byte at
/// row * 16 + column in hex, editable, marked where it differs from the compare snapshot);
/// false for any other cell logic.
bool RunEeDebugHandler(DispatchContext& context, CellRequest& request);
