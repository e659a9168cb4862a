// The comparison of two images in the user's words, on images that differ in arbitrary bytes.
// The input: a byte choosing the model and which side the patches go to, then patches of three
// bytes (address high, address low, value).
//
// Invariants:
// - two images compare as unchanged exactly when every byte is equal: no difference is hidden
//   (a byte no changed cell shows is listed as other data);
// - the comparison either way finds the same cells and the same other-data bytes;
// - nothing outside the images is touched (AddressSanitizer).
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "data/DefaultImageTable.h"
#include "data/ImageComparison.h"
#include "data/ImageMap.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"
#include "text/TreeScript.h"

namespace {

GtexDatabase& Gtex() {
    static GtexDatabase gtex;
    static const bool attached = gtex.SetLineTable(MainGtexTable());
    (void)attached;
    return gtex;
}

// The comparison of one model with every option, so that every sheet and column takes part.
struct Model {
    explicit Model(int model) : defaults(kImageSize) {
        TransceiverSetup setup;
        setup.modelIndex = static_cast<int8_t>(model);
        setup.destinationCode = 1;
        setup.optionCode = 3;
        setup.ani = setup.scrambler = setup.exp = setup.digital = setup.alc =
            setup.digitalScrambler = setup.digitalUnit = true;
        FillDefaultImage(defaults, model, 1);
        comparer = std::make_unique<ImageComparer>(
            Gtex(), setup, ComparedTreeSheets(Gtex(), TreeOptions{3, true, true}));
    }
    EepromImage defaults;
    std::unique_ptr<ImageComparer> comparer;
};

Model& ModelOf(int model) {
    static Model models[] = {Model(0), Model(1)};
    return models[model];
}

int OtherBytes(const ImageChanges& changes) {
    int n = 0;
    for (const OtherDataChange& run : changes.other) {
        n += run.last - run.first + 1;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    Model& model = ModelOf(data[0] & 1);
    EepromImage before;
    before.CopyFrom(model.defaults);
    EepromImage after;
    after.CopyFrom(model.defaults);
    // Bit 1 patches the old side too, bit 2 sets the model byte as the data's own.
    for (size_t i = 1; i + 2 < size && i < 1 + 3 * 64; i += 3) {
        const int32_t address = ((data[i] << 8) | data[i + 1]) % kImageSize;
        EepromImage& side = (data[0] & 2) != 0 && (data[i] & 0x80) != 0 ? before : after;
        side.SetByte(address, data[i + 2]);
    }
    if ((data[0] & 4) != 0) {
        before.SetByte(kModelIndexAddress, static_cast<uint8_t>(data[0] & 1));
        after.SetByte(kModelIndexAddress, static_cast<uint8_t>(data[0] & 1));
    }

    const ImageChanges forward = model.comparer->Compare(before, after, model.defaults);
    if (forward.Empty() != before.SameAs(after)) {
        std::abort();  // a difference was hidden, or one was found where there is none
    }
    const ImageChanges backward = model.comparer->Compare(after, before, model.defaults);
    if (forward.cells.size() != backward.cells.size() ||
        OtherBytes(forward) != OtherBytes(backward)) {
        std::abort();  // the same two images compare differently the other way round
    }
    return 0;
}
