/*
 * Converts between ChannelRecord and the bytes of an EEPROM image. A channel occupies kRecordSize
 * bytes at index * kRecordSize, plus one flag byte at kFlagBase + index that holds its in-use,
 * skip and bank bits. The two band records sit at fixed addresses and are only decoded.
 * DecodeRecord picks the layout by kind. EncodeRecord derives the grid flags, rewrites the record
 * bytes over their stored contents, writes the flag byte and decodes the result back into the
 * record. The channel layout stores frequency and offset as 16-bit grid counts; the band layout
 * stores them as whole 32-bit values.
 */
#include "data/ChannelRecord.h"

#include <algorithm>

#include "base/Fatal.h"
#include "data/EepromImage.h"
#include "data/ImageMap.h"

namespace {

using RecordBytes = std::array<uint8_t, kRecordSize>;
using BandBytes = std::array<uint8_t, kBandRecordSize>;

// Whole records are moved as blocks; a record outside the image is the same defect as a bad
// single-byte address, so it takes the same fatal path instead of the blocks' silent guard.
void ReadChecked(const EepromImage& image, int32_t address, uint8_t* bytes, int32_t length) {
    // The check covers both the first and the last byte, so a record that starts inside the image
    // but runs past its end also takes the fatal path.
    if (!image.InRange(address) || !image.InRange(address + length - 1)) {
        FatalError(QStringLiteral("Out of EEPROM image address (GetByte)."));
    }
    image.ReadBlock(address, bytes, length);
}

void WriteChecked(EepromImage& image, int32_t address, const uint8_t* bytes, int32_t length) {
    if (!image.InRange(address) || !image.InRange(address + length - 1)) {
        FatalError(QStringLiteral("Out of EEPROM image address (SetByte)."));
    }
    image.WriteBlock(address, bytes, length);
}

// Covers every index of the channel layout, from 0 to kRecordCount - 1: channels, scan edges and
// the call channel alike.
bool IsRecordIndex(int index) {
    return index >= 0 && index < kRecordCount;
}

bool IsChannelKind(int kind) {
    return kind == kKindModel0Channel || kind == kKindModel1Channel;
}

// Only the second model counts frequencies from a base. The stored grid count is added to it on
// decode and subtracted from it on encode.
uint32_t FrequencyBase(int kind) {
    return kind == kKindModel1Channel ? kModel1FrequencyBase : 0;
}

// The grid a stored count is multiplied by, chosen by the record's 6.25 kHz flag.
uint32_t GridOf(uint8_t step625) {
    return step625 != 0 ? kGrid625 : kGrid5k;
}

// The band record keeps a copy of channel bytes 21-23 at its bytes 26-28.
constexpr BitField Shifted(BitField field, int shift) {
    // Only the byte moves; the bit range stays, so a channel field and its band copy share hi and
    // lo.
    return BitField{field.byte + shift, field.hi, field.lo};
}

// Both signs of not used, the bit or a pick beyond kLastCallSignPick, decode to kRepeater2NotUsed.
// The encoder turns that back into the bit with a zero nibble.
uint8_t DecodeRepeater2(uint8_t nibble, uint8_t notUsedBit) {
    return (notUsedBit != 0 || nibble > kLastCallSignPick) ? kRepeater2NotUsed : nibble;
}

// Bytes 21-23 of the channel layout; shift places them in the band record.
void DecodeSwitches(const uint8_t* bytes, int shift, ChannelRecord& record) {
    record.rxStep625 = getField(bytes, Shifted(kChRxStep625, shift));
    record.offsetStep625 = getField(bytes, Shifted(kChOffsetStep625, shift));
    record.narrow = getField(bytes, Shifted(kChNarrow, shift));
    record.rfPower = getField(bytes, Shifted(kChRfPower, shift));
    record.toneMode = getField(bytes, Shifted(kChToneMode, shift));
    record.dtcsPolarity = getField(bytes, Shifted(kChDtcsPolarity, shift));
    record.duplex = getField(bytes, Shifted(kChDuplex, shift));
    record.dtmfMode = getField(bytes, Shifted(kChDtmfMode, shift));
    record.duplexReverse = getField(bytes, Shifted(kChDuplexReverse, shift));
    record.txInhibit = getField(bytes, Shifted(kChTxInhibit, shift));
    record.scrambler = getField(bytes, Shifted(kChScrambler, shift));
    record.digital = getField(bytes, Shifted(kChDigital, shift));
    record.digitalScrambler = getField(bytes, Shifted(kChDigitalScrambler, shift));
    record.digitalSquelch = getField(bytes, Shifted(kChDigitalSquelch, shift));
}

void DecodeChannel(const EepromImage& image, ChannelRecord& record) {
    RecordBytes b{};
    ReadChecked(image, record.index * kRecordSize, b.data(), kRecordSize);
    const uint8_t flag = image.GetByte(kFlagBase + record.index);

    // The switches are decoded first because the frequency and offset below need rxStep625 and
    // offsetStep625.
    DecodeSwitches(b.data(), 0, record);
    // Example: a stored count of 100 on the 5 kHz grid, with no base, gives 500,000 Hz.
    record.rxFrequency =
        getLe16(&b[kChFrequency]) * GridOf(record.rxStep625) + FrequencyBase(record.kind);
    record.offset = getLe16(&b[kChOffset]) * GridOf(record.offsetStep625);
    std::copy_n(&b[kChName], kNameLength, record.name.begin());
    record.toneIndex = b[kChToneIndex];
    record.tsqlIndex = b[kChTsqlIndex];
    record.dtcsIndex = b[kChDtcsIndex];
    record.scrambleCode = b[kChScrambleCode];
    record.dScrambleType = b[kChDScrambleType];
    // The four digital scramble bytes are consecutive, starting at kChDScrambleType.
    record.dScrambleGroup = b[kChDScrambleType + 1];
    record.dScrambleKey = b[kChDScrambleType + 2];
    record.dScrambleCode = b[kChDScrambleType + 3];
    record.tuningStep = getField(b.data(), kChTuningStep);
    record.pagerChannel = getField(b.data(), kChPagerChannel);
    record.yourCall = getField(b.data(), kChYourCall);
    record.repeater1Call = getField(b.data(), kChRepeater1Call);
    record.repeater2Call = DecodeRepeater2(getField(b.data(), kChRepeater2Call),
                                           getField(b.data(), kChRepeater2Unused));
    record.digitalCode = b[kChDigitalCode];

    if (IsCallIndex(record.index)) {
        // The call channel cannot be emptied from the radio and belongs to no bank.
        record.inUse = 1;
        record.bank = kBankNone;
        record.skip = 0;
    } else {
        // A set empty bit means not in use. Skip and bank are still read for an empty channel.
        record.inUse = bits(flag, kFlagEmptyBit, kFlagEmptyBit) != 0 ? 0 : 1;
        record.skip = getField(&flag, kFlagSkip);
        record.bank = getField(&flag, kFlagBank);
    }
}

void DecodeBand(const EepromImage& image, ChannelRecord& record) {
    BandBytes b{};
    // Any index other than 0 reads the second band record; DecodeRecord only lets 0 and 1 through.
    const int32_t address = record.index == 0 ? kBandRecord1Address : kBandRecord2Address;
    ReadChecked(image, address, b.data(), kBandRecordSize);

    DecodeSwitches(b.data(), kBandBitShift, record);
    // Whole little-endian 32-bit values, so the grid flags decoded above do not scale them.
    record.rxFrequency = getLe32(&b[kBandFrequency]);
    record.offset = getLe32(&b[kBandOffset]);
    std::copy_n(&b[kBandName], kNameLength, record.name.begin());
    record.toneIndex = b[kBandToneIndex];
    record.tsqlIndex = b[kBandTsqlIndex];
    record.dtcsIndex = b[kBandDtcsIndex];
    record.tuningStep = b[kBandTuningStep];
    record.scrambleCode = b[kBandScrambleCode];
    record.dScrambleType = b[kBandDScrambleType];
    record.dScrambleGroup = b[kBandDScrambleType + 1];
    record.dScrambleKey = b[kBandDScrambleType + 2];
    record.dScrambleCode = b[kBandDScrambleType + 3];
    record.pagerChannel = b[kBandPagerChannel];
    record.yourCall = getField(b.data(), kBandYourCall);
    record.repeater1Call = getField(b.data(), kBandRepeater1Call);
    record.repeater2Call =
        DecodeRepeater2(getField(b.data(), kBandRepeater2Call),
                        getField(b.data(), Shifted(kChRepeater2Unused, kBandBitShift)));
    record.digitalCode = b[kBandDigitalCode];
    // Band records are always reported in use, with no bank and no skip.
    record.inUse = 1;
    record.bank = kBankNone;
    record.skip = 0;
}

// Both grid flags follow from the values: the 5 kHz grid wins when it fits both, then the
// 6.25 kHz grid when it fits both, otherwise each value picks the grid it lies on.
void DeriveGridFlags(ChannelRecord& record) {
    const auto on5k = [](uint32_t v) { return v % kGrid5k == 0; };
    const auto on625 = [](uint32_t v) { return v % kGrid625 == 0; };
    const uint32_t f = record.rxFrequency;
    const uint32_t o = record.offset;
    // Example: 146,520,000 Hz with a 600,000 Hz offset fits 5 kHz, so both flags are 0.
    // 146,518,750 Hz fits only 6.25 kHz, and 600,000 Hz fits 6.25 kHz too, so both flags become 1.
    if (on5k(f) && on5k(o)) {
        record.rxStep625 = 0;
        record.offsetStep625 = 0;
    } else if (on625(f) && on625(o)) {
        record.rxStep625 = 1;
        record.offsetStep625 = 1;
    } else {
        // Mixed case: a value on 6.25 kHz but not on 5 kHz gets its flag. A value on neither grid
        // gets 0, and GridUnits then truncates it to the 5 kHz grid.
        record.rxStep625 = (on625(f) && !on5k(f)) ? 1 : 0;
        record.offsetStep625 = (on625(o) && !on5k(o)) ? 1 : 0;
    }
}

// Grid units in 16 bits. A value below the model's base or beyond 16 bits saturates instead of
// wrapping, so that a stray value can never turn into an unrelated frequency.
uint16_t GridUnits(uint32_t value, uint32_t base, uint32_t grid) {
    // Example: with base B, the value B + 12,500 on the 6.25 kHz grid gives 12,500 / 6,250 = 2
    // units. A remainder is dropped, and anything over 65,535 units becomes 65,535.
    if (value < base) {
        return 0;
    }
    return static_cast<uint16_t>(std::min<uint32_t>((value - base) / grid, 0xFFFF));
}

}  // namespace

