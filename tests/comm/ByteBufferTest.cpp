/*
 * Exercises ByteBuffer's growth and reserve rule, appending from other buffers and from itself,
 * taking bytes off the front, compaction of the taken head, and the fatal check on element access.
 * Each test starts from a fresh buffer.
 */
#include "comm/ByteBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies the readable bytes into a vector so whole contents compare in one expectation.
std::vector<uint8_t> Contents(const ByteBuffer& b) {
    return {b.Bytes().begin(), b.Bytes().end()};
}

TEST(ByteBuffer, EmptyBufferOwnsOneByte) {
    ByteBuffer b;
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.Capacity(), 1);
    EXPECT_EQ(b.TakeFirst(), -1);
}

// Worked numbers: growing 100 bytes to 102 adds a quarter of 100, so the capacity is 102 + 25 =
// 127. Growing from empty to 100 gives 101, and going from 100 to 101 fits in the 101 already
// held.
TEST(ByteBuffer, GrowsByAQuarterOfTheCurrentLengthAndFillsWithZero) {
    struct Case {
        int from;
        int to;
        int capacity;
        const char* what;
    } cases[] = {
        {0, 100, 101, "from empty: one byte of reserve"},
        {100, 102, 127, "a quarter of the old length on top of the request"},
        {100, 101, 101, "within the reserve: no reallocation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ByteBuffer b;
        b.AppendRepeated(0xAA, c.from);
        b.SetLength(c.to);
        EXPECT_EQ(b.Capacity(), c.capacity);
        for (int i = c.from; i < c.to; ++i) {
            ASSERT_EQ(b.At(i), 0) << "grown byte " << i << " not filled with 0";
        }
    }
}

TEST(ByteBuffer, AppendsTakesAndClears) {
    ByteBuffer b;
    const uint8_t bytes[] = {1, 2, 3};
    b.Append(bytes, 3);
    b.AppendByte(4);
    b.AppendRepeated(0xFE, 2);
    ByteBuffer other;
    other.Assign(b);
    b.Append(other);
    EXPECT_EQ(Contents(b), (std::vector<uint8_t>{1, 2, 3, 4, 0xFE, 0xFE, 1, 2, 3, 4, 0xFE, 0xFE}));
    EXPECT_EQ(b.TakeFirst(), 1);
    // After TakeFirst the data reads 2, 3, 4, and so on, so appending its own first two bytes must
    // end with 3 even if the block moves.
    b.Append(b.Data(), 2);  // a part of itself: the block may move while it grows
    EXPECT_EQ(Contents(b).back(), 3);
    b.Clear();
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.Capacity(), 1);
}

TEST(ByteBuffer, CompactsOnceTheTakenHeadPasses4096Bytes) {
    ByteBuffer b;
    b.AppendRepeated(7, 5000);
    b.AppendByte(9);
    // Taking 4096 bytes only adds them to the head room. The 4097th taken byte triggers
    // compaction, which leaves 5001 - 4097 = 904 bytes with the final 9 last.
    b.Discard(4096);
    EXPECT_EQ(b.HeadRoom(), 4096) << "exactly 4096 taken: not yet compacted";
    EXPECT_EQ(b.TakeFirst(), 7);
    EXPECT_EQ(b.HeadRoom(), 0);
    EXPECT_EQ(b.Capacity(), b.Length()) << "compacted to exactly its length";
    EXPECT_EQ(b.Length(), 5001 - 4097);
    EXPECT_EQ(b.At(b.Length() - 1), 9);
}

TEST(ByteBufferDeathTest, ElementPastTheEndIsFatal) {
    ByteBuffer b;
    b.AppendByte(1);
    // Both an index at Length and a negative index end the process with code 3.
    EXPECT_EXIT(b.At(1), ::testing::ExitedWithCode(3), "Out of cmcBuff element !");
    EXPECT_EXIT(b.At(-1), ::testing::ExitedWithCode(3), "Out of cmcBuff element !");
}

}  // namespace
