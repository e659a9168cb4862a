// The images of the tree and the toolbar: the scripts address them by index, the tree paints the
// marks over other images, and a person has to recognise them at 16 pixels. (tlr55-pictures
// draws them enlarged for a look by eye.)
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include "ui/AppImages.h"

namespace {

struct Average {
    int red = 0;
    int green = 0;
    int blue = 0;
    int opaque = 0;  // pixels that are not fully transparent
};

Average AverageColour(const QImage& image) {
    long long r = 0, g = 0, b = 0;
    Average average;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 128) {
                r += c.red();
                g += c.green();
                b += c.blue();
                ++average.opaque;
            }
        }
    }
    if (average.opaque > 0) {
        average.red = int(r / average.opaque);
        average.green = int(g / average.opaque);
        average.blue = int(b / average.opaque);
    }
    return average;
}

struct List {
    const char* name;
    IconList images;
    size_t count;  // the highest index the scripts use, plus one
};

TEST(AppImages, EveryImageIsASixteenPixelIconOnATransparentGround) {
    const List lists[] = {{"tree", TreeImages(), kTreeImageCount},
                          {"toolbar", ToolBarImages(), kToolBarImageCount}};
    for (const List& list : lists) {
        SCOPED_TRACE(list.name);
        ASSERT_EQ(list.images.size(), list.count);
        for (size_t i = 0; i < list.images.size(); ++i) {
            SCOPED_TRACE(i);
            const QImage image = list.images[i].toImage();
            EXPECT_EQ(image.size(), QSize(16, 16));
            ASSERT_TRUE(image.hasAlphaChannel());
            const int opaque = AverageColour(image).opaque;
            EXPECT_GT(opaque, 12) << "something is drawn";
            EXPECT_LT(opaque, 16 * 16) << "the background stays transparent";
            // A copy-and-paste slip in the lists shows up as two equal images.
            for (size_t j = 0; j < i; ++j) {
                EXPECT_TRUE(image != list.images[j].toImage()) << "same as image " << j;
            }
        }
    }
}

TEST(AppImages, TheMarksCoverOnlyTheLowerLeftCornerInTheirOwnColour) {
    const IconList tree = TreeImages();
    struct Mark {
        const char* what;
        size_t index;
        bool yellow;  // yellow warning triangle, else red error disc
    };
    const Mark marks[] = {{"warning", kTreeImageWarning, true}, {"error", kTreeImageError, false}};
    const QRect corner(0, 16 - kOverlayMarkSize, kOverlayMarkSize, kOverlayMarkSize);
    for (const Mark& mark : marks) {
        SCOPED_TRACE(mark.what);
        const QImage image = tree.at(mark.index).toImage();
        int outside = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                if (!corner.contains(x, y) && image.pixelColor(x, y).alpha() != 0) {
                    ++outside;
                }
            }
        }
        EXPECT_EQ(outside, 0) << "pixels outside the corner would hide the node's own image";
        const Average colour = AverageColour(image);
        EXPECT_GT(colour.red, 2 * colour.blue);
        if (mark.yellow) {
            EXPECT_GT(colour.green, 2 * colour.blue);
        } else {
            EXPECT_GT(colour.red, 2 * colour.green);
        }
    }
}

// On a screen scaled to 200 % every image is drawn anew on 32 × 32 device pixels: it keeps its
// 16-pixel size in the layout, shows the same picture, and is sharper than the 16-pixel image
// enlarged (whose pixels would all come in equal 2 × 2 blocks).
TEST(AppImages, OnAScaledScreenTheImagesAreDrawnAtTheDevicePixels) {
    const List lists[] = {{"tree", TreeImages(2), kTreeImageCount},
                          {"toolbar", ToolBarImages(2), kToolBarImageCount}};
    const IconList plain[] = {TreeImages(1), ToolBarImages(1)};
    for (size_t l = 0; l < 2; ++l) {
        SCOPED_TRACE(lists[l].name);
        ASSERT_EQ(lists[l].images.size(), plain[l].size());
        for (size_t i = 0; i < lists[l].images.size(); ++i) {
            SCOPED_TRACE(i);
            const QPixmap& image = lists[l].images[i];
            EXPECT_EQ(image.devicePixelRatio(), 2.0);
            EXPECT_EQ(image.deviceIndependentSize(), QSizeF(16, 16));
            const QImage large = image.toImage();
            ASSERT_EQ(large.size(), QSize(32, 32));
            const QImage reduced =
                large.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const Average big = AverageColour(reduced);
            const Average small = AverageColour(plain[l][i].toImage());
            EXPECT_NEAR(big.opaque, small.opaque, 16) << "the same picture";
            EXPECT_NEAR(big.red, small.red, 24);
            EXPECT_NEAR(big.green, small.green, 24);
            EXPECT_NEAR(big.blue, small.blue, 24);
            int unevenBlocks = 0;
            for (int y = 0; y < 32; y += 2) {
                for (int x = 0; x < 32; x += 2) {
                    const QRgb corner = large.pixel(x, y);
                    if (large.pixel(x + 1, y) != corner || large.pixel(x, y + 1) != corner ||
                        large.pixel(x + 1, y + 1) != corner) {
                        ++unevenBlocks;
                    }
                }
            }
            EXPECT_GT(unevenBlocks, 0) << "drawn at 32 pixels, not enlarged";
        }
    }
}

TEST(AppImages, TheWindowIconHasTitleBarAndTaskBarSizes) {
    const QIcon icon = AppIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 32, 48}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        EXPECT_GT(AverageColour(icon.pixmap(size).toImage()).opaque, size * size / 8);
    }
}

}  // namespace
