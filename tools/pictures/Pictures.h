#pragma once

// The pictures tlr55-pictures makes: each drawn offscreen from the real widgets, the text
// database and the default images, with nothing read from the user's settings.

#include <QImage>

/// The main window on the memory-channel sheet with a few channels filled in (the README's
/// picture of the window).
QImage MainWindowPicture();
/// The main window on the Common sheet with the Link Banks editor open over it (the README's
/// picture of the bit-set editor).
QImage CommonSheetPicture();
/// The memory-channel sheet's grid alone, as a 1000 × 600 window shows it.
QImage MemorySheetPicture();
/// Every tree and toolbar image eight times enlarged on a chequered ground and once at its
/// real size, the tree's marks also laid over a folder and a transceiver, and the window icon
/// at its sizes: for a look by eye at what is drawn in code.
QImage ImagesPicture();
