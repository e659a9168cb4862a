// Where a cell's popups open on the screen, and the owner record through which a popup answers
// the cell that opened it without knowing the grid.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

#include "ui/IconList.h"

class QWidget;
struct CellRequest;

/// The cell a popup edits, as the popup sees it: the window it belongs to, where the answer
/// goes (a request for the edited cell, run as if the user had entered it) and the images of
/// the warning and error marks.
struct PopupOwner {
    /// The grid that shows the edited cell: parent of the popup, and the widget whose end (or
    /// whose window's end) closes the popup.
    QWidget* widget = nullptr;
    std::function<void(CellRequest&)> answer;
    const IconList* images = nullptr;
};

/// Where a popup of size goes for a cell (screen coordinates) inside workArea: below the cell
/// and 8 pixels right of its left edge, else above it, else at the work area's bottom; at the
/// work area's right edge, or left of the cell when it was also moved up.
QPoint PopupPlacement(const QRect& cell, const QSize& size, const QRect& workArea);

/// The available area of the screen that shows cell (the primary screen when none does);
/// empty when there is no screen at all.
QRect WorkAreaAt(const QRect& cell);
