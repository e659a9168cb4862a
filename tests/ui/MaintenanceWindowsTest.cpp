// The About box with its entrance to Maker Reserved mode, and the two maintenance windows it
// makes reachable (the communication trace and the EEPROM debug window), in the main window
// with the real text database and, for cloning, the transceiver simulator on a pty.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>

#include "MainWindowFixture.h"
#include "RunEvents.h"
#include "SimulatedRadio.h"
#include "base/EventBus.h"
#include "base/Messages.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "data/CellDispatcher.h"
#include "data/ChannelRecord.h"
#include "data/EeDebugCells.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"
#include "text/SheetModel.h"
#include "ui/MainWindow.h"
#include "ui/NavigationTree.h"
#include "ui/ScriptMenu.h"
#include "ui/ScriptStatusBar.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/EepromWindow.h"
#include "ui/dialogs/TraceWindow.h"

namespace {

using Answer = UserInteraction::Answer;
using Outcome = AppController::CloneOutcome;

// The COM port number set in the environment and given to the simulator, so the main window and
// the simulated transceiver meet on the same port.
constexpr int kCom = 23;
// Used for the environment, for the simulator's memory image and, as the text "17", in kRadio; all
// three must stay equal.
constexpr int kDestination = 17;
// The navigation argument of the memory channel sheet; the test compares the window's SheetCall
// with it to know the sheet is shown.
constexpr char kChannelSheet[] = "[St_ColCut]GI_Sheet_MemoryCH,0,0";
// Cautions are matched with startsWith, so any text after this first sentence may change without
// breaking the tests.
constexpr char kCaution[] = "CAUTION ! 'Maker Reserved' is activated now.";
// Simulator arguments whose destination, option code 3 and digital flags match Open's defaults;
// the mode tests show option code 1 or the digital flag off keeps Maker Reserved mode off.
const QStringList kRadio = {"--model",       "0", "--destination", "17",
                            "--option-code", "3", "--flags",       "digital-unit,digital"};

// Every open top-level window of type W, oldest first.
template <typename W>
QList<W*> Windows() {
    QList<W*> found;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Hidden windows are left out, so a window that was closed no longer counts even if it has
        // not been deleted yet.
        if (auto* window = qobject_cast<W*>(w); window != nullptr && window->isVisible()) {
            found.push_back(window);
        }
    }
    return found;
}

// Adds helpers that rebuild the main window per case, reach the About box, switch Maker Reserved
// mode on and run a clone read to success.
class MaintenanceWindowsTest : public MainWindowFixture {
protected:
    // The main window for a transceiver with the given option code and digital flag.
    void Open(int optionCode = 3, bool digital = true) {
        // The window is reset before the controller, and both before new settings are made, so
        // every call starts from a fresh pair built from this environment.
        window_.reset();
        main_.reset();
        NewWindowSettings();
        env_->destinationCode = kDestination;
        env_->optionCode = static_cast<int8_t>(optionCode);
        env_->digital = digital;
        env_->comPort = kCom;
        PlaceWindow();
        OpenMainWindow();
        // Questions asked while the window opened are dropped, so each case counts only the
        // cautions its own typing causes.
        ui_.asked.clear();
        ui_.answers.clear();
    }

    AboutDialog* OpenAbout() {
        MenuCommand(CL_Help_About);
        // The About box is looked up as a child of the main window; a null result fails the
        // expectation here and the caller's ASSERT.
        AboutDialog* box = window_->findChild<AboutDialog*>();
        EXPECT_NE(box, nullptr);
        return box;
    }

    // Maker Reserved mode through the About box, the caution confirmed.
    void EnterMakerMode() {
        AboutDialog* box = OpenAbout();
        ASSERT_NE(box, nullptr);
        // One Ok answers the single caution the word raises.
        ui_.answers = {Answer::Ok};
        // The keys go to the focused OK button, and the About box picks the word out of them.
        QTest::keyClicks(box->OkButton(), "kestrel");
        ASSERT_TRUE(main_->MakerReservedMode());
        // Escape closes the box, and the main window, disabled while the box is open, must be
        // enabled again before the test goes on.
        QTest::keyClick(box->OkButton(), Qt::Key_Escape);
        ASSERT_EVENTUALLY(window_->isEnabled(), 5000);
        // The caution is forgotten here so later checks of ui_.asked see only what the test itself
        // causes.
        ui_.asked.clear();
    }

