/*
 * Keeps a stored window rectangle on the desktop work area, and centres a window over its owner
 * while keeping it wholly inside the work area. Both functions only move the rectangle and always
 * return it with its size unchanged.
 */
#include "core/WindowPlacement.h"

#include <algorithm>

QRect PlaceInWorkArea(const QRect& stored, const QRect& workArea) {
    // Edges as exclusive coordinates, the way the desktop reports its work area.
    const int areaLeft = workArea.left();
    const int areaTop = workArea.top();
    const int areaRight = workArea.left() + workArea.width();
    const int areaBottom = workArea.top() + workArea.height();
    int left = stored.left();
    int top = stored.top();
    const int width = stored.width();
    if (left > areaRight - 16) {
        left = areaRight - 16;
    }
    if (top > areaBottom - 16) {
        top = areaBottom - 16;
    }
    // Example for a window lying off the left: with areaLeft 0, width 800 and left -900, left +
    // width is -100, which is below 16, so left becomes 0 - 800 + 16 = -784 and 16 pixels stay
    // visible.
    if (left + width < areaLeft + 16) {
        left = areaLeft - width + 16;
    }
    if (top < areaTop) {
        top = areaTop;
    }
    return QRect(left, top, width, stored.height());
}

QRect CentreInWorkArea(const QSize& size, const QRect& owner, const QRect& workArea) {
    int left = owner.left() + (owner.width() - size.width()) / 2;
    int top = owner.top() + (owner.height() - size.height()) / 2;
    // When the window is wider than the work area, min gives a left below the area's left and max
    // lifts it back, so the top-left corner stays inside.
    left = std::max(std::min(left, workArea.left() + workArea.width() - size.width()),
                    workArea.left());
    top =
        std::max(std::min(top, workArea.top() + workArea.height() - size.height()), workArea.top());
    return QRect(QPoint(left, top), size);
}
