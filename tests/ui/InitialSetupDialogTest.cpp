// The Initial Setup and the COM Port dialog with their widgets: layout, the edge cases of the
// port entry, Cancel, and a setup read against the transceiver simulator; the serial-port
// chooser with a port list of the test's making.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

#include "MainWindowFixture.h"
#include "RunEvents.h"
#include "SimulatedRadio.h"
#include "base/EventBus.h"
#include "base/Messages.h"
#include "comm/ComPortDevices.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "data/CellDispatcher.h"
#include "data/DefaultImageTable.h"
#include "text/GtexDatabase.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"
#include "ui/MainWindow.h"
#include "ui/NavigationTree.h"
#include "ui/ScriptMenu.h"
#include "ui/dialogs/ComPortDialog.h"
#include "ui/dialogs/InitialSetupDialog.h"
#include "ui/dialogs/SerialPortChooser.h"
#include "ui/dialogs/WidgetPortDialogs.h"

namespace {

constexpr int kSimCom = 25;     // the simulator's COM number in the port naming
constexpr int kChosenCom = 26;  // a number whose device is chosen in the dialog

// Each test runs on a full program start: SetUp starts it, TearDown stops it, and a test may Stop
// and Start in between to try a restart over the same settings.
class InitialSetupDialogTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // Start comes after the base SetUp, because it builds on the base fixture's members.
        Start();
    }
    void TearDown() override {
        // Stop comes before the base TearDown, so the program's objects are gone before the
        // fixture's own state is torn down.
        Stop();
        MainWindowFixture::TearDown();
    }

    // A program start on the settings of the temporary folder, the main window not shown.
    void Start(const QStringList& arguments = {"tlr55"}) {
        // Settings first, then the controller, then the window, which takes both the controller
        // and env_ by reference.
        NewWindowSettings(arguments);
        NewController();
        window_ = std::make_unique<MainWindow>(*main_, *env_);
        // The widget port dialogs are parented on the window and handed to the controller, which
        // opens its port dialogs through them.
        dialogs_ = std::make_unique<WidgetPortDialogs>(window_.get(), *main_);
        main_->SetPortDialogs(dialogs_.get());
        LogMessages();
    }
    // The program ends: the settings are written.
    void Stop() {
        // Logging stops first, so what the teardown sends is not recorded.
        StopLogging();
        // The window and its port dialogs go before the controller and the settings they were
        // built on; env_ goes last.
        window_.reset();
        dialogs_.reset();
        main_.reset();
        env_.reset();
    }

    // The Initial Setup as the start shows it, without the serial-port list unless asked.
    InitialSetupDialog* ShowSetup() {
        // findChild returns null when no setup dialog was made; the two expectations report that
        // without crashing, and callers then assert on the result.
        main_->ShowInitialSetup();
        InitialSetupDialog* dialog = window_->findChild<InitialSetupDialog*>();
        EXPECT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog != nullptr && dialog->isVisible());
        return dialog;
    }

    std::unique_ptr<WidgetPortDialogs> dialogs_;
};

