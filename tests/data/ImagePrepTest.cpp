/*
 * Tests how an image is readied for a file and for the transceiver. PrepareForOutput clamps and
 * snaps every channel record, keeps or restores settings by model and destination, resets fixed
 * areas from the default image and stamps the model. PrepareForTransmit replaces records in use
 * that lie outside the band plan. Each test builds the default image with FillDefaultImage and
 * changes records through PutChannel, which decodes before encoding so only the frequency, offset
 * and in-use mark move; it reads them back with Decoded. Noise images from a fixed seed fill every
 * byte, so an area that is left alone or reset shows up byte by byte.
 */
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/ChannelRecord.h"
#include "data/DefaultImageTable.h"
#include "data/EepromImage.h"
#include "data/ImageMap.h"
#include "data/ImagePrep.h"
#include "data/SettingChecks.h"

namespace {

EepromImage DefaultFor(int model, int destination) {
    EepromImage image(kImageSize);
    FillDefaultImage(image, model, destination);
    return image;
}

// ByteNoise is seeded, so the same seed gives the same image on every run.
EepromImage NoiseImage(uint32_t seed) {
    EepromImage image(kImageSize);
    ByteNoise noise(seed);
    for (int32_t a = 0; a < kImageSize; ++a) {
        image.SetByte(a, noise.Next());
    }
    return image;
}

void PutChannel(EepromImage& image, int model, int index, uint32_t f, uint32_t offset,
                uint8_t inUse = 1) {
    ChannelRecord r;
    DecodeRecord(image, r, ChannelKindForModel(model), index);
    r.inUse = inUse;
    r.rxFrequency = f;
    r.offset = offset;
    EncodeRecord(image, r);
}

ChannelRecord Decoded(const EepromImage& image, int model, int index) {
    ChannelRecord r;
    DecodeRecord(image, r, ChannelKindForModel(model), index);
    return r;
}

// Model 0 is held to 136-174 MHz with offsets up to 20 MHz, and model 1 to at most 479 MHz.
// 145.00625 MHz snaps down to 145.005 while 145.0125 and 430.0125 stay, and an empty record at 0
// Hz is raised to 136 MHz yet stays empty.
TEST(PrepareForOutput, ClampsAndSnapsEveryRecord) {
    struct Case {
        const char* what;
        int model, index;
        uint8_t inUse;
        uint32_t f, offset;
        uint32_t expectedF, expectedOffset;
    };
    const Case cases[] = {
        {"above the VHF range", 0, 5, 1, 180000000, 25000000, 174000000, 20000000},
        {"below the VHF range", 0, 7, 1, 120000000, 0, 136000000, 0},
        {"6.25 kHz point snaps to 5 kHz", 0, 6, 1, 145006250, 600000, 145005000, 600000},
        {"12.5 kHz point stays, scan edge", 0, 200, 1, 145012500, 20012500, 145012500, 20000000},
        {"above the UHF range", 1, 8, 1, 500000000, 5000000, 479000000, 5000000},
        {"UHF call channel on the grid", 1, 206, 1, 430012500, 5000000, 430012500, 5000000},
        {"empty records are processed too", 0, 10, 0, 0, 0, 136000000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EepromImage defaults = DefaultFor(c.model, 2);
        EepromImage image = defaults;
        PutChannel(image, c.model, c.index, c.f, c.offset, c.inUse);
        // The record's flag byte is read before preparing and must not change.
        const uint8_t flag = image.GetByte(kFlagBase + c.index);

        PrepareForOutput(image, defaults, c.model, 2);
        const ChannelRecord r = Decoded(image, c.model, c.index);
        EXPECT_EQ(r.rxFrequency, c.expectedF);
        EXPECT_EQ(r.offset, c.expectedOffset);
        EXPECT_EQ(r.inUse, c.inUse);
        EXPECT_EQ(image.GetByte(kFlagBase + c.index), flag);
    }
}

// Which user settings survive depends on model and destination; the rest come back from
// the default image.
TEST(PrepareForOutput, DestinationDependentSettings) {
    struct Case {
        int model, destination;
        uint8_t user18E2;
        bool keeps14A2, keeps1907, keeps18E2, keeps191E;
    };
    // Only model 0 at destinations 0 and 1 keeps the first two settings. The third is kept or
    // restored by model, destination and its own value: model 1 at destination 8 keeps 0 but not
    // 2. The fourth survives only at destination 16.
    const Case cases[] = {
        {0, 0, 2, true, true, true, false},     {0, 1, 2, true, true, true, false},
        {0, 2, 1, false, false, false, false},  {1, 0, 2, false, false, true, false},
        {1, 8, 0, false, false, true, false},   {1, 8, 2, false, false, false, false},
        {0, 8, 1, false, false, false, false},  {1, 16, 0, false, false, true, true},
        {1, 17, 3, false, false, false, false}, {0, 16, 1, false, false, false, true},
        {1, 5, 1, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " destination " << c.destination
                                        << " 18E2 " << +c.user18E2);
        const EepromImage defaults = DefaultFor(c.model, c.destination);
        // If the default already held the user's value, keeping and restoring would look the same.
        ASSERT_NE(defaults.GetByte(kAutoRepeaterAddress), c.user18E2) << "row cannot tell";
        EepromImage image = defaults;
        image.SetByte(kWeatherChannelAddress, 0x09);
        image.SetByte(kAlertAddress, 0x01);
        image.SetByte(kAutoRepeaterAddress, c.user18E2);
        image.SetByte(kOptionSetModeAddress, 0x01);

        PrepareForOutput(image, defaults, c.model, c.destination);
        // A kept setting holds the value written above; any other is back to the default image's
        // byte.
        const auto expect = [&](int32_t address, bool keeps, uint8_t user) {
            EXPECT_EQ(image.GetByte(address), keeps ? user : defaults.GetByte(address))
                << "address " << std::hex << address;
        };
        expect(kWeatherChannelAddress, c.keeps14A2, 0x09);
        expect(kAlertAddress, c.keeps1907, 0x01);
        expect(kAutoRepeaterAddress, c.keeps18E2, c.user18E2);
        expect(kOptionSetModeAddress, c.keeps191E, 0x01);
    }
}

// Fixed areas come back from the default image, three bytes are cleared, the model is
// stamped; everything a codec owns and every unknown area travels unchanged.
TEST(PrepareForOutput, ResetsFixedAreasAndKeepsTheRest) {
    const EepromImage defaults = DefaultFor(1, 3);
    const EepromImage original = NoiseImage(11);
    EepromImage image = original;
    PrepareForOutput(image, defaults, 1, 3);

    struct Area {
        int32_t first, last;
    };
    // Inclusive ranges that must now equal the default image.
    const Area fromDefault[] = {
        {0x1369, 0x136A}, {0x1460, 0x14BF}, {0x1820, 0x18DF}, {0x1938, 0x193F}};
    for (const Area& area : fromDefault) {
        for (int32_t a = area.first; a <= area.last; ++a) {
            ASSERT_EQ(image.GetByte(a), defaults.GetByte(a)) << "address " << std::hex << a;
        }
    }
    // These three bytes are set to zero whatever they held.
    for (int32_t a : {0x18F7, 0x1908, 0x191B}) {
        EXPECT_EQ(image.GetByte(a), 0) << "address " << std::hex << a;
    }
    EXPECT_EQ(image.GetByte(kModelIndexAddress), 1);

    // Inclusive ranges that keep the noise. Addresses below 0x1368, 0x1370-0x143F and the single
    // bytes 0x18E2, 0x1907, 0x191E and 0x1937 are not checked here.
    const Area unchanged[] = {{0x1368, 0x1368}, {0x136B, 0x136F}, {0x1440, 0x145F},
                              {0x14C0, 0x181F}, {0x18E0, 0x18E1}, {0x18E3, 0x18F6},
                              {0x18F8, 0x1906}, {0x1909, 0x191A}, {0x191C, 0x191D},
                              {0x191F, 0x1936}, {0x1940, 0x2FFF}};
    for (const Area& area : unchanged) {
        for (int32_t a = area.first; a <= area.last; ++a) {
            ASSERT_EQ(image.GetByte(a), original.GetByte(a)) << "address " << std::hex << a;
        }
    }
}

// A second run over an already prepared noise image must leave every byte as the first run left
// it, for both models.
TEST(PrepareForOutput, RunningTwiceChangesNothingMore) {
    for (int model : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "model " << model);
        const EepromImage defaults = DefaultFor(model, 0);
        EepromImage once = NoiseImage(23 + model);
        PrepareForOutput(once, defaults, model, 0);
        EepromImage twice = once;
        PrepareForOutput(twice, defaults, model, 0);
        EXPECT_TRUE(ImagesMatch(once, twice));
    }
}

TEST(PrepareForOutput, DerivesGatewayMarksFromTheEighthCharacter) {
    const EepromImage defaults = DefaultFor(0, 1);
    EepromImage image = defaults;
    image.SetByte(kRepeater1CallSignBase + 3 * 16 + 7, 'G');  // 0x16D7
    image.SetByte(kRepeater1CallSignBase + 4 * 16 + 7, 'g');  // lower case is no mark
    image.SetByte(kRepeater1CallSignBase + 5 * 16 + 6, 'G');  // seventh character neither
    image.SetByte(kRepeater2CallSignBase + 0 * 16 + 7, 'G');

    GatewayMarks marks;
    marks.repeater2[5] = true;  // stale marks are replaced
    // Marks come only from an upper-case 'G' at offset 7 of each 16-byte entry, so only repeater 1
    // entry 3 and repeater 2 entry 0 end up marked.
    PrepareForOutput(image, defaults, 0, 1, &marks);
    const std::array<bool, 6> repeater1 = {false, false, false, true, false, false};
    const std::array<bool, 6> repeater2 = {true, false, false, false, false, false};
    EXPECT_EQ(marks.repeater1, repeater1);
    EXPECT_EQ(marks.repeater2, repeater2);
}

// Records in use that the transceiver must not be given take the default record's settings;
// for channels other than 0 that empties them.
TEST(PrepareForTransmit, ReplacesRecordsOutsideTheBandPlan) {
    const CheckContext context{0, 1, false};  // VHF transmit 140-150 MHz, no EXP
    const EepromImage defaults = DefaultFor(0, 1);
    EepromImage copy = defaults;
    PutChannel(copy, 0, 0, 170000000, 0);
    PutChannel(copy, 0, 3, 155000000, 600000);
    PutChannel(copy, 0, 4, 145500000, 600000);
    PutChannel(copy, 0, 9, 155000000, 0, 0);  // empty, whatever it holds
    PutChannel(copy, 0, 200, 150000000, 0);   // band edge is allowed
    PutChannel(copy, 0, 206, 160000000, 0);
    const EepromImage before = copy;

    PrepareForTransmit(copy, defaults, context);

    struct Case {
        const char* what;
        int index;
        const EepromImage* source;  // whose record the copy must now hold
    };
    // source names the image whose decoded record the index must match afterwards: defaults for
    // each replaced record, before for each one left alone.
    const Case cases[] = {
        {"channel 0 takes the start channel", 0, &defaults},
        {"channel 3 becomes empty", 3, &defaults},
        {"channel 4 in band stays", 4, &before},
        {"empty channel 9 is left alone", 9, &before},
        {"scan edge at the band edge stays", 200, &before},
        {"call channel takes the default", 206, &defaults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Decoded(copy, 0, c.index), Decoded(*c.source, 0, c.index));
        // Flag bytes follow the record: kept ones stay, and replaced ones take the default's flag,
        // except that a call index gets 0x0A.
        EXPECT_EQ(copy.GetByte(kFlagBase + c.index),
                  c.source == &before
                      ? before.GetByte(kFlagBase + c.index)
                      : (IsCallIndex(c.index) ? 0x0A : defaults.GetByte(kFlagBase + c.index)));
    }
    // The raw bytes of empty channel 9, not just its decoded fields, stay as they were.
    EXPECT_EQ(HexBytes(copy, 9 * kRecordSize, kRecordSize),
              HexBytes(before, 9 * kRecordSize, kRecordSize));
}

// Before a transceiver is set up no warning marks are shown, but a write still never sends
// a frequency outside the default band plan.
TEST(PrepareForTransmit, AppliesTheBandRuleBeforeSetUpToo) {
    const CheckContext context{0, 32, false};
    const EepromImage defaults = DefaultFor(0, 32);
    EepromImage copy = defaults;
    PutChannel(copy, 0, 2, 150000000, 0);
    // Channel 2 at 150 MHz raises no warning at destination 32.
    ASSERT_FALSE(RecordWarning(context, Decoded(copy, 0, 2)));

    PrepareForTransmit(copy, defaults, context);
    // Yet PrepareForTransmit still empties it.
    EXPECT_EQ(Decoded(copy, 0, 2).inUse, 0);
}

}  // namespace
