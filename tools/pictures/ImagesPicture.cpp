// The contact sheet of the images drawn in code.

#include <QPainter>

#include "Pictures.h"
#include "ui/AppImages.h"

QImage ImagesPicture() {
    constexpr int kScale = 8;
    constexpr int kCell = 16 * kScale + 24;
    const IconList tree = TreeImages();
    const IconList toolbar = ToolBarImages();
    QImage sheet(kCell * int(kToolBarImageCount) + 8, kCell * 3 + 8, QImage::Format_ARGB32);
    sheet.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter painter(&sheet);
    // The image enlarged over a chequered ground (which shows where it is transparent), and at
    // its real size below.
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
    // A node's image with a mark over it, as the tree paints it.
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
    return sheet;
}
