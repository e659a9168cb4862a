// Comparing two images in the user's words: the window compares again after every edit, so a
// comparison of two full images must stay well below a keystroke's time.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "data/ChannelRecord.h"
#include "data/ImageComparison.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"
#include "text/TreeScript.h"

namespace {

// Every channel in use, each side with other values in every field the sheet shows, so that
// nearly every cell of the memory-channel sheet differs.
void FillChannels(EepromImage& image, int side) {
    ChannelRecord r;
    for (int index = 0; index < kChannelCount; ++index) {
        DecodeRecord(image, r, kKindModel0Channel, index);
        const int n = index + side;
        r.inUse = 1;
        r.rxFrequency = 144000000 + static_cast<uint32_t>(index * 12500 + side * 1000000);
        r.duplex = static_cast<uint8_t>(n % 3);
        r.offset = 600000 + static_cast<uint32_t>(side) * 100000;
        r.toneMode = static_cast<uint8_t>(n % 4);
        r.toneIndex = static_cast<uint8_t>(n % 50);
        r.tsqlIndex = static_cast<uint8_t>((n + 7) % 50);
        r.dtcsIndex = static_cast<uint8_t>(n % 104);
        r.dtcsPolarity = static_cast<uint8_t>(n % 4);
        r.tuningStep = static_cast<uint8_t>(n % 8);
        r.rfPower = static_cast<uint8_t>(n % 3);
        r.narrow = static_cast<uint8_t>(n % 2);
        r.skip = static_cast<uint8_t>(n % 2);
        r.bank = static_cast<uint8_t>(n % 11);
        r.digital = static_cast<uint8_t>(n % 2);
        r.digitalCode = static_cast<uint8_t>(n % 100);
        r.name = {static_cast<uint8_t>('A' + side), static_cast<uint8_t>('0' + index % 10), 'X',
                  ' ', ' '};
        EncodeRecord(image, r);
    }
}

void BM_CompareFullImages(benchmark::State& state) {
    GtexDatabase database;
    database.SetLineTable(MainGtexTable());
    TransceiverSetup setup;
    setup.modelIndex = 0;
    setup.destinationCode = 1;
    setup.optionCode = 3;  // the digital unit: no column is cut
    setup.digital = true;
    EepromImage defaults(kImageSize);
    FillDefaultImage(defaults, 0, 1);
    EepromImage before = defaults;
    EepromImage after = defaults;
    FillChannels(before, 0);
    FillChannels(after, 1);
    for (int32_t address = kCommonBase; address < kCommonBase + 8; ++address) {
        after.SetByte(address, static_cast<uint8_t>(before.GetByte(address) ^ 0x01));
    }

    ImageComparer comparer(database, setup,
                           ComparedTreeSheets(database, TreeOptions{3, true, true}));
    std::size_t changes = 0;
    for (auto _ : state) {
        const ImageChanges found = comparer.Compare(before, after, defaults);
        changes = found.cells.size() + found.other.size();
        benchmark::DoNotOptimize(changes);
    }
    state.counters["changes"] = static_cast<double>(changes);
}
BENCHMARK(BM_CompareFullImages)->Unit(benchmark::kMillisecond);

}  // namespace
