// The commands over many channel lines through the controller's dispatcher, as the sheets'
// popup sends them: one undo step each, undone byte for byte; the overwrite question; a series
// stopped by the band; where the commands apply; Find moving the cursor across the sheets.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <vector>

#include "ControllerFixture.h"
#include "ImageAssertions.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "core/ChannelBulkCommands.h"
#include "data/CellDispatcher.h"
#include "data/ImageMap.h"
#include "data/SheetExport.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"

namespace {

using Answer = UserInteraction::Answer;

// Answers the dialogs from a script and records what they were asked.
struct ScriptedBulkDialogs : BulkEditDialogs {
    // Records the proposal and the lines text the command offered, then returns whatever series
    // the case scripted, which may be empty.
    std::optional<Series> AskSeries(const Series& proposal, const QString& lines) override {
        seriesAsked.push_back(proposal);
        askedLines = lines;
        return series;
    }
    // Keeps the offered columns and the proposal for checking, and returns the scripted sort.
    std::optional<Sort> AskSort(const std::vector<ChannelColumn>& columns, const Sort& proposal,
                                const QString& lines) override {
        sortColumns = columns;
        sortProposal = proposal;
        askedLines = lines;
        return sort;
    }
    // Records each text the find bar opens with; FindNext with nothing searched yet opens it with
    // an empty string.
    void OpenFindBar(const QString& text) override { findBarOpened.push_back(text); }

    std::optional<Series> series;
    std::optional<Sort> sort;
    std::vector<Series> seriesAsked;
    std::vector<ChannelColumn> sortColumns;
    Sort sortProposal;
    QString askedLines;
    QStringList findBarOpened;
};

// A window whose cursor is where the test puts it and that remembers the places shown.
struct PlacingWindow : FakeWindow {
    // Find starts from whatever place the case puts here.
    EditPlace CurrentPlace() const override { return cursor; }
    // Moving the cursor to the shown place makes the next FindNext continue after it, as F3 does
    // in the wrapping case.
    QString ShowPlace(const EditPlace& place) override {
        shown.push_back(place);
        cursor = place;
        return QStringLiteral("sheet");
    }
    EditPlace cursor;
    std::vector<EditPlace> shown;
};

// The sheet identifiers EditPlace carries for the memory channel sheet and the scan edge sheet,
// compared as bytes.
constexpr char kMemorySheet[] = "[St_ColCut]GI_Sheet_MemoryCH,0,0";
constexpr char kScanEdgeSheet[] = "[St_ColCut]GI_Sheet_ScanEdge,1";

class ChannelBulkCommandsTest : public ControllerFixture<PlacingWindow> {
protected:
    // Destination 1 is set before StartController so the document is built for it.
    void SetUp() override {
        NewSettingsInFolder();
        env_->destinationCode = 1;
        StartController().BuildDocument();
        // TearDown clears this pointer because dialogs_, a member of this derived fixture, is
        // destroyed before the members of ControllerFixture.
        main_->BulkEdit().SetDialogs(&dialogs_);
        // Channels 0-19 in use, each at its own frequency and named after its line.
        for (int index = 0; index < 20; ++index) {
            EnterCellText(CL_Mch_Freq, index, QByteArray::number(145.0 + index * 0.025, 'f', 4));
            EnterCellText(CL_Mch_Name, index, "N" + QByteArray::number(index));
        }
        // The twenty entries above are not undo steps, so each case counts steps from zero.
        main_->ResetUndoHistory();
    }
    void TearDown() override { main_->BulkEdit().SetDialogs(nullptr); }

