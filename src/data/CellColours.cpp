/*
 * Greys a cell's text when it is dimmed and being painted.
 */
#include "data/CellColours.h"

#include "data/CellRequest.h"

void DimCellText(CellRequest& request, bool dimmed) {
    if (dimmed && request.canvas != nullptr) {
        request.canvas->SetTextColour(kDimmedTextColour);
    }
}
