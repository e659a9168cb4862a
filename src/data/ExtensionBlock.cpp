/*
 * Builds both extension blocks at compile time, picks one by a bit of the radio information byte,
 * and writes it into the image at kExtensionBase.
 */
#include "data/ExtensionBlock.h"

#include <algorithm>

#include "data/EepromImage.h"
#include "data/ImageMap.h"

namespace {

using Block = std::array<uint8_t, kExtensionSize>;

constexpr char kIdentifierDigits[] = "207";
constexpr char kVersionThreshold[] = "3.00";

// Starts from all filler, then overwrites the fields: for 'J', bytes 2-5 become '2' '0' '7' 'J',
// and byte 10 + i holds i.
constexpr Block MakeBlock(char region) {
    Block block{};
    std::fill(block.begin(), block.end(), kExtensionFiller);
    block[0] = 0x00;
    block[1] = 0x00;
    for (int i = 0; i < 3; ++i) {
        block[kExtensionTagOffset + i] = static_cast<uint8_t>(kIdentifierDigits[i]);
    }
    block[kExtensionRegionOffset] = static_cast<uint8_t>(region);
    for (int i = 0; i < 4; ++i) {
        block[kExtensionVersionOffset + i] = static_cast<uint8_t>(kVersionThreshold[i]);
    }
    for (int i = 0; i < kExtensionPatternLength; ++i) {
        block[kExtensionDataOffset + i] = static_cast<uint8_t>(i);
    }
    return block;
}

constexpr Block kBlockJ = MakeBlock('J');
constexpr Block kBlockE = MakeBlock('E');

}  // namespace

const std::array<uint8_t, kExtensionSize>& ExtensionBlockFor(uint8_t infoByte16) {
    // For example, 0x25 has bit 0x20 set and gets the J block; 0x05 gets the E block.
    return (infoByte16 & kExtensionSelectBit) != 0 ? kBlockJ : kBlockE;
}

void PlaceExtensionBlock(EepromImage& image, uint8_t infoByte16) {
    const Block& block = ExtensionBlockFor(infoByte16);
    // WriteBlock ignores the call when the image ends before the block does.
    image.WriteBlock(kExtensionBase, block.data(), kExtensionSize);
}
