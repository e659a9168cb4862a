#include "data/DefaultImageTable.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

#include "data/ChannelRecord.h"
#include "data/DestinationSet.h"
#include "data/EepromImage.h"
#include "data/ImageMap.h"

namespace {

constexpr uint8_t kSpace = ' ';
constexpr uint8_t kDefaultToneIndex = 8;  // 88.5 Hz

// Bytes 14A0-14A7; the rest of the band settings are zero.
constexpr std::array<uint8_t, 8> kBandSettings = {0x00, 0x00, 0x00, 0x0A, 0x06, 0x0C, 0x01, 0x0A};
// The CP pager memory is marked as skipped.
constexpr int32_t kPagerCpSkipAddress = 0x15CF;
constexpr uint8_t kPagerSkipMark = 0x08;
// Own call signs: 8 characters and a 4-character note are blank; 4 unused bytes stay zero.
constexpr int32_t kOwnCallSignBlank = kCallSignLength + kOwnCallSignNoteLength;

// 18E0-191F; bytes 18E2 and 1919 are replaced by the variant.
constexpr std::array<uint8_t, kCommonSize> kCommonSettings = {
    0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x05, 0x00, 0x00, 0x01, 0x01,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x03, 0x00, 0xC8, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

struct VariantRow {
    int model;
    uint32_t destinations;  // bit n set: destination code n
    DefaultImageVariant variant;
};

// Every destination code of each model appears in exactly one row.
constexpr VariantRow kVariants[] = {
    {0, Codes({0, 1}), {146010000, 600000, 0, false, 1, 0}},
    {0, Codes({2, 14, 20}), {145000000, 600000, 5, false, 0, 0}},
    {0, Codes({3, 4}), {146520000, 600000, 0, false, 0, 0}},
    {0, Codes({5, 6, 7, 10}), {145000000, 600000, 5, true, 0, 0}},
    {0, Codes({8, 13, 19}), {145000000, 600000, 4, false, 0, 0}},
    {0, Codes({9}) | CodeRange(16, 18) | CodeRange(21, 31), {145000000, 0, 4, false, 0, 0}},
    {0, Codes({11}), {136000000, 600000, 2, true, 0, 0}},
    {0, Codes({12}), {150000000, 600000, 2, true, 0, 0}},
    {0, Codes({15}), {145000000, 600000, 0, false, 0, 0}},
    {1, Codes({0, 1}), {440000000, 5000000, 5, false, 1, 1}},
    {1, CodeRange(2, 4) | Codes({14, 20}), {430000000, 5000000, 5, false, 0, 1}},
    {1, Codes({5}), {432000000, 4600000, 5, true, 0, 1}},
    {1, Codes({6, 10}), {430000000, 7600000, 5, true, 0, 1}},
    {1, Codes({7}), {430000000, 1600000, 5, true, 0, 1}},
    {1, Codes({8, 16, 17}) | CodeRange(21, 31), {433000000, 5000000, 4, false, 1, 1}},
    {1, Codes({9, 18}), {430000000, 0, 4, false, 0, 1}},
    {1, CodeRange(11, 13) | Codes({15, 19}), {430000000, 5000000, 4, false, 0, 1}},
};

void FillRange(EepromImage& image, int32_t first, int32_t count, uint8_t value) {
    for (int32_t address = first; address < first + count; ++address) {
        image.SetByte(address, value);
    }
}

void WriteText(EepromImage& image, int32_t address, const char* text) {
    image.WriteBlock(address, reinterpret_cast<const uint8_t*>(text),
                     static_cast<int32_t>(std::strlen(text)));
}

// The content every entry shares, built once.
EepromImage MakeBaseImage() {
    EepromImage base(kRadioAreaSize);
    // Records 1-205 are empty: zero bytes and the empty flag. Channel 0 and the call channel
    // are written per entry; the call channel's flag and the spare byte after it stay zero.
    FillRange(base, kFlagBase + 1, kCallChannelIndex - 1, kFlagNotInUse);

    base.WriteBlock(kBandSettingsBase, kBandSettings.data(), kBandSettings.size());
    base.SetByte(kPagerCpSkipAddress, kPagerSkipMark);
    for (int32_t i = 0; i < kCallSignCount; ++i) {
        FillRange(base, kOwnCallSignBase + i * kCallSignEntrySize, kOwnCallSignBlank, kSpace);
        FillRange(base, kYourCallSignBase + i * kCallSignEntrySize, kCallSignLength, kSpace);
        FillRange(base, kRepeater1CallSignBase + i * kCallSignEntrySize, kCallSignLength, kSpace);
        FillRange(base, kRepeater2CallSignBase + i * kCallSignEntrySize, kCallSignLength, kSpace);
    }
    // Transmit messages and the destination-fixed area are blank.
    FillRange(base, kTxMessageBase, kCommonBase - kTxMessageBase, kSpace);
    base.WriteBlock(kCommonBase, kCommonSettings.data(), kCommonSize);
    FillRange(base, kCommentBase, kCommentSize, kSpace);
    WriteText(base, kModelCodeAddress, kModelCodeText);
    return base;
}

const EepromImage& BaseImage() {
    static const EepromImage base = MakeBaseImage();
    return base;
}

// A band record holds the same settings as the start channel, in the wide layout.
void WriteBandRecord(EepromImage& image, int32_t address, const ChannelRecord& record) {
    std::array<uint8_t, kBandRecordSize> b{};
    setLe32(&b[kBandFrequency], record.rxFrequency);
    setLe32(&b[kBandOffset], record.offset);
    std::copy(record.name.begin(), record.name.end(), &b[kBandName]);
    b[kBandToneIndex] = record.toneIndex;
    b[kBandTsqlIndex] = record.tsqlIndex;
    b[kBandDtcsIndex] = record.dtcsIndex;
    b[kBandTuningStep] = record.tuningStep;
    b[kBandScrambleCode] = record.scrambleCode;
    b[kBandDScrambleType] = record.dScrambleType;
    b[kBandDScrambleType + 1] = record.dScrambleGroup;
    b[kBandDScrambleType + 2] = record.dScrambleKey;
    b[kBandDScrambleType + 3] = record.dScrambleCode;
    b[kBandPagerChannel] = record.pagerChannel;
    setField(b.data(), kBandYourCall, record.yourCall);
    setField(b.data(), kBandRepeater1Call, record.repeater1Call);
    setField(b.data(), kBandRepeater2Call, record.repeater2Call);
    b[kBandDigitalCode] = record.digitalCode;
    // The switch bytes are the channel's bytes 21-23 as stored.
    image.ReadBlock(record.index * kRecordSize + kChBitBytes, &b[kBandBitBytes], 3);
    image.WriteBlock(address, b.data(), kBandRecordSize);
}

}  // namespace

int DefaultImageEntryIndex(int model, int destination) {
    const int entry = (destination >= 0 && destination < kDestinationCodes) ? destination : 0;
    return (model == 1 ? kDestinationCodes : 0) + entry;
}

const DefaultImageVariant& DefaultImageVariantFor(int model, int destination) {
    const int entry = DefaultImageEntryIndex(model, destination);
    const int rowModel = entry / kDestinationCodes;
    const uint32_t code = 1u << (entry % kDestinationCodes);
    for (const VariantRow& row : kVariants) {
        if (row.model == rowModel && (row.destinations & code) != 0) {
            return row.variant;
        }
    }
    return kVariants[0].variant;  // unreachable: the table covers every code
}

void BuildDefaultImageEntry(EepromImage& entry, int model, int destination) {
    const DefaultImageVariant& variant = DefaultImageVariantFor(model, destination);
    entry.CopyFrom(BaseImage());

    ChannelRecord start;
    start.kind = ChannelKindForModel(model);
    start.inUse = 1;
    start.rxFrequency = variant.startFrequency;
    start.offset = variant.offset;
    start.txInhibit = 1;  // transmit enabled
    start.bank = kBankNone;
    start.toneIndex = kDefaultToneIndex;
    start.tsqlIndex = kDefaultToneIndex;
    start.tuningStep = variant.tuningStep;
    start.name.fill(kSpace);
    // The grid is part of the entry, not derived: 145 MHz may be stored on the 6.25 kHz grid.
    start.rxStep625 = variant.grid625 ? 1 : 0;
    start.offsetStep625 = variant.grid625 ? 1 : 0;

    start.index = 0;
    WriteChannelRecordBytes(entry, start);
    entry.SetByte(kFlagBase, FlagByteFor(start));
    start.index = kCallChannelIndex;
    WriteChannelRecordBytes(entry, start);
    WriteBandRecord(entry, kBandRecord1Address, start);
    WriteBandRecord(entry, kBandRecord2Address, start);

    entry.SetByte(kAutoRepeaterAddress, variant.autoRepeater);
    entry.SetByte(kDigitalRxIfAddress, variant.digitalRxIf);
}

void FillDefaultImage(EepromImage& target, int model, int destination) {
    EepromImage entry;
    BuildDefaultImageEntry(entry, model, destination);
    for (int32_t address = 0; address < kRadioAreaSize; ++address) {
        target.SetByte(address, entry.GetByte(address));
    }
}
