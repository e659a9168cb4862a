// Editing many channel lines at once on a UHF default image: Fill Down and the two series enter
// values as typing does, sorting and compacting move whole records, Find walks the frequency
// and name cells of every line.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <vector>

#include "DataTestSupport.h"
#include "MainDatabase.h"
#include "data/CellDispatcher.h"
#include "data/ChannelBulkEdit.h"
#include "data/ImageMap.h"
#include "data/SheetExport.h"
#include "text/NameTable.h"
#include "text/SheetModel.h"

namespace {

constexpr char kMemorySheet[] = "[St_ColCut]GI_Sheet_MemoryCH,0,0";
constexpr int kUhf = 1;
constexpr int kVhf = 0;

// A document of one model whose 200 channels start empty; lines are set up by typing.
class Channels {
public:
    explicit Channels(int model = kUhf) : context_(MainDatabase()) {
        context_.setup.modelIndex = model;
        context_.setup.destinationCode = 1;
        context_.StartDefaultDocument();
        for (int32_t index = 0; index < kChannelCount; ++index) {
            Empty(index);
        }
    }

    ImageDispatchContext& Context() { return context_; }
    EepromImage& Image() { return context_.working; }
    int Kind() const { return ChannelKindForModel(context_.setup.modelIndex); }

    // A channel typed in: its frequency, then its name.
    void Set(int32_t index, const char* frequency, const char* name = "") {
        // Enter returns the problem text, empty when the value is accepted, and only stages the
        // value until Apply. A failed ASSERT here leaves only Set, so Apply is then skipped.
        ChannelCellWriter writer(context_);
        ASSERT_EQ(writer.Enter(CL_Mch_Freq, index, frequency, {}), QString());
        // The frequency goes in first because a name is refused on a line without one, as
        // NameSeriesTest shows.
        if (*name != '\0') {
            ASSERT_EQ(writer.Enter(CL_Mch_Name, index, name, {}), QString());
        }
        writer.Apply();
    }
    void Empty(int32_t index) {
        // Decoding, clearing the flag and encoding again changes only the in-use state and leaves
        // the line's other bytes as they were.
        ChannelRecord record;
        DecodeRecord(context_.working, record, Kind(), index);
        record.inUse = 0;
        EncodeRecord(context_.working, record);
    }
    QByteArray Shown(int32_t logic, int32_t index) {
        // A fresh writer reads the current image. The text is trimmed so that padded cell text
        // compares equal to plain words such as "RPT".
        return ChannelCellWriter(context_).Shown(logic, index).trimmed();
    }
    QByteArray Frequency(int32_t index) { return Shown(CL_Mch_Freq, index); }
    QByteArray Name(int32_t index) { return Shown(CL_Mch_Name, index); }
    // The names of lines first..last, "-" for an empty line.
    QByteArrayList Names(int32_t first, int32_t last) {
        QByteArrayList names;
        for (int32_t index = first; index <= last; ++index) {
            // A line counts as empty when its frequency cell shows nothing, not when its in-use
            // flag is clear. This matches what the grid shows.
            names += Frequency(index).isEmpty() ? QByteArray("-") : Name(index);
        }
        return names;
    }
    QByteArrayList Frequencies(int32_t first, int32_t last) {
        QByteArrayList texts;
        for (int32_t index = first; index <= last; ++index) {
            texts += Frequency(index).isEmpty() ? QByteArray("-") : Frequency(index);
        }
        return texts;
    }

private:
    ImageDispatchContext context_;
};

// Splits on single spaces, so each expected column can be written as one string such as "RPT RPT
// -".
QByteArrayList Split(const char* text) {
    return QByteArray(text).split(' ');
}

// ParseMegahertz returns hertz, or nullopt when the text is refused. MegahertzEntry writes hertz
// back with six decimals and a sign. SeriesName replaces every "{n}" with the number.
TEST(MegahertzEntryTest, TypedFrequenciesAndSteps) {
    struct Case {
        const char* text;
        std::optional<int64_t> hz;
        const char* why;
    };
    const Case cases[] = {
        {"446.00625", 446006250, "six decimals, the 6.25 kHz grid"},
        {"446,5", 446500000, "a decimal comma"},
        {"0.0125", 12500, "a step"},
        {"-0.0125", -12500, "a falling step"},
        {"146", 146000000, "whole MHz"},
        {".5", 500000, "no whole part"},
        {"146.0x", std::nullopt, "trailing letters"},
        {"1.2345678", std::nullopt, "a seventh decimal would be lost"},
        {"", std::nullopt, "nothing"},
        {"12345.6", std::nullopt, "more MHz than any band"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Example: "446.00625" gives 446 x 1,000,000 + 6,250 = 446006250 Hz. "1.2345678" is
        // refused because its seventh decimal is below one hertz.
        EXPECT_EQ(ParseMegahertz(QString::fromLatin1(c.text)), c.hz);
    }
    EXPECT_EQ(MegahertzEntry(446006250), "446.006250");
    EXPECT_EQ(MegahertzEntry(-12500), "-0.012500");
    EXPECT_EQ(SeriesName(QStringLiteral("RPT{n}"), 9), "RPT9");
    // Both "{n}" are replaced, so 12 gives "12-12".
    EXPECT_EQ(SeriesName(QStringLiteral("{n}-{n}"), 12), "12-12");
}

TEST(FillDownTest, TheFirstLinesValueGoesIntoEveryOtherLine) {
    Channels channels;
    channels.Set(10, "446.1", "RPT");
    channels.Set(11, "446.2", "OLD");
    // 12 is empty: it takes line 10's frequency, then the name.
    channels.Set(13, "446.3");
    channels.Set(199, "446.9", "LAST");

    ChannelCellWriter writer(channels.Context());
    FillResult result = FillDown(writer, CL_Mch_Name, 10, 13);
    EXPECT_EQ(result.problem, QString());
    EXPECT_EQ(result.changedLines, 3);
    ASSERT_TRUE(writer.Apply());
    EXPECT_EQ(channels.Names(10, 14), Split("RPT RPT RPT RPT -"));
    // Frequencies are shown with four decimals, so a typed "446.1" reads back as "446.1000".
    EXPECT_EQ(channels.Frequencies(10, 13), Split("446.1000 446.2000 446.1000 446.3000"));

    // Into the last line of the block, and a typed name is stored in capitals.
    channels.Set(198, "446.8", "abc");
    ChannelCellWriter atEnd(channels.Context());
    // 199 is the last channel line; filling into it must not run past the block.
    FillDown(atEnd, CL_Mch_Name, 198, 199);
    atEnd.Apply();
    EXPECT_EQ(channels.Names(198, 199), Split("ABC ABC"));
}

TEST(FillDownTest, FrequencyIsClampedAndSnappedAsTyped) {
    Channels channels;
    channels.Set(0, "446.00625");
    channels.Set(1, "430");
    ChannelCellWriter writer(channels.Context());
    FillDown(writer, CL_Mch_Freq, 0, 2);
    writer.Apply();
    // The radio's grid is 5 and 12.5 kHz: 446.00625 is stored as 446.0050, as typed.
    EXPECT_EQ(channels.Frequencies(0, 2), Split("446.0050 446.0050 446.0050"));
}

TEST(FillDownTest, AnEmptyFirstLineFillsNothing) {
    Channels channels;
    channels.Set(21, "446.1", "KEEP");
    // A copy of the whole image, so the check after Apply covers every byte and not only the cells
    // shown.
    const EepromImage before = channels.Image();
    ChannelCellWriter writer(channels.Context());
    const FillResult result = FillDown(writer, CL_Mch_Name, 20, 21);
    EXPECT_EQ(result.refusedLine, 20);
    // The empty first line refuses the whole fill. Apply then reports false because nothing was
    // staged.
    EXPECT_TRUE(result.problem.contains(QStringLiteral("CH 20 is empty")));
    EXPECT_FALSE(writer.Apply());
    EXPECT_TRUE(ImagesMatch(before, channels.Image()));
}

TEST(FrequencySeriesTest, StartAndStepIntoEveryLine) {
    Channels channels;
    channels.Set(3, "430", "KEPT");  // a line in use keeps everything but its frequency
    ChannelCellWriter writer(channels.Context());
    const FillResult result =
        FillFrequencySeries(writer, 0, 15, 446006250, 12500, FrequencyLimitsOf(kUhf));
    // -1 means no line stopped the series.
    EXPECT_EQ(result.stoppedAt, -1);
    EXPECT_EQ(result.changedLines, 16);
    writer.Apply();
    // Each value is snapped to the 5 or 12.5 kHz grid on its own, as typed.
    EXPECT_EQ(channels.Frequencies(0, 3), Split("446.0050 446.0200 446.0300 446.0450"));
    EXPECT_EQ(channels.Frequency(15), "446.1950");
    EXPECT_EQ(channels.Name(3), "KEPT");
    EXPECT_EQ(channels.Frequency(16), "");
}

TEST(FrequencySeriesTest, AValueOutOfBandStopsTheSeriesThere) {
    struct Case {
        int model;
        int64_t start;
        int64_t step;
        int32_t stoppedAt;
        const char* frequencies;  // lines 190-195 afterwards
        const char* why;
    };
    const Case cases[] = {
        {kUhf, 478975000, 12500, 193, "478.9750 478.9875 479.0000 - - -",
         "the fourth value passes the top of the band"},
        {kUhf, 400012500, -12500, 192, "400.0125 400.0000 - - - -", "a falling series"},
        {kVhf, 446000000, 12500, 190, "- - - - - -", "a UHF start on a VHF radio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Channels channels(c.model);
        ChannelCellWriter writer(channels.Context());
        const FillResult result =
            FillFrequencySeries(writer, 190, 199, c.start, c.step, FrequencyLimitsOf(c.model));
        writer.Apply();
        EXPECT_EQ(result.stoppedAt, c.stoppedAt);
        // Lines written before the stop still stay after Apply, but the problem text is set.
        EXPECT_TRUE(result.problem.contains(QStringLiteral("is outside the band")))
            << result.problem.toStdString();
        EXPECT_EQ(channels.Frequencies(190, 195), Split(c.frequencies));
    }
}

TEST(NameSeriesTest, PatternCountsUp) {
    Channels channels;
    ChannelCellWriter writer(channels.Context());
    FillFrequencySeries(writer, 0, 15, 446006250, 12500, FrequencyLimitsOf(kUhf));
    const FillResult result = FillNameSeries(writer, 0, 15, QStringLiteral("pmr{n}"), 1);
    EXPECT_EQ(result.problem, QString());
    writer.Apply();
    // The lowercase pattern is stored in capitals, and the number rises by one per line from 1.
    EXPECT_EQ(channels.Names(0, 2), Split("PMR1 PMR2 PMR3"));
    EXPECT_EQ(channels.Name(15), "PMR16");
}

TEST(NameSeriesTest, StopsAtAnEmptyLineOrANameTooLong) {
    struct Case {
        const char* pattern;
        int64_t start;
        const char* names;  // lines 0-4 afterwards
        int32_t stoppedAt;
        const char* why;
    };
    const Case cases[] = {
        {"R{n}", 1, "R1 R2 - - -", 2, "line 2 is empty: a name needs a frequency first"},
        {"RPT{n}", 98, "RPT98 RPT99 - - -", 2, "the series reaches the empty line first"},
        {"RPT{n}", 99, "RPT99 OLD - - -", 1, "RPT100 does not fit the five characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Channels channels;
        channels.Set(0, "446.1", "OLD");
        channels.Set(1, "446.2", "OLD");
        channels.Set(3, "446.3");
        ChannelCellWriter writer(channels.Context());
        const FillResult result =
            FillNameSeries(writer, 0, 4, QString::fromLatin1(c.pattern), c.start);
        writer.Apply();
        EXPECT_EQ(result.stoppedAt, c.stoppedAt);
        EXPECT_FALSE(result.problem.isEmpty());
        QByteArrayList names = channels.Names(0, 4);
        names[3] = "-";  // line 3 is not reached in any case
        EXPECT_EQ(names, Split(c.names));
    }
}

TEST(SortOrderTest, StableWithEmptyLinesLast) {
    // The second argument marks a line with no channel, whose key always sorts after every text,
    // whichever the direction.
    const auto key = [](const char* text) { return SortKeyOfText(text, false); };
    const LineSortKey empty = SortKeyOfText({}, true);
    struct Case {
        std::vector<LineSortKey> keys;
        bool descending;
        std::vector<int32_t> order;
        const char* why;
    };
    const Case cases[] = {
        {{key("B"), empty, key("a"), key("C")}, false, {2, 0, 3, 1}, "texts without case"},
        {{key("B"), empty, key("a"), key("C")}, true, {3, 0, 2, 1}, "descending: empty still last"},
        {{key("X"), key("x"), key("A"), key("X")}, false, {2, 0, 1, 3}, "equal keys keep order"},
        {{key("X"), key("x"), key("A"), key("X")}, true, {0, 1, 3, 2}, "also descending"},
        {{key("10.5"), key("9"), key("OFF"), key("100")},
         false,
         {1, 0, 3, 2},
         "numbers by value, before texts"},
        {{empty, empty}, false, {0, 1}, "only empty lines"},
        {{key("PMR10"), key("PMR9"), key("PMR1"), key("PMR")},
         false,
         {3, 2, 1, 0},
         "digits by value: PMR9 before PMR10"},
        {{key("PMR10"), key("PMR9"), key("PMR010")}, true, {0, 2, 1}, "leading zeros, stable"},
        {{key("A2B"), key("A10"), key("A2A")}, false, {2, 0, 1}, "text after a digit run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(SortedOrder(c.keys, c.descending), c.order);
    }
}

TEST(SortLinesTest, LinesMoveWholeAndEmptyOnesGoLast) {
    Channels channels;
    channels.Set(5, "446.3", "CCC");
    channels.Set(7, "446.1", "AAA");
    channels.Set(8, "446.2", "BBB");
    ChannelRecord third;
    DecodeRecord(channels.Image(), third, channels.Kind(), 8);

    // Sorting 5-9 by frequency: 446.1, 446.2, 446.3, then the two empty lines. SortLines returns
    // true when it wrote lines.
    ASSERT_TRUE(SortLines(channels.Context(), CL_Mch_Freq, 5, 9, false));
    EXPECT_EQ(channels.Names(5, 9), Split("AAA BBB CCC - -"));
    ChannelRecord moved;
    DecodeRecord(channels.Image(), moved, channels.Kind(), 6);
    // The index is the line's position, so it is the one field that must differ after the move.
    moved.index = third.index;
    EXPECT_EQ(moved, third) << "a line moves with every field";

    ASSERT_TRUE(SortLines(channels.Context(), CL_Mch_Name, 5, 9, true));
    EXPECT_EQ(channels.Names(5, 9), Split("CCC BBB AAA - -"));

    // Already in order: nothing is written.
    const EepromImage before = channels.Image();
    // False when the order already holds, and then no byte is written.
    EXPECT_FALSE(SortLines(channels.Context(), CL_Mch_Name, 5, 9, true));
    EXPECT_TRUE(ImagesMatch(before, channels.Image()));
}

TEST(SortLinesTest, TheWholeBlockAndItsEnds) {
    Channels channels;
    channels.Set(0, "446.5", "Z");
    channels.Set(100, "446.5", "Y");
    channels.Set(199, "446.1", "X");
    ASSERT_TRUE(SortLines(channels.Context(), CL_Mch_Freq, 0, 199, false));
    EXPECT_EQ(channels.Names(0, 3), Split("X Z Y -")) << "equal frequencies keep their order";
    EXPECT_EQ(channels.Names(199, 199), Split("-"));
}

TEST(CompactLinesTest, ChannelsMoveUpOverEmptyLines) {
    struct Case {
        std::vector<int32_t> inUse;
        int32_t first;
        int32_t last;
        bool moves;
        const char* names;  // lines 0-5 afterwards
        const char* why;
    };
    const Case cases[] = {
        {{1, 3, 4}, 0, 5, true, "L1 L3 L4 - - -", "gaps close, order kept"},
        {{1, 3, 4}, 2, 5, true, "- L1 L3 L4 - -", "only inside the selection"},
        {{0, 1, 2, 3, 4, 5}, 0, 5, false, "L0 L1 L2 L3 L4 L5", "a full range stays"},
        {{}, 0, 5, false, "- - - - - -", "an empty range stays"},
        {{5, 199}, 0, 199, true, "L5 L199 - - - -", "the whole block"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Channels channels;
        for (int32_t index : c.inUse) {
            channels.Set(index, "446.1", QByteArray("L" + QByteArray::number(index)).constData());
        }
        // CompactLines returns whether any record moved. A full range and an all-empty range both
        // report false.
        EXPECT_EQ(CompactLines(channels.Image(), channels.Kind(), c.first, c.last), c.moves);
        EXPECT_EQ(channels.Names(0, 5), Split(c.names));
    }
}

TEST(FindChannelTextTest, FrequencyPrefixAndNameAcrossAllLines) {
    Channels channels(kVhf);
    channels.Set(3, "146.52", "SIMP");
    channels.Set(40, "146.94", "Rpt2");
    channels.Set(120, "147.52", "RPT9");
    ChannelCellWriter writer(channels.Context());
    // A frequency on a scan edge line, outside the 200 channels, so the search must cover the scan
    // edges too.
    ASSERT_EQ(writer.Enter(CL_Mch_Freq, kFirstScanEdge + 1, "145.5", {}), QString());
    writer.Apply();
    struct Case {
        const char* query;
        int32_t fromIndex;
        int32_t fromLogic;
        std::optional<FoundCell> found;
        const char* why;
    };
    const Case cases[] = {
        {"146.5", 0, CL_Mch_Freq, FoundCell{3, CL_Mch_Freq, false}, "a prefix of 146.5200"},
        {"146,9", 0, CL_Mch_Freq, FoundCell{40, CL_Mch_Freq, false}, "a decimal comma"},
        {"6.5", 0, CL_Mch_Freq, std::nullopt, "a frequency matches from its start only"},
        {"rpt", 0, CL_Mch_Freq, FoundCell{40, CL_Mch_Name, false}, "a name, any case"},
        {"rpt", 40, CL_Mch_Name, FoundCell{120, CL_Mch_Name, false}, "forward from the cursor"},
        {"rpt", 120, CL_Mch_Name, FoundCell{40, CL_Mch_Name, true}, "wraps at the end"},
        {"146.52", 3, CL_Mch_Freq, FoundCell{3, CL_Mch_Freq, true}, "the only match, again"},
        {"146.52", 3, CL_Mch_Dup, FoundCell{3, CL_Mch_Freq, false}, "another column: line start"},
        {"145.5", 0, CL_Mch_Freq, FoundCell{kFirstScanEdge + 1, CL_Mch_Freq, false}, "scan edge"},
        {"NOWHERE", 0, CL_Mch_Freq, std::nullopt, "nothing matches"},
        {"  ", 0, CL_Mch_Freq, std::nullopt, "an empty query"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::optional<FoundCell> found = FindChannelText(
            channels.Context(), QString::fromLatin1(c.query), c.fromIndex, c.fromLogic);
        ASSERT_EQ(found.has_value(), c.found.has_value());
        if (found) {
            EXPECT_EQ(found->index, c.found->index);
            EXPECT_EQ(found->logic, c.found->logic);
            EXPECT_EQ(found->wrapped, c.found->wrapped);
        }
    }
    // The call channel is searched too, after the scan edges.
    const QByteArray call =
        ChannelCellWriter(channels.Context()).Shown(CL_Mch_Freq, kCallChannelIndex);
    ASSERT_FALSE(call.trimmed().isEmpty());
    // Starting past the scan edge at kFirstScanEdge + 1 still reaches the call channel.
    const auto found = FindChannelText(channels.Context(), QString::fromLatin1(call.trimmed()),
                                       kFirstScanEdge + 5, CL_Mch_Name);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->index, kCallChannelIndex);
}

TEST(SortableColumnsTest, ChannelColumnsWithTheirHeadings) {
    TransceiverSetup setup;
    setup.modelIndex = kUhf;
    setup.destinationCode = 1;
    // Option and digital flags are switched on so the built sheet includes the digital columns
    // that are checked below.
    setup.optionCode = 3;
    setup.digital = setup.digitalUnit = setup.scrambler = setup.digitalScrambler = true;
    std::unique_ptr<SheetModel> sheet = CreateSheet(kMemorySheet, setup.Sheets(MainDatabase()));
    sheet->Build();
    const std::vector<ChannelColumn> columns = SortableColumns(*sheet);
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(columns.front().caption, QStringLiteral("Operating Freq"));
    EXPECT_EQ(columns.front().logic, CL_Mch_Freq);
    QStringList captions;
    for (const ChannelColumn& column : columns) {
        captions += column.caption;
        // The channel-number column is never offered for sorting.
        EXPECT_NE(column.logic, CL_Misc_ChNo_0Base);
    }
    EXPECT_TRUE(captions.contains(QStringLiteral("Name"))) << captions.join('|').toStdString();
    EXPECT_TRUE(captions.contains(QStringLiteral("Digital Mode")))
        << captions.join('|').toStdString();
    // removeDuplicates returns how many it removed, so 0 means all captions are distinct.
    EXPECT_EQ(captions.removeDuplicates(), 0) << "every caption names one column";
}

}  // namespace
