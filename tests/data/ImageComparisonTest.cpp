// The comparison of two images in the user's words: each kind of sheet reports exactly the
// cells that show a change, and every other differing byte is listed as other data.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "MainDatabase.h"
#include "SheetCells.h"
#include "data/ChannelRecord.h"
#include "data/DefaultImageTable.h"
#include "data/ImageComparison.h"
#include "data/ImageMap.h"
#include "data/ListCodec.h"
#include "text/TreeScript.h"

namespace {

// The changes as the command line prints them, one line each.
std::vector<std::string> Lines(const ImageComparer& comparer, const ImageChanges& changes) {
    // Cell changes come first, in the order Compare listed them, then the other-data runs; each
    // cell line names its sheet by looking up c.sheet in comparer.Sheets().
    std::vector<std::string> lines;
    for (const CellChange& c : changes.cells) {
        std::string line =
            comparer.Sheets()[c.sheet].path.toStdString() + ": " + c.row.toStdString();
        // Cells with no column, such as the common setting's, print only path, row, old and new:
        // "Common Setting: SQL Delay: Short -> Long".
        if (!c.column.isEmpty()) {
            line += ", " + c.column.toStdString();
        }
        lines.push_back(line + ": " + c.oldText.toStdString() + " -> " + c.newText.toStdString());
    }
    for (const OtherDataChange& o : changes.other) {
        char range[40];
        // snprintf never writes past the 40-byte buffer; with four-digit addresses the prefix
        // takes 27 characters, as in "Other data: 0x1930-0x1930: ".
        std::snprintf(range, sizeof range, "Other data: 0x%04X-0x%04X: ", o.first, o.last);
        lines.push_back(range + o.oldHex.toStdString() + " -> " + o.newHex.toStdString());
    }
    return lines;
}

class ImageComparisonTest : public ::testing::Test {
protected:
    // Defaults are model 0 at destination 1, the same as the comparer's setup. base_ adds channel
    // 17 at 146.52 MHz and the first scan edge and call channel at 145 MHz, which are the old
    // texts the first three cases expect.
    ImageComparisonTest() : defaults_(kImageSize) {
        FillDefaultImage(defaults_, 0, 1);
        base_ = defaults_;
        PutChannel(base_, 17, 146520000);
        PutChannel(base_, kFirstScanEdge, 145000000);
        PutChannel(base_, kCallChannelIndex, 145000000);
    }

    // A comparer of the RT-A20 with every optional sheet of optionCode (and Maker Reserved).
    ImageComparer Comparer(int optionCode) const {
        TransceiverSetup setup;
        setup.modelIndex = 0;
        setup.destinationCode = 1;
        setup.optionCode = optionCode;
        setup.digital = true;
        // The one option code chooses both the setup and the compared tree sheets, so a sheet the
        // option hides, like the pager memory at code 3, leaves its bytes to other data.
        return ImageComparer(
            MainDatabase(), setup,
            ComparedTreeSheets(MainDatabase(), TreeOptions{optionCode, true, true}));
    }

