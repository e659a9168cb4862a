// The debug compare window's text: one line per byte that differs between two images.
#pragma once

#include <QStringList>

#include "data/EepromImage.h"

/// The lines of the debug compare window: one "%04X : %02X -> %02X" line per differing address
/// (address, byte before, byte now) in ascending order; "Not match size !" alone when the sizes
/// differ.
QStringList DebugCompareLines(const EepromImage& before, const EepromImage& now);
