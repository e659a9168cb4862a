/*
 * Exercises EepromImage, the byte buffer behind the images: resizing, range checks, guarded block
 * copies, copying and comparison, the end marker of address range lists, and the fatal exits on
 * out-of-range access. Each test builds its own images, mostly of kImageSize, so the tests share
 * no state.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "DataTestSupport.h"
#include "data/ChannelRecord.h"
#include "data/DefaultImageTable.h"
#include "data/EepromImage.h"
#include "data/ImageMap.h"

namespace {

TEST(EepromImage, ResizeZeroFillsEvenWhenTheSizeIsUnchanged) {
    EepromImage image(kImageSize);
    image.Fill(0x5A);
    // Resizing to the current size still discards the 0x5A fill; the result must equal a freshly
    // constructed image.
    image.Resize(kImageSize);
    ASSERT_EQ(image.Size(), kImageSize);
    EXPECT_TRUE(ImagesMatch(EepromImage(kImageSize), image));
}

TEST(EepromImage, ResizeToZeroOrBelowLeavesNoBytes) {
    // A size of zero and a negative size both leave an empty image, and Fill on that image must do
    // nothing.
    for (int32_t n : {0, -5}) {
        SCOPED_TRACE(n);
        EepromImage image(16);
        image.Resize(n);
        EXPECT_EQ(image.Size(), 0);
        EXPECT_FALSE(image.InRange(0));
        image.Fill(1);  // no buffer: nothing to do, and nothing may break
    }
}

TEST(EepromImage, InRangeCoversExactlyZeroToSizeMinusOne) {
    const EepromImage image(kImageSize);
    struct Case {
        int32_t address;
        bool inside;
    };
    // Both boundaries, plus one step past each of them.
    const Case cases[] = {{-1, false}, {0, true}, {kImageSize - 1, true}, {kImageSize, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(image.InRange(c.address), c.inside);
    }
}

// Block copies are all-or-nothing: a block that does not fit entirely is ignored.
TEST(EepromImage, BlockCopiesAreGuardedAsAWhole) {
    struct Case {
        const char* what;
        int32_t address;
        int32_t length;
        bool copies;
    };
    const Case cases[] = {
        {"last four bytes", kImageSize - 4, 4, true},
        {"one byte past the end", kImageSize - 2, 4, false},
        {"start before the image", -1, 2, false},
        {"start at the size", kImageSize, 1, false},
        {"zero length", 100, 0, false},
        {"negative length", 100, -3, false},
        {"length that would wrap a 32-bit sum", 100, 0x7FFFFFF0, false},
        {"first byte", 0, 1, true},
    };
    // Four distinct source bytes, so a copy that lands shifted or only in part shows up in the
    // comparison.
    const std::array<uint8_t, 4> source = {0xA1, 0xA2, 0xA3, 0xA4};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EepromImage image(kImageSize);
        // Both images start at 0x11, so any byte written outside the expected block makes them
        // differ.
        image.Fill(0x11);
        EepromImage expected(kImageSize);
        expected.Fill(0x11);
        if (c.copies) {
            for (int32_t i = 0; i < c.length; ++i) {
                expected.SetByte(c.address + i, source[i]);
            }
        }
        // In the wrapping case 100 + 0x7FFFFFF0 = 0x80000054, which is past the largest int32_t,
        // so a guard that sums address and length in 32 bits would wrap; the block must still be
        // refused.
        image.WriteBlock(c.address, source.data(), c.length);
        EXPECT_TRUE(ImagesMatch(expected, image));

        // 0xEE marks the bytes ReadBlock did not write: a refused read must leave all four at
        // 0xEE, and a one-byte read may change only the first.
        std::array<uint8_t, 4> read = {0xEE, 0xEE, 0xEE, 0xEE};
        image.ReadBlock(c.address, read.data(), c.length);
        for (int32_t i = 0; i < 4; ++i) {
            const bool copied = c.copies && i < c.length;
            EXPECT_EQ(read[i], copied ? source[i] : 0xEE) << "byte " << i;
        }
    }
}

TEST(EepromImage, CopiesAreDeepAndCompareByContents) {
    EepromImage original(kImageSize);
    original.SetByte(0x1938, '5');

    EepromImage copy;
    copy.CopyFrom(original);
    EXPECT_TRUE(copy.SameAs(original));
    // Changing the copy must not reach the original, which shows the bytes are not shared.
    copy.SetByte(0x1938, '6');
    EXPECT_FALSE(copy.SameAs(original));
    EXPECT_EQ(original.GetByte(0x1938), '5');

    EepromImage assigned = original;  // value semantics, too
    assigned.SetByte(0, 1);
    EXPECT_EQ(original.GetByte(0), 0);

    // Images of different sizes never compare the same, while a default-constructed image equals
    // one of size 0.
    EXPECT_FALSE(EepromImage(16).SameAs(EepromImage(17)));
    EXPECT_TRUE(EepromImage().SameAs(EepromImage(0)));
}

// Copying an image onto itself must not zero it (CopyFrom resizes, and Resize zero-fills).
TEST(EepromImage, CopyFromItselfKeepsTheBytes) {
    EepromImage image(64);
    image.Fill(0x42);
    // Passes the image as its own source; all 64 bytes must still read 0x42 afterwards.
    image.CopyFrom(image);
    EXPECT_EQ(image.GetByte(63), 0x42);
}

TEST(EepromImage, RangeListEndsAtTheFirstReversedPair) {
    // The list ends at {1, 0}, whose first address exceeds its last; {0x1940, 0x1940}, with first
    // equal to last, still counts as a range.
    const AddressRange list[] = {{0x0000, 0x193F}, {0x1940, 0x1940}, {1, 0}};
    EXPECT_FALSE(IsRangeListEnd(list[0]));
    EXPECT_FALSE(IsRangeListEnd(list[1]));  // a one-byte range is still a range
    EXPECT_TRUE(IsRangeListEnd(list[2]));
}

// Program defects end the process with status 3 and name the operation on stderr.
TEST(EepromImageDeathTest, DefectsAreFatal) {
    struct Case {
        const char* what;
        std::function<void()> action;
        const char* message;
    };
    // These are regular expressions for EXPECT_EXIT, so the parentheses and the full stop are
    // escaped.
    const char* const setByte = "Out of EEPROM image address \\(SetByte\\)\\.";
    const char* const getByte = "Out of EEPROM image address \\(GetByte\\)\\.";
    const Case cases[] = {
        {"SetByte at the size", [] { EepromImage(kImageSize).SetByte(kImageSize, 0); }, setByte},
        {"SetByte below zero", [] { EepromImage(kImageSize).SetByte(-1, 0); }, setByte},
        {"GetByte at the size", [] { (void)EepromImage(kImageSize).GetByte(kImageSize); }, getByte},
        {"GetByte on an empty image", [] { (void)EepromImage().GetByte(0); }, getByte},
        {"decoding a record the image is too small for",
         [] {
             ChannelRecord record;
             // Record 206 lies far beyond an image of ten records, so decoding reads out of range
             // and ends in GetByte.
             DecodeRecord(EepromImage(kRecordSize * 10), record, kKindModel0Channel, 206);
         },
         getByte},
        {"filling a default image into a short image",
         [] {
             // The image is one byte short of the radio area, so a write by FillDefaultImage falls
             // out of range in SetByte.
             EepromImage image(kRadioAreaSize - 1);
             FillDefaultImage(image, 0, 0);
         },
         setByte},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each action runs in a child process, and the case passes only if that process exits with
        // status 3 and its stderr matches the message.
        EXPECT_EXIT(c.action(), ::testing::ExitedWithCode(3), c.message);
    }
}

}  // namespace
