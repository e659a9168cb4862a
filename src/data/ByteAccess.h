// Typed accessors for the image's bytes: bit fields, little-endian 16/32-bit values, hex digits.
#pragma once

#include <cstdint>

// Small typed accessors for the packed bytes of the image. Codecs go through these instead of
// shifting inline, so that every field reads like its row in the memory map.

/// A bit field inside a record: byte offset and the inclusive bit range hi..lo.
struct BitField {
    int byte;
    int hi;
    int lo;
};

/// Bits hi..lo of a byte, shifted down to bit 0.
constexpr uint8_t bits(uint8_t byte, int hi, int lo) {
    return static_cast<uint8_t>((byte >> lo) & ((1u << (hi - lo + 1)) - 1u));
}

/// The byte with bits hi..lo replaced by value (excess high bits of value are dropped).
constexpr uint8_t withBits(uint8_t byte, int hi, int lo, unsigned value) {
    const unsigned mask = ((1u << (hi - lo + 1)) - 1u) << lo;
    return static_cast<uint8_t>((byte & ~mask) | ((value << lo) & mask));
}

/// Reads a bit field of a record.
constexpr uint8_t getField(const uint8_t* record, BitField field) {
    return bits(record[field.byte], field.hi, field.lo);
}

/// Writes a bit field of a record, leaving the other bits of its byte unchanged.
constexpr void setField(uint8_t* record, BitField field, unsigned value) {
    record[field.byte] = withBits(record[field.byte], field.hi, field.lo, value);
}

/// Little-endian 16-bit value at p.
constexpr uint16_t getLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

/// Stores a little-endian 16-bit value at p.
constexpr void setLe16(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value & 0xFF);
    p[1] = static_cast<uint8_t>(value >> 8);
}

/// Little-endian 32-bit value at p.
constexpr uint32_t getLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

/// Stores a little-endian 32-bit value at p.
constexpr void setLe32(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value & 0xFF);
    p[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
    p[2] = static_cast<uint8_t>((value >> 16) & 0xFF);
    p[3] = static_cast<uint8_t>(value >> 24);
}

/// The value of a hexadecimal digit of either case, or -1 for any other character.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}
