// The changes between two images as tlr55-cli prints them: diff's output, and the change list
// of write and restore.
#pragma once

#include <QByteArray>
#include <vector>

#include "data/ImageComparison.h"

/// One line per change, the cells first (in the order of the sheets, then rows, then columns),
/// then the other data. Plain lines read "SHEET: ROW, COLUMN: OLD -> NEW" and show every line
/// break inside a text as a space, so that each change stays on its own line; CSV keeps the
/// texts exactly, under the heading Sheet,Row,Column,Old,New that is always there. UTF-8;
/// sheets is the list the changes index.
QByteArray ChangeLines(const ImageChanges& changes, const std::vector<ComparedSheet>& sheets,
                       bool csv);
