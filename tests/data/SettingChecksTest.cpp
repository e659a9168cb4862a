/*
 * Checks the destination band plans and the warning and error rules for channel settings against
 * fixed tables. It covers the transmit bands per destination code, the band class and band index
 * of a frequency, and when a single frequency warns given model, destination and extended-receive
 * flag. It also covers when a whole record warns or errs. Each test builds its BandPlan,
 * CheckContext or ChannelRecord directly and calls one check, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include "data/ChannelRecord.h"
#include "data/SettingChecks.h"

namespace {

// Rounds to the nearest hertz by adding 0.5 before truncating, so a value such as 434.5 gives
// exactly 434500000 even when the double product falls just short.
constexpr uint32_t MHz(double value) {
    return static_cast<uint32_t>(value * 1000000.0 + 0.5);
}

// Transmit bands of every destination code, in MHz: VHF low, VHF high, UHF low, UHF high.
TEST(BandPlan, TransmitBandsPerDestination) {
    struct Bands {
        int tx1Low, tx1High, tx2Low, tx2High;
    };
    // Indexed by destination code; the last row, code 32, expects the same bands as code 0.
    const Bands byDestination[33] = {
        {144, 148, 420, 450}, {140, 150, 430, 450}, {144, 148, 420, 450}, {140, 150, 430, 440},
        {144, 148, 430, 440}, {144, 146, 432, 438}, {144, 146, 430, 440}, {140, 150, 430, 440},
        {144, 146, 430, 440}, {144, 146, 430, 432}, {144, 146, 430, 438}, {136, 156, 430, 440},
        {150, 174, 430, 440}, {144, 146, 430, 440}, {144, 146, 430, 440}, {144, 148, 430, 440},
        {144, 146, 430, 440}, {144, 146, 430, 440}, {144, 146, 430, 432}, {144, 146, 430, 440},
        {144, 146, 430, 440}, {144, 146, 430, 440}, {144, 146, 430, 440}, {144, 146, 430, 440},
        {144, 146, 430, 440}, {144, 146, 430, 440}, {144, 146, 430, 440}, {144, 146, 430, 440},
        {144, 146, 430, 440}, {144, 146, 430, 440}, {144, 146, 430, 440}, {144, 146, 430, 440},
        {144, 148, 420, 450},  // 32: not set up
    };
    // The bound is inclusive, so the loop reads all 33 rows and the array size must match it.
    for (int destination = 0; destination <= 32; ++destination) {
        SCOPED_TRACE(destination);
        const BandPlan plan = BandPlan::ForDestination(destination);
        const Bands& b = byDestination[destination];
        EXPECT_EQ(plan.transmit1.low, MHz(b.tx1Low));
        EXPECT_EQ(plan.transmit1.high, MHz(b.tx1High));
        EXPECT_EQ(plan.transmit2.low, MHz(b.tx2Low));
        EXPECT_EQ(plan.transmit2.high, MHz(b.tx2High));
    }
}

TEST(BandPlan, ClassesAndBandIndexAreInclusive) {
    const BandPlan plan = BandPlan::ForDestination(4);  // 144-148, 430-440
    struct Case {
        uint32_t f;
        int bandClass;
    };
    // Both edges of a transmit band count as inside it. A frequency outside it but within the
    // receive range is a receive class: 136 to 174 MHz on the low side, up to at least 479 MHz on
    // the high side. One hertz past 174 MHz or below 136 MHz is nowhere.
    const Case cases[] = {
        {MHz(144), kBandClassTransmit1},    {MHz(148), kBandClassTransmit1},
        {MHz(144) - 1, kBandClassReceive1}, {MHz(136), kBandClassReceive1},
        {MHz(174), kBandClassReceive1},     {MHz(174) + 1, kBandClassNowhere},
        {MHz(430), kBandClassTransmit2},    {MHz(440) + 1, kBandClassReceive2},
        {MHz(479), kBandClassReceive2},     {MHz(136) - 1, kBandClassNowhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        EXPECT_EQ(plan.BandClass(c.f), c.bandClass);
    }
    // The split falls between 174 MHz, still band 0, and the next hertz.
    EXPECT_EQ(BandIndex(MHz(174)), 0);
    EXPECT_EQ(BandIndex(MHz(174) + 1), 1);
}

TEST(BandWarning, DependsOnModelDestinationAndExtendedReceive) {
    struct Case {
        const char* what;
        int model, destination;
        // Passed as the extended-receive flag, written EXP in the case texts.
        bool x;
        uint32_t f;
        bool warns;
    };
    // Model 0 transmits only in the first band and model 1 only in the second. A receive-only
    // frequency warns unless the flag is set, while the other model's band and anything outside
    // every band warn regardless. Destination 10 adds a gap above 434 MHz and below 435 MHz that
    // warns even with the flag.
    const Case cases[] = {
        {"VHF transmit band on model 0", 0, 1, false, MHz(145), false},
        {"VHF receive only", 0, 1, false, MHz(155), true},
        {"VHF receive only with EXP", 0, 1, true, MHz(155), false},
        {"UHF on model 0", 0, 1, true, MHz(440), true},
        {"VHF on model 1", 1, 1, true, MHz(145), true},
        {"UHF transmit band on model 1", 1, 1, false, MHz(440), false},
        {"UHF receive only", 1, 1, false, MHz(460), true},
        {"UHF receive only with EXP", 1, 1, true, MHz(460), false},
        {"destination 10 gap", 1, 10, true, MHz(434.5), true},
        {"destination 10 gap first Hz", 1, 10, false, MHz(434) + 1, true},
        {"destination 10 below the gap", 1, 10, false, MHz(434), false},
        {"destination 10 above the gap", 1, 10, false, MHz(435), false},
        {"the gap is only destination 10's", 1, 5, false, MHz(434.5), false},
        {"outside every band, even with EXP", 0, 1, true, MHz(100), true},
        {"not set up: default plan, band edge", 0, 32, false, MHz(148), false},
        {"not set up: beyond the default band", 0, 32, false, MHz(149), true},
        {"destination 12 starts at 150 MHz", 0, 12, false, MHz(149), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CheckContext context{c.model, c.destination, c.x};
        EXPECT_EQ(BandWarning(context, ChannelKindForModel(c.model), c.f), c.warns);
    }
}

// 160 MHz is outside destination 1's 140 to 150 MHz band on model 0, so it warns. Destination 32
// gives no record warning even though BandWarning alone flags frequencies past its band, and an
// unused record never warns.
TEST(RecordChecks, WarningsNeedARecordInUseAndASetUpTransceiver) {
    ChannelRecord record;
    record.kind = kKindModel0Channel;
    record.inUse = 1;
    record.rxFrequency = MHz(160);

    EXPECT_TRUE(RecordWarning(CheckContext{0, 1, false}, record));
    EXPECT_FALSE(RecordWarning(CheckContext{0, 32, false}, record)) << "not set up";
    record.inUse = 0;
    EXPECT_FALSE(RecordWarning(CheckContext{0, 1, false}, record)) << "empty record";
}

// The limit is exact: 999999999 Hz passes, 1000000000 Hz and 4000000000 Hz fail, and an unused
// record is never an error.
TEST(RecordChecks, ErrorsAreFrequenciesFromOneGigahertz) {
    struct Case {
        uint8_t inUse;
        uint32_t f;
        bool error;
    };
    const Case cases[] = {{1, 999999999, false},
                          {1, 1000000000, true},
                          {0, 1000000000, false},
                          {1, 4000000000u, true}};
    for (const Case& c : cases) {
        // The unary plus prints the uint8_t as a number rather than a character.
        SCOPED_TRACE(testing::Message() << "inUse " << +c.inUse << " f " << c.f);
        ChannelRecord record;
        record.inUse = c.inUse;
        record.rxFrequency = c.f;
        EXPECT_EQ(RecordError(record), c.error);
    }
}

}  // namespace
