// Printing: every sheet of a file with all 200 channels in use into a PDF file, as File > Print >
// All and tlr55-cli print --all do it.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "core/AppControllerBase.h"
#include "core/PrintJob.h"
#include "data/CellDispatcher.h"
#include "data/ChannelRecord.h"
#include "data/DefaultImageTable.h"
#include "data/ImageMap.h"
#include "data/SheetExport.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"

namespace {

// Fills every channel of the default document and then times one complete print into a PDF per
// iteration, so the measured time covers page counting, layout and file writing, but not the
// document setup.
void BM_PrintAllSheetsToPdf(benchmark::State& state) {
    BenchApplication();
    static GtexDatabase database;
    database.SetLineTable(MainGtexTable());
    ImageDispatchContext context(database);
    FillDefaultDocument(context);
    for (int index = 0; index < kChannelCount; ++index) {
        ChannelRecord r;
        // Each record starts from the fields decoded for channel 0 and then takes its own index,
        // so all channels share the other settings of that record.
        DecodeRecord(context.working, r, kKindModel0Channel, 0);
        r.index = index;
        r.inUse = 1;
        r.rxFrequency = 144000000 + 12500 * static_cast<uint32_t>(index);
        // Gives each channel a three-digit name after N. For example, index 147 gives 1, 4 and 7,
        // so the name is N147 followed by a space.
        r.name = {'N', static_cast<uint8_t>('0' + index / 100),
                  static_cast<uint8_t>('0' + index / 10 % 10),
                  static_cast<uint8_t>('0' + index % 10), ' '};
        EncodeRecord(context.working, r);
    }
    CellDispatcher dispatcher(context);
    // The sheet calls and print settings are built once, outside the timed loop.
    const QList<QByteArray> calls = TreeSheetCalls(database, TreeOptions{});
    const PrintSettings settings = PrintSettings::FromDatabase(database);
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        // Each iteration makes a new PDF output at the same path, so all.pdf is written again
        // every time.
        const std::unique_ptr<PrintOutput> output = MakePdfOutput(dir.filePath("all.pdf"));
        SheetPrinter printer(*output, context.setup.Sheets(database), dispatcher, settings);
        int total = 0;
        // Pages are counted for every non-empty call before Begin, so the printer knows the total
        // while it prints. Empty calls are skipped in both passes.
        for (const QByteArray& call : calls) {
            total += call.isEmpty() ? 0 : printer.CountPages(call);
        }
        printer.SetTotalPages(total);
        printer.Begin();
        for (const QByteArray& call : calls) {
            if (!call.isEmpty()) {
                printer.PrintSheet(call);
            }
        }
        printer.End();
        // Only the last iteration's page count is kept and reported as the pages counter.
        pages = printer.PagesPrinted();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintAllSheetsToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
