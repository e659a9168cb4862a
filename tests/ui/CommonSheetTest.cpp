// The Common sheet in the main window: a setting edited there makes the document modified, comes
// back byte for byte through Save and Open, and reaches the transceiver with Clone Write; the
// Clone Information window shows the last information read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include "ImageAssertions.h"
#include "MainWindowFixture.h"
#include "RunEvents.h"
#include "SimulatedRadio.h"
#include "base/EventBus.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "data/CellDispatcher.h"
#include "text/GtexDatabase.h"
#include "text/NameTable.h"
#include "text/SheetModel.h"
#include "ui/InformationDialog.h"
#include "ui/MainWindow.h"
#include "ui/NavigationTree.h"
#include "ui/SheetGrid.h"
#include "ui/dialogs/BitSetPopup.h"

namespace {

using Answer = UserInteraction::Answer;

constexpr char kCommonSheet[] = "[St_Common]GI_Sheet_Common,0";
constexpr int kCom = 21;
constexpr int kDestination = 17;

// Where the edited settings live.
constexpr int32_t kBeep = 0x18E0;
constexpr int32_t kBankLinkC = 0x18FE;

class CommonSheetTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        NewWindowSettings();
        env_->comPort = kCom;
        env_->destinationCode = kDestination;
        env_->optionCode = 3;  // the digital unit: the sheet has its GPS rows
        env_->digital = true;
        PlaceWindow(900);
        OpenMainWindow();
    }

    // Puts the cursor on the setting's cell and gives the grid the keyboard.
    void GoTo(int32_t logic) {
        SheetModel& sheet = *window_->Sheet();
        for (int32_t row = 0; row < sheet.RowCount(); ++row) {
            for (int32_t column = 0; column < sheet.ColCount(); ++column) {
                if (sheet.CellAt(column, row).cellLogic == logic) {
                    ASSERT_TRUE(window_->Grid()->SetCurrent(column, row));
                    window_->activateWindow();
                    window_->Grid()->setFocus();
                    return;
                }
            }
        }
        FAIL() << "no cell of logic " << logic;
    }
    // Flips bank C's link through the bit-set editor, the way a user does: Enter, Space on C,
    // Enter for OK.
    void ToggleBankC() {
        GoTo(CL_Common_Bank_AJ);
        QTest::keyClick(window_->Grid(), Qt::Key_Return);
        BitSetPopup* editor = window_->Grid()->BitSet();
        ASSERT_NE(editor, nullptr);
        SheetGrid& popup = *editor->Grid();
        popup.MoveCursor(2, 0);  // past the pillar between A and B, and the one before C
        QTest::keyClick(&popup, Qt::Key_Space);
        QTest::keyClick(&popup, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(window_->Grid()->BitSet(), nullptr);
    }

    SimulatedRadio radio_{dir_, kCom};
};

TEST_F(CommonSheetTest, AnEditedSettingIsSavedOpenedAndWrittenToTheTransceiver) {
    ShowSheet(kCommonSheet);
    const uint8_t bankC = main_->WorkingImage.GetByte(kBankLinkC);
    const uint8_t beep = main_->WorkingImage.GetByte(kBeep);
    ToggleBankC();
    EXPECT_EQ(main_->WorkingImage.GetByte(kBankLinkC), bankC ^ 1);
    EXPECT_TRUE(main_->IsModified());
    GoTo(CL_Common_Beep);
    QTest::keyClick(window_->Grid(), Qt::Key_Space);  // the next beep level: OFF, 1, 2, 3
    const uint8_t nextBeep = static_cast<uint8_t>((beep + 1) % 4);
    EXPECT_EQ(main_->WorkingImage.GetByte(kBeep), nextBeep);

    // Save, a fresh document, and Open again: the same bytes as saved.
    ui_.paths = {dir_.filePath("common.qcf")};
    ASSERT_EQ(main_->Save(), 0);
    EXPECT_FALSE(main_->IsModified());
    const EepromImage saved(main_->WorkingImage);
    main_->New();
    EXPECT_EQ(main_->WorkingImage.GetByte(kBankLinkC), bankC);
    ui_.paths = {dir_.filePath("common.qcf")};
    main_->Open();
    EXPECT_TRUE(ImagesMatch(saved, main_->WorkingImage));
    EXPECT_FALSE(main_->IsModified());

    // Clone Write: the transceiver ends with both settings.
    const EepromImage memory = RadioMemory(0, kDestination);
    ASSERT_EQ(memory.GetByte(kBankLinkC), bankC);
    ASSERT_TRUE(radio_.Start(memory, {"--destination", "17"}));
    ui_.asked.clear();
    ui_.answers = {Answer::Ok, Answer::Ok};
    main_->CloneWrite();
    RunEventsUntil([&] { return !main_->CloneCommandRunning(); }, 30000);
    ASSERT_EQ(main_->LastCloneOutcome(), AppController::CloneOutcome::kSucceeded);
    const EepromImage written = radio_.Saved();
    EXPECT_EQ(written.GetByte(kBankLinkC), bankC ^ 1);
    EXPECT_EQ(written.GetByte(kBeep), nextBeep);
}

// The sheet's first line is a heading: it opens with that heading in view, the cursor on the
// first setting below it (the grid is built before its panel gives it its size).
TEST_F(CommonSheetTest, TheSheetOpensWithItsFirstHeadingInView) {
    ShowSheet(kCommonSheet);
    SheetGrid* grid = window_->Grid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
    EXPECT_EQ(grid->Current(), window_->Sheet()->FirstSelectableCell().value_or(QPoint()));
    EXPECT_GT(grid->Current().y(), 0) << "the first line is no setting";
}

TEST_F(CommonSheetTest, CloneInformationShowsTheTransceiverInItsOwnWindow) {
    ASSERT_TRUE(radio_.Start(RadioMemory(0, kDestination),
                             {"--destination", "17", "--comment", "HILLTOP REPEAT"}));
    main_->CloneInformation();
    RunEventsUntil([&] { return !main_->CloneCommandRunning(); }, 30000);
    ASSERT_EQ(main_->LastCloneOutcome(), AppController::CloneOutcome::kSucceeded);
    InformationDialog* information = window_->findChild<InformationDialog*>();
    ASSERT_NE(information, nullptr);
    EXPECT_TRUE(information->isVisible());
    EXPECT_EQ(information->windowTitle(), "TL-R55");
    EXPECT_FALSE(window_->isEnabled()) << "the main window waits for it";

    // The sheet shows the model and the transceiver's comment.
    SheetModel& sheet = information->Grid()->Sheet();
    QByteArrayList shown;
    CellRequest request;
    for (int32_t row = 0; row < sheet.RowCount(); ++row) {
        for (int32_t column = 0; column < sheet.ColCount(); ++column) {
            const ScriptCell& cell = sheet.CellAt(column, row);
            if (cell.cellLogic == CL_CloneInfo_Model || cell.cellLogic == CL_CloneInfo_Comment) {
                request = CellRequest();
                request.cell = &cell;
                main_->Dispatcher().Dispatch(request, false);
                shown << request.text;
            }
        }
    }
    EXPECT_EQ(shown, (QByteArrayList{"RT-A20", "HILLTOP REPEAT"}));

    // Enter is the OK button's, not the sheet's.
    QWidget* focus = information->focusWidget();
    EXPECT_NE(focus, information->Grid());
    QTest::keyClick(focus != nullptr ? focus : information, Qt::Key_Return);
    ASSERT_EVENTUALLY(window_->findChild<InformationDialog*>() == nullptr, 5000);
    EXPECT_TRUE(window_->isEnabled());
}

}  // namespace
