#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "ImageAssertions.h"
#include "data/ChannelRecord.h"
#include "data/EepromImage.h"

// Helpers shared by the data tests: record printing, short byte listings, noise.

// Bytes first..first+count-1 of image as hexadecimal, for expectations on short areas.
inline std::string HexBytes(const EepromImage& image, int32_t first, int32_t count) {
    std::string text;
    for (int32_t i = 0; i < count; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, i == 0 ? "%02X" : " %02X", image.GetByte(first + i));
        text += hex;
    }
    return text;
}

// Lets GoogleTest print both records of a failed comparison field by field.
inline void PrintTo(const ChannelRecord& r, std::ostream* os) {
    *os << "{kind " << r.kind << " index " << r.index << " inUse " << +r.inUse << " rx "
        << r.rxFrequency << " dup " << +r.duplex << " rev " << +r.duplexReverse << " offset "
        << r.offset << " txInh " << +r.txInhibit << " tone " << +r.toneMode << " bank " << +r.bank
        << " skip " << +r.skip << " narrow " << +r.narrow << " toneIdx " << +r.toneIndex
        << " tsqlIdx " << +r.tsqlIndex << " dtcsIdx " << +r.dtcsIndex << " dtcsPol "
        << +r.dtcsPolarity << " step " << +r.tuningStep << " scr " << +r.scrambler << " scrCode "
        << +r.scrambleCode << " dScr " << +r.digitalScrambler << " dScrBytes " << +r.dScrambleType
        << "/" << +r.dScrambleGroup << "/" << +r.dScrambleKey << "/" << +r.dScrambleCode << " dsql "
        << +r.digitalSquelch << " pager " << +r.pagerChannel << " dtmf " << +r.dtmfMode
        << " grid625 " << +r.rxStep625 << "/" << +r.offsetStep625 << " power " << +r.rfPower
        << " name '" << std::string(r.name.begin(), r.name.end()) << "' digital " << +r.digital
        << " dCode " << +r.digitalCode << " calls " << +r.yourCall << "/" << +r.repeater1Call << "/"
        << +r.repeater2Call << "}";
}

// A deterministic byte stream for images full of arbitrary data.
class ByteNoise {
public:
    explicit ByteNoise(uint32_t seed) : state_(seed) {}
    uint8_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<uint8_t>(state_ >> 24);
    }

private:
    uint32_t state_;
};
