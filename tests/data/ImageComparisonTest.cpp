// The comparison of two images in the user's words: each kind of sheet reports exactly the
// cells that show a change, and every other differing byte is listed as other data.
#include <gtest/gtest.h>

#include <string>

#include "MainDatabase.h"
#include "data/ChannelRecord.h"
#include "data/DefaultImageTable.h"
#include "data/ImageComparison.h"
#include "data/ImageMap.h"
#include "text/TreeScript.h"

namespace {

TransceiverSetup PlainSetup(int model) {
    TransceiverSetup setup;
    setup.modelIndex = model;
    setup.destinationCode = 1;
    return setup;
}

std::string Lines(const ImageComparer& comparer, const ImageChanges& changes) {
    std::string text;
    for (const CellChange& c : changes.cells) {
        text += comparer.Sheets()[c.sheet].path.toStdString() + ": " + c.row.toStdString() + ", " +
                c.column.toStdString() + ": " + c.oldText.toStdString() + " -> " +
                c.newText.toStdString() + "\n";
    }
    for (const OtherDataChange& o : changes.other) {
        char range[32];
        std::snprintf(range, sizeof range, "0x%04X-0x%04X", o.first, o.last);
        text += std::string("Other data: ") + range + ": " + o.oldHex.toStdString() + " -> " +
                o.newHex.toStdString() + "\n";
    }
    return text;
}

TEST(ImageComparison, Explore) {
    const TransceiverSetup setup = PlainSetup(0);
    EepromImage defaults(kImageSize);
    FillDefaultImage(defaults, 0, 1);
    ImageComparer comparer(MainDatabase(), setup,
                           ComparedTreeSheets(MainDatabase(), TreeOptions{3, true, true}));
    for (const ComparedSheet& s : comparer.Sheets()) {
        std::printf("%s  %s\n", s.path.toStdString().c_str(), s.call.constData());
    }
    EepromImage after = defaults;
    ChannelRecord r;
    r.kind = ChannelKindForModel(0);
    r.index = 17;
    r.inUse = 1;
    r.rxFrequency = 146520000;
    r.bank = kBankNone;
    EncodeRecord(after, r);
    after.SetByte(kDtmfBase + 3 * kDtmfEntrySize, 0x12);
    after.SetByte(kPagerBase + 2, 0x34);
    after.SetByte(kOwnCallSignBase, 'Q');
    after.SetByte(kTxMessageBase + 1, 'Z');
    after.SetByte(kCommonBase + 5, after.GetByte(kCommonBase + 5) ^ 0x01);
    after.SetByte(kUnusedBase, 0x55);
    after.SetByte(kScanEdgeBase + 2, 0x11);
    const ImageChanges changes = comparer.Compare(defaults, after, defaults);
    std::printf("%s", Lines(comparer, changes).c_str());
}

}  // namespace
