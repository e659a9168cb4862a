#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "data/EepromImage.h"

// Image comparisons with readable failures: a mismatch lists the first differing addresses
// with both values, so that a failing test points at the field that moved.

// Compares addresses first..last of two images.
inline ::testing::AssertionResult SameBytes(const EepromImage& expected, const EepromImage& actual,
                                            int32_t first, int32_t last) {
    int differences = 0;
    std::string listing;
    for (int32_t address = first; address <= last; ++address) {
        const uint8_t e = expected.GetByte(address);
        const uint8_t a = actual.GetByte(address);
        if (e != a && ++differences <= 16) {
            char line[64];
            std::snprintf(line, sizeof line, "\n  0x%04X: expected %02X, actual %02X", address, e,
                          a);
            listing += line;
        }
    }
    if (differences == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << differences << " byte(s) differ:" << listing;
}

// Compares two whole images, sizes included.
inline ::testing::AssertionResult ImagesMatch(const EepromImage& expected,
                                              const EepromImage& actual) {
    if (expected.Size() != actual.Size()) {
        return ::testing::AssertionFailure()
               << "sizes differ: expected " << expected.Size() << ", actual " << actual.Size();
    }
    return SameBytes(expected, actual, 0, expected.Size() - 1);
}
