// The edit commands of the controller: the channel line commands through the dispatcher, with
// their questions and status texts, and undo and redo over every change to the document.
#include <gtest/gtest.h>

#include <vector>

#include "ControllerFixture.h"
#include "ImageAssertions.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "core/UndoHistory.h"
#include "data/CellDispatcher.h"
#include "data/ChannelListEdit.h"
#include "data/ImageMap.h"
#include "text/GtexDatabase.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"

namespace {

using Answer = UserInteraction::Answer;

// A window that counts the tree's marks and rebuilds.
struct MarkingWindow : FakeWindow {
    void MarkTree(const QList<QByteArray>& errors, const QList<QByteArray>& warnings) override {
        ++marked;
        errorSheets = errors;
        warningSheets = warnings;
    }
    void RebuildTree(const QString&) override { ++rebuilt; }
    int marked = 0;
    int rebuilt = 0;
    QList<QByteArray> errorSheets;
    QList<QByteArray> warningSheets;
};

class EditCommandsTest : public ControllerFixture<MarkingWindow> {
protected:
    // Setup fills channels 0-19 and then resets the undo history, so the filling entries are not
    // undo steps and each test starts with nothing to undo, which the CanUndo and UndoCount checks
    // below rely on.
    void SetUp() override {
        NewSettingsInFolder();
        env_->destinationCode = 1;
        StartController().BuildDocument();
        // Channels 0-19 in use, each at its own frequency.
        for (int index = 0; index < 20; ++index) {
            // Each channel gets its own frequency in steps of 0.025 printed with four decimals;
            // index 3 gives "145.0750" and index 19 gives "145.4750".
            Enter(index, QByteArray::number(145.0 + index * 0.025, 'f', 4));
        }
        main_->ResetUndoHistory();
        LogMessages();
    }

    // A request on the frequency cell of a channel line, as the grid sends it.
    CellRequest Request(int32_t index) {
        // Every request points at the one member cell_, so each call overwrites the cell fields
        // set by the previous one; cell_ must outlive the dispatch.
        cell_.category = CT_Conv;
        cell_.cellLogic = CL_Mch_Freq;
        cell_.index = index;
        CellRequest request;
        request.cell = &cell_;
        return request;
    }
    // Commits the text as a typed entry into the frequency cell of the given line, as if the user
    // had confirmed an edit in the grid.
    void Enter(int32_t index, const QByteArray& text) {
        CellRequest request = Request(index);
        request.editText = text;
        request.commit = kCommitEntry;
        main_->Dispatcher().Dispatch(request, false);
    }
    CellRequest ListCommand(int32_t command, int32_t index, int32_t first, int32_t last) {
        CellRequest request = Request(index);
        request.command = command;
        // A range counts as active only when it spans more than one line; a single line such as
        // first = last = 10 is sent without an active range.
        request.rangeActive = first != last;
        request.rangeFirst = first;
        request.rangeLast = last;
        main_->Dispatcher().Dispatch(request, false);
        return request;
    }
    bool MenuEnabled(int32_t logic) {
        // The item is enabled when the kItemDisabled bit of its state is clear.
        return (MenuCommand(logic, 0, kKeyNone).itemState & kItemDisabled) == 0;
    }
    // Returns the working image by value, so each test can hold it as a snapshot to compare
    // against after a command.
    EepromImage Image() const { return main_->WorkingImage; }

    ScriptCell cell_;
};

TEST_F(EditCommandsTest, EachLineCommandIsOneStepUndoneAndRedoneByteForByte) {
    struct Case {
        const char* what;
        int32_t command, line, first, last;
    };
    const Case cases[] = {
        {"paste of the copied 3-5 onto 10-12", CL_PMenu_Paste, 10, 10, 10},
        {"up of 6-8", CL_PMenu_CarryUp, 6, 6, 8},
        {"down of 6-8", CL_PMenu_CarryDown, 8, 6, 8},
        {"clear of 2-4", CL_PMenu_Clear, 2, 2, 4},
        {"delete of 4-5", CL_PMenu_Delete, 4, 4, 5},
        {"insert at 0", CL_PMenu_Insert, 0, 0, 0},
    };
    ListCommand(CL_PMenu_Copy, 5, 3, 5);
    EXPECT_FALSE(main_->CanUndo()) << "a copy changes nothing";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two Ok answers are queued for any question a command puts, such as the overwrite
        // warning, so no case stops waiting for the user.
        ui_.answers = {Answer::Ok, Answer::Ok};
        const EepromImage before = Image();
        const int steps = main_->History().UndoCount();
        ListCommand(c.command, c.line, c.first, c.last);
        const EepromImage after = Image();
        // ASSERT ends the case if the command changed nothing, since the undo and redo checks
        // would then prove nothing.
        ASSERT_FALSE(after.SameAs(before));
        EXPECT_EQ(main_->History().UndoCount(), steps + 1) << "one step per command";
        MenuCommand(CL_Menu_Edit_Undo);
        EXPECT_TRUE(ImagesMatch(before, main_->WorkingImage));
        EXPECT_TRUE(MenuEnabled(CL_Menu_Edit_Redo));
        MenuCommand(CL_Menu_Edit_Redo);
        EXPECT_TRUE(ImagesMatch(after, main_->WorkingImage));
        // Redo must be disabled again once the only redone step has been reapplied.
        EXPECT_FALSE(MenuEnabled(CL_Menu_Edit_Redo));
    }
    // And all the way back.
    while (main_->CanUndo()) {
        main_->Undo();
    }
    EXPECT_FALSE(MenuEnabled(CL_Menu_Edit_Undo));
}