    // A command of the popup on the cell (logic, index) with lines first..last selected.
    void Command(int32_t command, int32_t logic, int32_t index, int32_t first, int32_t last) {
        cell_.category = CT_Conv;
        cell_.cellLogic = logic;
        cell_.index = index;
        CellRequest request;
        request.cell = &cell_;
        request.command = command;
        // A one-line selection reaches the commands as no range at all; that is how a sort takes
        // the whole block and a series runs from its line to the last channel.
        request.rangeActive = first != last;
        request.rangeFirst = first;
        request.rangeLast = last;
        main_->Dispatcher().Dispatch(request, false);
    }
    // The state of a popup item while the grid's cursor is on (logic, index).
    bool Enabled(int32_t command, int32_t logic, int32_t index) {
        cell_.category = CT_Conv;
        cell_.cellLogic = logic;
        cell_.index = index;
        ScriptCell item;
        item.category = CT_PopupMenu;
        item.cellLogic = command;
        CellRequest context;
        context.cell = &cell_;
        CellRequest request;
        request.cell = &item;
        // The popup item is a CT_PopupMenu cell whose cellLogic is the command, and the cursor's
        // cell travels as context through answer.
        request.answer = &context;
        main_->Dispatcher().Dispatch(request, false);
        // The item counts as enabled when kItemDisabled is clear in the state the dispatcher
        // filled in.
        return (request.itemState & kItemDisabled) == 0;
    }
    // Paints through a fresh dispatcher on the controller's target and trims, so an empty line
    // compares equal to "".
    QByteArray Shown(int32_t logic, int32_t index) {
        ScriptCell cell;
        cell.category = CT_Conv;
        cell.cellLogic = logic;
        cell.index = index;
        CellDispatcher dispatcher(main_->DispatchTarget());
        return PaintText(cell, dispatcher).trimmed();
    }

    ScriptedBulkDialogs dialogs_;
    ScriptCell cell_;
};

// The cases run one after another on the same document, each measured against the image and undo
// count just before it.
TEST_F(ChannelBulkCommandsTest, EachCommandIsOneStepUndoneByteForByte) {
    struct Case {
        const char* what;
        int32_t command, logic, first, last;
        std::optional<BulkEditDialogs::Series> series;
        std::optional<BulkEditDialogs::Sort> sort;
    };
    const Case cases[] = {
        {"fill down of a name", CL_PMenu_FillDown, CL_Mch_Name, 2, 8, {}, {}},
        {"a frequency series over empty lines too",
         CL_PMenu_FillSeries,
         CL_Mch_Freq,
         15,
         30,
         BulkEditDialogs::Series{false, "146.00625", "0.0125", {}, 1},
         {}},
        {"a name series",
         CL_PMenu_FillSeries,
         CL_Mch_Name,
         0,
         9,
         BulkEditDialogs::Series{true, {}, {}, "RPT{n}", 1},
         {}},
        {"a compact of the whole block", CL_PMenu_Compact, CL_Mch_Freq, 0, 0, {}, {}},
        {"a sort of the whole block by name, descending",
         CL_PMenu_SortLines,
         CL_Mch_Name,
         4,
         4,
         {},
         BulkEditDialogs::Sort{CL_Mch_Name, true}},
    };
    // Gaps for the compact.
    EnterCellText(CL_Mch_Freq, 40, "146.0");
    main_->ResetUndoHistory();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs_.series = c.series;
        dialogs_.sort = c.sort;
        // An Ok is queued in case a command asks the overwrite question.
        ui_.answers = {Answer::Ok};
        const EepromImage before = main_->WorkingImage;
        const int steps = main_->History().UndoCount();
        Command(c.command, c.logic, c.first, c.first, c.last);
        const EepromImage after = main_->WorkingImage;
        // A command that changed nothing would let the undo and redo checks pass trivially, so the
        // case stops here.
        ASSERT_FALSE(after.SameAs(before));
        EXPECT_EQ(main_->History().UndoCount(), steps + 1) << "one step per command";
        main_->Undo();
        EXPECT_TRUE(ImagesMatch(before, main_->WorkingImage));
        main_->Redo();
        EXPECT_TRUE(ImagesMatch(after, main_->WorkingImage));
    }
    // The sort ran last, so this checks its result on the first line.
    EXPECT_EQ(Shown(CL_Mch_Name, 0), "RPT10") << "sorted by name, descending";
}

