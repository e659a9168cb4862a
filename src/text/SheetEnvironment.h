#pragma once

#include <cstdint>

class cmcGTex;

/// What a sheet build needs from the application: the text database, the transceiver as
/// configured (which columns and sections apply) and how the sheet is rendered. The
/// application fills it from its settings; tests fill it directly.
struct SheetEnvironment {
    cmcGTex* database = nullptr;  ///< the main text database (not owned)

    int32_t modelIndex = 0;        ///< 0 RT-A20, 1 RT-B20
    int32_t destinationCode = 32;  ///< 0..31; 32 not set up
    int32_t optionCode = 0;        ///< 1 DTMF decoder, 3 digital unit, 4 scrambler
    bool ani = false;
    bool scrambler = false;
    bool digital = false;
    bool alc = false;
    bool digitalScrambler = false;
    bool digitalUnit = false;

    int32_t fontPercentage = 100;  ///< View > Font Size
    bool printing = false;         ///< built for the printer
    int32_t printScale = 1;        ///< printer dots per 120 dpi, at least 1; 1 on screen
    int32_t fixedFontHeight = 0;   ///< when not 0, the basic cell's font height in pixels
};