// Pins the fixed layout: size, font, the panels' rectangles, the five port buttons in one column
// 17 pixels apart, the tab order, and how the optional port list pushes the buttons down.
TEST_F(InitialSetupDialogTest, LaysOutAsDesignedAt96Dpi) {
    InitialSetupDialog dialog(*main_, window_.get(), false);
    EXPECT_EQ(dialog.windowTitle(), "Initial Setup");
    EXPECT_EQ(dialog.size(), QSize(569, 313)) << "the panel and the buttons, with margins";
    EXPECT_EQ(dialog.font().family(), "Arial");
    EXPECT_EQ(dialog.font().pixelSize(), 12);
    // The outer panel leaves an 8-pixel margin on both sides: 8 + 553 + 8 = 569.
    EXPECT_EQ(dialog.OuterPanel()->geometry(), QRect(8, 8, 553, 265));
    EXPECT_EQ(dialog.TextPanel()->geometry(), QRect(16, 16, 433, 233));
    // The instructions fill the text panel with 8 pixels on every side: 8 + 417 + 8 = 433 and 8 +
    // 217 + 8 = 233.
    EXPECT_EQ(dialog.Instructions()->geometry(), QRect(8, 8, 417, 217));
    EXPECT_EQ(dialog.Picture()->pos(), QPoint(463, 16));
    EXPECT_EQ(dialog.Picture()->contentsRect().size(), QSize(77, 43));
    for (int i = 1; i <= 5; ++i) {
        // Button i's top is 124 + (i - 1) * 17, so COM 3 sits at y 158 and More... at y 192.
        EXPECT_EQ(dialog.ComButton(i)->geometry(), QRect(456, 124 + (i - 1) * 17, 70, 17)) << i;
    }
    EXPECT_EQ(dialog.ComButton(5)->text(), "More...");
    EXPECT_EQ(dialog.PortEdit()->geometry(), QRect(474, 209, 63, 23));
    EXPECT_EQ(dialog.OkButton()->geometry(), QRect(400, 280, 75, 25));
    EXPECT_EQ(dialog.CancelButton()->geometry(), QRect(488, 280, 75, 25));
    EXPECT_TRUE(dialog.OkButton()->isDefault());
    EXPECT_TRUE(dialog.Instructions()->isReadOnly());
    EXPECT_EQ(dialog.Instructions()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    const QStringList lines = dialog.Instructions()->toPlainText().split('\n');
    // The instruction text has 18 lines; only three of them are compared.
    ASSERT_EQ(lines.size(), 18);
    EXPECT_EQ(lines[0], "Thank you for purchasing the Arvi TL-R55 cloning software.");
    EXPECT_EQ(lines[2], "VHF/UHF Transceivers  with a PC.");
    EXPECT_EQ(lines[17], "performed.");

    // Tab order: OK, Cancel, the text, COM 1 to COM 4, More..., the edit.
    const std::vector<QWidget*> order = {
        dialog.OkButton(),   dialog.CancelButton(), dialog.Instructions(),
        dialog.ComButton(1), dialog.ComButton(2),   dialog.ComButton(3),
        dialog.ComButton(4), dialog.ComButton(5),   dialog.PortEdit()};
    std::vector<QWidget*> chain;
    // Walks nextInFocusChain from OK and keeps only the listed widgets, skipping panels and
    // labels; the walk ends on coming back to OK or once all nine are found, so a missing widget
    // cannot make it loop forever.
    QWidget* w = dialog.OkButton();
    do {
        if (std::find(order.begin(), order.end(), w) != order.end()) {
            chain.push_back(w);
        }
        w = w->nextInFocusChain();
    } while (w != dialog.OkButton() && chain.size() < order.size());
    EXPECT_EQ(chain, order);

    // With the serial-port list, the list goes between the panel and the buttons.
    InitialSetupDialog listed(*main_, window_.get(), true);
    ASSERT_NE(listed.Chooser(), nullptr);
    // How far the list pushed OK below its y of 280 in the plain layout.
    const int shift = listed.OkButton()->y() - 280;
    EXPECT_GT(shift, 0);
    // The list starts at y 281, one pixel below where the buttons' top lies in the plain layout.
    EXPECT_EQ(listed.Chooser()->geometry().top(), 281);
    EXPECT_LT(listed.Chooser()->geometry().bottom(), listed.OkButton()->y());
    // The dialog grows by exactly the shift, and the outer panel keeps its size.
    EXPECT_EQ(listed.size(), QSize(569, 313 + shift));
    EXPECT_EQ(listed.OuterPanel()->geometry(), QRect(8, 8, 553, 265));
}

// A stored 1 to 4 checks that button with an empty edit; 0 and 300, outside 1 to 256, fall back to
// COM 1; any other number in range, such as 7 or 256, checks More... and shows the number.
TEST_F(InitialSetupDialogTest, OpensOnTheStoredPortAndTypingChoosesMore) {
    struct Case {
        int stored;
        int checked;
        const char* edit;
    } cases[] = {{7, 5, "7"}, {3, 3, ""}, {0, 1, ""}, {300, 1, ""}, {256, 5, "256"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        env_->comPort = c.stored;
        InitialSetupDialog dialog(*main_, window_.get(), false);
        EXPECT_TRUE(dialog.ComButton(c.checked)->isChecked());
        EXPECT_EQ(dialog.PortEdit()->text(), c.edit);
    }
    env_->comPort = 2;
    InitialSetupDialog dialog(*main_, window_.get(), false);
    ASSERT_TRUE(dialog.ComButton(2)->isChecked());
    // Typing a single digit into the edit already switches the choice to More..., and ShownPort
    // then reads the typed number.
    QTest::keyClicks(dialog.PortEdit(), "9");
    EXPECT_TRUE(dialog.ComButton(5)->isChecked()) << "typing selects More...";
    EXPECT_EQ(dialog.ShownPort(), 9);
}

// With More... checked, an empty text, 0, 257 or a non-number gets the range error and changes
// nothing; a valid number is stored and read from, and a failed read leaves the dialog usable for
// another port.
TEST_F(InitialSetupDialogTest, OkRefusesPortsOutsideTheRangeAndRetriesAfterAFailure) {
    env_->comPort = 2;
    InitialSetupDialog* dialog = ShowSetup();
    ASSERT_NE(dialog, nullptr);
    for (const char* typed : {"", "0", "257", "abc"}) {
        SCOPED_TRACE(typed);
        ui_.asked.clear();
        log_.types.clear();
        dialog->PortEdit()->setText(typed);
        // More... is checked explicitly so that OK takes its port from the edit.
        dialog->ComButton(5)->setChecked(true);
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        ASSERT_EQ(ui_.asked.size(), 1u);
        EXPECT_EQ(ui_.asked[0].text, "Enter COM Port number. (1 - 256)");
        EXPECT_EQ(ui_.asked[0].caption, "TL-R55");
        EXPECT_EQ(ui_.asked[0].icon, UserInteraction::Icon::Error);
        EXPECT_TRUE(dialog->isVisible());
        // The stored port stays 2 and no read starts.
        EXPECT_EQ(env_->comPort, 2);
        EXPECT_FALSE(log_.Saw(kMsgReadInformation));
    }

    // " 12 " is port 12; nothing answers there, and the dialog can be used again.
    ComPortDevices::Instance().SetDevicePath(12, dir_.filePath("ttyGONE"));
    ui_.asked.clear();
    dialog->PortEdit()->setText(" 12 ");
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    // The port is stored as soon as OK is accepted, before the read is known to work.
    EXPECT_EQ(env_->comPort, 12);
    EXPECT_TRUE(log_.Saw(kMsgReadInformation));
    // The read runs in the background; events are run for up to 10 seconds until a message box is
    // asked for.
    RunEventsUntil([&] { return !ui_.asked.empty(); }, 10000);
    ASSERT_EQ(ui_.asked.size(), 1u);
    EXPECT_TRUE(ui_.asked[0].text.startsWith("Cannot access COM 12.\n\nThere is no device "))
        << ui_.asked[0].text.toStdString();
    EXPECT_TRUE(log_.Saw(kMsgOperationStarted));
    EXPECT_TRUE(dialog->isEnabled()) << "enabled again for another port";
    EXPECT_TRUE(dialog->isVisible());
    // After the failure the main window stays hidden, since the setup is not done.
    EXPECT_FALSE(window_->isVisible());
    // Clears the mapping, so later tests see the default for COM 12.
    ComPortDevices::Instance().SetDevicePath(12, {});
}

// Every way of leaving the setup without OK shows the main window with default data, and since
// nothing was stored the next start shows the setup again; each way begins on a new start.
TEST_F(InitialSetupDialogTest, CancelShowsTheDefaultDataAndTheSetupComesBackNextTime) {
    struct Way {
        const char* what;
        std::function<void(InitialSetupDialog*)> close;
    } ways[] = {
        {"Cancel",
         [](InitialSetupDialog* d) { QTest::mouseClick(d->CancelButton(), Qt::LeftButton); }},
        {"Escape", [](InitialSetupDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"the close box", [](InitialSetupDialog* d) { d->close(); }},
    };
    EXPECT_FALSE(env_->setupDone) << "no settings yet";
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        EXPECT_FALSE(env_->setupDone);
        // COM 1 is what a first start stores; the COM 3 checked below must never reach it.
        EXPECT_EQ(env_->comPort, 1);
        QPointer<InitialSetupDialog> dialog = ShowSetup();
        ASSERT_FALSE(window_->isVisible());
        dialog->ComButton(3)->setChecked(true);  // chosen, but never confirmed
        log_.types.clear();
        way.close(dialog);
        // What the closing sends, at once; the shown window's own messages follow later.
        EXPECT_EQ(log_.types, (std::vector<int>{kMsgShowMainWindow, kMsgRefreshToolbar}));
        // The dialog deletes itself later; QPointer turns null once it is destroyed, waited for up
        // to 5 seconds.
        ASSERT_EVENTUALLY(dialog.isNull(), 5000);
        EXPECT_TRUE(window_->isVisible());
        EXPECT_TRUE(window_->isEnabled());
        // The working image must equal a fresh image of kImageSize filled by FillDefaultImage with
        // these arguments.
        EepromImage defaults(kImageSize);
        FillDefaultImage(defaults, 0, 32);
        EXPECT_TRUE(main_->WorkingImage.SameAs(defaults));
        EXPECT_EQ(main_->TopNodeText(), "RT-A20");

        // The next start shows the setup again, with the settings as they were.
        Stop();
        Start();
        window_->hide();
    }
}

// The simulator runs on its own device and kChosenCom maps to nothing, so only the chooser's row
// links the number to the simulator; a successful read must adopt the transceiver's model,
// destination, option code and digital flag, make cloning work, and survive a restart.
TEST_F(InitialSetupDialogTest, ASetupReadThroughAChosenDeviceAdoptsTheTransceiver) {
    ASSERT_TRUE(QFileInfo::exists(SimulatorPath())) << "build tlr55-radiosim first";
    SimulatedRadio radio(dir_, kSimCom);
    // The expectations below read back the values given here: model 1, destination 17, option code
    // 3, digital.
    ASSERT_TRUE(radio.Start(RadioMemory(1, 17), {"--model", "1", "--destination", "17",
                                                 "--option-code", "3", "--flags", "digital"}));
    // The chosen number does not name the simulator: only the dialog's choice does.
    ComPortDevices::Instance().SetDevicePath(kChosenCom, {});
    InitialSetupDialog* dialog = ShowSetup();
    ASSERT_NE(dialog, nullptr);
    SerialPortChooser* chooser = dialog->Chooser();
    // Where COM numbers map straight to devices the dialog has no chooser, and the test has
    // nothing to choose.
    if (chooser == nullptr) {
        GTEST_SKIP() << "COM numbers are the devices here";
    }
    // Replaces the system's port list with two entries; only the simulator's has a USB id, and the
    // chooser is expected to list it first.
    chooser->SetLister([&] {
        std::vector<SerialPortEntry> ports(2);
        ports[0].device = "/dev/ttyS0";
        ports[1].device = radio.Device();
        ports[1].description = "simulated cable";
        ports[1].vendorId = 0x0403;
        ports[1].productId = 0x6001;
        return ports;
    });
    // Typing the number checks More... and makes the chooser show kChosenCom.
    QTest::keyClicks(dialog->PortEdit(), QString::number(kChosenCom));
    QTreeWidget* list = chooser->List();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    ASSERT_EQ(list->topLevelItem(0)->text(SerialPortChooser::kDevice), radio.Device())
        << "the USB adapter comes first";
    // Selecting a row is what records the choice for the shown number; showing a number alone
    // records nothing.
    list->setCurrentItem(list->topLevelItem(0));
    EXPECT_EQ(chooser->ChosenDevice(kChosenCom), radio.Device());

    QTest::keyClick(dialog->PortEdit(), Qt::Key_Return);  // OK is the default button
    // The dialog is deleted once the setup succeeds; the QPointer sees that.
    QPointer<InitialSetupDialog> watched = dialog;
    // Up to 30 seconds for the read through the simulator and the main window's appearance; on
    // failure the first message box's text is printed.
    RunEventsUntil([&] { return window_->isVisible(); }, 30000);
    ASSERT_TRUE(window_->isVisible()) << (ui_.asked.empty() ? "" : ui_.asked[0].text.toStdString());
    ASSERT_EVENTUALLY(watched.isNull(), 5000);
    EXPECT_TRUE(ui_.asked.empty());
    EXPECT_TRUE(env_->setupDone);
    EXPECT_EQ(env_->comPort, kChosenCom);
    // The chosen device is stored in the settings under its COM number.
    EXPECT_EQ(env_->portDevices[kChosenCom], radio.Device());
    EXPECT_EQ(env_->modelIndex, 1);
    EXPECT_EQ(env_->destinationCode, 17);
    EXPECT_EQ(env_->optionCode, 3);
    EXPECT_TRUE(env_->digital);
    ASSERT_NE(window_->Tree(), nullptr);
    EXPECT_TRUE(window_->Tree()->TopNode()->text(0).endsWith("RT-B20"))
        << window_->Tree()->TopNode()->text(0).toStdString();
    EXPECT_NE(window_->Tree()->FindNodeByArgument("GI_Sheet_Tx_Message"), nullptr)
        << "the tree follows the digital unit";

    // From now on the window clones this transceiver.
    main_->CloneRead();
    // CloneRead runs in the background; events run until the command ends, and its outcome must be
    // success.
    RunEventsUntil([&] { return !main_->CloneCommandRunning(); }, 30000);
    EXPECT_EQ(main_->LastCloneOutcome(), AppController::CloneOutcome::kSucceeded)
        << (ui_.asked.empty() ? "" : ui_.asked[0].text.toStdString());

    // And the next start goes straight to the main window.
    Stop();
    // After Stop writes the settings, Start reads them back: the setup is done, and the
    // destination and the device of the chosen number persist.
    Start();
    EXPECT_TRUE(env_->setupDone);
    EXPECT_EQ(env_->destinationCode, 17);
    EXPECT_EQ(env_->portDevices[kChosenCom], radio.Device());
    // Clears the mapping of kChosenCom for later tests.
    ComPortDevices::Instance().SetDevicePath(kChosenCom, {});
}

// The COM Port dialog on stored port 3 without a list: texts, the edit's limit and a layout
// derived from the font, then the range check of OK, and last the menu's More... command going
// through the controller.
TEST_F(InitialSetupDialogTest, TheComPortDialogChecksTheRangeAndMoreIsCheckedAfterwards) {
    window_->show();
    ComPortDialog dialog(window_.get(), gtex_, ui_, PortChoice{3, {}}, false);
    EXPECT_EQ(dialog.windowTitle(), "COM Port");
    EXPECT_EQ(dialog.Notice()->text(), "Enter COM Port number. (1 - 256)");
    EXPECT_EQ(dialog.PortEdit()->text(), "3");
    EXPECT_EQ(dialog.PortEdit()->maxLength(), 4);
    // Placed by the font's measures: margins of one "W" height, Cancel under the notice's
    // right edge, OK to its left half a button height away.
    const QFontMetrics m(dialog.font());
    const QRect notice = dialog.Notice()->geometry();
    EXPECT_EQ(notice.topLeft(), QPoint(m.height(), m.height()));
    EXPECT_EQ(dialog.PortEdit()->x(), notice.x() + m.horizontalAdvance("WW"));
    EXPECT_EQ(dialog.PortEdit()->width(), m.horizontalAdvance("255WWWW"));
    const QRect cancel = dialog.CancelButton()->geometry();
    EXPECT_EQ(cancel.right(), notice.right());
    EXPECT_EQ(cancel.size(), QSize(m.horizontalAdvance("Cancel+++"), 2 * m.height()));
    // OK's right edge plus one is where OK ends; half of Cancel's height, one font height since
    // Cancel is two tall, separates it from Cancel.
    EXPECT_EQ(dialog.OkButton()->geometry().right() + 1 + cancel.height() / 2, cancel.x());
    // The right margin equals the notice's left margin.
    EXPECT_EQ(dialog.width(), notice.width() + 2 * notice.x());
    EXPECT_TRUE(dialog.OkButton()->isDefault());

    dialog.show();
    // Making the dialog active lets the focus check below see the edit's focus.
    QApplication::setActiveWindow(&dialog);
    dialog.PortEdit()->setText("300");
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    ASSERT_EQ(ui_.asked.size(), 1u);
    EXPECT_EQ(ui_.asked[0].text, "The numerical value is outside the range.");
    EXPECT_EQ(ui_.asked[0].icon, UserInteraction::Icon::Error);
    EXPECT_TRUE(dialog.isVisible());
    // After the error the edit gets focus back for a correction.
    EXPECT_TRUE(dialog.PortEdit()->hasFocus());
    dialog.PortEdit()->setText(" 5 ");
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // " 5 " is trimmed and accepted, the dialog hides itself, and Choice carries the number.
    EXPECT_EQ(dialog.Choice().number, 5);

    // Through the menu: "More..." stores 5 and is then the checked port.
    ui_.asked.clear();
    // trigger() opens the dialog modally and blocks; this zero-delay timer runs inside that modal
    // loop, finds the dialog as the active modal widget, and confirms it with 5.
    QTimer::singleShot(0, [] {
        auto* open = qobject_cast<ComPortDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(open, nullptr);
        // The dialog opens on the stored port, 3.
        EXPECT_EQ(open->PortEdit()->text(), "3");
        open->PortEdit()->setText("5");
        QTest::mouseClick(open->OkButton(), Qt::LeftButton);
    });
    env_->comPort = 3;
    QAction* more = window_->Menu()->FindItemByLogic(CL_Menu_Port_Usb);
    ASSERT_NE(more, nullptr);
    // RefreshState recomputes the menu's states; with 3 stored, one of the fixed COM 1 to COM 4
    // items is checked and More... is not.
    window_->Menu()->RefreshState();
    EXPECT_TRUE(more->isEnabled());
    EXPECT_FALSE(more->isChecked());
    more->trigger();
    // The command stores the confirmed number through the controller as soon as trigger returns.
    EXPECT_EQ(env_->comPort, 5);
    window_->Menu()->RefreshState();
    // 5 is none of COM 1 to COM 4, so More... is now the checked item.
    EXPECT_TRUE(more->isChecked());
    // No message box, so 5 passed the range check.
    EXPECT_TRUE(ui_.asked.empty());
}

// The line under the port list follows every change of the typed number: a text that names
// no port says why, selects no row and takes no choice; OK tells a text that is no number from
// a number out of range.
TEST_F(InitialSetupDialogTest, TheComPortDialogSaysWhatIsWrongWithTheTypedText) {
    window_->show();
    ComPortDialog dialog(window_.get(), gtex_, ui_, PortChoice{3, {}}, true);
    SerialPortChooser* chooser = dialog.Chooser();
    ASSERT_NE(chooser, nullptr);
    std::vector<SerialPortEntry> ports(1);
    ports[0].device = "/dev/ttyUSB7";
    // One row in the list, so each case can try to choose row 0.
    chooser->SetLister([&] { return ports; });
    dialog.show();
    QApplication::setActiveWindow(&dialog);

    struct Case {
        const char* typed;
        const char* line;  // the start of the line under the list
        const char* okMessage;
    };
    const Case cases[] = {
        {"ab", "\"ab\" is not a number: type a COM port number from 1 to 256.",
         "\"ab\" is not a number: type a COM port number from 1 to 256."},
        {"300", "There is no COM 300: type a COM port number from 1 to 256.",
         "The numerical value is outside the range."},
        {"", "Type a COM port number from 1 to 256.", "Type a COM port number from 1 to 256."},
        {"7", "COM 7 is ", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Setting "6" first makes the next setText a real change, so the line under the list is
        // recomputed for every case.
        dialog.PortEdit()->setText("6");
        dialog.PortEdit()->setText(QString::fromLatin1(c.typed));
        EXPECT_TRUE(chooser->CurrentLabel()->text().startsWith(QString::fromLatin1(c.line)))
            << chooser->CurrentLabel()->text().toStdString();
        // A valid number keeps the list enabled and needs no check of OK.
        if (c.okMessage == nullptr) {
            EXPECT_TRUE(chooser->List()->isEnabled());
            continue;
        }
        EXPECT_TRUE(chooser->List()->selectedItems().isEmpty());
        EXPECT_FALSE(chooser->List()->isEnabled()) << "no row is chosen for no port";
        // Selecting a row while no port is named records nothing, not even for 6, the last valid
        // number shown.
        chooser->List()->setCurrentItem(chooser->List()->topLevelItem(0));
        EXPECT_EQ(chooser->ChosenDevice(6), "");
        ui_.asked.clear();
        // OK reports the same problem as the line, except that an out-of-range number gets the
        // general range message.
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        ASSERT_EQ(ui_.asked.size(), 1u);
        EXPECT_EQ(ui_.asked[0].text, QString::fromLatin1(c.okMessage));
        EXPECT_TRUE(dialog.isVisible());
    }
}

// A screen reader reads a control's name as the keyboard reaches it: every control of the two
// dialogs of the first start that takes the keyboard has one, and the keyboard reaches them all.
TEST_F(InitialSetupDialogTest, EveryControlTheKeyboardReachesHasANameToRead) {
    window_->show();
    InitialSetupDialog setup(*main_, window_.get(), true);
    ComPortDialog port(window_.get(), gtex_, ui_, PortChoice{3, {}}, true);
    struct Case {
        const char* dialog;
        QDialog* widget;
    };
    const Case cases[] = {{"Initial Setup", &setup}, {"COM Port", &port}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        c.widget->show();
        int controls = 0;
        for (QWidget* child : c.widget->findChildren<QWidget*>()) {
            // Only widgets visible in the dialog and reachable with Tab count as controls.
            if (!child->isVisibleTo(c.widget) || (child->focusPolicy() & Qt::TabFocus) == 0) {
                continue;
            }
            ++controls;
            QAccessibleInterface* control = QAccessible::queryAccessibleInterface(child);
            // Without an interface the name cannot be read, so the case stops here.
            ASSERT_NE(control, nullptr);
            EXPECT_FALSE(control->text(QAccessible::Name).trimmed().isEmpty())
                << child->metaObject()->className() << " has no name";
        }
        // A lower bound, so controls added later do not break the test.
        EXPECT_GE(controls, 4) << "the buttons, the edit and the port list";
        c.widget->hide();
    }
}

// The chooser's order, its columns, bold rows for likely cables, the choice remembered per COM
// number, and a Refresh that keeps the selection.
TEST(SerialPortChooser, ListsCablesFirstAndRemembersTheChoicePerNumber) {
    std::vector<SerialPortEntry> ports(3);
    ports[0].device = "/dev/ttyS0";
    ports[0].description = "built-in";
    ports[1].device = "/dev/ttyUSB10";
    ports[1].manufacturer = "FTDI";
    ports[1].serialNumber = "A10K3";
    ports[1].vendorId = 0x0403;
    ports[1].productId = 0x6001;
    ports[2].device = "/dev/ttyUSB2";
    ports[2].vendorId = 0x067B;
    ports[2].productId = 0x2303;
    // After sorting the expected order is ttyUSB2, ttyUSB10, then ttyS0, which has no USB id.
    SortForCloning(ports);
    SerialPortChooser chooser(nullptr, [&] { return ports; });
    QTreeWidget* list = chooser.List();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(0)->text(SerialPortChooser::kDevice), "/dev/ttyUSB2");
    EXPECT_EQ(list->topLevelItem(1)->text(SerialPortChooser::kDevice), "/dev/ttyUSB10");
    // The USB id column shows vendor and product as four hex digits each, joined by a colon.
    EXPECT_EQ(list->topLevelItem(1)->text(SerialPortChooser::kUsbId), "0403:6001");
    EXPECT_EQ(list->topLevelItem(1)->text(SerialPortChooser::kManufacturer), "FTDI");
    EXPECT_EQ(list->topLevelItem(1)->text(SerialPortChooser::kSerialNumber), "A10K3");
    // An entry without ids shows an empty USB id.
    EXPECT_EQ(list->topLevelItem(2)->text(SerialPortChooser::kUsbId), "");
    EXPECT_TRUE(list->topLevelItem(0)->font(0).bold()) << "a likely cable stands out";
    EXPECT_FALSE(list->topLevelItem(2)->font(0).bold());

    // Clearing COM 3's mapping and its environment variable leaves only the default to decide what
    // COM 3 stands for.
    ComPortDevices::Instance().SetDevicePath(3, {});
    qunsetenv("TLR55_COM3");
    chooser.ShowComNumber(3);  // COM 3 stands for /dev/ttyUSB2 by default
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems()[0]->text(0), "/dev/ttyUSB2");
    EXPECT_EQ(chooser.ChosenDevice(3), "") << "showing is not choosing";
    list->setCurrentItem(list->topLevelItem(1));
    // Selecting a row records the choice for the number being shown.
    EXPECT_EQ(chooser.ChosenDevice(3), "/dev/ttyUSB10");
    EXPECT_TRUE(chooser.CurrentLabel()->text().startsWith("COM 3 is /dev/ttyUSB10 (chosen here"));
    // COM 4 shows no choice of its own, and back on COM 3 the remembered row is selected again.
    chooser.ShowComNumber(4);
    EXPECT_EQ(chooser.ChosenDevice(4), "");
    chooser.ShowComNumber(3);
    EXPECT_EQ(list->selectedItems()[0]->text(0), "/dev/ttyUSB10");

    // A cable plugged in: Refresh lists it, and the choice stays.
    SerialPortEntry plugged;
    plugged.device = "/dev/ttyACM0";
    plugged.vendorId = 0x10C4;
    // The chooser reads the lister again on Refresh, so inserting here is what a newly plugged
    // device looks like.
    ports.insert(ports.begin(), plugged);
    QTest::mouseClick(chooser.RefreshButton(), Qt::LeftButton);
    ASSERT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "/dev/ttyACM0");
    // The new device is listed first, and the row remembered for COM 3 stays selected.
    EXPECT_EQ(list->selectedItems()[0]->text(0), "/dev/ttyUSB10");
}

// The main window's font must equal the font parsed from the main form's basic-cell line.
TEST_F(InitialSetupDialogTest, TheMainWindowTakesTheFontOfItsBasicCell) {
    ScriptCell basic;
    ParseCell(basic, gtex_.GetFirstLine("GI_Form_Main_BasicCell"), gtex_, nullptr, nullptr);
    ASSERT_NE(basic.EffectiveFont(), nullptr);
    EXPECT_EQ(window_->font(), basic.EffectiveFont()->ToQFont());
}

}  // namespace
