// The frequency checks: the band plan of each destination, band warnings and record errors.
#pragma once

#include <cstdint>

#include "text/TransceiverSetup.h"

struct ChannelRecord;

/// An inclusive frequency range in Hz; (-1, -1) covers nothing.
struct FrequencyBand {
    int64_t low = -1;
    int64_t high = -1;

    bool Contains(uint32_t f) const { return f >= low && f <= high; }
};

/// Band classes of a frequency, from the most to the least permissive band.
enum BandClassCode : int {
    kBandClassNowhere = 1,
    kBandClassTransmit1 = 3,  // VHF transmit band
    kBandClassTransmit2 = 4,  // UHF transmit band
    kBandClassReceive1 = 5,   // VHF receive coverage
    kBandClassReceive2 = 6,   // UHF receive coverage
};

/// The transmit bands allowed for a destination code and the fixed receive coverage.
struct BandPlan {
    FrequencyBand transmit1;
    FrequencyBand transmit2;
    FrequencyBand receive1{136000000, 174000000};
    FrequencyBand receive2{400000000, 479000000};

    /// The plan for a destination code (codes without an entry, 32 included, get the default).
    static BandPlan ForDestination(int destination);
    /// The band class (BandClassCode) of f.
    int BandClass(uint32_t f) const;
};

/// The band a frequency belongs to for grids and new channels: 0 up to 174 MHz, else 1.
int BandIndex(uint32_t f);

/// True when f is a frequency the transceiver of this model and destination must not be given.
/// kind is the caller's record kind; the rule depends on the context only.
bool BandWarning(const CheckContext& context, int kind, uint32_t f);

/// True when a record in use has a frequency that BandWarning rejects; never for a transceiver
/// that is not set up yet (destination 32).
bool RecordWarning(const CheckContext& context, const ChannelRecord& record);

/// True when a record in use holds a frequency of 1000 MHz or more.
bool RecordError(const ChannelRecord& record);