TEST_F(ChannelBulkCommandsTest, FillDownAsksBeforeChangingChannelsInUse) {
    ui_.answers = {Answer::Cancel};
    const EepromImage before = main_->WorkingImage;
    Command(CL_PMenu_FillDown, CL_Mch_Name, 18, 18, 22);
    ASSERT_EQ(ui_.asked.size(), 1u);
    EXPECT_EQ(ui_.asked[0].text, "Overwriting. Are you sure?\n\nCH 19")
        << "only the line in use whose name changes is at stake";
    EXPECT_TRUE(ImagesMatch(before, main_->WorkingImage));
    EXPECT_FALSE(main_->CanUndo());

    ui_.answers = {Answer::Ok};
    Command(CL_PMenu_FillDown, CL_Mch_Name, 18, 18, 22);
    EXPECT_EQ(Shown(CL_Mch_Name, 22), "N18");
    EXPECT_EQ(Shown(CL_Mch_Freq, 22), Shown(CL_Mch_Freq, 18)) << "an empty line takes line 18's";
    // The status text is posted, so it is delivered before being read.
    bus_.DeliverPosted();
    EXPECT_EQ(main_->StatusText(), " Filled down: CH 18-22");

    // Nothing in use would change: nothing is asked.
    ui_.asked.clear();
    Command(CL_PMenu_FillDown, CL_Mch_Name, 18, 18, 20);
    EXPECT_TRUE(ui_.asked.empty());

    // An empty first line has nothing to fill: the status bar says so, nothing is asked.
    const EepromImage filled = main_->WorkingImage;
    Command(CL_PMenu_FillDown, CL_Mch_Name, 30, 30, 32);
    EXPECT_TRUE(ui_.asked.empty());
    EXPECT_TRUE(ImagesMatch(filled, main_->WorkingImage));
    bus_.DeliverPosted();
    EXPECT_EQ(main_->StatusText(), " Fill Down: CH 30 is empty, there is nothing to fill.");
}

TEST_F(ChannelBulkCommandsTest, ASeriesOutOfBandStopsThereAndSaysSo) {
    // RT-A20: 136-174 MHz. The fourth value, 174.0125, lies outside.
    dialogs_.series = BulkEditDialogs::Series{false, "173.975", "0.0125", {}, 1};
    ui_.answers = {Answer::Ok, Answer::Ok};
    Command(CL_PMenu_FillSeries, CL_Mch_Freq, 50, 50, 59);
    EXPECT_EQ(Shown(CL_Mch_Freq, 52), "174.0000");
    EXPECT_EQ(Shown(CL_Mch_Freq, 53), "");
    ASSERT_EQ(ui_.asked.size(), 1u) << "lines 50-59 are empty: only the stop is told";
    EXPECT_EQ(ui_.asked[0].text,
              "The series stopped at CH 53: 174.0125 MHz is outside the band 136-174 MHz.")
        << ui_.asked[0].text.toStdString();
    // The partial fill is still one undo step, and the only one since SetUp reset the history.
    EXPECT_EQ(main_->History().UndoCount(), 1);

    // A text that is no frequency changes nothing.
    dialogs_.series = BulkEditDialogs::Series{false, "146.0x", "0.0125", {}, 1};
    const EepromImage before = main_->WorkingImage;
    // The start text cannot be read as a frequency, so the image stays as it was and the message
    // quotes the text.
    Command(CL_PMenu_FillSeries, CL_Mch_Freq, 60, 60, 65);
    EXPECT_TRUE(ImagesMatch(before, main_->WorkingImage));
    EXPECT_EQ(ui_.asked.back().text, "\"146.0x\" is not a frequency.");
}

TEST_F(ChannelBulkCommandsTest, TheDialogsProposeFromTheCursor) {
    dialogs_.series.reset();
    Command(CL_PMenu_FillSeries, CL_Mch_Freq, 3, 3, 6);
    ASSERT_EQ(dialogs_.seriesAsked.size(), 1u);
    EXPECT_EQ(dialogs_.seriesAsked[0].start, "145.0750") << "the first line's frequency";
    EXPECT_EQ(dialogs_.askedLines, "CH 3-6");

    dialogs_.sort.reset();
    // A single selected line makes the sort propose the whole block and the cursor's column.
    Command(CL_PMenu_SortLines, CL_Mch_Name, 3, 3, 3);
    EXPECT_EQ(dialogs_.sortProposal.logic, CL_Mch_Name) << "the cursor's column";
    EXPECT_EQ(dialogs_.askedLines, "CH 0-199") << "one line: the whole block";
    EXPECT_FALSE(dialogs_.sortColumns.empty());

    // A single line is where a series starts: it runs to the last channel.
    dialogs_.series = BulkEditDialogs::Series{false, "146.0", "0.025", {}, 1};
    Command(CL_PMenu_FillSeries, CL_Mch_Freq, 195, 195, 195);
    EXPECT_EQ(Shown(CL_Mch_Freq, 194), "");
    EXPECT_EQ(Shown(CL_Mch_Freq, 199), "146.1000");
}

