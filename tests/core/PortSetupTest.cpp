// The Initial Setup's behaviour and the COM Port dialog's command, without widgets: the setup
// read against the transceiver simulator, answered from a script.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <memory>
#include <vector>

#include "ControllerFixture.h"
#include "RunEvents.h"
#include "ScriptedPortDialogs.h"
#include "SimulatedRadio.h"
#include "comm/ComPortDevices.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "core/PortSetup.h"
#include "data/CellDispatcher.h"
#include "data/DefaultImageTable.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"

namespace {

// The port number the simulator answers on.
constexpr int kCom = 23;
// The port stored before each dialog opens. Cancel must restore it.
constexpr int kStoredPort = 3;
// The longest wait, in milliseconds, for a read to end.
constexpr int kSetupLimitMs = 30000;

// The dialog as the logic sees it: Cancel, the close box and a successful read all end in
// Closed(), as the dialog's own closing does.
struct FakeSetupView : SetupView {
    bool SetupVisible() const override { return visible; }
    void SetSetupEnabled(bool e) override { enabled = e; }
    void CloseSetup() override { Close(); }
    // Close stands for the dialog's own closing. logic must already be set, as Open does, before
    // it is called.
    void Close() {
        visible = false;
        logic->Closed();
    }
    InitialSetup* logic = nullptr;
    bool visible = true;
    bool enabled = true;
};

// True when wanted occur in log in this order (other messages may lie between them).
bool InOrder(const std::vector<int>& log, const std::vector<int>& wanted) {
    // next advances only on a match with the next wanted type, so wanted must appear as a
    // subsequence. For log {1,5,2,3}, wanted {5,3} matches at the 5 and then at the 3, and next
    // reaches 2, giving true. For wanted {3,5}, next stays at 1, because no 5 follows the 3.
    size_t next = 0;
    for (int type : log) {
        if (next < wanted.size() && type == wanted[next]) {
            ++next;
        }
    }
    return next == wanted.size();
}

// ParsePortNumber trims spaces and gives 0 for empty text or text with letters. Numbers out of
// range, such as 257 and -3, come back unchanged for the caller to refuse.
TEST(PortNumbers, TypedNumbersAndTheButtonTheStoredPortChecks) {
    struct Typed {
        const char* text;
        int port;
    } typed[] = {
        {"12", 12},   {" 12 ", 12}, {"", 0},      {"abc", 0},
        {"12abc", 0}, {"0", 0},     {"257", 257}, {"-3", -3},
    };
    for (const Typed& t : typed) {
        EXPECT_EQ(ParsePortNumber(t.text), t.port) << '"' << t.text << '"';
    }

    // OpeningFor gives ports 1 and 4 their own buttons with an empty edit. Ports 7 and 256 select
    // the More button with the number in the edit. Ports 0, -5 and 257 fall back to button 1.
    struct Stored {
        int port;
        int button;
        const char* edit;
    } stored[] = {
        {1, 1, ""},
        {4, 4, ""},
        {7, InitialSetup::kMoreButton, "7"},
        {256, InitialSetup::kMoreButton, "256"},
        {0, 1, ""},
        {-5, 1, ""},
        {257, 1, ""},
    };
    for (const Stored& s : stored) {
        SCOPED_TRACE(s.port);
        const InitialSetup::Opening opening = InitialSetup::OpeningFor(s.port);
        EXPECT_EQ(opening.button, s.button);
        EXPECT_EQ(opening.editText, s.edit);
    }
}

class InitialSetupTest : public ControllerFixture<> {
protected:
    void SetUp() override {
        // The setup reads from the simulator program, so it must be built first.
        ASSERT_TRUE(QFileInfo::exists(SimulatorPath())) << "build tlr55-radiosim first";
        NewSettings();
        // The stored port is set before the controller starts, so the dialog opens with it.
        env_->comPort = kStoredPort;
        // The main window starts hidden. Only the setup's end shows it.
        window_.visible = false;  // the main window waits for the setup
        StartController().BuildDocument();
        LogMessages();
    }
    // The setup was built on *main_ and view_, so it is destroyed before the fixture's own
    // teardown.
    void TearDown() override {
        setup_.reset();
        ControllerFixture::TearDown();
    }

    // A dialog opens: a fresh view and logic, the main window hidden.
    void Open() {
        // The old logic is destroyed before the view it uses is replaced.
        setup_.reset();
        view_ = FakeSetupView();
        window_.visible = false;
        setup_ = std::make_unique<InitialSetup>(*main_, view_);
        view_.logic = setup_.get();
        // The message log and the questions are cleared, so checks see only what this dialog
        // caused.
        log_.types.clear();
        ui_.asked.clear();
    }
    // OK with port, then the events until the read has ended.
    void Ok(const PortChoice& port) {
        // Ok starts the read and returns. RunEventsUntil processes events until the clone command
        // stops or kSetupLimitMs passes.
        ASSERT_TRUE(setup_->Ok(port));
        RunEventsUntil([&] { return !main_->CloneCommandRunning(); }, kSetupLimitMs);
        ASSERT_FALSE(main_->CloneCommandRunning());
    }

