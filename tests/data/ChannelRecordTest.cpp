#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/ChannelRecord.h"
#include "data/EepromImage.h"
#include "data/ImageMap.h"

namespace {

// A record in use with every field away from zero, so that a field written to the wrong
// place or not written at all shows up after the decode.
ChannelRecord BusyRecord(int kind, int index) {
    ChannelRecord r;
    r.kind = kind;
    r.index = index;
    r.inUse = 1;
    r.rxFrequency = kind == kKindModel1Channel ? 438512500 : 145012500;
    r.duplex = 2;
    r.duplexReverse = 1;
    r.offset = 600000;
    r.txInhibit = 1;
    r.toneMode = 3;
    r.bank = 9;
    r.skip = 1;
    r.narrow = 1;
    r.toneIndex = 49;
    r.tsqlIndex = 17;
    r.dtcsIndex = 103;
    r.dtcsPolarity = 2;
    r.tuningStep = 7;
    r.scrambler = 1;
    r.scrambleCode = 254;
    r.digitalScrambler = 1;
    r.dScrambleType = 0x12;
    r.dScrambleGroup = 0x34;
    r.dScrambleKey = 0x56;
    r.dScrambleCode = 0x78;
    r.digitalSquelch = 2;
    r.pagerChannel = 7;
    r.dtmfMode = 2;
    r.rfPower = 2;
    r.name = {'A', '(', '1', '/', '='};
    r.digital = 1;
    r.digitalCode = 99;
    r.yourCall = 5;
    r.repeater1Call = 4;
    r.repeater2Call = 3;
    return r;
}

TEST(ChannelRecord, IndexPredicatesSplitTheRecords) {
    struct Case {
        int index;
        bool channel, scanEdge, call;
    };
    const Case cases[] = {{-1, false, false, false}, {0, true, false, false},
                          {199, true, false, false}, {200, false, true, false},
                          {205, false, true, false}, {206, false, false, true},
                          {207, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(IsChannelIndex(c.index), c.channel);
        EXPECT_EQ(IsScanEdgeIndex(c.index), c.scanEdge);
        EXPECT_EQ(IsCallIndex(c.index), c.call);
    }
}

// Every field survives encode and decode, for both models and every kind of record.
TEST(ChannelRecord, FieldsSurviveEncodeAndDecode) {
    struct Case {
        int kind;
        int index;
    };
    const Case cases[] = {{kKindModel0Channel, 0},   {kKindModel0Channel, 199},
                          {kKindModel0Channel, 205}, {kKindModel1Channel, 17},
                          {kKindModel1Channel, 200}, {kKindModel1Channel, 206}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " index " << c.index);
        EepromImage image(kImageSize);
        ChannelRecord written = BusyRecord(c.kind, c.index);
        EncodeRecord(image, written);

        ChannelRecord expected = BusyRecord(c.kind, c.index);
        expected.rxStep625 = 1;  // 145.0125 / 438.5125 MHz are only on the 6.25 kHz grid
        expected.offsetStep625 = 1;
        if (IsCallIndex(c.index)) {
            expected.bank = kBankNone;  // the call channel belongs to no bank
            expected.skip = 0;
        }
        EXPECT_EQ(written, expected) << "encode must leave the stored values in the record";

        ChannelRecord decoded;
        DecodeRecord(image, decoded, c.kind, c.index);
        EXPECT_EQ(decoded, expected);
    }
}

// Where each field lives: a record with every field set, byte by byte.
TEST(ChannelRecord, EveryFieldHasItsPlaceInTheRecord) {
    EepromImage image(kImageSize);
    ChannelRecord r = BusyRecord(kKindModel0Channel, 2);
    EncodeRecord(image, r);
    EXPECT_EQ(HexBytes(image, 2 * kRecordSize, kRecordSize),
              "A2 5A 60 00 41 28 31 2F 3D 31 11 67 FE 12 34 56 78 77 05 43 63 EB A8 EE");
    EXPECT_EQ(image.GetByte(kFlagBase + 2), 0x19);
}

TEST(ChannelRecord, FrequencyBytesFollowGridAndModel) {
    struct Case {
        const char* what;
        int kind;
        uint32_t frequency;
        uint32_t offset;
        uint8_t rxStep625, offsetStep625;
        const char* bytes;  // bytes 0-3 of the record
    };
    const Case cases[] = {
        {"both on 5 kHz", kKindModel0Channel, 146010000, 600000, 0, 0, "12 72 78 00"},
        {"both on 6.25 kHz, not 5", kKindModel0Channel, 145012500, 600000, 1, 1, "A2 5A 60 00"},
        {"frequency on 6.25 only", kKindModel0Channel, 145006250, 605000, 1, 0, "A1 5A 79 00"},
        {"offset on 6.25 only", kKindModel0Channel, 145005000, 606250, 0, 1, "49 71 61 00"},
        {"snapped 145.005 MHz", kKindModel0Channel, 145005000, 0, 0, 0, "49 71 00 00"},
        {"model 1 counts from 400 MHz", kKindModel1Channel, 430000000, 5000000, 0, 0,
         "70 17 E8 03"},
        {"model 1 on 6.25 kHz", kKindModel1Channel, 432006250, 4600000, 1, 1, "01 14 E0 02"},
        {"frequency on both grids, offset on neither", kKindModel0Channel, 145000000, 601000, 0, 0,
         "48 71 78 00"},
        {"off both grids: truncated on 5 kHz", kKindModel0Channel, 145001000, 600000, 0, 0,
         "48 71 78 00"},
        {"below 400 MHz on model 1 saturates at the bottom", kKindModel1Channel, 145000000, 0, 0, 0,
         "00 00 00 00"},
        {"beyond 16 bits saturates at the top", kKindModel0Channel, 400000000, 0, 0, 0,
         "FF FF 00 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EepromImage image(kImageSize);
        ChannelRecord r;
        r.kind = c.kind;
        r.index = 3;
        r.inUse = 1;
        r.rxFrequency = c.frequency;
        r.offset = c.offset;
        EncodeRecord(image, r);
        EXPECT_EQ(HexBytes(image, 3 * kRecordSize, 4), c.bytes);
        EXPECT_EQ(bits(image.GetByte(3 * kRecordSize + 21), 7, 7), c.rxStep625);
        EXPECT_EQ(bits(image.GetByte(3 * kRecordSize + 21), 6, 6), c.offsetStep625);
    }
}

TEST(ChannelRecord, Model1StoredValueDecodesFrom400MHz) {
    EepromImage image(kImageSize);
    image.SetByte(0, 0x70);  // 6000 on the 5 kHz grid
    image.SetByte(1, 0x17);
    ChannelRecord r;
    DecodeRecord(image, r, kKindModel1Channel, 0);
    EXPECT_EQ(r.rxFrequency, 430000000u);
    DecodeRecord(image, r, kKindModel0Channel, 0);
    EXPECT_EQ(r.rxFrequency, 30000000u);
}

TEST(ChannelRecord, FlagByteCarriesUseSkipAndBank) {
    struct Case {
        const char* what;
        int index;
        uint8_t inUse, skip, bank;
        uint8_t flag;
    };
    const Case cases[] = {
        {"channel in use, no bank", 0, 1, 0, 10, 0x0A},
        {"channel in use, skipped, bank C", 150, 1, 1, 2, 0x12},
        {"empty channel", 4, 0, 0, 0, 0x60},
        {"empty channel with skip and bank J", 4, 0, 1, 9, 0x79},
        {"empty scan edge as in the default image", 201, 0, 1, 10, 0x7A},
        {"call channel in use", 206, 1, 1, 3, 0x0A},
        {"cleared call channel", 206, 0, 0, 10, 0x4A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EepromImage image(kImageSize);
        image.SetByte(kFlagBase + c.index, 0xFF);  // stale high bits must not survive
        ChannelRecord r;
        r.kind = kKindModel0Channel;
        r.index = c.index;
        r.inUse = c.inUse;
        r.skip = c.skip;
        r.bank = c.bank;
        r.rxFrequency = 145000000;
        EncodeRecord(image, r);
        EXPECT_EQ(image.GetByte(kFlagBase + c.index), c.flag);
        // The call channel always decodes as in use, without skip or bank.
        EXPECT_EQ(r.inUse, IsCallIndex(c.index) ? 1 : c.inUse);
    }
}

TEST(ChannelRecord, Repeater2NotUsedHasItsOwnBit) {
    struct Case {
        const char* what;
        uint8_t byte19, byte23;
        uint8_t decoded;
    };
    // Decoding: bit 4 of byte 23, or a nibble beyond C6, means "not used".
    const Case decodes[] = {
        {"C4", 0x03, 0x00, 3}, {"bit 4 set", 0x03, 0x10, 6}, {"nibble 9", 0x09, 0x00, 6}};
    for (const Case& c : decodes) {
        SCOPED_TRACE(c.what);
        EepromImage image(kImageSize);
        image.SetByte(19, c.byte19);
        image.SetByte(23, c.byte23);
        ChannelRecord r;
        DecodeRecord(image, r, kKindModel0Channel, 0);
        EXPECT_EQ(r.repeater2Call, c.decoded);
    }

    EepromImage image(kImageSize);
    image.SetByte(19, 0x45);  // repeater 1 = C5, repeater 2 = C6
    ChannelRecord r;
    DecodeRecord(image, r, kKindModel0Channel, 0);
    r.repeater2Call = 6;
    EncodeRecord(image, r);
    EXPECT_EQ(image.GetByte(19), 0x40) << "the nibble is cleared, repeater 1 kept";
    EXPECT_EQ(image.GetByte(23) & 0x10, 0x10);
    r.repeater2Call = 2;
    EncodeRecord(image, r);
    EXPECT_EQ(image.GetByte(19), 0x42);
    EXPECT_EQ(image.GetByte(23) & 0x10, 0x00);
}

// Decode and encode every record of an image full of arbitrary bytes: the meaning of each
// record is unchanged, the bits this codec does not know are untouched, and a second pass
// changes nothing at all.
TEST(ChannelRecord, ArbitraryImagesRoundTrip) {
    for (int kind : {kKindModel0Channel, kKindModel1Channel}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        EepromImage original(kImageSize);
        ByteNoise noise(kind * 7919u);
        for (int32_t a = 0; a < kImageSize; ++a) {
            original.SetByte(a, noise.Next());
        }
        // Keep stored frequencies and offsets below 52429 units: above that, a 6.25 kHz value
        // moved to the 5 kHz grid no longer fits 16 bits (no in-band value comes close).
        for (int n = 0; n < kRecordCount; ++n) {
            for (int32_t high : {n * kRecordSize + 1, n * kRecordSize + 3}) {
                original.SetByte(high, original.GetByte(high) & 0x7F);
            }
        }

        EepromImage once = original;
        ChannelRecord before;
        ChannelRecord after;
        for (int n = 0; n < kRecordCount; ++n) {
            DecodeRecord(once, before, kind, n);
            ChannelRecord record = before;
            EncodeRecord(once, record);
            DecodeRecord(once, after, kind, n);
            // Only the grid flags may change: they are derived from the values.
            before.rxStep625 = after.rxStep625;
            before.offsetStep625 = after.offsetStep625;
            EXPECT_EQ(after, before) << "record " << n;

            const int32_t base = n * kRecordSize;
            EXPECT_EQ(original.GetByte(base + 18) & 0xF0, once.GetByte(base + 18) & 0xF0) << n;
            EXPECT_EQ(original.GetByte(base + 21) & 0x10, once.GetByte(base + 21) & 0x10) << n;
            EXPECT_EQ(original.GetByte(base + 22) & 0x03, once.GetByte(base + 22) & 0x03) << n;
        }

        EepromImage twice = once;
        for (int n = 0; n < kRecordCount; ++n) {
            DecodeRecord(twice, before, kind, n);
            EncodeRecord(twice, before);
        }
        EXPECT_TRUE(ImagesMatch(once, twice));

        // Nothing outside the records and their flag bytes was written.
        for (int32_t a = kCallChannelBase + kRecordSize; a < kImageSize; ++a) {
            if (a >= kFlagBase && a < kFlagBase + kRecordCount) {
                continue;
            }
            ASSERT_EQ(original.GetByte(a), once.GetByte(a)) << "address " << a;
        }
    }
}

// Band records use the wide layout: 32-bit frequencies in Hz and whole-byte fields.
TEST(ChannelRecord, BandRecordsDecodeFromTheWideLayout) {
    EepromImage image(kImageSize);
    const uint8_t band2[kBandRecordSize] = {
        0xC0, 0x92, 0xED, 0x19,       // 435 000 000 Hz, more than 16 bits of units
        0xE0, 0x93, 0x04, 0x00,       // 300 000 Hz
        'B',  'A',  'N',  'D',  '2',  // name
        12,   13,   14,               // tone, tone squelch, DTCS
        6,                            // tuning step
        0x21, 1,    2,    3,    4,    // scramble code and the digital scrambler bytes
        5,                            // pager channel
        0xF3,                         // your call C4; the high nibble is not part of it
        0x2A,                         // repeater 1 C3, repeater 2 nibble 10 = not used
        42,                           // digital code
        0xC6, 0x20, 0x48,             // channel bytes 21-23
        0xFF, 0xFF, 0xFF};
    image.WriteBlock(kBandRecord2Address, band2, kBandRecordSize);

    ChannelRecord r;
    DecodeRecord(image, r, kKindBandRecord, 1);
    ChannelRecord expected;
    expected.kind = kKindBandRecord;
    expected.index = 1;
    expected.inUse = 1;
    expected.bank = kBankNone;
    expected.rxFrequency = 435000000;
    expected.offset = 300000;
    expected.name = {'B', 'A', 'N', 'D', '2'};
    expected.toneIndex = 12;
    expected.tsqlIndex = 13;
    expected.dtcsIndex = 14;
    expected.tuningStep = 6;
    expected.scrambleCode = 0x21;
    expected.dScrambleType = 1;
    expected.dScrambleGroup = 2;
    expected.dScrambleKey = 3;
    expected.dScrambleCode = 4;
    expected.pagerChannel = 5;
    expected.yourCall = 3;
    expected.repeater1Call = 2;
    expected.repeater2Call = 6;
    expected.digitalCode = 42;
    expected.rxStep625 = 1;  // 0xC6: both grid flags, power 1, tone mode 2
    expected.offsetStep625 = 1;
    expected.rfPower = 1;
    expected.toneMode = 2;
    expected.duplex = 2;     // 0x20
    expected.txInhibit = 1;  // 0x48: transmit enabled, digital
    expected.digital = 1;
    EXPECT_EQ(r, expected);

    DecodeRecord(image, r, kKindBandRecord, 0);
    EXPECT_EQ(r.rxFrequency, 0u) << "band record 1 lives at 0x1460, not 0x1480";
}

// The codec touches only records 0-206 and the two band records; anything else is a cleared
// record, and encoding it (or a band record) writes nothing.
TEST(ChannelRecord, OutsideTheMapNothingIsReadOrWritten) {
    EepromImage image(kImageSize);
    image.Fill(0x33);
    const EepromImage untouched = image;
    struct Case {
        int kind;
        int index;
    };
    const Case cases[] = {{kKindModel0Channel, -1},
                          {kKindModel0Channel, 207},
                          {kKindBandRecord, 2},
                          {3, 0},
                          {kKindBandRecord, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " index " << c.index);
        ChannelRecord r;
        DecodeRecord(image, r, c.kind, c.index);
        if (c.kind != kKindBandRecord || c.index > 1) {
            EXPECT_EQ(r.inUse, 0);
            EXPECT_EQ(r.rxFrequency, 0u);
        }
        r.rxFrequency = 145000000;
        EncodeRecord(image, r);
        EXPECT_TRUE(ImagesMatch(untouched, image));
    }
}

}  // namespace