TEST_F(EditCommandsTest, TheCommandsAskShowTheirStatusAndRepaint) {
    ListCommand(CL_PMenu_Copy, 3, 3, 3);
    ui_.answers = {Answer::Cancel};
    const EepromImage before = Image();
    ListCommand(CL_PMenu_Paste, 7, 7, 7);
    EXPECT_TRUE(ImagesMatch(before, main_->WorkingImage)) << "a cancelled question";
    EXPECT_FALSE(main_->CanUndo());
    ASSERT_EQ(ui_.asked.size(), 1u);
    EXPECT_EQ(ui_.asked[0].caption, "TL-R55");
    EXPECT_EQ(ui_.asked[0].text, "Overwriting. Are you sure?\n\nCH 7");
    EXPECT_EQ(ui_.asked[0].icon, UserInteraction::Icon::Warning);
    EXPECT_EQ(ui_.asked[0].buttons, UserInteraction::Buttons::OkCancel);

    ui_.answers = {Answer::Ok};
    // Inserting at 5 over 5-6 puts no new question, so the queued Ok stays unused and exactly one
    // question has been asked.
    ListCommand(CL_PMenu_Insert, 5, 5, 6);
    EXPECT_EQ(ui_.asked.size(), 1u) << "the bottom lines are empty: nothing to ask";
    // Status text and repaints arrive as posted messages, so they are delivered before the checks.
    bus_.DeliverPosted();
    EXPECT_EQ(main_->StatusText(), " Inserted");
    EXPECT_TRUE(log_.Saw(kMsgRepaintLogic));
    EXPECT_TRUE(main_->IsModified());

    // The log is cleared so that only the repaints caused by the carry down are counted.
    log_.types.clear();
    ListCommand(CL_PMenu_CarryDown, 9, 9, 9);
    bus_.DeliverPosted();
    EXPECT_EQ(std::count(log_.types.begin(), log_.types.end(), kMsgRepaintIndex), 2)
        << "the line and its neighbour";
}

TEST_F(EditCommandsTest, CellEditsAndModelChangesAreStepsToo) {
    const EepromImage start = Image();
    Enter(30, "146.0");
    // "+DUP" chosen in the selection popup of channel 5.
    CellRequest choice = Request(5);
    cell_.cellLogic = CL_Mch_Dup;
    ScriptCell listCell;
    listCell.cellLogic = Flex0;
    listCell.index = 2;
    CellRequest chosen;
    chosen.cell = &listCell;
    choice.answer = &chosen;
    // The choice is committed as an answer, whose cell is the picked list item (Flex0 at index 2).
    choice.commit = kCommitAnswer;
    main_->Dispatcher().Dispatch(choice, false);
    const EepromImage edited = Image();
    EXPECT_EQ(main_->History().UndoCount(), 2);

    ui_.answers = {Answer::Ok};
    // The model change takes one Ok answer, switches to model 1 and leaves the document untitled.
    MenuCommand(CL_Model, 1);
    ASSERT_EQ(env_->modelIndex, 1);
    EXPECT_TRUE(main_->IsUntitled());
    // A single undo brings back both the model and the image from before the model change, so
    // model and data form one step.
    main_->Undo();
    EXPECT_EQ(env_->modelIndex, 0) << "the model comes back with the data";
    EXPECT_TRUE(ImagesMatch(edited, main_->WorkingImage));
    EXPECT_GE(window_.rebuilt, 2) << "the tree follows the model both ways";
    main_->Undo();
    // Two more undos return to the start, and the history is then empty: three steps in all.
    main_->Undo();
    EXPECT_TRUE(ImagesMatch(start, main_->WorkingImage));
    EXPECT_FALSE(main_->CanUndo());
}

