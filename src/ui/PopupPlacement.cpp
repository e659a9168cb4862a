/*
 * Places a cell's popup inside a screen's work area and finds that work area; callers get the area
 * from WorkAreaAt and pass it to PopupPlacement with the cell's screen rectangle.
 */
#include "ui/PopupPlacement.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr int kCellIndent = 8;

}  // namespace

QPoint PopupPlacement(const QRect& cell, const QSize& size, const QRect& workArea) {
    int left = cell.left() + kCellIndent;
    int top = cell.bottom() + 1;
    bool movedVertically = false;
    // QRect::bottom() is top plus height minus one, so bottom()+1 is the first row past the area;
    // with an area ending at 767, a 200-high popup at top 600 ends at 800, past 768, so it moves.
    if (top + size.height() > workArea.bottom() + 1) {
        movedVertically = true;
        if (cell.top() - size.height() >= workArea.top()) {
            top = cell.top() - size.height();
        } else {
            top = workArea.bottom() + 1 - size.height();
        }
    }
    if (left + size.width() > workArea.right() + 1) {
        left = workArea.right() + 1 - size.width();
        if (movedVertically && cell.left() - size.width() >= workArea.left()) {
            left = cell.left() - size.width();
        }
    }
    return {left, top};
}

QRect WorkAreaAt(const QRect& cell) {
    const QScreen* screen = QGuiApplication::screenAt(cell.center());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect();
}
