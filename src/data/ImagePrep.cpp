/*
 * Brings an edited EEPROM image back into a form the transceiver accepts, taking every byte the
 * destination fixes from a default image. PrepareForOutput copies the fixed areas and bytes, keeps
 * a few settings for USA model 0, and clamps and snaps each record's frequency and offset. It then
 * sets the model code and index and derives the gateway marks. PrepareForTransmit swaps each
 * in-use record whose frequency BandWarning rejects for the default image's record of the same
 * number.
 */
#include "data/ImagePrep.h"

#include <algorithm>

#include "data/ChannelRecord.h"
#include "data/Converters.h"
#include "data/EepromImage.h"
#include "data/SettingChecks.h"
#include "text/TransceiverSetup.h"

namespace {

struct ReceiveRange {
    int64_t low;
    int64_t high;
};

constexpr ReceiveRange kModel0Range{136000000, 174000000};
constexpr ReceiveRange kModel1Range{400000000, 479000000};

void CopyArea(EepromImage& image, const EepromImage& source, int32_t first, int32_t count) {
    for (int32_t address = first; address < first + count; ++address) {
        image.SetByte(address, source.GetByte(address));
    }
}

void CopyByte(EepromImage& image, const EepromImage& source, int32_t address) {
    image.SetByte(address, source.GetByte(address));
}

// The USA versions of model 0 may keep a few settings the others have fixed.
bool KeepsUserSettings(int model, int destination) {
    return model == 0 && IsUsaDestination(destination);
}

// The auto repeater setting only exists for the USA versions and, on model 1, for the versions
// for Japan and Korea, where it takes just the values 0 and 1.
void NormaliseAutoRepeater(EepromImage& image, const EepromImage& d, int model, int destination) {
    const bool japanOrKorea = IsJapanOrKoreaDestination(destination);
    // The default byte wins unless the destination is USA, or Japan or Korea on model 1, so Japan
    // or Korea on model 0 gets the default.
    const bool fixed = !IsUsaDestination(destination) && !(japanOrKorea && model != 0);
    if (fixed) {
        CopyByte(image, d, kAutoRepeaterAddress);
    } else if (japanOrKorea && image.GetByte(kAutoRepeaterAddress) >= 2) {
        CopyByte(image, d, kAutoRepeaterAddress);
    }
}

void NormaliseRecords(EepromImage& image, int model) {
    const ReceiveRange range = model == 1 ? kModel1Range : kModel0Range;
    const int kind = ChannelKindForModel(model);
    ChannelRecord record;
    // Empty records too: a record that becomes used later starts from sane bytes.
    for (int n = 0; n < kRecordCount; ++n) {
        DecodeRecord(image, record, kind, n);
        // Values are clamped in 64 bits before snapping and narrowing: a model 1 frequency of
        // 500000000 Hz becomes 479000000, and an offset above kMaximumOffset becomes
        // kMaximumOffset.
        const int64_t f = std::clamp<int64_t>(record.rxFrequency, range.low, range.high);
        const int64_t offset = std::clamp<int64_t>(record.offset, 0, kMaximumOffset);
        record.rxFrequency = static_cast<uint32_t>(SnapToGrid(f, false));
        record.offset = static_cast<uint32_t>(SnapToGrid(offset, true));
        EncodeRecord(image, record);
    }
}

}  // namespace

GatewayMarks DeriveGatewayMarks(const EepromImage& image) {
    GatewayMarks marks;
    for (int32_t i = 0; i < kCallSignCount; ++i) {
        const int32_t entry = i * kCallSignEntrySize + kGatewayMarkOffset;
        marks.repeater1[i] = image.GetByte(kRepeater1CallSignBase + entry) == kGatewayMark;
        marks.repeater2[i] = image.GetByte(kRepeater2CallSignBase + entry) == kGatewayMark;
    }
    return marks;
}

void PrepareForOutput(EepromImage& image, const EepromImage& defaultImage, int model,
                      int destination, GatewayMarks* gatewayMarks) {
    const EepromImage& d = defaultImage;
    const bool keepUser = KeepsUserSettings(model, destination);

    CopyArea(image, d, kBandRecord1Address, kBandRecordSize);

    // The weather channel is read before the band record 2 copy and written back after it, so USA
    // model 0 keeps its weather channel whatever that copy writes; other versions get the
    // default's byte.
    const uint8_t weatherChannel =
        keepUser ? image.GetByte(kWeatherChannelAddress) : d.GetByte(kWeatherChannelAddress);
    CopyArea(image, d, kBandRecord2Address, kBandRecordSize + kBandSettingsSize);
    image.SetByte(kWeatherChannelAddress, weatherChannel);

    CopyArea(image, d, kDestinationFixedBase, kDestinationFixedSize);
    CopyByte(image, d, kDefaultByte1369);
    CopyByte(image, d, kDefaultByte136A);

    image.SetByte(kUnknown1908Address, 0);
    image.SetByte(kUnknown18F7Address, 0);
    image.SetByte(kUnknown191BAddress, 0);

    if (!keepUser) {
        CopyByte(image, d, kAlertAddress);
    }
    NormaliseAutoRepeater(image, d, model, destination);
    if (!IsJapanADestination(destination)) {
        CopyByte(image, d, kOptionSetModeAddress);
    }

    NormaliseRecords(image, model);

    CopyArea(image, d, kModelCodeAddress, kModelCodeSize);
    // The marks are derived after all copies and clamping, so they match the bytes that are saved
    // or sent.
    const GatewayMarks marks = DeriveGatewayMarks(image);
    if (gatewayMarks != nullptr) {
        *gatewayMarks = marks;
    }
    image.SetByte(kModelIndexAddress, static_cast<uint8_t>(model));
}

void PrepareForTransmit(EepromImage& copy, const EepromImage& defaultImage,
                        const CheckContext& context) {
    const int kind = ChannelKindForModel(context.model);
    ChannelRecord record;
    ChannelRecord fallback;
    for (int n = 0; n < kRecordCount; ++n) {
        DecodeRecord(copy, record, kind, n);
        // Records not in use keep whatever they hold.
        if (record.inUse == 0) {
            continue;
        }
        // Unlike the warning marks, this applies before the transceiver is set up as well:
        // the radio must never receive a frequency it may not transmit on.
        if (BandWarning(context, kind, record.rxFrequency)) {
            // The whole record, not just its frequency, becomes the default image's record of the
            // same number.
            DecodeRecord(defaultImage, fallback, kind, n);
            record = fallback;
        }
        EncodeRecord(copy, record);
    }
}