    // Clone Read against the simulator, until the command ended.
    void CloneRead() {
        MenuCommand(CL_Menu_Clone_Read);
        // The events run for up to 30 seconds until the command has ended; only then is its
        // outcome final.
        RunEventsUntil([&] { return !main_->CloneCommandRunning(); }, 30000);
        ASSERT_EQ(main_->LastCloneOutcome(), Outcome::kSucceeded);
    }
};

// --- The About box -------------------------------------------------------------------------

TEST_F(MaintenanceWindowsTest, AboutBoxIsLaidOutInIconUnitsAndClosesEveryWay) {
    Open();
    struct Case {
        const char* what;
        Qt::Key key;  // Qt::Key_unknown: a click on OK
    } cases[] = {
        {"OK", Qt::Key_unknown},
        {"Escape", Qt::Key_Escape},
        {"Enter", Qt::Key_Return},
    };
    // Each way of closing gets a new box, because the previous one is deleted when it closes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<AboutDialog> box = OpenAbout();
        ASSERT_FALSE(box.isNull());
        ASSERT_EVENTUALLY(box->isVisible(), 5000);
        EXPECT_FALSE(window_->isEnabled()) << "the main window waits for the box";
        EXPECT_TRUE(box->isEnabled());
        EXPECT_EQ(box->windowTitle(), "About TL-R55");
        EXPECT_EQ(
            box->Label()->text(),
            "\nTL-R55 Revision 1.1\nCloning Software for RT-A20/B20\nCopyright (C) Arvi Inc.");
        EXPECT_EQ(box->OkButton()->text(), "OK");
        EXPECT_TRUE(box->OkButton()->isDefault());

        const QRect picture = box->Picture()->geometry();
        const QRect label = box->Label()->geometry();
        const QRect ok = box->OkButton()->geometry();
        // Worked layout: picture 32x32 at (16,16), label at x 64, OK 64 pixels right of the label
        // and 8 from the top, 80 wide; a 200-pixel label puts OK at x 328 and makes the box 416
        // wide.
        EXPECT_EQ(picture, QRect(16, 16, 32, 32));
        EXPECT_EQ(label.topLeft(), QPoint(16 + 48, 0));
        EXPECT_EQ(ok.topLeft(), QPoint(label.x() + label.width() + 64, 8));
        EXPECT_EQ(ok.width(), 80);
        EXPECT_EQ(box->size(), QSize(ok.x() + ok.width() + 8, label.y() + label.height() + 16));
        // Centred over the main window (the work area of the offscreen screen holds both).
        const QPoint offset = box->geometry().center() - window_->frameGeometry().center();
        EXPECT_LE(std::abs(offset.x()), 2);
        EXPECT_LE(std::abs(offset.y()), 2);

        if (c.key == Qt::Key_unknown) {
            QTest::mouseClick(box->OkButton(), Qt::LeftButton);
        } else {
            QTest::keyClick(box->OkButton(), c.key);
        }
        // The QPointer turns null only when the box is deleted, so each way of closing must
        // destroy it, not just hide it.
        ASSERT_EVENTUALLY(box.isNull(), 5000);
        EXPECT_TRUE(window_->isEnabled());
    }
    // Closing the box in any of the three ways asks the user nothing.
    EXPECT_TRUE(ui_.asked.empty());
}

