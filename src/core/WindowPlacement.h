// Window placement: keeping a stored window rectangle inside the desktop work area, and
// centring a window over its owner.
#pragma once

#include <QRect>
#include <QSize>

/// Moves a stored window rectangle back into the desktop work area so that at least 16 pixels
/// of it lie inside on the right and bottom sides and its top edge is not above the work
/// area. The size is never changed.
QRect PlaceInWorkArea(const QRect& stored, const QRect& workArea);

/// Where a window of size goes when it is centred over the owner's frame: the centred
/// rectangle moved, as little as needed, so that it lies wholly inside the work area (its top
/// left corner wins when it is larger than the work area).
QRect CentreInWorkArea(const QSize& size, const QRect& owner, const QRect& workArea);
