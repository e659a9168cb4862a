#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "comm/RadioInformation.h"
#include "comm/cmcCloneDrv.h"
#include "data/EepromImage.h"
#include "data/ImageMap.h"
#include "data/SettingChecks.h"

struct GatewayMarks;

// The application's side of cloning, without a window: which addresses travel, what the
// controller accepts from a transceiver, and the copy a write sends. The GUI's commands and
// the command-line tool share these.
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
int RangeListBytes(std::span<const AddressRange> ranges);

/// A firmware version "d.dd" as a comparable number: the three digits' character codes as
/// c1 × 65536 + c2 × 256 + c3. Anything not digit, point, digit, digit counts as "0.00".
int FirmwareVersionNumber(const uint8_t* text);

/// The controller's check of an information answer with code 0: model number, sub-number, 28
/// information bytes (stored into information), then the destination, which must equal the
/// stored one unless anyDestination (the Initial Setup is running). Returns the new code.
uint8_t CheckCloneInformation(const dst_CDrv_Result& result, int modelNumber, int subNumber,
                              int storedDestination, bool anyDestination,
                              RadioInformation& information);

/// The controller's check of a read image with code 0: the model code must be in place.
uint8_t CheckCloneImage(const EepromImage& image);

/// What the setting checks found before a write: how many of the checked sheets (channels,
/// scan edges, call channel) hold a record with an error, and how many others one with a
/// warning.
struct SettingProblems {
    int errors = 0;
    int warnings = 0;
};

/// What a clone write sends: the copy and the range list chosen for the transceiver.
struct CloneWritePlan {
    EepromImage copy;
    bool listB = false;

    std::span<const AddressRange> Ranges() const;
};

/// Prepares a write: normalises working (it is the document and stays normalised), then on a
/// copy removes what the transceiver must not be given and places the extension block chosen
/// by the radio information. List B goes when the block's firmware identifier is the
/// transceiver's and the transceiver's version is below the block's threshold.
CloneWritePlan PrepareCloneWrite(EepromImage& working, const EepromImage& defaultImage,
                                 const CheckContext& context, const RadioInformation& information,
                                 GatewayMarks* gatewayMarks = nullptr);