TEST_F(EditCommandsTest, TheMarksAndTheModifiedFlagFollowAnUndo) {
    main_->ResetModified();
    // 174 MHz lies outside the destination's bands: a warning mark.
    Enter(25, "174.0");
    // The warnings are computed explicitly here, so the recount after the undo must come from the
    // undo itself.
    main_->RecomputeWarnings();
    ASSERT_FALSE(window_.warningSheets.isEmpty());
    const int marked = window_.marked;
    main_->Undo();
    EXPECT_GT(window_.marked, marked) << "the tree's marks are recomputed at once";
    EXPECT_TRUE(window_.warningSheets.isEmpty());
    EXPECT_TRUE(main_->WorkingImage.SameAs(main_->SavedSnapshot));
    // The image equals the saved snapshot, yet the document stays modified.
    EXPECT_TRUE(main_->IsModified()) << "an undo is an edit";
    bus_.DeliverPosted();
    EXPECT_TRUE(log_.Saw(kMsgRepaintLogic)) << "the shown sheet repaints";
}

TEST_F(EditCommandsTest, NewAndOpenStartAFreshHistorySaveKeepsIt) {
    Enter(30, "146.0");
    ASSERT_EQ(main_->SaveFile(dir_.filePath("a.qcf")), 0);
    EXPECT_TRUE(main_->CanUndo()) << "saving keeps the history";
    main_->Undo();
    EXPECT_TRUE(main_->CanRedo());

    // A No is queued for the question New may ask about the unsaved change.
    ui_.answers = {Answer::No};
    main_->New();
    EXPECT_FALSE(main_->CanUndo());
    EXPECT_FALSE(main_->CanRedo());

    // The new entry gives an unsaved step, so the open below has a history to clear.
    Enter(31, "146.5");
    ui_.answers = {Answer::No};
    ASSERT_EQ(main_->OpenFile(dir_.filePath("a.qcf")), 0);
    EXPECT_FALSE(main_->CanUndo());
}

TEST_F(EditCommandsTest, AGroupedChangeIsOneStep) {
    // What an import of a whole sheet does: many writes, one step.
    const EepromImage before = Image();
    {
        // The step lasts until the closing brace; both entries and the direct SetByte write inside
        // it become one undo step.
        AppController::UndoStep step(*main_);
        Enter(40, "147.0");
        Enter(41, "147.1");
        main_->WorkingImage.SetByte(kCommentBase, 'X');
    }
    EXPECT_EQ(main_->History().UndoCount(), 1);
    main_->Undo();
    EXPECT_TRUE(ImagesMatch(before, main_->WorkingImage));
}

TEST(UndoHistory, KeepsTheNewestStepsAndGroupsNestedChanges) {
    DocumentState state;
    state.image = EepromImage(kImageSize);
    UndoHistory history;
    // Reset records the starting state, so the first step can be undone back to it.
    history.Reset(state);
    for (int n = 1; n <= 250; ++n) {
        history.Begin(state);
        state.image.SetByte(0, static_cast<uint8_t>(n));
        history.Begin(state);  // nested: joins the outer step
        state.image.SetByte(1, static_cast<uint8_t>(n));
        // The inner End returns false because it only closes the nesting; the outer End returns
        // true as it records the step.
        EXPECT_FALSE(history.End(state));
        EXPECT_TRUE(history.End(state));
    }
    // 250 steps were recorded, but only the newest kDefaultLimit are kept.
    EXPECT_EQ(history.UndoCount(), UndoHistory::kDefaultLimit);
    EXPECT_GE(UndoHistory::kDefaultLimit, 100);
    for (int n = 250; n > 250 - UndoHistory::kDefaultLimit; --n) {
        // Each undo returns the state before step n, so the first one gives bytes 0 and 1 as 249.
        const std::optional<DocumentState> back = history.Undo(state);
        ASSERT_TRUE(back.has_value());
        state = *back;
        EXPECT_EQ(state.image.GetByte(0), static_cast<uint8_t>(n - 1));
        EXPECT_EQ(state.image.GetByte(1), static_cast<uint8_t>(n - 1));
    }
    // Once the kept steps are undone, nothing remains: the oldest steps were dropped.
    EXPECT_FALSE(history.Undo(state).has_value());

    // A change outside a group joins the next step's start instead of being a step.
    state.image.SetByte(2, 0x77);
    history.Begin(state);
    // Nothing changes between Begin and End, so no step is recorded and the redo stack keeps all
    // its entries.
    EXPECT_FALSE(history.End(state));
    EXPECT_EQ(history.RedoCount(), UndoHistory::kDefaultLimit);
    // A new change empties the redo stack.
    state.image.SetByte(3, 0x01);
    // Record stores the change as a step on its own and discards every redo entry.
    EXPECT_TRUE(history.Record(state));
    EXPECT_FALSE(history.CanRedo());
}

}  // namespace
