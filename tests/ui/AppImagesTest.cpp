// The images of the tree and the toolbar: the scripts address them by index, the tree paints the
// marks over other images, and a person has to recognise them at 16 pixels.
//
// TLR55_ICON_SHEET=<file.png> writes an enlarged contact sheet of every image for a look by eye.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRect>
#include <cstdlib>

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

TEST(AppImages, TheWindowIconHasTitleBarAndTaskBarSizes) {
    const QIcon icon = AppIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 32, 48}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        EXPECT_GT(AverageColour(icon.pixmap(size).toImage()).opaque, size * size / 8);
    }
}

// Not a check: writes every image eight times enlarged on a chequered ground, and once at its
// real size below, the tree marks also laid over a folder and a transceiver as the tree does.
TEST(AppImages, ContactSheet) {
    const char* path = std::getenv("TLR55_ICON_SHEET");
    if (path == nullptr || *path == '\0') {
        GTEST_SKIP() << "set TLR55_ICON_SHEET=<file.png> to write the contact sheet";
    }
    constexpr int kScale = 8;
    constexpr int kCell = 16 * kScale + 24;
    const IconList tree = TreeImages();
    const IconList toolbar = ToolBarImages();
    QImage sheet(kCell * int(kToolBarImageCount) + 8, kCell * 3 + 8, QImage::Format_ARGB32);
    sheet.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter painter(&sheet);
    const auto put = [&painter](const QPixmap& image, int column, int row) {
        const QPoint at(8 + column * kCell, 8 + row * kCell);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                painter.fillRect(at.x() + x * kScale, at.y() + y * kScale, kScale, kScale,
                                 (x + y) % 2 != 0 ? QColor(0xDD, 0xDD, 0xDD) : Qt::white);
            }
        }
        painter.drawPixmap(QRect(at, QSize(16 * kScale, 16 * kScale)), image);
        painter.drawPixmap(at.x(), at.y() + 16 * kScale + 4, image);
    };
    const auto marked = [&tree](size_t base, size_t mark) {
        QPixmap image = tree[base];
        QPainter overlay(&image);
        overlay.drawPixmap(0, 0, tree[mark]);
        return image;
    };
    for (size_t i = 0; i < tree.size(); ++i) {
        put(tree[i], int(i), 0);
    }
    put(marked(kTreeImageFolder, kTreeImageWarning), 7, 0);
    put(marked(kTreeImageFolder, kTreeImageError), 8, 0);
    put(marked(kTreeImageTransceiver, kTreeImageWarning), 9, 0);
    put(marked(kTreeImageTransceiver, kTreeImageError), 10, 0);
    for (size_t i = 0; i < toolbar.size(); ++i) {
        put(toolbar[i], int(i), 1);
    }
    put(AppIcon().pixmap(16), 0, 2);
    int x = 8 + kCell;
    for (int size : {16, 32, 48, 64}) {
        painter.drawPixmap(x, 8 + 2 * kCell, AppIcon().pixmap(size));
        x += size + 16;
    }
    painter.end();
    ASSERT_TRUE(sheet.save(QString::fromLocal8Bit(path))) << path;
}

}  // namespace
