/*
 * Implements a growable byte buffer whose data start can move forward inside its allocation.
 * Taking bytes from the front advances the data pointer and shrinks the capacity counted from it.
 * Reallocate copies the kept bytes into a fresh block and presets the rest to the fill byte.
 * SetLength is the growth path for Assign, Append and AppendRepeated, while Discard, Clear and
 * Compact shrink through Reallocate.
 */
#include "comm/ByteBuffer.h"

#include <algorithm>
#include <cstring>

#include "base/Fatal.h"

// Starts with a one-byte zeroed block, so data_ is never null and Data() points into an allocation
// even when the buffer is empty.
ByteBuffer::ByteBuffer() : block_(new uint8_t[1]{0}), data_(block_.get()), capacity_(1) {}

ByteBuffer::ByteBuffer(const ByteBuffer& other) : ByteBuffer() {
    Assign(other);
}

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other) {
    if (this != &other) {
        Assign(other);
    }
    return *this;
}

// Delegating to the default constructor first means the source ends up holding a valid one-byte
// block after the swaps.
ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept : ByteBuffer() {
    std::swap(block_, other.block_);
    std::swap(data_, other.data_);
    std::swap(length_, other.length_);
    std::swap(capacity_, other.capacity_);
}

// The swaps hand this buffer's old block to the source, which releases it when destroyed.
ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
    std::swap(block_, other.block_);
    std::swap(data_, other.data_);
    std::swap(length_, other.length_);
    std::swap(capacity_, other.capacity_);
    return *this;
}

ByteBuffer::~ByteBuffer() = default;

void ByteBuffer::Reallocate(int capacity) {
    // A zero or negative request still gets one byte; Clear, and Compact of an empty buffer, both
    // end up here with 0 or 1.
    capacity = std::max(capacity, 1);
    std::unique_ptr<uint8_t[]> block(new uint8_t[static_cast<size_t>(capacity)]);
    // When shrinking below the length, only the first capacity bytes survive; length_ itself is
    // left for the caller to adjust.
    const int kept = std::min(length_, capacity);
    if (kept > 0) {
        std::memcpy(block.get(), data_, static_cast<size_t>(kept));
    }
    // The growth branch of SetLength relies on this preset fill instead of clearing the new bytes
    // itself.
    std::memset(block.get() + kept, fill_, static_cast<size_t>(capacity - kept));
    block_ = std::move(block);
    data_ = block_.get();
    capacity_ = capacity;
}

void ByteBuffer::SetLength(int n) {
    n = std::max(n, 0);
    // Example: with length 100 and capacity 100, SetLength(101) reallocates to 101 + 25 = 126
    // bytes.
    if (n > capacity_) {
        // Growing by a quarter of the current length keeps appends of single bytes from
        // reallocating every time.
        Reallocate(n + std::max(length_ / 4, 1));
    } else if (n > length_) {
        // Within capacity, bytes past the old length may still hold data from earlier use, so they
        // are reset to the fill byte.
        std::memset(data_ + length_, fill_, static_cast<size_t>(n - length_));
    }
    length_ = n;
}

void ByteBuffer::OutOfElement() {
    FatalError(QStringLiteral("Out of cmcBuff element !"));
}

uint8_t& ByteBuffer::At(int index) {
    if (index < 0 || index >= length_) {
        OutOfElement();
    }
    return data_[index];
}

uint8_t ByteBuffer::At(int index) const {
    if (index < 0 || index >= length_) {
        OutOfElement();
    }
    return data_[index];
}

void ByteBuffer::Assign(const uint8_t* bytes, int count) {
    count = bytes != nullptr ? std::max(count, 0) : 0;
    if (bytes >= data_ && bytes < data_ + capacity_ && count > 0) {
        // Assigning a part of this buffer to itself: keep the bytes through the resize.
        std::memmove(data_, bytes, static_cast<size_t>(count));
        length_ = count;
        return;
    }
    // With the length zeroed first, SetLength's reallocation copies no old bytes, which memcpy
    // would overwrite anyway.
    length_ = 0;
    SetLength(count);
    if (count > 0) {
        std::memcpy(data_, bytes, static_cast<size_t>(count));
    }
}

void ByteBuffer::Append(const uint8_t* bytes, int count) {
    if (bytes == nullptr || count <= 0) {
        return;
    }
    if (bytes >= data_ && bytes < data_ + capacity_) {
        // Appending a part of this buffer to itself: copy first, the block may move.
        const std::unique_ptr<uint8_t[]> copy(new uint8_t[static_cast<size_t>(count)]);
        std::memcpy(copy.get(), bytes, static_cast<size_t>(count));
        // The copy lies outside the block, so this call takes the plain path below.
        Append(copy.get(), count);
        return;
    }
    // The offset is saved because SetLength may move data_.
    const int at = length_;
    SetLength(length_ + count);
    std::memcpy(data_ + at, bytes, static_cast<size_t>(count));
}

void ByteBuffer::AppendByte(uint8_t value) {
    Append(&value, 1);
}

void ByteBuffer::AppendRepeated(uint8_t value, int count) {
    if (count <= 0) {
        return;
    }
    const int at = length_;
    SetLength(length_ + count);
    std::memset(data_ + at, value, static_cast<size_t>(count));
}

// Returning int lets -1 mean empty while every byte value 0..255 stays distinct.
int ByteBuffer::TakeFirst() {
    if (length_ == 0) {
        return -1;
    }
    const int value = data_[0];
    Discard(1);
    return value;
}

void ByteBuffer::Discard(int count) {
    if (count <= 0) {
        return;
    }
    if (count >= length_) {
        count = length_;
    }
    // Only the pointer moves; the dropped bytes stay in the block as head room until a compaction.
    data_ += count;
    length_ -= count;
    capacity_ -= count;
    // Example: taking 5000 bytes one at a time compacts on the 4097th, moving the rest into a
    // block of exactly its length.
    if (HeadRoom() > kCompactThreshold) {
        Compact();
    }
}

void ByteBuffer::Clear() {
    // Length is zeroed first, so nothing is copied into the new one-byte block.
    length_ = 0;
    Reallocate(1);
}

void ByteBuffer::Compact() {
    Reallocate(length_);
}
