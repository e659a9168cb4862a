/*
 * Keeps the bytes in a vector held at the same length as size_. Single-byte access sends an
 * out-of-range address to FatalError, while block copies that do not fit quietly do nothing. Reads
 * through GetByte and ReadBlock append their addresses to an attached read log, so a caller can
 * learn which bytes a computation used.
 */
#include "data/EepromImage.h"

#include <algorithm>

#include "base/Fatal.h"

void EepromImage::Resize(int32_t n) {
    // A size change drops the old buffer first, so no capacity from a larger image is kept; n <= 0
    // leaves size 0 with no bytes.
    if (n != size_) {
        bytes_.clear();
        bytes_.shrink_to_fit();
        size_ = 0;
        if (n > 0) {
            bytes_.resize(static_cast<size_t>(n));
            size_ = n;
        }
    }
    // Zero-fill runs even when the size stays the same, so Resize(Size()) clears the image.
    if (n > 0) {
        std::fill(bytes_.begin(), bytes_.end(), uint8_t{0});
    }
}

void EepromImage::Fill(uint8_t value) {
    std::fill(bytes_.begin(), bytes_.end(), value);
}

void EepromImage::SetByte(int32_t address, uint8_t value) {
    if (!InRange(address)) {
        FatalError(QStringLiteral("Out of EEPROM image address (SetByte)."));
    }
    bytes_[static_cast<size_t>(address)] = value;
}

uint8_t EepromImage::GetByte(int32_t address) const {
    if (!InRange(address)) {
        FatalError(QStringLiteral("Out of EEPROM image address (GetByte)."));
    }
    // readLog_ is mutable, so a const read still records its address.
    if (readLog_ != nullptr) {
        readLog_->push_back(address);
    }
    return bytes_[static_cast<size_t>(address)];
}

bool EepromImage::BlockInRange(int32_t address, int32_t length) const {
    // 64-bit sum: address + length must not wrap around for lengths near the 32-bit limit.
    return InRange(address) && length >= 1 &&
           static_cast<int64_t>(address) + length <= static_cast<int64_t>(size_);
}

void EepromImage::WriteBlock(int32_t address, const uint8_t* source, int32_t length) {
    if (!BlockInRange(address, length)) {
        return;
    }
    std::copy_n(source, length, bytes_.begin() + address);
}

void EepromImage::ReadBlock(int32_t address, uint8_t* destination, int32_t length) const {
    if (!BlockInRange(address, length)) {
        return;
    }
    std::copy_n(bytes_.begin() + address, length, destination);
    // Addresses are logged only after a successful copy; a rejected block logs nothing.
    if (readLog_ != nullptr) {
        for (int32_t n = 0; n < length; ++n) {
            readLog_->push_back(address + n);
        }
    }
}

void EepromImage::CopyFrom(const EepromImage& other) {
    // Without this, Resize would zero-fill the shared bytes before they are copied, leaving all
    // zeros.
    if (&other == this) {
        return;
    }
    Resize(other.size_);
    std::copy(other.bytes_.begin(), other.bytes_.end(), bytes_.begin());
}

bool EepromImage::SameAs(const EepromImage& other) const {
    return size_ == other.size_ && bytes_ == other.bytes_;
}
