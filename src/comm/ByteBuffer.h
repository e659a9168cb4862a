// ByteBuffer, the growable byte buffer behind every queue and frame of the cloning code.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

/// A growable byte buffer, used for every queue and frame of the cloning subsystem. Bytes taken
/// from the front only move the data start; the block is compacted once the unused head passes
/// 4096 bytes, so that a long-running queue does not keep growing. A value type: copies are
/// deep. Element access past the length is a program defect and ends the process.
class ByteBuffer {
public:
    ByteBuffer();
    ByteBuffer(const ByteBuffer& other);
    ByteBuffer& operator=(const ByteBuffer& other);
    ByteBuffer(ByteBuffer&&) noexcept;
    ByteBuffer& operator=(ByteBuffer&&) noexcept;
    ~ByteBuffer();

    /// Makes the buffer n bytes long (n < 0 counts as 0); grown space holds the fill byte.
    void SetLength(int n);
    int Length() const { return length_; }
    bool IsEmpty() const { return length_ == 0; }
    /// Capacity counted from the data start.
    int Capacity() const { return capacity_; }
    uint8_t* Data() { return data_; }
    const uint8_t* Data() const { return data_; }
    std::span<const uint8_t> Bytes() const { return {data_, static_cast<size_t>(length_)}; }

    /// The byte at index; an index outside 0..Length()-1 is fatal ("Out of cmcBuff element !").
    uint8_t& At(int index);
    uint8_t At(int index) const;

    void Assign(const uint8_t* bytes, int count);
    void Assign(const ByteBuffer& other) { Assign(other.data_, other.length_); }
    void Append(const uint8_t* bytes, int count);
    void Append(std::span<const uint8_t> bytes) {
        Append(bytes.data(), static_cast<int>(bytes.size()));
    }
    void Append(const ByteBuffer& other) { Append(other.data_, other.length_); }
    void AppendByte(uint8_t value);
    void AppendRepeated(uint8_t value, int count);
    /// Removes and returns the first byte; -1 when the buffer is empty.
    int TakeFirst();
    /// Removes count bytes from the front (all of them when count >= Length()).
    void Discard(int count);
    void Clear();
    /// Moves the data to the start of an allocation of exactly its length (at least 1 byte).
    void Compact();
    /// Bytes between the allocation start and the data start (for tests of the compaction).
    int HeadRoom() const { return static_cast<int>(data_ - block_.get()); }

    static constexpr int kCompactThreshold = 4096;

private:
    void Reallocate(int capacity);
    [[noreturn]] static void OutOfElement();

    std::unique_ptr<uint8_t[]> block_;  // allocation start
    uint8_t* data_ = nullptr;           // data start, inside block_
    int length_ = 0;
    int capacity_ = 0;  // counted from data_
    uint8_t fill_ = 0;
};
