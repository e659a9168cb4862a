/*
 * Checks the factory images that FillDefaultImage writes for each model and destination code
 * against a hand-kept variant table. Rows lists, per model, which destinations share a start
 * channel. DefaultFor builds a fresh image of kImageSize and fills it, and every test reads bytes
 * from that result or decodes records from it. The tests cover table completeness, the start
 * channel as it appears in channel 0, the call channel and both band records, sample encodings,
 * content common to all entries, and how unknown codes fall back while bytes from kExtensionBase
 * on stay untouched.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "DataTestSupport.h"
#include "data/ChannelRecord.h"
#include "data/DefaultImageTable.h"
#include "data/EepromImage.h"
#include "data/ImageMap.h"

namespace {

// The rows of the variant table: which destinations share which start channel.
struct VariantRow {
    // Model index 0 or 1, as passed to FillDefaultImage and ChannelKindForModel.
    int model;
    // Destination codes 0-31 of that model that share this row; each code must appear in exactly
    // one row of its model.
    std::vector<int> destinations;
    uint32_t frequency;
    uint32_t offset;
    uint8_t step;
    // When set, channel 0's receive and offset 6.25 kHz flags are both expected to be 1; otherwise
    // both are expected to be 0.
    bool grid625;
    // Expected byte at kAutoRepeaterAddress.
    uint8_t byte18E2;
    // Expected byte at kDigitalRxIfAddress.
    uint8_t byte1919;
};

// Appends first..last to more, so the listed codes come first: Span(21, 31, {9, 16, 17, 18})
// yields 15 codes, 9, 16, 17 and 18, then 21 through 31.
std::vector<int> Span(int first, int last, std::vector<int> more = {}) {
    for (int d = first; d <= last; ++d) {
        more.push_back(d);
    }
    return more;
}

// Built once on first call and shared by all tests. Model 0's rows cover 2+3+2+4+3+15+1+1+1 = 32
// codes and model 1's cover 2+5+1+2+1+14+2+5 = 32, which the first test proves code by code.
const std::vector<VariantRow>& Rows() {
    static const std::vector<VariantRow> rows = {
        {0, {0, 1}, 146010000, 600000, 0, false, 1, 0},
        {0, {2, 14, 20}, 145000000, 600000, 5, false, 0, 0},
        {0, {3, 4}, 146520000, 600000, 0, false, 0, 0},
        {0, {5, 6, 7, 10}, 145000000, 600000, 5, true, 0, 0},
        {0, {8, 13, 19}, 145000000, 600000, 4, false, 0, 0},
        {0, Span(21, 31, {9, 16, 17, 18}), 145000000, 0, 4, false, 0, 0},
        {0, {11}, 136000000, 600000, 2, true, 0, 0},
        {0, {12}, 150000000, 600000, 2, true, 0, 0},
        {0, {15}, 145000000, 600000, 0, false, 0, 0},
        {1, {0, 1}, 440000000, 5000000, 5, false, 1, 1},
        {1, {2, 3, 4, 14, 20}, 430000000, 5000000, 5, false, 0, 1},
        {1, {5}, 432000000, 4600000, 5, true, 0, 1},
        {1, {6, 10}, 430000000, 7600000, 5, true, 0, 1},
        {1, {7}, 430000000, 1600000, 5, true, 0, 1},
        {1, Span(21, 31, {8, 16, 17}), 433000000, 5000000, 4, false, 1, 1},
        {1, {9, 18}, 430000000, 0, 4, false, 0, 1},
        {1, {11, 12, 13, 15, 19}, 430000000, 5000000, 4, false, 0, 1},
    };
    return rows;
}

// Starts from a freshly constructed image, so any byte FillDefaultImage leaves alone keeps the
// constructor's content.
EepromImage DefaultFor(int model, int destination) {
    EepromImage image(kImageSize);
    FillDefaultImage(image, model, destination);
    return image;
}

TEST(DefaultImageTable, EveryDestinationHasExactlyOneVariantRow) {
    for (int model : {0, 1}) {
        // One counter per destination code 0-31, zeroed by value-initialisation; a missing code
        // stays at 0 and a code listed twice reaches 2.
        std::array<int, 32> seen{};
        for (const VariantRow& row : Rows()) {
            if (row.model == model) {
                for (int d : row.destinations) {
                    ++seen[d];
                }
            }
        }
        for (int d = 0; d < 32; ++d) {
            EXPECT_EQ(seen[d], 1) << "model " << model << " destination " << d;
        }
    }
}

// Channel 0, the call channel and both band records carry the start channel of the row.
TEST(DefaultImageTable, StartChannelFollowsTheVariantTable) {
    for (const VariantRow& row : Rows()) {
        for (int destination : row.destinations) {
            SCOPED_TRACE(testing::Message()
                         << "model " << row.model << " destination " << destination);
            const EepromImage image = DefaultFor(row.model, destination);
            // The record kind depends on the model, so channel 0 must be decoded with that model's
            // kind.
            const int kind = ChannelKindForModel(row.model);

            ChannelRecord channel;
            DecodeRecord(image, channel, kind, 0);
            EXPECT_EQ(channel.inUse, 1);
            EXPECT_EQ(channel.rxFrequency, row.frequency);
            EXPECT_EQ(channel.offset, row.offset);
            EXPECT_EQ(channel.tuningStep, row.step);
            EXPECT_EQ(channel.rxStep625, row.grid625 ? 1 : 0);
            EXPECT_EQ(channel.offsetStep625, row.grid625 ? 1 : 0);
            EXPECT_EQ(image.GetByte(kAutoRepeaterAddress), row.byte18E2);
            EXPECT_EQ(image.GetByte(kDigitalRxIfAddress), row.byte1919);

            // Name of spaces, 88.5 Hz tones, transmit enabled, nothing else set.
            EXPECT_EQ(HexBytes(image, kChName, 5), "20 20 20 20 20");
            EXPECT_EQ(channel.toneIndex, 8);
            EXPECT_EQ(channel.tsqlIndex, 8);
            // Byte 23 and the first flag byte belong to channel 0; their expected values are
            // compared as they stand.
            EXPECT_EQ(image.GetByte(23), 0x40);
            EXPECT_EQ(image.GetByte(kFlagBase), 0x0A);

            // The call channel must be a byte-for-byte copy of channel 0, compared as hex text so
            // that a failure shows both records.
            EXPECT_EQ(HexBytes(image, kCallChannelBase, kRecordSize),
                      HexBytes(image, kChannelBase, kRecordSize));
            for (int band : {0, 1}) {
                ChannelRecord bandRecord;
                DecodeRecord(image, bandRecord, kKindBandRecord, band);
                // Band records decode with their own kind and index, so only those two fields are
                // changed before the whole record is compared; PrintTo prints both sides on
                // failure.
                ChannelRecord comparable = channel;
                comparable.kind = kKindBandRecord;
                comparable.index = band;
                EXPECT_EQ(bandRecord, comparable) << "band record " << band + 1;
            }
        }
    }
}

// Pins the first four bytes of record 0 for a few destinations, so the frequency encoding is
// checked without relying on DecodeRecord.
TEST(DefaultImageTable, WorkedByteExamples) {
    struct Case {
        const char* what;
        int model, destination;
        const char* bytes;  // record 0, bytes 0-3
    };
    const Case cases[] = {
        {"146.010 MHz on the 5 kHz grid", 0, 0, "12 72 78 00"},
        {"145.000 MHz on the 6.25 kHz grid", 0, 5, "A0 5A 60 00"},
        {"145.000 MHz on the 5 kHz grid", 0, 2, "48 71 78 00"},
        {"model 1: 430 MHz stored as 30 MHz", 1, 2, "70 17 E8 03"},
        {"model 1: 432 MHz on the 6.25 kHz grid", 1, 5, "00 14 E0 02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HexBytes(DefaultFor(c.model, c.destination), 0, 4), c.bytes);
    }
}

// The content every entry shares, checked on one entry of each model.
TEST(DefaultImageTable, BaseContent) {
    for (int model : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "model " << model);
        // Destination 3 stands for every entry, since the bytes checked here are expected to be
        // the same for all destinations of a model.
        const EepromImage image = DefaultFor(model, 3);
        // Records 1 up to the call channel index must be unused, with flag 0x7A and every record
        // byte zero; ASSERT stops at the first bad record instead of flooding the log.
        for (int n = 1; n < kCallChannelIndex; ++n) {
            ASSERT_EQ(image.GetByte(kFlagBase + n), 0x7A) << "record " << n;
            for (int i = 0; i < kRecordSize; ++i) {
                ASSERT_EQ(image.GetByte(n * kRecordSize + i), 0) << "record " << n;
            }
        }
        EXPECT_EQ(HexBytes(image, kFlagBase + kCallChannelIndex, 2), "00 00");
        EXPECT_EQ(HexBytes(image, 0x14A0, 8), "00 00 00 0A 06 0C 01 0A");
        EXPECT_EQ(image.GetByte(0x15CF), 0x08);
        EXPECT_EQ(HexBytes(image, kOwnCallSignBase + 5 * 16, 16),
                  "20 20 20 20 20 20 20 20 20 20 20 20 00 00 00 00");
        for (int32_t table : {kYourCallSignBase, kRepeater1CallSignBase, kRepeater2CallSignBase}) {
            EXPECT_EQ(HexBytes(image, table + 16, 16),
                      "20 20 20 20 20 20 20 20 00 00 00 00 00 00 00 00");
        }
        // Every byte from 0x1760 through 0x18DF must be a space.
        for (int32_t a = 0x1760; a <= 0x18DF; ++a) {
            ASSERT_EQ(image.GetByte(a), ' ') << "address " << a;
        }
        EXPECT_EQ(HexBytes(image, 0x18E0, 16), "03 00 00 00 00 00 00 00 00 00 02 05 00 00 01 01");
        EXPECT_EQ(HexBytes(image, 0x18F0, 16), "00 00 00 00 00 00 00 00 02 00 02 00 01 01 01 01");
        EXPECT_EQ(HexBytes(image, 0x1900, 16), "01 01 01 01 01 01 01 00 00 00 00 00 01 00 00 00");
        // Only the tenth byte of this row, 0x1919, differs between the models, matching the
        // byte1919 column of Rows.
        EXPECT_EQ(HexBytes(image, 0x1910, 16),
                  model == 0 ? "01 00 00 03 00 C8 00 00 01 00 00 00 00 00 00 00"
                             : "01 00 00 03 00 C8 00 00 01 01 00 00 00 00 00 00");
        EXPECT_EQ(HexBytes(image, kCommentBase, 16),
                  "20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20");
        EXPECT_EQ(HexBytes(image, 0x1930, 8), "00 00 00 00 00 00 00 00");
        EXPECT_EQ(HexBytes(image, kModelCodeAddress, 8), "35 31 37 30 30 30 30 31");
        // The first 32 bytes of a freshly constructed image serve as the reference for the 32
        // bytes at 0x1440.
        EXPECT_EQ(HexBytes(image, 0x1440, 32), HexBytes(EepromImage(kImageSize), 0, 32));
    }
}

// Codes without an entry (32 = not set up, or anything else) select the model's first entry;
// only the transceiver's area is written.
TEST(DefaultImageTable, LookupSelectsTheEntryAndWritesOnlyTheRadioArea) {
    struct Case {
        int model, destination, sameAs;
    };
    // Destination 32 and the codes 40 and -1, which lie outside 0-31, must all fall back to entry
    // 0 of their model.
    const Case cases[] = {{0, 32, 0}, {1, 32, 0}, {1, 40, 0}, {0, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " destination " << c.destination);
        // Entry indices run model * 32 + destination, so model 1's first entry is 32 and its
        // destination 31 is 63.
        EXPECT_EQ(DefaultImageEntryIndex(c.model, c.destination), c.model * 32 + c.sameAs);
        EXPECT_TRUE(ImagesMatch(DefaultFor(c.model, c.sameAs), DefaultFor(c.model, c.destination)));
    }
    EXPECT_EQ(DefaultImageEntryIndex(1, 31), 63);

    // Prefilled with 0xEE, so any byte that FillDefaultImage writes at or past kExtensionBase
    // would show.
    EepromImage image(kImageSize);
    image.Fill(0xEE);
    FillDefaultImage(image, 1, 7);
    for (int32_t a = kExtensionBase; a < kImageSize; ++a) {
        ASSERT_EQ(image.GetByte(a), 0xEE) << "address " << a;
    }
}

}  // namespace
