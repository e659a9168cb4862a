// The images of the main window drawn in code: tree and toolbar images and the window icon.
#pragma once

#include <QIcon>

#include "ui/SheetGrid.h"

// The images of the main window, drawn in code: 16 × 16 pixmaps on a transparent background,
// addressed by the scripts' image indexes. A QGuiApplication must exist when they are drawn.
// They are drawn at ratio device pixels per pixel (a ratio of 0: the highest ratio of the
// screens, 2 at a scale of 200 %), so that they stay sharp on any screen.

/// The navigation tree's images: 0 transceiver, 1 folder, 2 note, 3 second note (maker node),
/// 4 warning mark, 5 error mark. The marks are overlays: drawn over a node's image, they cover only
/// its lower-left corner.
IconList TreeImages(qreal ratio = 0);
/// The toolbar's images: 0 New, 1 Open, 2 Save, 3..6 COM 1..COM 4, 7 Clone Read, 8 Clone Write,
/// 9 Clone Information, 10 pen, 11 box fill, 12 slider.
IconList ToolBarImages(qreal ratio = 0);
/// The application's window icon, at 16, 32, 48 and 64 pixels.
QIcon AppIcon(qreal ratio = 0);

// Positions in the lists, for code that picks an image itself.
inline constexpr size_t kTreeImageTransceiver = 0;
inline constexpr size_t kTreeImageFolder = 1;
inline constexpr size_t kTreeImageNote = 2;
inline constexpr size_t kTreeImageMakerNote = 3;
inline constexpr size_t kTreeImageWarning = 4;
inline constexpr size_t kTreeImageError = 5;
inline constexpr size_t kTreeImageCount = 6;
inline constexpr size_t kToolBarImageCount = 13;

/// The corner of a 16 × 16 image that the warning and error marks may paint; the rest of a mark
/// stays transparent so that the node's own image shows through.
inline constexpr int kOverlayMarkSize = 9;
