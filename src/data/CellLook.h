// Asking the cell-logic dispatcher what a cell shows (text, marks, fills, colour) while it is
// painted.
#pragma once

#include <functional>

#include "text/SheetPainter.h"

class CellDispatcher;
struct CellRequest;

/// Asks the cell-logic dispatcher what a cell shows while it is painted: request (filled for
/// the cell, its rectangle and key none) is dispatched with a canvas that records what the
/// cell logic paints; its text, marks, fills and text colour go to look.
void DispatchCellLook(CellDispatcher& dispatcher, CellRequest& request, SheetCellLook& look);
/// The same through any dispatch (a grid whose popup answers some cells itself).
void DispatchCellLook(const std::function<void(CellRequest&)>& dispatch, CellRequest& request,
                      SheetCellLook& look);
