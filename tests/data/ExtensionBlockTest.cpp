/*
 * Checks which extension block ExtensionBlockFor selects from information byte 16, and where
 * PlaceExtensionBlock writes it. Bit 5 selects one of two tagged blocks, the block ends in filler,
 * and its bytes land from kExtensionBase through 0x1B5F only.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/EepromImage.h"
#include "data/ExtensionBlock.h"
#include "data/ImageMap.h"

namespace {

// The eight tag characters, at offsets 2-9 of the block.
std::string Tag(const std::array<uint8_t, kExtensionSize>& block) {
    return std::string(block.begin() + 2, block.begin() + 10);
}

TEST(ExtensionBlock, BitFiveOfInformationByte16SelectsTheRegion) {
    struct Case {
        uint8_t byte16;
        const char* tag;
    };
    // Bits 0-4 (destination, model) must not influence the choice.
    const Case cases[] = {
        {0x20, "207J3.00"}, {0x3F, "207J3.00"}, {0x00, "207E3.00"}, {0xDF, "207E3.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(+c.byte16);
        EXPECT_EQ(Tag(ExtensionBlockFor(c.byte16)), c.tag);
    }
}

TEST(ExtensionBlock, EndsInFillerAndLandsAt1940) {
    const auto& block = ExtensionBlockFor(0x20);
    EXPECT_EQ(block[kExtensionSize - 1], kExtensionFiller);
    EXPECT_EQ(block[kExtensionDataOffset + kExtensionPatternLength], kExtensionFiller);

    EepromImage image(kImageSize);
    image.Fill(0xEE);
    // The 0xEE fill around the block shows nothing is written before kExtensionBase or after
    // 0x1B5F; offset 5 is tag character 3, the region letter.
    PlaceExtensionBlock(image, 0x00);
    EXPECT_EQ(image.GetByte(kExtensionBase - 1), 0xEE);
    EXPECT_EQ(image.GetByte(kExtensionBase + 5), 'E');
    EXPECT_EQ(image.GetByte(0x1B5F), kExtensionFiller);
    EXPECT_EQ(image.GetByte(0x1B60), 0xEE);
}

}  // namespace
