// EepromImage, the in-memory copy of the transceiver's memory, and AddressRange, the inclusive
// address pairs that range lists are made of.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

/// An inclusive pair of image addresses. Lists of ranges end at the first pair whose last
/// address is below its first; the lists of this program end with {1, 0}.
struct AddressRange {
    int32_t first;
    int32_t last;
};

/// True when the pair is the end mark of a range list (last < first).
constexpr bool IsRangeListEnd(const AddressRange& range) {
    return range.last < range.first;
}

/// A copy of the transceiver's memory, addressed as the transceiver addresses it. A value type:
/// copies are deep. Single-byte access outside the image is a program defect and ends the
/// process; block copies with a bad address or length are silently ignored.
class EepromImage {
public:
    EepromImage() = default;
    /// An image of n zero bytes.
    explicit EepromImage(int32_t n) { Resize(n); }
    // Copies take the bytes, never the read log.
    EepromImage(const EepromImage& other) : size_(other.size_), bytes_(other.bytes_) {}
    EepromImage& operator=(const EepromImage& other) {
        size_ = other.size_;
        bytes_ = other.bytes_;
        return *this;
    }
    EepromImage(EepromImage&& other) noexcept
        : size_(std::exchange(other.size_, 0)), bytes_(std::move(other.bytes_)) {}
    EepromImage& operator=(EepromImage&& other) noexcept {
        size_ = std::exchange(other.size_, 0);
        bytes_ = std::move(other.bytes_);
        return *this;
    }

    /// Makes the image n bytes long (no buffer for n <= 0) and zero-fills it, also when the
    /// size does not change.
    void Resize(int32_t n);
    /// The number of bytes.
    int32_t Size() const { return size_; }
    /// True for 0 <= address < Size().
    bool InRange(int32_t address) const { return address >= 0 && address < size_; }
    /// Sets every byte.
    void Fill(uint8_t value);
    /// Stores one byte; an address outside the image is fatal.
    void SetByte(int32_t address, uint8_t value);
    /// Reads one byte; an address outside the image is fatal.
    uint8_t GetByte(int32_t address) const;
    /// Copies length bytes into the image at address; does nothing unless the whole block lies
    /// inside the image and length >= 1.
    void WriteBlock(int32_t address, const uint8_t* source, int32_t length);
    /// Copies length bytes out of the image, with the same guard as WriteBlock.
    void ReadBlock(int32_t address, uint8_t* destination, int32_t length) const;
    /// Becomes a deep copy of other.
    void CopyFrom(const EepromImage& other);
    /// True when both images have the same size and the same bytes.
    bool SameAs(const EepromImage& other) const;
    /// While a log is attached, the address of every byte read through GetByte and ReadBlock
    /// is appended to it: how a comparison learns which bytes a cell's text depends on. None
    /// (nullptr) detaches it.
    void SetReadLog(std::vector<int32_t>* log) const { readLog_ = log; }

private:
    bool BlockInRange(int32_t address, int32_t length) const;

    int32_t size_ = 0;
    std::vector<uint8_t> bytes_;
    mutable std::vector<int32_t>* readLog_ = nullptr;
};