TEST_F(MaintenanceWindowsTest, TheAccessWordTypedIntoTheAboutBoxEntersMakerReservedMode) {
    struct Case {
        const char* what;
        int optionCode;
        bool digital;
        const char* typed;
        size_t cautions;
        bool modeOn;
    } cases[] = {
        {"in upper case", 3, true, "KESTREL", 1, true},
        {"after other characters", 3, true, "hello,kestrel", 1, true},
        {"twice: one caution", 3, true, "kestrelkestrel", 1, true},
        {"a typing error", 3, true, "kestrl", 0, false},
        {"without the digital unit", 1, true, "kestrel", 0, false},
        {"with the digital flag off", 3, false, "kestrel", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case reopens the main window with its own option code and digital flag.
        Open(c.optionCode, c.digital);
        QAction* trace = window_->Menu()->FindItemByLogic(CL_Menu_Debug_Window);
        ASSERT_NE(trace, nullptr);
        EXPECT_FALSE(trace->isVisible()) << "no maintenance items outside the mode";
        AboutDialog* box = OpenAbout();
        ASSERT_NE(box, nullptr);
        // Two answers are queued so a second caution would not stall; the twice case still expects
        // only one, as typing the word again while the mode is on asks nothing more.
        ui_.answers = {Answer::Ok, Answer::Ok};
        QTest::keyClicks(box->OkButton(), c.typed);
        EXPECT_EQ(ui_.asked.size(), c.cautions);
        if (!ui_.asked.empty()) {
            EXPECT_TRUE(ui_.asked[0].text.startsWith(kCaution));
            EXPECT_EQ(ui_.asked[0].caption, "TL-R55");
        }
        EXPECT_EQ(main_->MakerReservedMode(), c.modeOn);
        // Turning the mode on adds exactly one status bar panel, three becoming four.
        EXPECT_EQ(window_->StatusBar()->PanelCount(), c.modeOn ? 4 : 3) << "one maker panel";
        EXPECT_EQ(window_->StatusBar()->MakerText(),
                  c.modeOn ? "****** Maker Reserved ******" : "");
        EXPECT_EQ(trace->isVisible(), c.modeOn);
        EXPECT_EQ(window_->Menu()->FindItemByLogic(CL_Menu_Debug_EeWindow)->isVisible(), c.modeOn);
        EXPECT_EQ(Tree().FindNodeByArgument("GI_Sheet_Maker") != nullptr, c.modeOn);
        EXPECT_TRUE(box->isVisible()) << "the box stays open";
        // The box is closed before the next case rebuilds the main window.
        QTest::keyClick(box->OkButton(), Qt::Key_Escape);
    }
}

TEST_F(MaintenanceWindowsTest, CancellingTheCautionLeavesTheModeOffUntilAskedAgain) {
    Open();
    AboutDialog* box = OpenAbout();
    ASSERT_NE(box, nullptr);
    // Cancel answers the first caution and Ok the second, showing that a cancelled caution does
    // not stop the next typing from asking again.
    ui_.answers = {Answer::Cancel, Answer::Ok};
    QTest::keyClicks(box->OkButton(), "kestrel");
    EXPECT_FALSE(main_->MakerReservedMode());
    QTest::keyClicks(box->OkButton(), "kestrel");
    EXPECT_EQ(ui_.asked.size(), 2u) << "typing the word again asks again";
    EXPECT_TRUE(main_->MakerReservedMode());
}

TEST_F(MaintenanceWindowsTest, WithTheModeOnCloneWriteCautionsAndCancelSendsNothing) {
    // The simulator binary must be built; without it the test fails here instead of timing out on
    // the port.
    ASSERT_TRUE(QFileInfo::exists(SimulatorPath())) << "build tlr55-radiosim first";
    SimulatedRadio radio(dir_, kCom);
    ASSERT_TRUE(radio.Start(RadioMemory(0, kDestination), kRadio));
    Open();
    EnterMakerMode();
    // The clone write caution is cancelled, so the write must end as not confirmed before any
    // traffic.
    ui_.answers = {Answer::Cancel};
    MenuCommand(CL_Menu_Clone_Write);
    ASSERT_EQ(ui_.asked.size(), 1u);
    EXPECT_TRUE(ui_.asked[0].text.startsWith(kCaution));
    EXPECT_EQ(main_->LastCloneOutcome(), Outcome::kNotConfirmed);
    // Events run for 300 ms so any late request would reach the simulator before its count is
    // read.
    RunEventsFor(300);
    EXPECT_EQ(radio.Count("REQUEST"), 0) << "not a byte went to the transceiver";
    EXPECT_TRUE(window_->isEnabled());
}

// --- The communication trace window --------------------------------------------------------

TEST_F(MaintenanceWindowsTest, TheTraceWindowListsACloneAndKeepsLinesWhileTextIsSelected) {
    ASSERT_TRUE(QFileInfo::exists(SimulatorPath())) << "build tlr55-radiosim first";
    SimulatedRadio radio(dir_, kCom);
    ASSERT_TRUE(radio.Start(RadioMemory(0, kDestination), kRadio));
    Open();
    EnterMakerMode();
    // Ctrl+Shift+T opens the trace window once the mode is on.
    QTest::keyClick(window_.get(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EVENTUALLY_EQ(Windows<TraceWindow>().size(), 1, 5000);
    TraceWindow* trace = Windows<TraceWindow>().first();
    EXPECT_EQ(trace->windowTitle(), "Free Debug Window");
    // The trace window is 8/10 of the main window's height, for example 480 for 600.
    EXPECT_EQ(trace->height(), window_->height() * 8 / 10);
    QPlainTextEdit* memo = trace->Memo();

    // A clone read: the main window is disabled while it runs, the trace window is not.
    bool traceUsable = true;
    // The connection lives as long as the probe, so it ends when the test returns; each new line
    // checks the trace window is enabled whenever the main window is not.
    QObject probe;
    QObject::connect(memo, &QPlainTextEdit::textChanged, &probe, [&] {
        if (!window_->isEnabled()) {
            traceUsable = traceUsable && trace->isEnabled();
        }
    });
    CloneRead();
    EXPECT_TRUE(traceUsable);
    const QString text = memo->toPlainText();
    EXPECT_TRUE(text.contains("Pc-> FE FE")) << "what the computer sent";
    EXPECT_TRUE(text.contains("Tr-> ")) << "what the transceiver answered";
    // Trace lines arrive with a terminating NUL, as the next test sends them, and none may appear
    // in the text.
    EXPECT_FALSE(text.contains(QChar(0)));
    const int before = memo->blockCount();
    ASSERT_GT(before, 10);

    // Another read with all the text selected: the selection stays, the lines wait.
    memo->selectAll();
    const QString selected = memo->textCursor().selectedText();
    ui_.answers = {Answer::No};  // the save question before the read
    CloneRead();
    EXPECT_EQ(memo->blockCount(), before);
    EXPECT_EQ(memo->textCursor().selectedText(), selected);
    const QStringList queued = trace->Queued();
    ASSERT_GT(queued.size(), 10);

    // Clearing the selection appends them, in order.
    QTextCursor cursor = memo->textCursor();
    // Setting a cursor without a selection releases the queue, whose lines are appended in arrival
    // order.
    cursor.clearSelection();
    memo->setTextCursor(cursor);
    EXPECT_TRUE(trace->Queued().isEmpty());
    EXPECT_EQ(memo->blockCount(), before + queued.size());
    EXPECT_EQ(memo->document()->lastBlock().text(), queued.last());
    EXPECT_EQ(memo->document()->findBlockByNumber(before).text(), queued.first());
}

TEST_F(MaintenanceWindowsTest, TheTraceKeepsTheNewestLinesOnly) {
    Open();
    // The trace window is opened straight on the bus, without Maker Reserved mode, to test only
    // its line limit.
    TraceWindow* trace = TraceWindow::Open(window_.get(), bus_);
    QPlainTextEdit* memo = trace->Memo();
    const int total = TraceWindow::kMaxLines + 5;
    for (int i = 0; i < total; ++i) {
        bus_.Send(kMsgTraceLine, 0, 0, "line " + QByteArray::number(i) + '\0');
    }
    EXPECT_EQ(memo->blockCount(), TraceWindow::kMaxLines);
    EXPECT_EQ(memo->document()->firstBlock().text(), "line 5");
    EXPECT_EQ(memo->document()->lastBlock().text(), QString("line %1").arg(total - 1));

    // The queue of a selection that stays has the same bound.
    memo->selectAll();
    for (int i = 0; i < total; ++i) {
        bus_.Send(kMsgTraceLine, 0, 0, "more " + QByteArray::number(i) + '\0');
    }
    // The queue drops its oldest lines too, keeping "more 5" onwards.
    EXPECT_EQ(trace->Queued().size(), TraceWindow::kMaxLines);
    EXPECT_EQ(trace->Queued().first(), "more 5");
    // Moving the cursor to the end clears the selection and flushes the queue; after the limit the
    // memo holds only "more" lines.
    memo->moveCursor(QTextCursor::End);
    EXPECT_EQ(memo->blockCount(), TraceWindow::kMaxLines);
    EXPECT_EQ(memo->document()->firstBlock().text(), "more 5");
}

// --- The EEPROM debug window -----------------------------------------------------------------

TEST_F(MaintenanceWindowsTest, EepromWindowsOpenWithoutEnablingADisabledMainWindow) {
    Open();
    EnterMakerMode();
    QTest::keyClick(window_.get(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EVENTUALLY_EQ(Windows<EepromWindow>().size(), 1, 5000);

    // A clone operation has the main window disabled: a second window opens, the main window
    // stays disabled.
    bus_.Send(kMsgOperationStarted);
    ASSERT_FALSE(window_->isEnabled());
    MenuCommand(CL_Menu_Debug_EeWindow);
    ASSERT_EVENTUALLY_EQ(Windows<EepromWindow>().size(), 2, 5000);
    EXPECT_FALSE(window_->isEnabled());
    EepromWindow* ee = Windows<EepromWindow>().last();
    EXPECT_TRUE(ee->isEnabled());
    EXPECT_EQ(ee->windowTitle(), "TL-R55");
    // The EEPROM sheet has 771 rows, 3 of them besides the 768 for the bytes.
    EXPECT_EQ(ee->Sheet()->RowCount(), 3 + 768);
    const int screenHeight = ee->screen()->geometry().height();
    EXPECT_LE(ee->Grid()->height(), screenHeight / 2);
    EXPECT_GE(ee->Grid()->viewport()->width(), ee->Grid()->TableSize().width())
        << "the whole width without a horizontal scroll bar";
    // OK, Set Comp and Redraw along the bottom, right to left, none the default button.
    const QPushButton* buttons[] = {ee->OkButton(), ee->SetCompButton(), ee->RedrawButton()};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(buttons[i]->isDefault());
        EXPECT_EQ(buttons[i]->size(), buttons[0]->size());
        // Geometry bottoms are inclusive, hence the 1; each button sits 5 pixels above the bottom
        // edge, bottom 394 for a height of 400.
        EXPECT_EQ(buttons[i]->geometry().bottom(), ee->height() - 1 - 5);
    }
    EXPECT_EQ(buttons[0]->geometry().right(), ee->width() - 1 - 5);
    // Each button's right edge lies 5 pixels left of the next button's x.
    EXPECT_EQ(buttons[1]->geometry().right(), buttons[0]->x() - 1 - 5);
    EXPECT_EQ(buttons[2]->geometry().right(), buttons[1]->x() - 1 - 5);
    // The operation is ended before the address test, so only the address message is in play.
    bus_.Send(kMsgOperationEnded, 1);

    // Message 24 moves the cursor of every window to the address.
    bus_.Send(kMsgShowAddress, 0, 0x0123);
    // Every open window, not only the newest, must move to the address.
    for (EepromWindow* w : Windows<EepromWindow>()) {
        EXPECT_EQ(w->Grid()->Current(), QPoint(9, 21));
    }

    // Clicking OK must delete the second window and leave the first one open.
    QPointer<EepromWindow> closed = ee;
    QTest::mouseClick(ee->OkButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(closed.isNull(), 5000);
    EXPECT_EQ(Windows<EepromWindow>().size(), 1);
}

TEST_F(MaintenanceWindowsTest, ABytesEditReachesTheChannelSheetAndSetCompClearsItsMark) {
    Open();
    EnterMakerMode();
    // The memory channels with channel 0 at 146.0000 MHz.
    ChannelRecord record;
    // Channel 0 is decoded from the working image, set in use at 146.0000 MHz and encoded back.
    DecodeRecord(main_->WorkingImage, record, ChannelKindForModel(0), 0);
    record.inUse = 1;
    record.rxFrequency = 146000000;
    EncodeRecord(main_->WorkingImage, record);
    QTreeWidgetItem* node = Tree().FindNodeByArgument(kChannelSheet);
    ASSERT_NE(node, nullptr);
    Tree().Control()->setCurrentItem(node);
    // The sheet must be shown before its cells can be searched.
    ASSERT_EVENTUALLY_EQ(window_->SheetCall(), QByteArray(kChannelSheet), 5000);
    // Finds the frequency cell of channel 0 and formats it through the dispatcher, as the sheet
    // would show it.
    const auto shownFrequency = [&] {
        SheetModel& sheet = *window_->Sheet();
        for (int32_t row = 0; row < sheet.RowCount(); ++row) {
            for (int32_t column = 0; column < sheet.ColCount(); ++column) {
                const ScriptCell& cell = sheet.CellAt(column, row);
                if (cell.cellLogic == CL_Mch_Freq && cell.index == 0) {
                    CellRequest request;
                    request.cell = &cell;
                    main_->Dispatcher().Dispatch(request, false);
                    return request.text;
                }
            }
        }
        return QByteArray();
    };
    EXPECT_EQ(shownFrequency(), "146.0000");

    MenuCommand(CL_Menu_Debug_EeWindow);
    ASSERT_EVENTUALLY_EQ(Windows<EepromWindow>().size(), 1, 5000);
    EepromWindow* ee = Windows<EepromWindow>().first();
    SheetGrid* grid = ee->Grid();
    // A byte counts as marked when the dispatcher gives its cell the warning mark, which the test
    // ties to a difference from the compare snapshot.
    const auto marked = [&](int32_t address) {
        const auto [column, row] = EeDebugCellOf(address);
        CellRequest request;
        request.cell = &ee->Sheet()->CellAt(column, row);
        main_->Dispatcher().Dispatch(request, false);
        return (request.marks & kMarkWarning) != 0;
    };
    EXPECT_TRUE(marked(0x0000)) << "the new channel differs from the start-up snapshot";
    // Set Comp makes the snapshot equal to the working image, which removes the mark.
    QTest::mouseClick(ee->SetCompButton(), Qt::LeftButton);
    EXPECT_FALSE(marked(0x0000));
    EXPECT_TRUE(main_->CompareSnapshot.SameAs(main_->WorkingImage));

    // Enter on the first byte, a new value, Enter: the frequency's low byte changes.
    const uint8_t old = main_->WorkingImage.GetByte(0x0000);
    // The addition wraps in uint8_t, so a byte above 0xFB still gives a valid two-digit value.
    const uint8_t typed = static_cast<uint8_t>(old + 4);
    // Cell (3,3) holds address 0x0000, the byte that marked(0x0000) checks.
    ASSERT_TRUE(grid->SetCurrent(3, 3));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_TRUE(grid->EditorVisible());
    QTest::keyClicks(grid->Editor(), QString::asprintf("%02X", typed));
    QTest::keyClick(grid->Editor(), Qt::Key_Return);
    EXPECT_EQ(main_->WorkingImage.GetByte(0x0000), typed);
    EXPECT_TRUE(main_->IsModified());
    EXPECT_EQ(shownFrequency(), "146.0200") << "four steps of 5 kHz up";
    EXPECT_TRUE(marked(0x0000));
    // Only the edited byte is marked; its neighbour still matches the snapshot.
    EXPECT_FALSE(marked(0x0001));

    QTest::mouseClick(ee->SetCompButton(), Qt::LeftButton);
    EXPECT_FALSE(marked(0x0000)) << "Set Comp takes the edited image as the new snapshot";

    // Capital hex digits from a keyboard: Shift goes down on its own before each letter.
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_TRUE(grid->EditorVisible());
    // Shift is pressed and released on its own around each letter, as a real keyboard sends it,
    // and must not end the edit; the result is 0xCD.
    for (const Qt::Key key : {Qt::Key_C, Qt::Key_D}) {
        QTest::keyPress(grid->Editor(), Qt::Key_Shift);
        QTest::keyClick(grid->Editor(), key, Qt::ShiftModifier);
        QTest::keyRelease(grid->Editor(), Qt::Key_Shift);
    }
    ASSERT_TRUE(grid->EditorVisible()) << "Shift alone does not end the edit";
    QTest::keyClick(grid->Editor(), Qt::Key_Return);
    EXPECT_EQ(main_->WorkingImage.GetByte(0x0000), 0xCD);
    // The window is closed before the fixture tears down the main window.
    ee->close();
}

}  // namespace
