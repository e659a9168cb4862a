// File > Compare With in the window: the changed cell, its tree node and its line in the
// Changes window are marked, a line leads to its cell, and an edit back clears all three.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "MainWindowFixture.h"
#include "SheetCells.h"
#include "core/AppController.h"
#include "core/CompareCommands.h"
#include "data/CellDispatcher.h"
#include "data/CellRequest.h"
#include "text/NameTable.h"
#include "text/SheetModel.h"
#include "ui/SheetGrid.h"
#include "ui/dialogs/ChangesWindow.h"

namespace {

// The tests compare the document with a saved file through File > Compare With, then check the
// change marks on the frequency cell, on the channel sheet's tree node and in the Changes window
// list. Each test opens a window for destination 1 on the channel sheet. TypeFrequency edits a
// cell the way a user does, CellMarked reads the cell's marks from the dispatcher, and CompareItem
// looks up a submenu entry. The file is saved first, then the edit is made, then the comparison
// runs; editing the value back clears the marks, and only Clear ends the comparison.
constexpr char kChannelSheet[] = "[St_ColCut]GI_Sheet_MemoryCH,0,0";
constexpr char kCommonSheet[] = "[St_Common]GI_Sheet_Common,0";
// The time limit given to each ASSERT_EVENTUALLY wait in these tests.
constexpr int kSettle = 5000;

class ChangesWindowTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        NewWindowSettings();
        env_->destinationCode = 1;
        PlaceWindow();
        OpenMainWindow();
        ShowSheet(kChannelSheet);
    }

    QPoint FrequencyCell(int32_t channel) {
        return SelectableCellOf(*window_->Sheet(), CL_Mch_Freq, channel);
    }
    // Types a frequency into the channel's cell as a user does.
    void TypeFrequency(int32_t channel, const QString& text) {
        SheetGrid* grid = window_->Grid();
        const QPoint cell = FrequencyCell(channel);
        ASSERT_TRUE(grid->SetCurrent(cell.x(), cell.y()));
        grid->setFocus();
        // The first key goes to the grid and opens its inline editor, which the assert checks. The
        // rest of the text goes to that editor, and Return commits it.
        QTest::keyClicks(grid, text.left(1));
        ASSERT_TRUE(grid->EditorVisible());
        QTest::keyClicks(grid->Editor(), text.mid(1));
        QTest::keyClick(grid->Editor(), Qt::Key_Return);
    }
    // Whether the frequency cell of channel carries the change mark the grid draws.
    bool CellMarked(int32_t channel) {
        const QPoint at = FrequencyCell(channel);
        CellRequest request;
        request.cell = &window_->Sheet()->CellAt(at.x(), at.y());
        // The request comes back with the marks the grid would draw, and kMarkChanged is read from
        // them.
        main_->Dispatcher().Dispatch(request, false);
        return (request.marks & kMarkChanged) != 0;
    }
    QAction* CompareItem(const QString& caption) {
        // The File menu is taken to be the first entry of the menu bar.
        QMenu* file = window_->menuBar()->actions().first()->menu();
        for (QAction* item : file->actions()) {
            // Captions carry '&' mnemonic markers, so these are removed before comparing.
            if (item->menu() != nullptr && item->text().remove('&') == "Compare With") {
                // Emitting aboutToShow, as opening the submenu would, comes before its entries are
                // read, so any entries filled in on showing are present.
                emit item->menu()->aboutToShow();
                for (QAction* sub : item->menu()->actions()) {
                    if (sub->text().remove('&') == caption) {
                        return sub;
                    }
                }
            }
        }
        ADD_FAILURE() << "no Compare With > " << caption.toStdString();
        return nullptr;
    }
};

TEST_F(ChangesWindowTest, ACompareMarksTheCellTheNodeAndTheLineUntilTheEditIsUndoneByHand) {
    // 145 is saved as the base of the comparison. The later 146.52 is then the one difference, on
    // channel 0 only.
    TypeFrequency(0, "145");
    const QString saved = dir_.filePath("before.qcf");
    ASSERT_EQ(main_->SaveFile(saved), 0);
    TypeFrequency(0, "146.52");
    // The modified state after the edits is kept so the test can show that the comparison leaves
    // it as it was.
    const bool modified = main_->IsModified();

    // The File... entry takes its path from this queue instead of asking the user.
    ui_.paths.push_back(saved);
    QAction* withFile = CompareItem("File...");
    ASSERT_NE(withFile, nullptr);
    EXPECT_FALSE(CompareItem("Clear")->isEnabled()) << "nothing to clear before a comparison";
    withFile->trigger();
    ASSERT_TRUE(main_->Comparison().Active());
    EXPECT_EQ(main_->IsModified(), modified) << "a comparison never touches the document";

    EXPECT_TRUE(CellMarked(0));
    EXPECT_FALSE(CellMarked(1));
    EXPECT_TRUE(NavigationTree::IsMarkedChanged(Tree().FindNodeByArgument(kChannelSheet)));
    EXPECT_FALSE(NavigationTree::IsMarkedChanged(Tree().FindNodeByArgument(kCommonSheet)));
    ChangesWindow* changes = window_->Changes();
    ASSERT_NE(changes, nullptr);
    ASSERT_EQ(changes->List()->count(), 1);
    EXPECT_EQ(
        changes->List()->item(0)->text(),
        QString::fromUtf8("Memory CH / 0 - 199: 0, Operating Freq: 145.0000 \u2192 146.5200"));

    // Enter on the line shows its sheet with the cursor on the cell.
    ShowSheet(kCommonSheet);
    // The Common sheet is shown first, so Enter on the line has to bring the channel sheet back.
    changes->List()->setCurrentRow(0);
    QTest::keyClick(changes->List(), Qt::Key_Return);
    ASSERT_EVENTUALLY_EQ(window_->SheetCall(), QByteArray(kChannelSheet), kSettle);
    ASSERT_EVENTUALLY_EQ(window_->Grid()->Current(), FrequencyCell(0), kSettle);

    // The same value typed again: the marks go as the warnings are checked again.
    TypeFrequency(0, "145");
    // Channel 0 again equals the compared file, so its line leaves the list.
    ASSERT_EVENTUALLY(changes->List()->count() == 0, kSettle);
    EXPECT_FALSE(CellMarked(0));
    EXPECT_FALSE(NavigationTree::IsMarkedChanged(Tree().FindNodeByArgument(kChannelSheet)));
    EXPECT_TRUE(main_->Comparison().Active()) << "until Compare With > Clear";

    CompareItem("Clear")->trigger();
    EXPECT_FALSE(main_->Comparison().Active());
    ASSERT_EVENTUALLY(window_->Changes() == nullptr, kSettle);
}

TEST_F(ChangesWindowTest, AFileThatCannotBeReadLeavesNoComparison) {
    const QString broken = dir_.filePath("broken.qcf");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text is not in the data file's format, so the comparison cannot read it.
    file.write("not a data file\r\n");
    file.close();
    ui_.paths.push_back(broken);
    // One Ok answer is queued for the single message that reports the failure.
    ui_.answers.push_back(UserInteraction::Answer::Ok);
    CompareItem("File...")->trigger();
    EXPECT_FALSE(main_->Comparison().Active());
    ASSERT_EQ(ui_.asked.size(), 1u);
    EXPECT_TRUE(ui_.asked[0].text.startsWith("broken.qcf cannot be compared."))
        << ui_.asked[0].text.toStdString();
    EXPECT_EQ(window_->Changes(), nullptr);
}

}  // namespace
