// Painting the memory-channel sheet: the grid asks the dispatcher for the text of every bound
// cell on every repaint, so a full sheet of 200 channels must stay cheap.

#include <benchmark/benchmark.h>

#include <memory>

#include "BenchSupport.h"
#include "data/CellDispatcher.h"
#include "data/DefaultImageTable.h"
#include "data/ImageMap.h"
#include "data/SheetExport.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"
#include "text/SheetEnvironment.h"
#include "text/SheetModel.h"

namespace {

// Stands in for the grid's painter: dimming and pillars cost a call, nothing more.
class NullCanvas : public CellCanvas {
public:
    void FillRect(const QRect&, uint32_t) override {}
    void SetTextColour(uint32_t) override {}
};

// Every channel in use, so that every column converts its value; digital and scrambler
// columns present, so that no column is cut.
void FillChannels(EepromImage& image) {
    for (int index = 0; index < kCallChannelIndex + 1; ++index) {
        ChannelRecord r;
        DecodeRecord(image, r, kKindModel0Channel, 0);
        r.index = index;
        r.inUse = 1;
        r.rxFrequency = 144000000 + static_cast<uint32_t>(index) * 12500;
        r.toneMode = static_cast<uint8_t>(index % 4);
        r.digital = static_cast<uint8_t>(index % 2);
        r.bank = static_cast<uint8_t>(index % 11);
        EncodeRecord(image, r);
    }
}

void BM_PaintMemoryChannelSheet(benchmark::State& state) {
    GtexDatabase database;
    database.SetLineTable(MainGtexTable());
    ImageDispatchContext context(database);
    FillDefaultDocument(context);
    context.setup.optionCode = 3;
    context.setup.digital = true;
    FillChannels(context.working);

    SheetEnvironment environment;
    environment.database = &database;
    environment.destinationCode = 1;
    environment.optionCode = 3;
    environment.digital = true;
    std::unique_ptr<SheetModel> sheet =
        CreateSheet("[St_ColCut]GI_Sheet_MemoryCH,0,0", environment);
    sheet->Build();

    CellDispatcher dispatcher(context);
    NullCanvas canvas;
    int64_t cells = 0;
    for (auto _ : state) {
        for (int32_t row = 0; row < sheet->RowCount(); ++row) {
            for (int32_t column = 0; column < sheet->ColCount(); ++column) {
                const ScriptCell& cell = sheet->CellAt(column, row);
                if (cell.cellLogic == CL_None) {
                    continue;
                }
                CellRequest request;
                request.cell = &cell;
                request.canvas = &canvas;
                request.rect = QRect(0, 0, 40, 20);
                dispatcher.Dispatch(request, false);
                benchmark::DoNotOptimize(request.text);
                ++cells;
            }
        }
    }
    state.SetItemsProcessed(cells);
}
BENCHMARK(BM_PaintMemoryChannelSheet)->Unit(benchmark::kMillisecond);

}  // namespace