    FakeSetupView view_;
    std::unique_ptr<InitialSetup> setup_;
    SimulatedRadio radio_{dir_, kCom};
};

TEST_F(InitialSetupTest, ASuccessfulReadAdoptsTheTransceiverWhateverWasStored) {
    // The simulator answers as model 1, destination 17, option code 1, with the exp flag set.
    ASSERT_TRUE(radio_.Start(RadioMemory(1, 17), {"--model", "1", "--destination", "17",
                                                  "--option-code", "1", "--flags", "exp"}));
    struct Case {
        uint8_t storedDestination;
        const char* what;
    } cases[] = {
        {32, "a fresh installation"},
        {40, "a stored code out of range no longer locks cloning out"},
        {5, "another destination (\"/setup\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case stores values that differ from the transceiver's and shows model 0 in the
        // tree. Adopting the transceiver must change all of them.
        env_->destinationCode = c.storedDestination;
        env_->setupDone = false;
        env_->modelIndex = 0;
        env_->optionCode = 0;
        env_->exp = false;
        main_->RebuildTree();
        ASSERT_EQ(main_->TopNodeText(), "RT-A20");
        Open();

        Ok({kCom, {}});
        EXPECT_EQ(main_->LastCloneOutcome(), AppController::CloneOutcome::kSucceeded);
        // The message after << is built only when the expectation fails, that is when asked is not
        // empty.
        EXPECT_TRUE(ui_.asked.empty()) << ui_.asked[0].text.toStdString();
        EXPECT_TRUE(setup_->Succeeded());
        EXPECT_FALSE(view_.visible) << "the dialog closes itself";
        EXPECT_TRUE(window_.visible) << "and the main window appears";
        EXPECT_TRUE(env_->setupDone);
        EXPECT_EQ(env_->comPort, kCom);
        EXPECT_EQ(env_->modelIndex, 1);
        EXPECT_EQ(env_->destinationCode, 17);
        EXPECT_EQ(env_->optionCode, 1) << "the option flags are stored under the new code";
        EXPECT_TRUE(env_->exp);
        EXPECT_EQ(main_->TopNodeText(), "RT-B20") << "the tree was rebuilt";
        // After the read, both the default and the working image are the defaults of model 1,
        // destination 17. The document counts as unmodified.
        EepromImage defaults(kImageSize);
        FillDefaultImage(defaults, 1, 17);
        EXPECT_TRUE(main_->DefaultImage.SameAs(defaults));
        EXPECT_TRUE(main_->WorkingImage.SameAs(defaults));
        EXPECT_FALSE(main_->IsModified());
        // (The log hears a message after the subscribers before it have acted on it.)
        EXPECT_TRUE(log_.Saw(kMsgReadInformation));
        EXPECT_TRUE(
            InOrder(log_.types, {kMsgOperationStarted, kMsgOperationEnded, kMsgSetupReadSucceeded,
                                 kMsgAdoptModelAndDestination, kMsgStoreRadioInformation,
                                 kMsgShowMainWindow, kMsgRefreshToolbar}));
        EXPECT_FALSE(view_.enabled) << "after success the dialog is not enabled again";
    }
    // The subscriber count is back to 2 once the setup has closed.
    EXPECT_EQ(bus_.SubscriberCount(), 2u) << "the closed setup no longer listens";
}

TEST_F(InitialSetupTest, AFailedReadCanBeRetriedAndCancelPutsBackWhatOkStored) {
    // "silent" makes the simulator give no answer. The former device for kCom lets Cancel's
    // restoring be seen.
    ASSERT_TRUE(radio_.Start(RadioMemory(0, 2), {"--destination", "2", "--fault", "silent"}));
    env_->portDevices[kCom] = "/dev/ttyFORMER";
    // The device path ComPortDevices has for kCom before the dialog. Cancel must leave it so.
    const QString simulatorPath = ComPortDevices::Instance().DevicePath(kCom);
    Open();

    // Out of range: the notice, no read.
    for (const int port : {0, 257}) {
        SCOPED_TRACE(port);
        ui_.asked.clear();
        // Ports 0 and 257 are outside 1-256. Ok refuses them with an error box, before any read
        // and before storing the port.
        EXPECT_FALSE(setup_->Ok({port, {}}));
        ASSERT_EQ(ui_.asked.size(), 1u);
        EXPECT_EQ(ui_.asked[0].text, "Enter COM Port number. (1 - 256)");
        EXPECT_EQ(ui_.asked[0].icon, UserInteraction::Icon::Error);
        EXPECT_FALSE(log_.Saw(kMsgReadInformation));
        EXPECT_EQ(env_->comPort, kStoredPort);
    }

    // A transceiver that does not answer: the message, and the dialog can be used again.
    ui_.asked.clear();
    // The port and the simulator's device are stored before reading, so they are still set after
    // the read fails.
    Ok({kCom, radio_.Device()});
    EXPECT_EQ(main_->LastCloneOutcome(), AppController::CloneOutcome::kFailed);
    EXPECT_TRUE(InOrder(log_.types, {kMsgOperationStarted, kMsgOperationEnded}));
    // After a failure the dialog stays visible and enabled for a retry, and the main window stays
    // hidden.
    EXPECT_TRUE(view_.enabled);
    EXPECT_TRUE(view_.visible);
    EXPECT_FALSE(window_.visible);
    ASSERT_EQ(ui_.asked.size(), 1u);
    EXPECT_TRUE(ui_.asked[0].text.startsWith("No answer from transceiver.\n\n"));
    EXPECT_TRUE(ui_.asked[0].text.contains("switched on and in clone mode"))
        << ui_.asked[0].text.toStdString();
    EXPECT_EQ(env_->comPort, kCom) << "OK stored the port before reading";
    EXPECT_EQ(env_->portDevices[kCom], radio_.Device());

    // Cancel: the settings are as before the dialog, the main window shows the default data.
    view_.Close();
    EXPECT_EQ(env_->comPort, kStoredPort);
    EXPECT_EQ(env_->portDevices[kCom], "/dev/ttyFORMER");
    EXPECT_EQ(ComPortDevices::Instance().DevicePath(kCom), simulatorPath);
    EXPECT_FALSE(env_->setupDone);
    EXPECT_EQ(env_->destinationCode, 32);
    EXPECT_TRUE(window_.visible);
    EXPECT_TRUE(InOrder(log_.types, {kMsgShowMainWindow, kMsgRefreshToolbar}));
    EepromImage defaults(kImageSize);
    FillDefaultImage(defaults, 0, 32);
    EXPECT_TRUE(main_->WorkingImage.SameAs(defaults));
}

// The "More..." item of the COM Port menu and its dialog.
class ComPortCommandTest : public ControllerFixture<> {
protected:
    void SetUp() override {
        NewSettings();
        // Port 2 is stored, so the More dialog is first shown 2.
        env_->comPort = 2;
        StartController().BuildDocument();
    }
    void TearDown() override {
        ControllerFixture::TearDown();
        // ComPortDevices is one shared instance, so the device this test gives port 9 is cleared
        // after the fixture's teardown.
        ComPortDevices::Instance().SetDevicePath(9, {});
    }

    ScriptedPortDialogs dialogs_;
};

TEST_F(ComPortCommandTest, MoreStoresOnlyWhatItsDialogAccepted) {
    // With kKeyNone the command only reports its item state. With kKeyEnter it runs.
    EXPECT_EQ(MenuCommand(CL_Menu_Port_Usb, 0, kKeyNone, true).itemState, kItemDisabled)
        << "disabled without a dialog to open";
    main_->SetPortDialogs(&dialogs_);
    EXPECT_EQ(MenuCommand(CL_Menu_Port_Usb, 0, kKeyNone, true).itemState, 0);

    // No answer is scripted, so the dialog is cancelled. It was still shown the stored port 2, and
    // nothing changes.
    MenuCommand(CL_Menu_Port_Usb, 0, kKeyEnter, true);  // cancelled
    ASSERT_EQ(dialogs_.asked.size(), 1u);
    EXPECT_EQ(dialogs_.asked[0].number, 2);
    EXPECT_EQ(env_->comPort, 2);

    dialogs_.answers = {PortChoice{9, "/dev/ttyACM3"}};
    MenuCommand(CL_Menu_Port_Usb, 0, kKeyEnter, true);
    EXPECT_EQ(env_->comPort, 9);
    EXPECT_EQ(env_->portDevices[9], "/dev/ttyACM3");
    // The device name is checked only where COM names are not device names themselves.
    if (!ComPortDevices::ComNamesAreDevices()) {
        EXPECT_EQ(ComPortDevices::Instance().DeviceName(9), "/dev/ttyACM3");
    }
    // Port 9, chosen through More, checks the More item and unchecks COM 2.
    EXPECT_EQ(MenuCommand(CL_Menu_Port_Usb, 0, kKeyNone, true).itemState, kItemChecked);
    EXPECT_EQ(MenuCommand(CL_Menu_Port_Com, 2, kKeyNone, true).itemState, 0);

    // Opened again, the dialog shows the port and its device; a choice without a device
    // keeps the device the number had.
    dialogs_.answers = {PortChoice{9, {}}};
    MenuCommand(CL_Menu_Port_Usb, 0, kKeyEnter, true);
    EXPECT_EQ(dialogs_.asked.back().number, 9);
    EXPECT_EQ(dialogs_.asked.back().device, "/dev/ttyACM3");
    EXPECT_EQ(env_->portDevices[9], "/dev/ttyACM3");
}

}  // namespace
