#pragma once

#include <QApplication>

#include "data/DefaultImageTable.h"
#include "data/ImageMap.h"
#include "data/SheetExport.h"

/// The one offscreen application of the benchmark program (defined in bench_paint.cpp).
QApplication& BenchApplication();

/// Fills context with the document New gives for RT-A20, destination 1: the default image as
/// both the default and the working image.
inline void FillDefaultDocument(ImageDispatchContext& context) {
    context.setup.modelIndex = 0;
    context.setup.destinationCode = 1;
    context.StartDefaultDocument();
}
