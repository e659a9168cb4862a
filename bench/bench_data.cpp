#include <benchmark/benchmark.h>

#include "data/ChannelRecord.h"
#include "data/DefaultImageTable.h"
#include "data/EepromImage.h"
#include "data/ImageMap.h"
#include "data/ImagePrep.h"

namespace {

// A full image: every record in use, so that the normalisation does its whole work.
EepromImage FullImage(int model) {
    EepromImage image(kImageSize);
    FillDefaultImage(image, model, 0);
    ChannelRecord record;
    for (int n = 0; n < kRecordCount; ++n) {
        DecodeRecord(image, record, ChannelKindForModel(model), n);
        record.inUse = 1;
        record.rxFrequency = (model == 0 ? 145000000u : 435000000u) + n * 12500u;
        record.offset = 600000;
        EncodeRecord(image, record);
    }
    return image;
}

// Runs before every save and clone write on the working image.
void BM_PrepareForOutput(benchmark::State& state) {
    const int model = static_cast<int>(state.range(0));
    EepromImage defaults(kImageSize);
    FillDefaultImage(defaults, model, 0);
    const EepromImage full = FullImage(model);
    EepromImage image;
    for (auto _ : state) {
        image.CopyFrom(full);
        PrepareForOutput(image, defaults, model, 0);
        benchmark::DoNotOptimize(image.GetByte(kModelIndexAddress));
    }
}
BENCHMARK(BM_PrepareForOutput)->Arg(0)->Arg(1);

// Runs at start-up and on every model or destination change.
void BM_FillDefaultImage(benchmark::State& state) {
    EepromImage image(kImageSize);
    int destination = 0;
    for (auto _ : state) {
        FillDefaultImage(image, destination & 1, destination % 32);
        ++destination;
        benchmark::DoNotOptimize(image.GetByte(0));
    }
}
BENCHMARK(BM_FillDefaultImage);

}  // namespace
