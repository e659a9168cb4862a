// Sets of destination codes as bit masks, for the tables that differ by destination.
#pragma once

#include <cstdint>
#include <initializer_list>

// Sets of destination codes (0-31) as bit masks, for the tables that differ by destination.

/// The set of the given destination codes: bit n stands for code n.
constexpr uint32_t Codes(std::initializer_list<int> codes) {
    uint32_t mask = 0;
    for (int code : codes) {
        mask |= 1u << code;
    }
    return mask;
}

/// The set of the destination codes first to last, both included.
constexpr uint32_t CodeRange(int first, int last) {
    uint32_t mask = 0;
    for (int code = first; code <= last; ++code) {
        mask |= 1u << code;
    }
    return mask;
}