    EepromImage defaults_;
    EepromImage base_;
};

TEST_F(ImageComparisonTest, EachKindOfSheetReportsExactlyTheCellsThatShowTheChange) {
    // Each change decodes the record at index as model 0's channel kind, replaces only the receive
    // frequency and encodes it back, so only the Operating Freq cell should differ.
    const auto frequency = [](int index, uint32_t hz) {
        return [index, hz](EepromImage& image) {
            ChannelRecord r;
            DecodeRecord(image, r, ChannelKindForModel(0), index);
            r.rxFrequency = hz;
            EncodeRecord(image, r);
        };
    };
    struct Case {
        const char* what;
        int optionCode;
        std::function<void(EepromImage&)> change;
        std::vector<std::string> expected;
    };
    // Every case changes one copy of base_; the last three change bytes that no shown cell covers,
    // so each expects exactly one other-data run of one byte.
    const Case cases[] = {
        {"channel line",
         3,
         frequency(17, 147000000),
         {"Memory CH / 0 - 199: 17, Operating Freq: 146.5200 -> 147.0000"}},
        {"scan edge",
         3,
         frequency(kFirstScanEdge, 145500000),
         {"Memory CH / Program scan edge: 1A, Operating Freq: 145.0000 -> 145.5000"}},
        {"call channel",
         3,
         frequency(kCallChannelIndex, 145500000),
         {"Memory CH / CALL CH: C, Operating Freq: 145.0000 -> 145.5000"}},
        {"DTMF memory",
         3,
         [](EepromImage& image) {
             // Autodial entry 3 gets the digit byte 0x12 and a count of 2, so its code shows the
             // two digits "12" where the empty entry showed nothing.
             image.SetByte(kDtmfBase + 3 * kDtmfEntrySize, 0x12);
             image.SetByte(kDtmfBase + 3 * kDtmfEntrySize + kDtmfCountOffset, 2);
         },
         {"DTMF Autodial: D3, DTMF Code:  -> 12"}},
        {"pager memory",
         1,
         [](EepromImage& image) { image.SetByte(kPagerBase + 2, 0x34); },
         {"PGR Memory: C1, Code: 000 -> 340"}},
        {"my call sign",
         3,
         [](EepromImage& image) { image.SetByte(kOwnCallSignBase, 'Q'); },
         {"Call Sign / My Call Sign: C1, Call Sign:  -> Q"}},
        {"TX message",
         3,
         [](EepromImage& image) { image.SetByte(kTxMessageBase + 1, 'Z'); },
         {"TX Message: C1, Message:  ->  Z"}},
        {"common setting",
         3,
         [](EepromImage& image) {
             // Flipping the low bit of this byte is what the expected SQL Delay change from Short
             // to Long rests on.
             image.SetByte(kCommonBase + 5, image.GetByte(kCommonBase + 5) ^ 0x01);
         },
         {"Common Setting: SQL Delay: Short -> Long"}},
        {"maker reserved",
         3,
         [](EepromImage& image) { image.SetByte(0x1918, image.GetByte(0x1918) ^ 0x01); },
         {"Maker Reserved: TX Polarity: - -> +"}},
        {"a byte no sheet shows",
         3,
         [](EepromImage& image) { image.SetByte(kUnusedBase, 0x55); },
         {"Other data: 0x1930-0x1930: 00 -> 55"}},
        {"a hidden sheet's byte",
         3,
         [](EepromImage& image) { image.SetByte(kPagerBase, 0x01); },
         {"Other data: 0x15C0-0x15C0: 00 -> 01"}},
        {"bytes an empty scan edge keeps",
         3,
         [](EepromImage& image) { image.SetByte(kScanEdgeBase + kRecordSize + 2, 0x11); },
         {"Other data: 0x12DA-0x12DA: 00 -> 11"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh comparer is built per case, because the option code decides which sheets exist.
        ImageComparer comparer = Comparer(c.optionCode);
        EepromImage after = base_;
        c.change(after);
        EXPECT_EQ(Lines(comparer, comparer.Compare(base_, after, defaults_)), c.expected);
        // An image compared with itself must give neither cell changes nor other data.
        EXPECT_TRUE(comparer.Compare(after, after, defaults_).Empty()) << "equal images";
    }
}

TEST_F(ImageComparisonTest, AChannelMadeEmptyShowsEveryTextItLoses) {
    // Only kind, index and inUse are set, so the record is written as an empty channel 17 over the
    // channel base_ put there.
    ImageComparer comparer = Comparer(3);
    EepromImage after = base_;
    ChannelRecord empty;
    empty.kind = ChannelKindForModel(0);
    empty.index = 17;
    empty.inUse = 0;
    EncodeRecord(after, empty);
    const std::vector<std::string> lines =
        Lines(comparer, comparer.Compare(base_, after, defaults_));
    ASSERT_FALSE(lines.empty());
    // The frequency is the first line reported, and its new text is empty.
    EXPECT_EQ(lines.front(), "Memory CH / 0 - 199: 17, Operating Freq: 146.5200 -> ");
    for (const std::string& line : lines) {
        // rfind with position 0 is a prefix test: every line must belong to channel 17 of the 0 -
        // 199 sheet.
        EXPECT_EQ(line.rfind("Memory CH / 0 - 199: 17, ", 0), 0u) << line;
        EXPECT_EQ(line.substr(line.size() - 4), " -> ") << line << ": the new text is empty";
    }
    EXPECT_GE(lines.size(), 8u) << "frequency, offset, step, power, tones, DTCS, mode";
}

TEST_F(ImageComparisonTest, OtherDataRunsStopAtEverySixteenByteRow) {
    EepromImage after = base_;
    // Six bytes from 0x193C to 0x1941 change. 0x1941 is masked as shown, and 0x1940 begins a new
    // 16-byte row, so the five remaining bytes split into 0x193C-0x193F and 0x1940 alone.
    for (int32_t address = 0x193C; address <= 0x1941; ++address) {
        after.SetByte(address, 0xA5);
    }
    // The mask has one byte per image address; a nonzero byte marks an address that some cell
    // shows.
    std::vector<uint8_t> shown(kImageSize, 0);
    shown[0x1941] = 1;  // a byte a cell shows is not other data
    const std::vector<OtherDataChange> runs = OtherDataRuns(base_, after, shown);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].first, 0x193C);
    EXPECT_EQ(runs[0].last, 0x193F);
    EXPECT_EQ(runs[0].newHex, "A5A5A5A5");
    EXPECT_EQ(runs[1].first, 0x1940);
    EXPECT_EQ(runs[1].last, 0x1940);
    // oldHex is two upper-case hex digits per byte, with a leading zero kept.
    EXPECT_EQ(runs[1].oldHex,
              QByteArray::number(base_.GetByte(0x1940), 16).rightJustified(2, '0').toUpper());
}

}  // namespace
