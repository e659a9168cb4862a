/*
 * Builds the computer's clone frames and checks the transceiver's replies, all on plain byte
 * buffers. Outgoing frames are made by the Append functions, which write hexadecimal text in upper
 * case. Incoming bytes go one at a time through FeedReplyByte, and each completed frame goes to
 * the Check function for the current exchange. During a read, each accepted data frame's addresses
 * are recorded with MarkAddress, and CoverageCheck compares that bit map with the requested ranges
 * at the end. The only state is held in the buffers that callers pass in.
 */
#include "comm/CloneFrames.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstring>

#include "data/ByteAccess.h"

namespace {

// Used both to encode bytes and to compare the two count characters of a received end frame.
constexpr char kHexDigits[] = "0123456789ABCDEF";

// The transceiver writes its data text in upper case only; anything else is a broken frame.
int HexDigitUpper(uint8_t c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

void AppendHexByte(ByteBuffer& out, uint8_t value) {
    out.AppendByte(static_cast<uint8_t>(kHexDigits[value >> 4]));
    out.AppendByte(static_cast<uint8_t>(kHexDigits[value & 0x0F]));
}

bool StartsWith(std::span<const uint8_t> frame, std::initializer_list<uint8_t> head) {
    return frame.size() >= head.size() && std::equal(head.begin(), head.end(), frame.begin());
}

// Both nibbles must be decimal digits: 0x29 passes, 0x2A fails.
bool IsPackedBcd(uint8_t b) {
    return (b >> 4) <= 9 && (b & 0x0F) <= 9;
}

}  // namespace

// Digits pair up high nibble first, so "FE FE" and "fefe" both give FE FE. A trailing odd digit
// "A" gives 0xA0.
void AppendHexText(ByteBuffer& out, QByteArrayView text) {
    int high = -1;
    for (char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            continue;
        }
        if (high < 0) {
            high = digit;
        } else {
            out.AppendByte(static_cast<uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    if (high >= 0) {
        out.AppendByte(static_cast<uint8_t>(high << 4));
    }
}

// With command E2 and models 0x1234 and 0x0001, the text becomes the bytes FE FE EE EF E2 12 34 00
// 01 FD after the preamble run.
void AppendRequestFrame(ByteBuffer& out, uint8_t command, int modelHigh, int modelLow,
                        int preamble) {
    out.AppendRepeated(kFramePreamble, preamble);
    AppendHexText(
        out,
        QString::asprintf("FEFE EE EF %02X %04X %04X FD", command, modelHigh, modelLow).toLatin1());
}

// Example: address 0x0120, n 2, data 10 20 sums to 0x01+0x20+0x02+0x10+0x20 = 0x53, giving 0xAD;
// 0x53+0xAD wraps to 0. A sum ending in 00 gives 0x100, which the cast turns into 0.
uint8_t DataChecksum(int address, const uint8_t* data, int n) {
    unsigned sum = static_cast<unsigned>((address >> 8) & 0xFF) + (address & 0xFF) +
                   static_cast<unsigned>(n & 0xFF);
    for (int i = 0; i < n; ++i) {
        sum += data[i];
    }
    return static_cast<uint8_t>(0x100 - (sum & 0xFF));
}

// The five head bytes are raw and everything after them is hex text. A 32-byte block gives 5 +
// (4+2+64+2) + 1 = 78 bytes, not counting the preamble run.
void AppendDataFrame(ByteBuffer& out, int preamble, int address, const uint8_t* data, int n) {
    out.AppendRepeated(kFramePreamble, preamble);
    static constexpr uint8_t kHead[] = {kFramePreamble, kFramePreamble, kAddressRadio, kAddressPc,
                                        kCmdData};
    out.Append(kHead, sizeof kHead);
    AppendHexByte(out, static_cast<uint8_t>(address >> 8));
    AppendHexByte(out, static_cast<uint8_t>(address));
    AppendHexByte(out, static_cast<uint8_t>(n));
    for (int i = 0; i < n; ++i) {
        AppendHexByte(out, data[i]);
    }
    AppendHexByte(out, DataChecksum(address, data, n));
    out.AppendByte(kFrameEnd);
}

void AppendEndFrame(ByteBuffer& out, int frameCount, bool withCount) {
    static constexpr uint8_t kHead[] = {kFramePreamble, kFramePreamble, kAddressRadio, kAddressPc,
                                        kCmdEnd};
    out.Append(kHead, sizeof kHead);
    out.Append(reinterpret_cast<const uint8_t*>(kMakerText), kMakerTextLength);
    if (withCount) {
        // Only the low byte of the count is sent, so 0x12A data frames give "2A".
        AppendHexByte(out, static_cast<uint8_t>(frameCount & 0xFF));
    }
    out.AppendByte(kFrameEnd);
}

// blockSize must be positive. Address 0x18, blockSize 16 and last 0x40 give min(16 - 8, 41) = 8,
// so the next block starts on a 16-byte boundary.
int WriteBlockLength(int address, int last, int blockSize) {
    const int toBoundary = blockSize - address % blockSize;
    return std::min(toBoundary, last - address + 1);
}

bool FeedReplyByte(ByteBuffer& frame, uint8_t byte, ByteBuffer& completed) {
    // Every 0xFE restarts the frame, so a run of preambles collapses into one leading FE. This is
    // what the checks expect.
    if (byte == kFramePreamble) {
        frame.Clear();
        frame.AppendByte(byte);
    } else if (frame.IsEmpty()) {
        // outside a frame: dropped
    } else if (byte == kFrameEnd) {
        completed.Assign(frame);
        frame.Clear();
        return true;
    } else if (frame.Length() > kMaxReplyFrame - 1) {
        frame.Clear();
        completed.Clear();
        completed.AppendByte(0x00);
        return true;
    } else {
        frame.AppendByte(byte);
    }
    return false;
}

int CheckInformationFrame(std::span<const uint8_t> frame, InformationReply& reply) {
    constexpr size_t kHead = 4;  // FE EF EE E1
    if (frame.size() < kHead + kIdentificationLength ||
        !StartsWith(frame, {kFramePreamble, kAddressPc, kAddressRadio, kCmdInformationReply})) {
        return kCloneErrIllegal;
    }
    const uint8_t* id = frame.data() + kHead;
    if (!std::all_of(id, id + kIdentificationLength, IsPackedBcd)) {
        return kCloneErrIllegal;
    }
    // Each identification pair becomes one number, so 0x12 0x34 gives 0x1234.
    reply.modelHigh = id[0] * 256 + id[1];
    reply.modelLow = id[2] * 256 + id[3];
    const auto rest = frame.subspan(kHead + kIdentificationLength);
    reply.information.Assign(rest.data(), static_cast<int>(rest.size()));
    return kCloneOk;
}

int CheckReadFrame(std::span<const uint8_t> frame, int frameCount, bool countInEndFrame,
                   int32_t addressLimit, ParsedDataFrame& out) {
    constexpr size_t kHead = 4;  // FE EF EE cmd
    if (frame.size() < static_cast<size_t>(kMinReadFrame) ||
        frame.size() > static_cast<size_t>(kMaxReadFrame) ||
        !StartsWith(frame, {kFramePreamble, kAddressPc, kAddressRadio})) {
        return kCloneErrIllegal;
    }
    const auto body = frame.subspan(kHead);
    if (frame[3] == kCmdData) {
        // Each decoded byte takes two characters, so an odd-length body cannot be valid.
        if (body.size() % 2 != 0) {
            return kCloneErrIllegal;
        }
        uint8_t decoded[kMaxReadFrame / 2];
        const size_t count = body.size() / 2;
        for (size_t i = 0; i < count; ++i) {
            const int high = HexDigitUpper(body[2 * i]);
            const int low = HexDigitUpper(body[2 * i + 1]);
            if (high < 0 || low < 0) {
                return kCloneErrIllegal;
            }
            decoded[i] = static_cast<uint8_t>(high << 4 | low);
        }
        // The decoded bytes are the address (2), the length (1), N data bytes and the checksum
        // (1). With n = 2 there must be 6 decoded bytes, which means 12 characters.
        if (count < 4 || count != static_cast<size_t>(decoded[2]) + 4) {
            return kCloneErrIllegal;
        }
        uint8_t sum = 0;
        for (size_t i = 0; i < count; ++i) {
            sum = static_cast<uint8_t>(sum + decoded[i]);
        }
        if (sum != 0) {
            return kCloneErrIllegal;
        }
        const int32_t address = decoded[0] * 256 + decoded[1];
        const int n = decoded[2];
        // An empty block carries no address and so skips the limit check.
        if (n > 0 && address + n > addressLimit) {
            return kCloneErrOverflow;
        }
        out.kind = ParsedDataFrame::Kind::Data;
        out.address = address;
        out.length = n;
        std::memcpy(out.data, decoded + 3, static_cast<size_t>(n));
        return kCloneOk;
    }
    if (frame[3] == kCmdEnd) {
        // The body must be exactly the maker text plus, when counting is on, two count characters.
        // Anything longer or shorter is illegal.
        const size_t expected = kMakerTextLength + (countInEndFrame ? 2 : 0);
        if (body.size() != expected ||
            std::memcmp(body.data(), kMakerText, kMakerTextLength) != 0) {
            return kCloneErrIllegal;
        }
        if (countInEndFrame) {
            const uint8_t count = static_cast<uint8_t>(frameCount & 0xFF);
            if (body[kMakerTextLength] != static_cast<uint8_t>(kHexDigits[count >> 4]) ||
                body[kMakerTextLength + 1] != static_cast<uint8_t>(kHexDigits[count & 0x0F])) {
                return kCloneErrCounter;
            }
        }
        out.kind = ParsedDataFrame::Kind::End;
        return kCloneOk;
    }
    return kCloneErrIllegal;
}

int CheckAcknowledgement(std::span<const uint8_t> frame) {
    static constexpr uint8_t kAck[] = {kFramePreamble, kAddressPc, kAddressRadio, kCmdAcknowledge,
                                       0x00};
    // The whole frame must match, so a reply with extra trailing bytes is refused.
    return std::ranges::equal(frame, kAck) ? kCloneOk : kCloneErrWrite;
}

void MarkAddress(ByteBuffer& map, int32_t address) {
    if (address < 0) {
        return;
    }
    // Address 13 sets bit 5 of byte 1. The map grows on demand, and any new bytes are zero as the
    // bitwise or below expects.
    const int byte = address / 8;
    if (map.Length() <= byte) {
        map.SetLength(byte + 1);
    }
    map.At(byte) = static_cast<uint8_t>(map.At(byte) | (1u << (address % 8)));
}

int CoverageCheck(ByteBuffer& received, std::span<const AddressRange> ranges, int32_t imageSize) {
    // One bit per image address, rounded up: an image of 20 addresses needs 3 bytes.
    const int mapLength = (std::max(imageSize, 0) + 7) / 8;
    ByteBuffer named;
    named.SetLength(mapLength);
    for (const AddressRange& r : ranges) {
        if (IsRangeListEnd(r)) {
            break;
        }
        // Named addresses outside the image cannot be received; they count as missing.
        const int32_t first = std::max(r.first, 0);
        const int32_t last = std::min(r.last, imageSize - 1);
        for (int32_t a = first; a <= last; ++a) {
            MarkAddress(named, a);
        }
    }
    // received is resized to the map's length, which changes the caller's buffer.
    if (received.Length() > mapLength) {
        return kCloneErrOverflow;
    }
    received.SetLength(mapLength);
    bool missing = false;
    for (int i = 0; i < mapLength; ++i) {
        const uint8_t got = received.At(i);
        const uint8_t want = named.At(i);
        // An extra bit anywhere returns overflow at once, even if a missing address was seen
        // earlier. Overflow therefore takes precedence over not enough data.
        if ((got & ~want) != 0) {
            return kCloneErrOverflow;
        }
        missing = missing || got != want;
    }
    return missing ? kCloneErrNotEnough : kCloneOk;
}
