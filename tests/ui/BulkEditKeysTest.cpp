// The keys of the commands over many channel lines in the real main window: Ctrl+D fills the
// cursor's column down the selected lines, Ctrl+F opens the find bar whose Enter puts the
// cursor on the cell found and whose Escape gives the keyboard back to the sheet; the Edit menu
// carries the commands while the sheet has the keyboard.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include "ImageAssertions.h"
#include "MainWindowFixture.h"
#include "RunEvents.h"
#include "SheetCells.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "data/CellDispatcher.h"
#include "data/ChannelRecord.h"
#include "data/SheetExport.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"
#include "text/SheetModel.h"
#include "ui/FindBar.h"
#include "ui/MainWindow.h"
#include "ui/SheetGrid.h"

namespace {

using Answer = UserInteraction::Answer;

constexpr char kChannelSheet[] = "[St_ColCut]GI_Sheet_MemoryCH,0,0";

// Channels 0-19 in use at 145.000 + 25 kHz per line, named L0 to L19; the channel sheet shown
// with the keyboard. Every question is a modal window with its own event loop, as the real
// message box is.
class BulkEditKeysTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        NewWindowSettings();
        env_->destinationCode = 1;
        PlaceWindow();
        OpenMainWindow();
        for (int index = 0; index < 20; ++index) {
            PutChannel(main_->WorkingImage, index,
                       145000000 + static_cast<uint32_t>(index) * 25000);
            EnterCellText(CL_Mch_Name, index, "L" + QByteArray::number(index));
        }
        main_->ResetUndoHistory();
        ShowSheet(kChannelSheet);
        grid_ = window_->Grid();
        window_->activateWindow();
        grid_->setFocus();
        QApplication::processEvents();
        ui_.whileAsking = [] {
            QDialog box;
            QTimer::singleShot(20, &box, &QDialog::accept);
            box.exec();
        };
    }

    QByteArray Shown(int32_t logic, int32_t index) {
        ScriptCell cell;
        cell.category = CT_Conv;
        cell.cellLogic = logic;
        cell.index = index;
        CellDispatcher dispatcher(main_->DispatchTarget());
        return PaintText(cell, dispatcher).trimmed();
    }
    void GoTo(int32_t logic, int32_t index) {
        const QPoint cell = SelectableCellOf(*window_->Sheet(), logic, index);
        ASSERT_TRUE(grid_->SetCurrent(cell.x(), cell.y()));
    }
    const ScriptCell& Cursor() const {
        return grid_->Sheet().CellAt(grid_->Current().x(), grid_->Current().y());
    }
    void Press(QWidget* target, Qt::Key key, int times = 1,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        for (int i = 0; i < times; ++i) {
            if (!window_->isActiveWindow()) {
                // The window's shortcuts work only once it is active again.
                window_->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
                target->setFocus();
            }
            QTest::keyClick(target, key, mods);
            QApplication::processEvents();
        }
    }
    QAction* EditItem(const QString& caption) {
        for (QAction* top : window_->menuBar()->actions()) {
            if (top->text() == "&Edit" && top->menu() != nullptr) {
                for (QAction* item : top->menu()->actions()) {
                    if (item->text() == caption) {
                        return item;
                    }
                }
            }
        }
        return nullptr;
    }

    SheetGrid* grid_ = nullptr;
};

TEST_F(BulkEditKeysTest, CtrlDFillsTheNameOfTheFirstSelectedLineDownAndCtrlZTakesItBack) {
    const EepromImage before(main_->WorkingImage);
    GoTo(CL_Mch_Name, 10);
    Press(grid_, Qt::Key_Down, 5, Qt::ShiftModifier);
    ASSERT_TRUE(grid_->SelectionActive());

    QAction* fill = EditItem(QStringLiteral("Fill Down"));
    ASSERT_NE(fill, nullptr) << "the Edit menu carries the sheet's commands";
    EXPECT_TRUE(fill->isEnabled());
    EXPECT_EQ(fill->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));

    ui_.answers = {Answer::Ok};
    Press(grid_, Qt::Key_D, 1, Qt::ControlModifier);
    ASSERT_EQ(ui_.asked.size(), 1u) << "lines 11-15 are in use";
    EXPECT_TRUE(ui_.asked[0].text.endsWith("CH 11-15"));
    for (int index = 11; index <= 15; ++index) {
        EXPECT_EQ(Shown(CL_Mch_Name, index), "L10") << index;
    }
    EXPECT_EQ(Shown(CL_Mch_Name, 16), "L16");
    EXPECT_EQ(Shown(CL_Mch_Freq, 15), "145.3750") << "only the name column";
    EXPECT_TRUE(grid_->SelectionActive()) << "the lines stay selected";

    Press(grid_, Qt::Key_Z, 1, Qt::ControlModifier);
    EXPECT_TRUE(ImagesMatch(before, main_->WorkingImage));
}

TEST_F(BulkEditKeysTest, CtrlFFindsAFrequencyEnterGoesOnEscapeLeavesTheCursorThere) {
    EnterCellText(CL_Mch_Freq, 150, "147.33");
    GoTo(CL_Mch_Freq, 0);
    Press(grid_, Qt::Key_F, 1, Qt::ControlModifier);
    FindBar* bar = window_->Finder();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_EVENTUALLY(bar->Box()->hasFocus(), 2000);

    QTest::keyClicks(bar->Box(), "147.3");
    Press(bar->Box(), Qt::Key_Return);
    EXPECT_EQ(Cursor().index, 150);
    EXPECT_EQ(Cursor().cellLogic, CL_Mch_Freq);
    ASSERT_EVENTUALLY_EQ(main_->StatusText(), QString(" \"147.3\" found at CH 150."), 2000);

    // The only match: the next search wraps and says so.
    Press(bar->Box(), Qt::Key_Return);
    EXPECT_EQ(Cursor().index, 150);
    ASSERT_EVENTUALLY(main_->StatusText().contains("went on from the top"), 2000);

    Press(bar->Box(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    ASSERT_EVENTUALLY(grid_->hasFocus(), 2000);
    EXPECT_EQ(Cursor().index, 150) << "the cursor stays on the cell found";

    // F3 finds the same text again without the bar.
    GoTo(CL_Mch_Freq, 3);
    Press(grid_, Qt::Key_F3);
    EXPECT_EQ(Cursor().index, 150);
    EXPECT_FALSE(bar->isVisible());
}

}  // namespace
