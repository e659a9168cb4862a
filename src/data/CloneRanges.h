// The address range lists that a clone read and the two kinds of clone write move.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "data/EepromImage.h"
#include "data/ImageMap.h"

// Which addresses of the image a clone read and a clone write move.
//
// Range lists (inclusive, ended by {1, 0}):
//   read    0000-193F, the transceiver's whole memory
//   write A the transceiver's memory in 17 ranges, then 1938-193F (the model code) last;
//           136B-136F, 1440-145F, 15D0-15DF and 1930-1937 are never written
//   write B the first 17 ranges of A, 1940-195F, 32 ranges of 16 bytes 1960-1B5F (the
//           extension block), then 1938-193F last
// The model code goes last so that a write that breaks off leaves a memory the transceiver
// does not take for valid.

inline constexpr AddressRange kCloneReadList[] = {{0x0000, 0x193F}, {1, 0}};

inline constexpr int kWriteListACount = 18;
inline constexpr AddressRange kCloneWriteListA[kWriteListACount + 1] = {{0x0000, 0x12BF},
                                                                        {0x12C0, 0x134F},
                                                                        {0x1350, 0x1367},
                                                                        {0x1368, 0x136A},
                                                                        {0x1370, 0x143F},
                                                                        {0x1460, 0x147F},
                                                                        {0x1480, 0x14BF},
                                                                        {0x14C0, 0x15BF},
                                                                        {0x15C0, 0x15CF},
                                                                        {0x15E0, 0x163F},
                                                                        {0x1640, 0x169F},
                                                                        {0x16A0, 0x16FF},
                                                                        {0x1700, 0x175F},
                                                                        {0x1760, 0x181F},
                                                                        {0x1820, 0x18DF},
                                                                        {0x18E0, 0x191F},
                                                                        {0x1920, 0x192F},
                                                                        {0x1938, 0x193F},
                                                                        {1, 0}};

inline constexpr int kExtensionHeadSize = 0x20;   // 1940-195F goes as one range
inline constexpr int kExtensionRangeSize = 0x10;  // the rest in ranges of 16 bytes
inline constexpr int kWriteListBCount =
    (kWriteListACount - 1) + 1 + (kExtensionSize - kExtensionHeadSize) / kExtensionRangeSize + 1;

constexpr std::array<AddressRange, kWriteListBCount + 1> MakeCloneWriteListB() {
    std::array<AddressRange, kWriteListBCount + 1> list{};
    int n = 0;
    for (int i = 0; i < kWriteListACount - 1; ++i) {
        list[n++] = kCloneWriteListA[i];
    }
    list[n++] = {kExtensionBase, kExtensionBase + kExtensionHeadSize - 1};
    for (int32_t a = kExtensionBase + kExtensionHeadSize; a < kExtensionBase + kExtensionSize;
         a += kExtensionRangeSize) {
        list[n++] = {a, a + kExtensionRangeSize - 1};
    }
    list[n++] = kCloneWriteListA[kWriteListACount - 1];
    list[n] = {1, 0};
    return list;
}
inline constexpr std::array<AddressRange, kWriteListBCount + 1> kCloneWriteListB =
    MakeCloneWriteListB();
static_assert(kWriteListBCount == 51);

/// The number of addresses a range list names (what a read or write moves).
inline int RangeListBytes(std::span<const AddressRange> ranges) {
    int total = 0;
    for (const AddressRange& r : ranges) {
        if (IsRangeListEnd(r)) {
            break;
        }
        total += r.last - r.first + 1;
    }
    return total;
}
