// Sort Lines over all 200 memory channels, by frequency and by name, each way: the keys are
// the texts the cells show, then the records are written in their new order. Goal: at most
// 5 ms per sort, so that the command answers at once.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "data/ChannelBulkEdit.h"
#include "data/ChannelRecord.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"
#include "text/NameTable.h"

namespace {

// Every channel in use, frequencies and names in an order far from sorted, a few empty lines.
void FillShuffledChannels(EepromImage& image) {
    for (int index = 0; index < kChannelCount; ++index) {
        ChannelRecord r;
        DecodeRecord(image, r, kKindModel0Channel, index);
        const int place = (index * 73) % kChannelCount;  // 73 is prime to 200: a permutation
        r.inUse = index % 25 == 7 ? 0 : 1;
        r.rxFrequency = 144000000 + static_cast<uint32_t>(place) * 12500;
        const QByteArray name = "R" + QByteArray::number((place * 37) % 1000);
        for (std::size_t i = 0; i < r.name.size(); ++i) {
            r.name[i] = i < static_cast<std::size_t>(name.size())
                            ? static_cast<uint8_t>(name[static_cast<int>(i)])
                            : ' ';
        }
        EncodeRecord(image, r);
    }
}

void BM_SortAllChannels(benchmark::State& state) {
    GtexDatabase database;
    database.SetLineTable(MainGtexTable());
    ImageDispatchContext context(database);
    FillDefaultDocument(context);
    FillShuffledChannels(context.working);
    const EepromImage shuffled(context.working);
    const int32_t logic = state.range(0) == 0 ? CL_Mch_Freq : CL_Mch_Name;
    const bool descending = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        context.working.CopyFrom(shuffled);
        state.ResumeTiming();
        benchmark::DoNotOptimize(SortLines(context, logic, 0, kChannelCount - 1, descending));
    }
}
BENCHMARK(BM_SortAllChannels)
    ->ArgNames({"name", "descending"})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
