#pragma once

#include <QRect>

/// Moves a stored window rectangle back into the desktop work area so that at least 16 pixels
/// of it lie inside on the right and bottom sides and its top edge is not above the work
/// area. The size is never changed.
QRect PlaceInWorkArea(const QRect& stored, const QRect& workArea);
