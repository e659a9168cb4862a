// SheetEnvironment: what a sheet build needs from the application (the text database, the
// configured transceiver, how the sheet is rendered).
#pragma once

#include <cstdint>

#include "text/TransceiverSetup.h"

class GtexDatabase;

/// What a sheet build needs from the application: the text database, the transceiver as
/// configured (which columns and sections apply) and how the sheet is rendered. The
/// application fills it from its settings; tests fill it directly.
struct SheetEnvironment : TransceiverSetup {
    GtexDatabase* database = nullptr;  ///< the main text database (not owned)

    int32_t fontPercentage = 100;  ///< View > Font Size
    bool printing = false;         ///< built for the printer
    int32_t printScale = 1;        ///< printer dots per 120 dpi, at least 1; 1 on screen
    int32_t fixedFontHeight = 0;   ///< when not 0, the basic cell's font height in pixels
};

inline SheetEnvironment TransceiverSetup::Sheets(GtexDatabase& database) const {
    SheetEnvironment e;
    e.Transceiver() = *this;
    e.database = &database;
    return e;
}
