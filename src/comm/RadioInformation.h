#pragma once

#include <array>
#include <cstdint>

/// The 28-byte information block a transceiver answers with: byte 16 gives the model (bit 4)
/// and the destination code (bit 5 × 16 + low four bits), byte 17 the option code (low four
/// bits), bytes 18 and 19 the option flags.
struct RadioInformation {
    static constexpr int kSize = 28;
    std::array<uint8_t, kSize> bytes{};

    int Model() const { return (bytes[16] >> 4) & 1; }
    int DestinationCode() const { return ((bytes[16] >> 5) & 1) * 16 + (bytes[16] & 0x0F); }
    int OptionCode() const { return bytes[17] & 0x0F; }
};
