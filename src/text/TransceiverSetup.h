// The transceiver the application is configured for (model, destination, option units), and
// the CheckContext the setting checks use.
#pragma once

#include <cstdint>

class GtexDatabase;
struct SheetEnvironment;

/// What the checks need to know about the transceiver.
struct CheckContext {
    int model;             // 0 RT-A20, 1 RT-B20
    int destination;       // 0-31, 32 = not set up
    bool extendedReceive;  // EXP flag of the radio information
};

/// The transceiver as the application is configured for it: model, destination and the
/// option units it reported. The settings hold one, a sheet is built for one, and the
/// dispatcher answers for one.
struct TransceiverSetup {
    int32_t modelIndex = 0;        ///< 0 RT-A20, 1 RT-B20
    int32_t destinationCode = 32;  ///< 0..31; 32 not set up
    int32_t optionCode = 0;        ///< 1 DTMF decoder, 3 digital unit, 4 scrambler
    bool ani = false;
    bool scrambler = false;
    bool exp = false;  ///< extended receive
    bool digital = false;
    bool alc = false;
    bool digitalScrambler = false;
    bool digitalUnit = false;

    /// What the band checks need of it.
    CheckContext Checks() const { return CheckContext{modelIndex, destinationCode, exp}; }
    /// What a sheet build needs of it, on database (defined with SheetEnvironment).
    SheetEnvironment Sheets(GtexDatabase& database) const;
    /// The transceiver part of a value that holds one.
    const TransceiverSetup& Transceiver() const { return *this; }
    TransceiverSetup& Transceiver() { return *this; }
};
