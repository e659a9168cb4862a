// Painting the memory-channel sheet: every visible data cell asks the dispatcher for its text
// at every paint, so a full repaint of a maximised sheet must stay cheap.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "BenchSupport.h"
#include "data/CellDispatcher.h"
#include "data/ChannelRecord.h"
#include "data/DefaultImageTable.h"
#include "data/ImageMap.h"
#include "data/SheetExport.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"
#include "text/SheetModel.h"
#include "ui/SheetGrid.h"

// The one application object of the benchmark program (offscreen); the sheet benchmarks use
// it too.
QApplication& BenchApplication() {
    static int argc = 1;
    static char name[] = "tlr55-bench";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *application;
}

namespace {

void BM_PaintMemorySheet(benchmark::State& state) {
    BenchApplication();
    static GtexDatabase database;
    database.SetLineTable(MainGtexTable());
    ImageDispatchContext context(database);
    FillDefaultDocument(context);
    // A file with every channel in use.
    for (int index = 0; index < kChannelCount; ++index) {
        ChannelRecord r;
        r.kind = ChannelKindForModel(0);
        r.index = index;
        r.inUse = 1;
        r.rxFrequency = 144000000 + 12500 * static_cast<uint32_t>(index);
        r.bank = kBankNone;
        EncodeRecord(context.working, r);
    }
    CellDispatcher dispatcher(context);
    SheetEnvironment environment;
    environment.database = &database;
    environment.destinationCode = 1;
    std::unique_ptr<SheetModel> sheet =
        CreateSheet("[St_ColCut]GI_Sheet_MemoryCH,0,0", environment);
    sheet->Build();
    SheetGrid grid(*sheet, environment, dispatcher);
    grid.resize(1920, 1080);  // maximised on a full-HD screen
    QImage canvas(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        grid.viewport()->render(&canvas);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintMemorySheet)->Unit(benchmark::kMillisecond);

}  // namespace