void DecodeRecord(const EepromImage& image, ChannelRecord& record, int kind, int index) {
    // Reset first, so fields the chosen layout does not fill stay at their defaults. For an
    // unmapped kind or index, every field does.
    record = ChannelRecord{};
    record.kind = kind;
    record.index = index;
    if (IsChannelKind(kind) && IsRecordIndex(index)) {
        DecodeChannel(image, record);
    } else if (kind == kKindBandRecord && (index == 0 || index == 1)) {
        DecodeBand(image, record);
    }
}

uint8_t FlagByteFor(const ChannelRecord& record) {
    // The call channel's flag is one of two fixed values. Its skip and bank are never stored,
    // which matches the values DecodeChannel forces.
    if (IsCallIndex(record.index)) {
        return record.inUse != 0 ? kFlagCallInUse : kFlagCallNotInUse;
    }
    // Skip and bank are set into their fields on top of the in-use or not-in-use base value.
    uint8_t flag = record.inUse != 0 ? kFlagInUse : kFlagNotInUse;
    setField(&flag, kFlagSkip, record.skip);
    setField(&flag, kFlagBank, record.bank);
    return flag;
}

void WriteChannelRecordBytes(EepromImage& image, const ChannelRecord& record) {
    if (!IsChannelKind(record.kind) || !IsRecordIndex(record.index)) {
        return;
    }
    const int32_t address = record.index * kRecordSize;
    RecordBytes b{};
    // Start from the stored bytes: the bits this codec does not know must survive every write.
    ReadChecked(image, address, b.data(), kRecordSize);

    // The grid flags used here are whatever the record holds; EncodeRecord calls DeriveGridFlags
    // first so that they fit the values.
    setLe16(&b[kChFrequency],
            GridUnits(record.rxFrequency, FrequencyBase(record.kind), GridOf(record.rxStep625)));
    setLe16(&b[kChOffset], GridUnits(record.offset, 0, GridOf(record.offsetStep625)));
    std::copy(record.name.begin(), record.name.end(), &b[kChName]);
    b[kChToneIndex] = record.toneIndex;
    b[kChTsqlIndex] = record.tsqlIndex;
    b[kChDtcsIndex] = record.dtcsIndex;
    b[kChScrambleCode] = record.scrambleCode;
    b[kChDScrambleType] = record.dScrambleType;
    b[kChDScrambleType + 1] = record.dScrambleGroup;
    b[kChDScrambleType + 2] = record.dScrambleKey;
    b[kChDScrambleType + 3] = record.dScrambleCode;
    setField(b.data(), kChTuningStep, record.tuningStep);
    setField(b.data(), kChPagerChannel, record.pagerChannel);
    setField(b.data(), kChYourCall, record.yourCall);
    setField(b.data(), kChRepeater1Call, record.repeater1Call);
    // A repeater-2 pick past kLastCallSignPick sets the unused bit with a zero nibble, the form
    // DecodeRepeater2 reads back as not used.
    if (record.repeater2Call > kLastCallSignPick) {
        setField(b.data(), kChRepeater2Unused, 1);
        setField(b.data(), kChRepeater2Call, 0);
    } else {
        setField(b.data(), kChRepeater2Unused, 0);
        setField(b.data(), kChRepeater2Call, record.repeater2Call);
    }
    b[kChDigitalCode] = record.digitalCode;

    // The switch bits are written last; each touches only its own bit range within bytes that b
    // already holds.
    setField(b.data(), kChRxStep625, record.rxStep625);
    setField(b.data(), kChOffsetStep625, record.offsetStep625);
    setField(b.data(), kChNarrow, record.narrow);
    setField(b.data(), kChRfPower, record.rfPower);
    setField(b.data(), kChToneMode, record.toneMode);
    setField(b.data(), kChDtcsPolarity, record.dtcsPolarity);
    setField(b.data(), kChDuplex, record.duplex);
    setField(b.data(), kChDtmfMode, record.dtmfMode);
    setField(b.data(), kChDuplexReverse, record.duplexReverse);
    setField(b.data(), kChTxInhibit, record.txInhibit);
    setField(b.data(), kChScrambler, record.scrambler);
    setField(b.data(), kChDigital, record.digital);
    setField(b.data(), kChDigitalScrambler, record.digitalScrambler);
    setField(b.data(), kChDigitalSquelch, record.digitalSquelch);

    // The whole record goes back as one checked block write.
    WriteChecked(image, address, b.data(), kRecordSize);
}

void EncodeRecord(EepromImage& image, ChannelRecord& record) {
    if (!IsChannelKind(record.kind) || !IsRecordIndex(record.index)) {
        return;
    }
    // The grid flags are rebuilt from the values, so whatever the caller set in rxStep625 and
    // offsetStep625 is replaced.
    DeriveGridFlags(record);
    WriteChannelRecordBytes(image, record);
    // The flag byte lies outside the record block, so it is written on its own.
    image.SetByte(kFlagBase + record.index, FlagByteFor(record));
    const int kind = record.kind;
    const int index = record.index;
    // Re-decoding makes record show what the image now holds. A frequency off its grid comes back
    // truncated, an over-range one saturated, and the call channel in use whatever inUse was.
    DecodeRecord(image, record, kind, index);
}