// Fill down works on any value column but not on the scan edges or the call channel, series only
// on frequencies and names, sort not on the channel number column, while Find and Find Next are
// enabled everywhere.
TEST_F(ChannelBulkCommandsTest, WhereTheCommandsApply) {
    struct Case {
        int32_t command, logic, index;
        bool enabled;
        const char* why;
    };
    const Case cases[] = {
        {CL_PMenu_FillDown, CL_Mch_Dup, 10, true, "any value column"},
        {CL_PMenu_FillDown, CL_Mch_Freq, kFirstScanEdge, false, "not on the scan edges"},
        {CL_PMenu_FillDown, CL_Mch_Freq, kCallChannelIndex, false, "nor the call channel"},
        {CL_PMenu_FillSeries, CL_Mch_Freq, 10, true, "frequencies"},
        {CL_PMenu_FillSeries, CL_Mch_Name, 10, true, "names"},
        {CL_PMenu_FillSeries, CL_Mch_Dup, 10, false, "no series of other columns"},
        {CL_PMenu_SortLines, CL_Misc_ChNo_0Base, 10, false, "the channel number column"},
        {CL_PMenu_Compact, CL_Mch_Name, 199, true, "the last channel"},
        {CL_PMenu_Find, CL_Mch_Freq, kCallChannelIndex, true, "Find everywhere"},
        {CL_PMenu_FindNext, CL_Mch_Name, kFirstScanEdge, true, "and Find Next"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Enabled(c.command, c.logic, c.index), c.enabled);
    }
    // And run on a scan edge, a line command changes nothing.
    const EepromImage before = main_->WorkingImage;
    // Dispatched on a scan edge anyway, Compact over a six-line range leaves the image as it was.
    Command(CL_PMenu_Compact, CL_Mch_Freq, kFirstScanEdge, kFirstScanEdge, kFirstScanEdge + 5);
    EXPECT_TRUE(ImagesMatch(before, main_->WorkingImage));
}

TEST_F(ChannelBulkCommandsTest, FindMovesTheCursorAndWraps) {
    Command(CL_PMenu_FindNext, CL_Mch_Freq, 0, 0, 0);
    EXPECT_EQ(dialogs_.findBarOpened, QStringList{QString()}) << "nothing to find yet: the bar";

    window_.cursor = EditPlace{kMemorySheet, CT_Conv, CL_Mch_Freq, 0};
    ASSERT_TRUE(main_->BulkEdit().FindNext(QStringLiteral("n1")));
    ASSERT_EQ(window_.shown.size(), 1u);
    EXPECT_EQ(window_.shown[0].sheet, QByteArray(kMemorySheet));
    EXPECT_EQ(window_.shown[0].logic, CL_Mch_Name);
    EXPECT_EQ(window_.shown[0].index, 1);
    bus_.DeliverPosted();
    EXPECT_EQ(main_->StatusText(), " \"n1\" found at CH 1.");

    // F3 goes on from there: N10.
    Command(CL_PMenu_FindNext, CL_Mch_Name, 1, 1, 1);
    EXPECT_EQ(window_.shown.back().index, 10);

    window_.cursor = EditPlace{kMemorySheet, CT_Conv, CL_Mch_Name, 19};
    ASSERT_TRUE(main_->BulkEdit().FindNext(QStringLiteral("n0")));
    EXPECT_EQ(window_.shown.back().index, 0);
    bus_.DeliverPosted();
    EXPECT_TRUE(main_->StatusText().contains("went on from the top")) << "the search wrapped";

    // A scan edge holds a frequency too: its sheet is shown.
    EnterCellText(CL_Mch_Freq, kFirstScanEdge + 2, "147.5");
    // The frequency on a scan edge is the only match, so the search must reach the scan edge
    // sheet.
    ASSERT_TRUE(main_->BulkEdit().FindNext(QStringLiteral("147.5")));
    EXPECT_EQ(window_.shown.back().sheet, QByteArray(kScanEdgeSheet));

    // No match returns false and leaves a status message.
    EXPECT_FALSE(main_->BulkEdit().FindNext(QStringLiteral("ZZZ")));
    bus_.DeliverPosted();
    EXPECT_EQ(main_->StatusText(), " \"ZZZ\" was not found.");
}

}  // namespace
