// The GPS sentences the transceiver sends with digital voice, by name, in the order of their
// bits in a sentence mask and of the bit-set editor's flags.
#pragma once

#include <array>
#include <cstdint>

/// The sentence names, the first the most significant: a stored sentence mask has sentence i
/// at bit 7 - i (0x80 RMC down to 0x08 GSA), and the bit-set editor heads flag i + 1 with it.
inline constexpr std::array<const char*, 5> kGpsSentenceNames = {"RMC", "GGA", "GLL", "VTG", "GSA"};
constexpr int kGpsSentenceCount = static_cast<int>(kGpsSentenceNames.size());

/// The bit of sentence i (0 for RMC) in a stored sentence mask.
constexpr uint8_t GpsSentenceMaskBit(int i) {
    return static_cast<uint8_t>(0x80 >> i);
}
