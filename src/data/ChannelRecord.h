// The channel record: its fields, decoding and encoding, and the index ranges of channels, scan
// edges and the call channel.
#pragma once

#include <array>
#include <cstdint>

class EepromImage;

// Record kinds: which layout a ChannelRecord was decoded from.
constexpr int kKindModel0Channel = 1;  // RT-A20 channel layout
constexpr int kKindModel1Channel = 2;  // RT-B20 channel layout (frequency counted from 400 MHz)
constexpr int kKindBandRecord = 8;     // wide band record at 0x1460 (index 0) or 0x1480 (index 1)

/// A decoded memory channel, scan edge, call channel or band record.
struct ChannelRecord {
    int kind = 0;               // kKindModel0Channel, kKindModel1Channel or kKindBandRecord
    int index = 0;              // record index 0-206, or band record 0-1
    uint8_t inUse = 0;          // 1: the record holds a channel
    uint32_t rxFrequency = 0;   // Hz
    uint8_t duplex = 0;         // 0 simplex, 1 minus, 2 plus
    uint8_t duplexReverse = 0;  // 0/1
    uint32_t offset = 0;        // Hz
    uint8_t txInhibit = 0;      // 0 inhibit, 1 enable
    uint8_t toneMode = 0;       // 0 off, 1 tone, 2 tone squelch, 3 DTCS
    uint8_t bank = 0;           // 0-9 banks A-J, 10 none
    uint8_t skip = 0;           // 0/1
    uint8_t narrow = 0;         // 0 FM, 1 FM-N
    uint8_t toneIndex = 0;      // 0-49
    uint8_t tsqlIndex = 0;      // 0-49
    uint8_t dtcsIndex = 0;      // 0-103
    uint8_t dtcsPolarity = 0;   // 0 both normal, 1 TN-RR, 2 TR-RN, 3 both reverse
    uint8_t tuningStep = 0;     // 0-7
    uint8_t scrambler = 0;      // 0/1
    uint8_t scrambleCode = 0;   // 0-254, shown as 1-255
    uint8_t digitalScrambler = 0;
    uint8_t dScrambleType = 0;
    uint8_t dScrambleGroup = 0;
    uint8_t dScrambleKey = 0;
    uint8_t dScrambleCode = 0;
    uint8_t digitalSquelch = 0;  // 0 off, 1 DSQL, 2 CSQL
    uint8_t pagerChannel = 0;    // 0-7 (C0-C6, CP)
    uint8_t dtmfMode = 0;        // 0 off, 1 pager, 2 code squelch
    uint8_t rxStep625 = 0;       // 1: frequency counted in 6.25 kHz units
    uint8_t offsetStep625 = 0;   // 1: offset counted in 6.25 kHz units
    uint8_t rfPower = 0;         // 0 high, 1 low, 2 mid
    uint8_t nameMode = 0;        // not stored in the channel layout
    std::array<uint8_t, 5> name{};
    uint8_t digital = 0;        // 0/1
    uint8_t digitalCode = 0;    // 0-99
    uint8_t yourCall = 0;       // 0-5 (C1-C6)
    uint8_t repeater1Call = 0;  // 0-5
    uint8_t repeater2Call = 0;  // 0-5, 6 = not used
    // Only for the display identifiers, which no sheet uses.
    int displayKind = 0;
    int displayIndex = 0;
    int displayFlag = 0;
    int displayChannel = 0;

    bool operator==(const ChannelRecord&) const = default;
};

/// Memory channels 0-199.
constexpr bool IsChannelIndex(int index) {
    return index >= 0 && index <= 199;
}
/// Programmed-scan edges 200-205 (1A, 1B, 2A, 2B, 3A, 3B).
constexpr bool IsScanEdgeIndex(int index) {
    return index >= 200 && index <= 205;
}
/// The call channel, record 206.
constexpr bool IsCallIndex(int index) {
    return index == 206;
}

/// The record kind of a channel of the given model (0 or 1).
constexpr int ChannelKindForModel(int model) {
    return model == 1 ? kKindModel1Channel : kKindModel0Channel;
}

/// Decodes record `index` of the given kind from the image. A kind or index outside the map
/// gives a cleared record (not in use) that carries the kind and index.
void DecodeRecord(const EepromImage& image, ChannelRecord& record, int kind, int index);

/// Writes a channel record (kinds 1 and 2) and its flag byte, deriving the grid flags from
/// the frequency and offset, then decodes it again so that the record shows what was stored.
/// Band records are never written; kinds and indexes outside the map write nothing.
void EncodeRecord(EepromImage& image, ChannelRecord& record);

/// Writes only the 24 bytes of a channel record, with the grid flags exactly as the record
/// holds them (EncodeRecord derives them first). Undecoded bits keep their stored values.
void WriteChannelRecordBytes(EepromImage& image, const ChannelRecord& record);

/// The flag byte that EncodeRecord stores for the record.
uint8_t FlagByteFor(const ChannelRecord& record);
