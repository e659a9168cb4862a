// The lines of the debug compare window: what changed in the image since the last snapshot.
#include <gtest/gtest.h>

#include <functional>

#include "data/EepromImage.h"
#include "data/ImageCompare.h"
#include "data/ImageMap.h"

namespace {

// Each case builds two fresh images of the given sizes, changes them and compares the resulting
// lines. A line gives the four-digit address, the old byte and the new byte in upper-case hex.
TEST(ImageCompare, ListsEachDifferingAddressWithBothBytes) {
    struct Case {
        const char* what;
        int32_t beforeSize;
        int32_t nowSize;
        std::function<void(EepromImage& before, EepromImage& now)> change;
        QStringList lines;
    };
    const Case cases[] = {
        {"equal images give no lines",
         kImageSize,
         kImageSize,
         [](EepromImage&, EepromImage&) {},
         {}},
        {"lines come in ascending address order whatever order the bytes changed in",
         kImageSize,
         kImageSize,
         [](EepromImage&, EepromImage& now) {
             // The bytes are written out of address order, which shows the lines are sorted by
             // address and not by the order of the writes.
             now.SetByte(0x1A2B, 0x07);
             now.SetByte(0x0010, 0x5A);
         },
         {"0010 : 00 -> 5A", "1A2B : 00 -> 07"}},
        {"the byte before comes first, in upper-case hexadecimal",
         kImageSize,
         kImageSize,
         [](EepromImage& before, EepromImage& now) {
             before.SetByte(0x00AB, 0xFE);
             now.SetByte(0x00AB, 0x0C);
         },
         {"00AB : FE -> 0C"}},
        {"the first and the last byte are compared",
         kImageSize,
         kImageSize,
         [](EepromImage&, EepromImage& now) {
             now.SetByte(0, 1);
             now.SetByte(kImageSize - 1, 0xFF);
         },
         {"0000 : 00 -> 01", "2FFF : 00 -> FF"}},
        {"a byte written back to its old value is no difference",
         kImageSize,
         kImageSize,
         [](EepromImage& before, EepromImage& now) {
             // Both images get 0x33 at 0x0100, so that write leaves no difference between them.
             before.SetByte(0x0100, 0x33);
             now.SetByte(0x0100, 0x33);
         },
         {}},
        {"different sizes give the one mismatch line, however alike the bytes",
         kImageSize,
         16,
         [](EepromImage&, EepromImage&) {},
         {"Not match size !"}},
        {"an empty image against a full one is a size mismatch",
         0,
         kImageSize,
         [](EepromImage&, EepromImage&) {},
         {"Not match size !"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both images start from the constructor's content, so only the bytes that change() writes
        // can differ.
        EepromImage before(c.beforeSize);
        EepromImage now(c.nowSize);
        c.change(before, now);
        // Joined into one text so that a failure prints the lines, not bytes.
        EXPECT_EQ(DebugCompareLines(before, now).join('\n').toStdString(),
                  c.lines.join('\n').toStdString());
        // The joined text cannot tell no lines from a single empty line, so the count of lines is
        // checked as well.
        EXPECT_EQ(DebugCompareLines(before, now).size(), c.lines.size());
    }
}

}  // namespace
