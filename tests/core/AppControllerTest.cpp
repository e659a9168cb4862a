/*
 * Tests AppController through ControllerFixture with a fake window, scripted user answers and a
 * log of bus messages. The checks cover the untitled start-up document, building from the default
 * image for a model and destination, the one-way modified flag, and changing the model with and
 * without confirmation. They also cover adopting images loaded from a transceiver or a file,
 * radio-information messages, status colours, the Maker Reserved option and its write
 * confirmation, the warning recheck under a fake clock, and the fatal self-check exit. Cases share
 * env_, so each case sets the fields it depends on before acting.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>
#include <deque>
#include <memory>
#include <vector>

#include "ControllerFixture.h"
#include "ScriptedInteraction.h"
#include "base/Fatal.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "data/DefaultImageTable.h"
#include "data/ImageMap.h"
#include "text/GtexDatabase.h"
#include "text/ScriptCell.h"

namespace {

using Answer = UserInteraction::Answer;

class AppControllerTest : public ControllerFixture<> {
protected:
    // The current directory is set before StartController, so the untitled name is built inside
    // /data/radios; LogMessages fills log_.types for the tests that compare bus traffic.
    void SetUp() override {
        NewSettings();
        env_->currentDirectory = "/data/radios";
        StartController();
        LogMessages();
    }
};

TEST_F(AppControllerTest, StartsWithAnUntitledZeroFilledDocument) {
    EXPECT_EQ(main_->WorkingImage.Size(), 12288);
    EXPECT_EQ(main_->DefaultImage.Size(), 12288);
    EXPECT_EQ(main_->WorkingImage.GetByte(0x1938), 0);
    EXPECT_TRUE(main_->IsUntitled());
    EXPECT_EQ(main_->ModelNumber(), 0x5170);
    EXPECT_EQ(main_->SubNumber(), 1);
    EXPECT_FALSE(main_->MakerReservedMode());
    EXPECT_EQ(main_->DocumentFileName(), "/data/radios/Untitled");
    EXPECT_EQ(main_->WindowTitle(), "Untitled - TL-R55");
}

// BuildDocument clamps the stored model to 0 or 1 and writes it back to env_. It fills
// DefaultImage for that model and for an image entry chosen from the destination, then copies it
// to the working image and the compare snapshot.
TEST_F(AppControllerTest, BuildForcesTheModelIntoRangeAndStartsFromTheDefaultImage) {
    struct Case {
        int stored;
        int destination;
        int expectedModel;
        int expectedEntry;
        const char* what;
    } cases[] = {
        {2, 5, 0, 5, "model 2 is treated as 0"},
        {-1, 5, 0, 5, "model -1 is treated as 0"},
        {1, 32, 1, 0, "destination 32 selects the first image of the group"},
        {1, 12, 1, 12, "a set-up destination selects its own image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env_->modelIndex = static_cast<int8_t>(c.stored);
        env_->destinationCode = static_cast<uint8_t>(c.destination);
        main_->BuildDocument();
        EXPECT_EQ(env_->modelIndex, c.expectedModel);
        // The expected image is rebuilt separately with FillDefaultImage, so the comparison checks
        // which entry was chosen; destination 32 gives entry 0, while destination 12 gives its own
        // entry 12.
        EepromImage expected;
        expected.Resize(12288);
        FillDefaultImage(expected, c.expectedModel, c.expectedEntry);
        EXPECT_TRUE(main_->DefaultImage.SameAs(expected));
        EXPECT_TRUE(main_->WorkingImage.SameAs(main_->DefaultImage));
        EXPECT_TRUE(main_->CompareSnapshot.SameAs(main_->DefaultImage));
        EXPECT_FALSE(main_->IsModified());
        EXPECT_TRUE(main_->PeriodicTaskRunning());
        EXPECT_EQ(main_->TopNodeText(), c.expectedModel == 0 ? "RT-A20" : "RT-B20");
    }
}

// CheckModified sets the flag when WorkingImage differs from CompareSnapshot, but once it is set
// only ResetModified clears it.
TEST_F(AppControllerTest, ModifiedStateFollowsTheSnapshotOnlyOneWay) {
    main_->BuildDocument();
    main_->CheckModified();
    EXPECT_FALSE(main_->IsModified());
    const uint8_t old = main_->WorkingImage.GetByte(0x100);
    main_->WorkingImage.SetByte(0x100, old ^ 0xFF);
    main_->CheckModified();
    EXPECT_TRUE(main_->IsModified());
    main_->WorkingImage.SetByte(0x100, old);  // editing the data back keeps the flag
    main_->CheckModified();
    EXPECT_TRUE(main_->IsModified());
    main_->ResetModified();
    EXPECT_FALSE(main_->IsModified());
    // After the reset the title is the plain untitled one.
    EXPECT_EQ(window_.title, "Untitled - TL-R55");
}

// With confirmation, Cancel leaves the model and the data untouched; Ok switches the model,
// rebuilds from the default image and makes the document untitled again.
TEST_F(AppControllerTest, ChangeModelWithConfirmation) {
    main_->BuildDocument();
    main_->SetDocumentFileName("/data/radios/mine.qcf");
    main_->WorkingImage.SetByte(0x10, 0x55);
    main_->CheckModified();

    // One scripted answer for each question expected.
    ui_.answers = {Answer::Cancel};
    main_->ChangeModel(1, true);
    ASSERT_EQ(ui_.asked.size(), 1u);
    EXPECT_EQ(ui_.asked[0].caption, "TL-R55");
    EXPECT_EQ(ui_.asked[0].text, "Change model.\nAll data will be lost.");
    EXPECT_EQ(ui_.asked[0].icon, UserInteraction::Icon::Warning);
    EXPECT_EQ(ui_.asked[0].buttons, UserInteraction::Buttons::OkCancel);
    EXPECT_EQ(env_->modelIndex, 0);
    EXPECT_EQ(main_->WorkingImage.GetByte(0x10), 0x55);

    ui_.answers = {Answer::Ok};
    main_->ChangeModel(1, true);
    EXPECT_EQ(env_->modelIndex, 1);
    EXPECT_TRUE(main_->WorkingImage.SameAs(main_->DefaultImage));
    EXPECT_FALSE(main_->IsModified());
    EXPECT_TRUE(main_->IsUntitled());
    EXPECT_EQ(main_->TopNodeText(), "RT-B20");

    main_->ChangeModel(1, true);  // the same model: nothing asked
    EXPECT_EQ(ui_.asked.size(), 2u);
}

// Without confirmation only the model index changes; the edited byte, the file name and the title
// all stay.
TEST_F(AppControllerTest, ChangeModelWithoutConfirmationKeepsTheDocument) {
    main_->BuildDocument();
    main_->SetDocumentFileName("/data/radios/mine.qcf");
    main_->WorkingImage.SetByte(0x10, 0x55);
    main_->ChangeModel(1, false);
    EXPECT_TRUE(ui_.asked.empty());
    EXPECT_EQ(env_->modelIndex, 1);
    EXPECT_EQ(main_->WorkingImage.GetByte(0x10), 0x55);
    EXPECT_EQ(main_->DocumentFileName(), "/data/radios/mine.qcf");
    EXPECT_EQ(window_.title, "mine.qcf - TL-R55");
}

// ImageLoaded picks the model by origin: from a transceiver, bit 0x10 of information byte 16; from
// a file, the image byte at 0x1937, where 7 is taken as 0; from any other origin, model 0. It
// writes the model back into 0x1937, restores 0x1938 from the defaults and sends only a tree
// refresh.
TEST_F(AppControllerTest, ImageLoadedAdoptsTheModelAndNormalisesTheImage) {
    struct Case {
        int origin;
        uint8_t infoByte16;
        uint8_t modelByte;
        int expectedModel;
        const char* what;
    } cases[] = {
        {AppController::kFromTransceiver, 0x10, 0, 1, "transceiver: model from the information"},
        {AppController::kFromTransceiver, 0x00, 1, 0, "transceiver: the information wins"},
        {AppController::kFromFile, 0x10, 1, 1, "file: model from the image"},
        {AppController::kFromFile, 0x00, 0, 0, "file: model 0"},
        {AppController::kFromFile, 0x00, 7, 0, "file: an unknown model byte is taken as model 0"},
        {2, 0x10, 1, 0, "another origin: model 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env_->modelIndex = 0;
        env_->destinationCode = 2;
        main_->BuildDocument();
        main_->Information().bytes[16] = c.infoByte16;
        EepromImage loaded;
        // The loaded image starts as a copy of the defaults, so only the two edited bytes differ.
        loaded.CopyFrom(main_->DefaultImage);
        loaded.SetByte(0x1937, c.modelByte);
        loaded.SetByte(0x1938, 'X');  // the model code always comes back from the defaults
        // Cleared so that only the messages ImageLoaded sends are compared.
        log_.types.clear();
        main_->ImageLoaded(loaded, c.origin);
        EXPECT_EQ(env_->modelIndex, c.expectedModel);
        EXPECT_EQ(loaded.GetByte(0x1937), c.expectedModel);
        EXPECT_EQ(loaded.GetByte(0x1938), '5');
        EXPECT_EQ(log_.types, std::vector<int>{kMsgRefreshTree});
        EXPECT_TRUE(ui_.asked.empty());
    }
}

// Storing radio information decodes information bytes 17 to 19 into env_, but only for an accepted
// destination code: 40 changes nothing, while 32 lets it through. Byte 17 keeps only its low four
// bits, so 0xF3 gives 3.
TEST_F(AppControllerTest, StoringRadioInformation) {
    main_->Information().bytes[17] = 0xF3;    // option code 3 (low four bits)
    main_->Information().bytes[18] = 0b101;   // ANI and EXP
    main_->Information().bytes[19] = 0b1010;  // digital unit and ALC
    env_->destinationCode = 40;               // a damaged identity takes nothing
    bus_.Send(kMsgStoreRadioInformation);
    EXPECT_EQ(env_->optionCode, 0);
    env_->destinationCode = 32;
    bus_.Send(kMsgStoreRadioInformation);
    EXPECT_EQ(env_->optionCode, 3);
    EXPECT_TRUE(env_->ani);
    EXPECT_FALSE(env_->scrambler);
    EXPECT_TRUE(env_->exp);
    // Byte 18 gives ani, scrambler and exp from bits 0 to 2; byte 19 gives digital, alc,
    // digitalScrambler and digitalUnit from bits 0 to 3, so 0b1010 sets only alc and digitalUnit.
    EXPECT_FALSE(env_->digital);
    EXPECT_TRUE(env_->alc);
    EXPECT_FALSE(env_->digitalScrambler);
    EXPECT_TRUE(env_->digitalUnit);
    // 27 is sent while 30 is being handled, so it reaches this later subscriber first.
    EXPECT_EQ(log_.types, (std::vector<int>{kMsgRefreshTree, kMsgStoreRadioInformation,
                                            kMsgRefreshTree, kMsgStoreRadioInformation}));
}

// Adoption rebuilds both images from the defaults for the new model and destination, and it clears
// the modified flag even though the working image was edited.
TEST_F(AppControllerTest, AdoptingModelAndDestination) {
    main_->BuildDocument();
    main_->WorkingImage.SetByte(0x10, 0x55);
    main_->CheckModified();
    main_->Information().bytes[16] = 0x10 | 0x20 | 0x03;  // model 1, destination 16 + 3
    bus_.Send(kMsgAdoptModelAndDestination);
    EXPECT_EQ(env_->modelIndex, 1);
    EXPECT_EQ(env_->destinationCode, 19);
    EepromImage expected;
    expected.Resize(12288);
    FillDefaultImage(expected, 1, 19);
    EXPECT_TRUE(main_->DefaultImage.SameAs(expected));
    EXPECT_TRUE(main_->WorkingImage.SameAs(expected));
    EXPECT_FALSE(main_->IsModified());
}

// Operation messages disable the window at the start and enable it at the end or when the progress
// box closes, but only while the window is visible; ShowMainWindow makes it visible.
TEST_F(AppControllerTest, CloneMessagesDisableAndEnableOnlyAVisibleWindow) {
    bus_.Send(kMsgOperationStarted);
    EXPECT_FALSE(window_.enabled);
    bus_.Send(kMsgOperationEnded, 0, 1);
    EXPECT_TRUE(window_.enabled);
    bus_.Send(kMsgOperationStarted);
    bus_.Send(kMsgProgressClosed);
    EXPECT_TRUE(window_.enabled);

    window_.visible = false;  // during the Initial Setup the hidden window is left alone
    bus_.Send(kMsgOperationStarted);
    EXPECT_TRUE(window_.enabled);
    bus_.Send(kMsgShowMainWindow);
    EXPECT_TRUE(window_.visible);
}

TEST_F(AppControllerTest, StatusTextMessage) {
    // Colours come as the cell records write them: 0x00BBGGRR, or a system colour.
    bus_.Send(kMsgStatusText, 0x0000FF, 0xFF0000, QByteArray("Copied.", 8));
    EXPECT_EQ(main_->StatusText(), "Copied.");
    // Read as 0x00BBGGRR, 0x0000FF is pure red for the text and 0xFF0000 is pure blue for the
    // background.
    EXPECT_EQ(main_->StatusTextColour(), QColor(255, 0, 0));
    EXPECT_EQ(main_->StatusBackColour(), QColor(0, 0, 255));
    bus_.Send(kMsgStatusText, static_cast<intptr_t>(clWindowText), static_cast<int>(clBtnFace),
              QByteArray());
    // System colour constants map to the application palette's Text and Button roles.
    EXPECT_EQ(main_->StatusTextColour(), QGuiApplication::palette().color(QPalette::Text));
    EXPECT_EQ(main_->StatusBackColour(), QGuiApplication::palette().color(QPalette::Button));
}

// ApplyMakerOption accepts the access word only after a slash, in any letter case. Like the About
// box, it asks a caution only for option code 3 with the digital flag set, and it ignores a second
// request once the mode is on.
TEST_F(AppControllerTest, MakerOptionOnTheCommandLine) {
    struct Case {
        int optionCode;
        bool digital;
        QStringList arguments;
        std::deque<Answer> answers;
        size_t cautions;
        bool modeOn;
        const char* what;
    } cases[] = {
        {3, true, {"tlr55", "/kestrel"}, {Answer::Ok}, 1, true, "digital unit: caution, on"},
        {3, true, {"tlr55", "/KESTREL"}, {Answer::Ok}, 1, true, "any letter case"},
        {3, true, {"tlr55", "/kestrel"}, {Answer::Cancel}, 1, false, "caution cancelled"},
        {3,
         true,
         {"tlr55", "/kestrel", "/kestrel"},
         {Answer::Ok},
         1,
         true,
         "twice: asked once, the second request is ignored while on"},
        {1, true, {"tlr55", "/kestrel"}, {}, 0, false, "another option code: ignored silently"},
        {3, false, {"tlr55", "/kestrel"}, {}, 0, false, "digital flag off: ignored silently"},
        {3, true, {"tlr55", "kestrel"}, {}, 0, false, "without the slash: not the option"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new controller per case, so the mode always starts off.
        AppController controller(*env_, gtex_, help_, bus_, ui_);
        env_->optionCode = static_cast<uint8_t>(c.optionCode);
        env_->digital = c.digital;
        ui_.asked.clear();
        ui_.answers = c.answers;
        controller.ApplyMakerOption(c.arguments);
        EXPECT_EQ(ui_.asked.size(), c.cautions);
        EXPECT_EQ(controller.MakerReservedMode(), c.modeOn);
        if (!ui_.asked.empty()) {
            EXPECT_TRUE(ui_.asked[0].text.startsWith(
                "CAUTION ! 'Maker Reserved' is activated now.\n\n\nUse the original"));
        }
    }
}

// With the mode off, ConfirmMakerWrite returns true without asking; with it on, each call asks.
// The first Ok goes to the caution in EnterMakerReserved, so the two confirmations receive Cancel
// and then Ok, three questions in all.
TEST_F(AppControllerTest, MakerWriteConfirmation) {
    EXPECT_TRUE(main_->ConfirmMakerWrite()) << "mode off: no question";
    EXPECT_TRUE(ui_.asked.empty());
    env_->optionCode = 3;
    env_->digital = true;
    ui_.answers = {Answer::Ok, Answer::Cancel, Answer::Ok};
    main_->EnterMakerReserved();
    ASSERT_TRUE(main_->MakerReservedMode());
    EXPECT_FALSE(main_->ConfirmMakerWrite());
    EXPECT_TRUE(main_->ConfirmMakerWrite());
    EXPECT_EQ(ui_.asked.size(), 3u);
}

// The time FakeClock reports to Deadline, set directly by the test.
uint32_t g_now = 0;
uint32_t FakeClock() {
    return g_now;
}

// RestartWarningCountdown arms a 250 ms deadline, and PeriodicStep posts kMsgWarningsRecomputed
// once that deadline has passed. At 1249 nothing is posted, and at 1250 two steps still post only
// one message. Posted messages reach the log only through DeliverPosted.
TEST_F(AppControllerTest, WarningRecheckPostsMessage23OnceAfter250ms) {
    Deadline::SetClock(&FakeClock);
    g_now = 1000;
    main_->RestartWarningCountdown();
    g_now = 1249;
    main_->PeriodicStep();
    bus_.DeliverPosted();
    EXPECT_TRUE(log_.types.empty());
    g_now = 1250;
    main_->PeriodicStep();
    main_->PeriodicStep();
    bus_.DeliverPosted();
    EXPECT_EQ(log_.types, std::vector<int>{kMsgWarningsRecomputed});
    // Puts back the real clock so later tests are unaffected.
    Deadline::SetClock(nullptr);
}

// A controller whose image is one byte too small for the memory map.
void RunSelfCheckOnSmallImage() {
    GtexDatabase gtex;
    GtexDatabase help;
    EventBus bus;
    ScriptedInteraction ui;
    // The image size is one byte below the minimum the memory map needs, so SelfCheck must take
    // the fatal path.
    AppControllerBase small(gtex, help, bus, ui, kMinimumImageSize - 1);
    small.SelfCheck();
}

TEST(FatalPaths, EndTheProgramWithStatus3AndTheExactText) {
    // EXPECT_EXIT runs the call in a child process, which must end with exit code 3 and print text
    // matching this pattern on standard error.
    EXPECT_EXIT(RunSelfCheckOnSmallImage(), ::testing::ExitedWithCode(3),
                "Self Check Error.\nEEPROM Map is too large.");
}

}  // namespace
