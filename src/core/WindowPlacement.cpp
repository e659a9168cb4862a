#include "core/WindowPlacement.h"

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
    if (left + width < areaLeft + 16) {
        left = areaLeft - width + 16;
    }
    if (top < areaTop) {
        top = areaTop;
    }
    return QRect(left, top, width, stored.height());
}
