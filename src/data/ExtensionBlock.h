// The two extension blocks a clone write places at 1940-1B5F, and choosing one by the radio
// information.
#pragma once

#include <array>
#include <cstdint>

#include "data/ImageMap.h"

class EepromImage;

// The extension block is the data a clone write places at 1940-1B5F of the image copy it
// sends. There are two, one per firmware region; bit 5 of byte 16 of the radio information
// selects the first (region 'J') when set and the second (region 'E') when clear.
//
// Block layout (544 bytes):
//   0-1    two leading bytes: 00 00
//   2-9    tag: firmware identifier "207J" / "207E" (three digits and the region letter at
//          2-5), then the version threshold "3.00" (digit, point, digit, digit at 6-9)
//   10-41  our binary part: the bytes 00 01 02 ... 1F, a fixed pattern standing in for the
//          transceiver data that is not available to this program
//   42-543 filler 0x04

constexpr int kExtensionTagOffset = 2;      // firmware identifier, 4 characters
constexpr int kExtensionVersionOffset = 6;  // version threshold, 4 characters
constexpr int kExtensionRegionOffset = 5;   // region letter inside the identifier
constexpr int kExtensionDataOffset = 10;
constexpr int kExtensionPatternLength = 32;
constexpr uint8_t kExtensionFiller = 0x04;
constexpr uint8_t kExtensionSelectBit = 0x20;  // in byte 16 of the radio information

/// The extension block for a transceiver whose radio information has byte 16 = infoByte16.
const std::array<uint8_t, kExtensionSize>& ExtensionBlockFor(uint8_t infoByte16);

/// Copies the selected extension block into addresses 1940-1B5F of image.
void PlaceExtensionBlock(EepromImage& image, uint8_t infoByte16);
