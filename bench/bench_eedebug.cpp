// The EEPROM debug window's sheet: 768 rows of 16 bytes (771 x 35 cells) built from its
// generated script each time a window opens, and repainted whenever the compare snapshot or
// the image changes (every byte cell compares itself with the snapshot).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <memory>

#include "BenchSupport.h"
#include "data/CellDispatcher.h"
#include "data/DefaultImageTable.h"
#include "data/EeDebugCells.h"
#include "data/ImageMap.h"
#include "data/SheetExport.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"
#include "text/SheetModel.h"
#include "ui/SheetGrid.h"

namespace {

// The working image beside a compare snapshot that differs in every 16th byte.
class SnapshotContext : public ImageDispatchContext {
public:
    using ImageDispatchContext::ImageDispatchContext;
    const EepromImage* CompareImage() const override { return &snapshot; }
    EepromImage snapshot;
};

void BM_BuildEepromSheet(benchmark::State& state) {
    BenchApplication();
    for (auto _ : state) {
        // What opening a window does: the script over the main database, a fresh reader, the
        // sheet.
        EeDebugScript script(MainGtexTable());
        GtexDatabase reader;
        reader.SetLineTable(script.Table());
        SheetEnvironment environment;
        environment.database = &reader;
        SheetModel sheet(environment, kEeDebugSheet);
        sheet.Build();
        if (sheet.RowCount() != 3 + kEeDebugRows || sheet.ColCount() != 35) {
            state.SkipWithError("the script does not give a 771 x 35 sheet");
            break;
        }
        benchmark::DoNotOptimize(sheet.CellAt(33, 770).index);
    }
}
BENCHMARK(BM_BuildEepromSheet)->Unit(benchmark::kMillisecond);

void BM_PaintEepromSheet(benchmark::State& state) {
    BenchApplication();
    static GtexDatabase database;
    database.SetLineTable(MainGtexTable());
    SnapshotContext context(database);
    FillDefaultDocument(context);
    context.snapshot.CopyFrom(context.working);
    for (int32_t a = 0; a < kImageSize; a += 16) {
        context.snapshot.SetByte(a, static_cast<uint8_t>(context.working.GetByte(a) ^ 0xFF));
    }
    CellDispatcher dispatcher(context);
    EeDebugScript script(MainGtexTable());
    GtexDatabase reader;
    reader.SetLineTable(script.Table());
    SheetEnvironment environment;
    environment.database = &reader;
    SheetModel sheet(environment, kEeDebugSheet);
    sheet.Build();
    SheetGrid grid(sheet, environment, dispatcher);
    // The window's grid area: the sheet's width, half of a full-HD screen's height.
    grid.resize(grid.TableSize().width() + 20, 540);
    QImage canvas(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        grid.viewport()->render(&canvas);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintEepromSheet)->Unit(benchmark::kMillisecond);

}  // namespace
