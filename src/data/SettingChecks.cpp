/*
 * Decides whether a frequency may be given to a transceiver of a given model and destination.
 * BandPlan::ForDestination picks the transmit bands from a table keyed by destination bitmasks,
 * and BandClass places a frequency in the first band that contains it. BandWarning combines that
 * class with the model and extended receive, plus one forbidden slice for destination 10.
 * RecordWarning and RecordError apply these checks to records in use.
 */
#include "data/SettingChecks.h"

#include <initializer_list>

#include "data/ChannelRecord.h"
#include "data/DestinationSet.h"

namespace {

constexpr uint32_t kBandSplit = 174000000;
constexpr uint32_t kHighestValidFrequency = 999999999;
// Destination 10 forbids this slice of its UHF transmit band.
constexpr int kDestinationWithGap = 10;
constexpr uint32_t kGapLow = 434000001;
constexpr uint32_t kGapHigh = 434999999;

constexpr int64_t MHz(int64_t value) {
    return value * 1000000;
}

struct DestinationBands {
    uint32_t destinations;  // bit n set: destination code n
    FrequencyBand transmit1;
    FrequencyBand transmit2;
};

constexpr DestinationBands kDestinationBands[] = {
    {Codes({1}), {MHz(140), MHz(150)}, {MHz(430), MHz(450)}},
    {Codes({3}), {MHz(140), MHz(150)}, {MHz(430), MHz(440)}},
    {Codes({4}), {MHz(144), MHz(148)}, {MHz(430), MHz(440)}},
    {Codes({5}), {MHz(144), MHz(146)}, {MHz(432), MHz(438)}},
    {Codes({6, 8, 13, 14}), {MHz(144), MHz(146)}, {MHz(430), MHz(440)}},
    {Codes({7}), {MHz(140), MHz(150)}, {MHz(430), MHz(440)}},
    {Codes({9}), {MHz(144), MHz(146)}, {MHz(430), MHz(432)}},
    {Codes({10}), {MHz(144), MHz(146)}, {MHz(430), MHz(438)}},
    {Codes({11}), {MHz(136), MHz(156)}, {MHz(430), MHz(440)}},
    {Codes({12}), {MHz(150), MHz(174)}, {MHz(430), MHz(440)}},
    {Codes({15}), {MHz(144), MHz(148)}, {MHz(430), MHz(440)}},
    {Codes({16, 17}) | CodeRange(19, 31), {MHz(144), MHz(146)}, {MHz(430), MHz(440)}},
    {Codes({18}), {MHz(144), MHz(146)}, {MHz(430), MHz(432)}},
};

// Destinations 0, 2 and codes outside 0-31.
constexpr FrequencyBand kDefaultTransmit1{MHz(144), MHz(148)};
constexpr FrequencyBand kDefaultTransmit2{MHz(420), MHz(450)};

}  // namespace

BandPlan BandPlan::ForDestination(int destination) {
    BandPlan plan;
    plan.transmit1 = kDefaultTransmit1;
    plan.transmit2 = kDefaultTransmit2;
    // The range check keeps the shift below 32 bits; destination 32 or a negative code keeps the
    // default bands, 144-148 and 420-450 MHz.
    if (destination >= 0 && destination < 32) {
        for (const DestinationBands& row : kDestinationBands) {
            if ((row.destinations & (1u << destination)) != 0) {
                plan.transmit1 = row.transmit1;
                plan.transmit2 = row.transmit2;
                // The first matching row wins; destination 10 gets 144-146 and 430-438 MHz.
                break;
            }
        }
    }
    return plan;
}

int BandPlan::BandClass(uint32_t f) const {
    // Transmit bands are tested before receive coverage, so 435 MHz in the default plan is
    // Transmit2 even though it also lies in receive2; 200 MHz matches nothing.
    if (transmit1.Contains(f)) {
        return kBandClassTransmit1;
    }
    if (transmit2.Contains(f)) {
        return kBandClassTransmit2;
    }
    if (receive1.Contains(f)) {
        return kBandClassReceive1;
    }
    if (receive2.Contains(f)) {
        return kBandClassReceive2;
    }
    return kBandClassNowhere;
}

int BandIndex(uint32_t f) {
    return f <= kBandSplit ? 0 : 1;
}

bool BandWarning(const CheckContext& context, int kind, uint32_t f) {
    const int k = BandPlan::ForDestination(context.destination).BandClass(f);
    const bool model0 = context.model == 0;
    const bool model1 = context.model == 1;
    const bool x = context.extendedReceive;
    bool warning = false;
    // Model 0 may use Transmit1 and model 1 Transmit2, and each may use the receive band of its
    // own range only with extended receive. For example, model 1 at 145 MHz warns, while model 0
    // at 160 MHz with extended receive and destination 10 does not.
    if (!(k == kBandClassTransmit1 && model0)) {
        const bool allowed = (k == kBandClassTransmit2 && model1) ||
                             (k == kBandClassReceive1 && model0 && x) ||
                             (k == kBandClassReceive2 && model1 && x);
        warning = !allowed;
    }
    // Destination 10 warns between 434000001 and 434999999 Hz even inside its 430-438 MHz
    // Transmit2 band.
    if (context.destination == kDestinationWithGap && f >= kGapLow && f <= kGapHigh) {
        warning = true;
    }
    if (k == kBandClassNowhere) {
        warning = true;
    }
    return warning;
}

bool RecordWarning(const CheckContext& context, const ChannelRecord& record) {
    if (context.destination == kDestinationNotSetUp) {
        return false;
    }
    return record.inUse != 0 && BandWarning(context, record.kind, record.rxFrequency);
}

bool RecordError(const ChannelRecord& record) {
    return record.inUse != 0 && record.rxFrequency > kHighestValidFrequency;
}
