#include "data/CellLook.h"

#include "data/CellDispatcher.h"
#include "data/CellRequest.h"

namespace {

// Collects what a cell logic paints while its text is asked for: its fills are drawn over the
// cell's background afterwards, its text colour replaces the font's.
class RecordingCanvas : public CellCanvas {
public:
    explicit RecordingCanvas(SheetCellLook& look) : look_(look) {}
    void FillRect(const QRect& rect, uint32_t colour) override {
        look_.fills.push_back({rect, colour});
    }
    void SetTextColour(uint32_t colour) override { look_.textColour = colour; }
    void FillTextPolygon(std::span<const QPoint> points) override {
        look_.polygons.emplace_back(points.begin(), points.end());
    }

private:
    SheetCellLook& look_;
};

}  // namespace

void DispatchCellLook(CellDispatcher& dispatcher, CellRequest& request, SheetCellLook& look) {
    DispatchCellLook([&dispatcher](CellRequest& r) { dispatcher.Dispatch(r, false); }, request,
                     look);
}

void DispatchCellLook(const std::function<void(CellRequest&)>& dispatch, CellRequest& request,
                      SheetCellLook& look) {
    RecordingCanvas canvas(look);
    request.canvas = &canvas;
    request.key = kKeyNone;
    dispatch(request);
    request.canvas = nullptr;
    look.text = request.text;
    look.warning = (request.marks & kMarkWarning) != 0;
    look.error = (request.marks & kMarkError) != 0;
    look.changed = (request.marks & kMarkChanged) != 0;
    look.markPosition = request.marks & kMarkPositionMask;
}
