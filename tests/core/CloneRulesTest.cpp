/*
 * Unit tests for the clone rules: the write range lists are checked address by address against the
 * transceiver's memory and the extension block, and the firmware version number, the information
 * reply check, the image check and the write preparation are each tested. Coverage turns a range
 * list into hit counts per address. InformationResult builds the reply that CheckCloneInformation
 * judges, and Information builds the radio information from which PrepareCloneWrite picks list A
 * or B and places the extension block.
 */
#include "core/CloneRules.h"

#include <gtest/gtest.h>

#include <QString>
#include <cstring>
#include <string>
#include <vector>

#include "comm/CloneFrames.h"
#include "data/ChannelRecord.h"
#include "data/DefaultImageTable.h"
#include "data/ExtensionBlock.h"

namespace {

// The model number the information checks expect; the 0x5171 case differs from it by one.
constexpr int kModelNumber = 0x5170;

// One flag per image address: which addresses a range list names, and how often.
std::vector<int> Coverage(std::span<const AddressRange> ranges) {
    // One counter per address of the whole image; each range is inclusive at both ends, so
    // {0x136B, 0x136F} adds one to five addresses.
    std::vector<int> hits(kImageSize, 0);
    for (const AddressRange& r : ranges) {
        // The end marker stops the count; nothing after it is read.
        if (IsRangeListEnd(r)) {
            break;
        }
        for (int32_t a = r.first; a <= r.last; ++a) {
            ++hits[a];
        }
    }
    return hits;
}

TEST(CloneRangeLists, WriteListsNameEveryWritableAddressOnceAndEndWithTheModelCode) {
    // Addresses of the transceiver's memory that no write may touch.
    const AddressRange kNeverWritten[] = {
        {0x136B, 0x136F}, {0x1440, 0x145F}, {0x15D0, 0x15DF}, {0x1930, 0x1937}};
    const auto neverWritten = [&](int32_t a) {
        for (const AddressRange& r : kNeverWritten) {
            if (a >= r.first && a <= r.last) {
                return true;
            }
        }
        return false;
    };
    struct Case {
        std::span<const AddressRange> list;
        int count;
        bool extension;
        const char* what;
    } cases[] = {
        {kCloneWriteListA, 18, false, "list A"},
        {kCloneWriteListB, 51, true, "list B: with the extension block in 16-byte ranges"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // n ends as the number of ranges before the end marker, so c.list[n - 1] is the last real
        // range, which must be the model code.
        int n = 0;
        while (!IsRangeListEnd(c.list[n])) {
            ++n;
        }
        EXPECT_EQ(n, c.count);
        EXPECT_EQ(c.list[n - 1].first, kModelCodeAddress) << "the model code goes last";
        EXPECT_EQ(c.list[n - 1].last, kModelCodeAddress + kModelCodeSize - 1);
        const std::vector<int> hits = Coverage(c.list);
        std::string wrong;
        for (int32_t a = 0; a < kImageSize; ++a) {
            // An address must be named exactly once if it lies in the radio area outside the four
            // forbidden ranges, or, for list B only, in the extension block; every other address
            // must be named zero times.
            const bool inMemory = a < kRadioAreaSize && !neverWritten(a);
            const bool inBlock = a >= kExtensionBase && a < kExtensionBase + kExtensionSize;
            const int expected = inMemory || (c.extension && inBlock) ? 1 : 0;
            // The report is capped near 200 characters so that a wholesale mismatch still gives a
            // readable message.
            if (hits[a] != expected && wrong.size() < 200) {
                wrong += QString::asprintf(" %04X:%d", a, hits[a]).toStdString();
            }
        }
        EXPECT_TRUE(wrong.empty()) << "addresses named the wrong number of times:" << wrong;
    }
    // Byte totals: list A writes 61 bytes fewer than the read list, which is the 5 + 32 + 16 + 8
    // bytes of the four forbidden ranges, and list B adds the 544 bytes of the block on top.
    EXPECT_EQ(RangeListBytes(kCloneReadList), 6464);
    EXPECT_EQ(RangeListBytes(kCloneWriteListA), 6464 - 61);
    EXPECT_EQ(RangeListBytes(kCloneWriteListB), 6464 - 61 + 544);
}

TEST(CloneRules, FirmwareVersionsCompareAsNumbers) {
    const auto version = [](const char* text) {
        // The version text is read as raw bytes, four characters long.
        return FirmwareVersionNumber(reinterpret_cast<const uint8_t*>(text));
    };
    EXPECT_LT(version("2.10"), version("3.00"));
    EXPECT_LT(version("2.99"), version("3.00"));
    EXPECT_GT(version("3.01"), version("3.00"));
    // The number packs the three digit characters and skips the dot, so "3.00" is 0x33 << 16 |
    // 0x30 << 8 | 0x30, and comparing numbers compares the digits from left to right.
    EXPECT_EQ(version("3.00"), '3' * 65536 + '0' * 256 + '0');
    struct Case {
        const char* text;
        const char* what;
    } notVersions[] = {{"V1.0", "a letter in front"},
                       {"1.0 ", "one decimal"},
                       {"3,00", "a comma"},
                       {"    ", "blanks"}};
    for (const Case& c : notVersions) {
        SCOPED_TRACE(c.what);
        // Each malformed text gives the same number as "0.00".
        EXPECT_EQ(version(c.text), version("0.00"));
    }
}

// What an information reply carried, as the engine hands it over.
CloneReport InformationResult(int modelHigh, int modelLow, int length, uint8_t byte16) {
    CloneReport result;
    result.mode = kCloneModeInformation;
    result.code = kCloneOk;
    result.modelHigh = modelHigh;
    result.modelLow = modelLow;
    for (int i = 0; i < length; ++i) {
        // Byte 16 carries the destination; every other byte cycles through the letters A to Z, so
        // byte 0 is 'A'.
        result.information.AppendByte(i == 16 ? byte16 : uint8_t('A' + i % 26));
    }
    return result;
}

TEST(CloneRules, InformationCheck) {
    // Destination 17 is 16 + 1: its bit 4 travels as bit 5 and its low nibble stays, giving 0x21.
    const uint8_t dest17 = 0x20 | 0x01;  // bit 5 and low bits 0001: destination 17
    struct Case {
        int modelHigh;
        int modelLow;
        int length;
        int stored;
        bool anyDestination;
        uint8_t code;
        const char* what;
    } cases[] = {
        {kModelNumber, 1, 28, 17, false, kCloneOk, "everything matches"},
        {0x5171, 1, 28, 17, false, kCloneErrInformation, "another model number"},
        {kModelNumber, 2, 28, 17, false, kCloneErrModel, "sub-number 2"},
        {kModelNumber, 2, 27, 17, false, kCloneErrModel, "the sub-number is judged first"},
        {kModelNumber, 1, 27, 17, false, kCloneErrInformation, "27 information bytes"},
        {kModelNumber, 1, 29, 17, false, kCloneErrInformation, "29 information bytes"},
        {kModelNumber, 1, 28, 1, false, kCloneErrVersion, "another destination"},
        {kModelNumber, 1, 28, 32, false, kCloneErrVersion, "never set up"},
        {kModelNumber, 1, 28, 32, true, kCloneOk, "the Initial Setup takes any destination"},
    };
    // The cases show the order of the checks: the sub-number is judged before the length, and the
    // destination byte is compared with the stored one unless anyDestination is set; a stored 32
    // fails against 17 like any other mismatch.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RadioInformation info;
        const CloneReport result = InformationResult(c.modelHigh, c.modelLow, c.length, dest17);
        EXPECT_EQ(CheckCloneInformation(result, kModelNumber, 1, c.stored, c.anyDestination, info),
                  c.code);
        if (c.code == kCloneOk) {
            // On success info holds the reply's bytes and decodes destination 17 back from byte
            // 16.
            EXPECT_EQ(info.DestinationCode(), 17);
            EXPECT_EQ(info.bytes[0], 'A');
        }
    }
}

TEST(CloneRules, ImageCheckWantsTheModelCode) {
    EepromImage image(kImageSize);
    // The default image has the model code in place and passes; changing one byte of the code
    // makes it fail.
    FillDefaultImage(image, 0, 1);
    EXPECT_EQ(CheckCloneImage(image), kCloneOk);
    image.SetByte(kModelCodeAddress + 7, '2');
    EXPECT_EQ(CheckCloneImage(image), kCloneErrModelCode);
}

// The radio information of a transceiver: destination, firmware identifier and version.
RadioInformation Information(int destination, const char* firmware, const char* version) {
    RadioInformation info;
    // The inverse of the destination decoding: the low nibble goes to bits 0-3 and bit 4 goes to
    // bit 5, so 17 gives 0x21 and 1 gives 0x01.
    info.bytes[16] = static_cast<uint8_t>((destination & 0x0F) | ((destination >> 4) & 1) << 5);
    // The firmware identifier fills bytes 20-23 and the version text bytes 24-27, four bytes each
    // with no terminator.
    std::memcpy(info.bytes.data() + 20, firmware, 4);
    std::memcpy(info.bytes.data() + 24, version, 4);
    return info;
}

TEST(CloneRules, WritePreparationChoosesTheListAndPlacesTheBlock) {
    struct Case {
        int destination;
        const char* firmware;
        const char* version;
        bool listB;
        const char* what;
    } cases[] = {
        {17, "207J", "2.10", true, "same identifier, older firmware"},
        {1, "207E", "2.10", true, "the other block, same rule"},
        {17, "207J", "3.00", false, "firmware at the threshold"},
        {17, "207J", "3.10", false, "newer firmware"},
        {17, "207E", "2.10", false, "another identifier than block J's"},
        {17, "207J", "V1.0", true, "an unreadable version counts as 0.00"},
    };
    // In these cases list B is chosen when the identifier matches the block that the destination
    // selects and the version is below 3.00, an unreadable version counting as 0.00; otherwise
    // list A is chosen.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EepromImage defaults(kImageSize);
        FillDefaultImage(defaults, 0, c.destination);
        EepromImage working;
        working.CopyFrom(defaults);
        const RadioInformation info = Information(c.destination, c.firmware, c.version);
        const CloneWritePlan plan =
            PrepareCloneWrite(working, defaults, CheckContext{0, c.destination, false}, info);
        EXPECT_EQ(plan.listB, c.listB);
        // This compares the lists' addresses, so the plan must point at the list itself.
        EXPECT_EQ(plan.Ranges().data(), c.listB ? kCloneWriteListB.data() : kCloneWriteListA);

        // The expected block is the one selected by the destination byte that Information built.
        const auto& block = ExtensionBlockFor(info.bytes[16]);
        std::string differs;
        for (int i = 0; i < kExtensionSize; ++i) {
            if (plan.copy.GetByte(kExtensionBase + i) != block[i]) {
                differs += QString::asprintf(" %04X", kExtensionBase + i).toStdString();
            }
            // The block goes only into plan.copy; the document's image must keep zeros at the
            // block addresses.
            if (working.GetByte(kExtensionBase + i) != 0) {
                ADD_FAILURE() << "the document got the block at " << kExtensionBase + i;
                break;
            }
        }
        EXPECT_TRUE(differs.empty()) << "block bytes missing from the copy at" << differs;
    }
}

}  // namespace
