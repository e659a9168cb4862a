// The controller's clone commands against the transceiver simulator.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <deque>
#include <string>
#include <vector>

#include "ControllerFixture.h"
#include "ImageAssertions.h"
#include "RadioSimProcess.h"
#include "SimulatedRadio.h"
#include "comm/CloneFrames.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "core/CompareCommands.h"
#include "data/ChannelRecord.h"
#include "data/DefaultImageTable.h"
#include "data/ImageFile.h"
#include "data/ImageMap.h"
#include "data/ImagePrep.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"

namespace {

using Answer = UserInteraction::Answer;
using Outcome = AppController::CloneOutcome;

// The port number given both to the settings and to SimulatedRadio, so the controller's clone
// commands reach the simulator.
constexpr int kCom = 21;
constexpr int kDestination = 17;  // region J: extension block "207J"

class CloneCommandsTest : public ControllerFixture<> {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp ends the case before its body, so no clone command runs without
        // the simulator.
        ASSERT_TRUE(QFileInfo::exists(SimulatorPath())) << "build tlr55-radiosim first";
        NewSettings();
        env_->comPort = kCom;
        env_->destinationCode = kDestination;
        // The writes as they are without their safety steps; SafeWriteTest has them on.
        env_->previewWrites = false;
        env_->verifyWrites = false;
        // The settings are changed before StartController, so the controller starts with these
        // values.
        StartController().BuildDocument();
        // Records the types of the controller's messages into log_, whose order the read case
        // checks.
        LogMessages();
    }

    SimulatedRadio radio_{dir_, kCom};
};

// A failed read must leave the document, its file name, the model, the modified flag and the undo
// history as they were; a good read replaces the document with the transceiver's memory.
TEST_F(CloneCommandsTest, ReadReplacesTheDocumentOnlyWhenItSucceeds) {
    main_->SetDocumentFileName("/data/mine.qcf");
    // Recording a changed comment byte gives the history one step, so CanUndo later tells whether
    // a failed read kept it.
    main_->WorkingImage.SetByte(kCommentBase, 'Q');
    ASSERT_TRUE(main_->RecordUndoStep());
    EepromImage before;
    before.CopyFrom(main_->WorkingImage);

    // A failed read changes nothing.
    ASSERT_TRUE(radio_.Start(RadioMemory(1, kDestination), {"--model", "1", "--destination", "17",
                                                            "--fault", "missing-frame:7"}));
    // The fault option makes the simulator leave out a frame, which the read reports as
    // kCloneErrNotEnough.
    RunCloneCommand(&AppController::CloneRead);
    EXPECT_EQ(main_->LastCloneOutcome(), Outcome::kFailed);
    EXPECT_EQ(main_->LastCloneCode(), kCloneErrNotEnough);
    EXPECT_TRUE(main_->WorkingImage.SameAs(before));
    EXPECT_FALSE(main_->IsModified());
    EXPECT_EQ(main_->DocumentFileName(), "/data/mine.qcf");
    // Still 0 although the simulator runs model 1, since the failed read changed no setting.
    EXPECT_EQ(env_->modelIndex, 0);
    ASSERT_EQ(ui_.asked.size(), 1u) << "the failure is shown once, by the controller";
    EXPECT_EQ(ui_.asked[0].caption, "TL-R55");
    EXPECT_EQ(ui_.asked[0].text, main_->Cloning().ErrorText(kCloneErrNotEnough));
    EXPECT_TRUE(ui_.asked[0].text.startsWith("There is not enough data.\n\n"));
    EXPECT_EQ(ui_.asked[0].icon, UserInteraction::Icon::Error);
    EXPECT_EQ(ui_.asked[0].buttons, UserInteraction::Buttons::Ok);
    EXPECT_TRUE(main_->CanUndo()) << "a failed read keeps the history";

    // A good one leaves the transceiver's memory, normalised, as an untitled modified document.
    ASSERT_TRUE(radio_.Start(RadioMemory(1, kDestination),
                             {"--model", "1", "--destination", "17", "--flags", "exp"}));
    // Clears the recorded messages so only this read's are checked.
    log_.types.clear();
    RunCloneCommand(&AppController::CloneRead);
    ASSERT_EQ(main_->LastCloneOutcome(), Outcome::kSucceeded);
    EXPECT_EQ(env_->modelIndex, 1) << "the model comes from the transceiver";
    EXPECT_TRUE(env_->exp) << "the option flags were stored (message 30)";
    // The expected document is the simulator's memory normalised by PrepareForOutput against
    // model-1 defaults for this destination, compared over 0x0000-0x193F.
    EepromImage expected;
    expected.CopyFrom(radio_.Memory());
    EepromImage defaults(kImageSize);
    FillDefaultImage(defaults, 1, kDestination);
    PrepareForOutput(expected, defaults, 1, kDestination);
    EXPECT_TRUE(SameBytes(expected, main_->WorkingImage, 0x0000, 0x193F));
    EXPECT_TRUE(main_->IsModified());
    EXPECT_TRUE(main_->IsUntitled());
    EXPECT_EQ(window_.title, "Untitled - TL-R55");
    // The order checked: the commit of a pending edit first, the operation start next, a tree
    // refresh last, and storing the radio information somewhere between.
    ASSERT_GE(log_.types.size(), 2u);
    EXPECT_EQ(log_.types[0], kMsgCommitEdit) << "the save question commits a pending edit first";
    EXPECT_EQ(log_.types[1], kMsgOperationStarted);
    EXPECT_EQ(log_.types.back(), kMsgRefreshTree);
    EXPECT_NE(std::find(log_.types.begin(), log_.types.end(), kMsgStoreRadioInformation),
              log_.types.end());
    // Still one question, the failure message from the first read, since ui_.asked was not
    // cleared.
    EXPECT_EQ(ui_.asked.size(), 1u) << "no message for a good read";
    EXPECT_FALSE(main_->CanUndo()) << "the read document starts a fresh history";
}

TEST_F(CloneCommandsTest, WriteSendsThePreparedCopyOnTheListTheFirmwareNeeds) {
    struct Case {
        const char* firmware;
        const char* version;
        bool listB;
        const char* what;
        const char* versionOption = "--firmware-version";  // or the simulator's older spelling
    } cases[] = {
        {"207J", "2.10", true, "older firmware of the block's identifier gets the block"},
        {"207J", "3.00", false, "firmware at the threshold does not"},
        {"208J", "2.10", false, "nor does another identifier", "--version"},
        {"207J", "V1.0", true, "an unreadable version counts as 0.00", "--version"},
    };
    // The document differs from the transceiver in a channel and the comment.
    PutChannel(main_->WorkingImage, 0, 3, 145500000);
    // Channel 3 of the document differs from the transceiver, so every row has something to write.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(radio_.Start(
            RadioMemory(0, kDestination),
            {"--destination", "17", "--firmware-id", c.firmware, c.versionOption, c.version}));
        ui_.asked.clear();
        // One Ok for the confirmation, one for the success message.
        ui_.answers = {Answer::Ok, Answer::Ok};
        RunCloneCommand(&AppController::CloneWrite);
        ASSERT_EQ(main_->LastCloneOutcome(), Outcome::kSucceeded);
        EXPECT_EQ(main_->LastWritePlan().listB, c.listB);

        ASSERT_EQ(ui_.asked.size(), 2u);
        EXPECT_EQ(ui_.asked[0].text, "Write to transceiver. Are you sure?");
        EXPECT_EQ(ui_.asked[0].buttons, UserInteraction::Buttons::OkCancel);
        EXPECT_TRUE(ui_.asked[1].text.startsWith("Cloning is succeeded."));
        EXPECT_EQ(ui_.asked[1].icon, UserInteraction::Icon::Information);
        EXPECT_EQ(radio_.Count("REQUEST E0"), 2) << "asked again after the confirmation";

        const std::span<const AddressRange> ranges = main_->LastWritePlan().Ranges();
        // With list B the expected frame count is 205 - 1 + 1 + 32 + 1 = 238, otherwise 205; the
        // byte count is what RangeListBytes gives for the plan's ranges.
        EXPECT_EQ(radio_.Find("WRITTEN"), QString("WRITTEN frames=%1 bytes=%2 ok=1")
                                              .arg(c.listB ? 205 - 1 + 1 + 32 + 1 : 205)
                                              .arg(RangeListBytes(ranges)));
        // Every listed range holds the prepared copy; every other address is as it was.
        const EepromImage saved = radio_.Saved();
        const EepromImage& copy = main_->LastWritePlan().copy;
        // One flag per address, set for each address inside a listed range.
        std::vector<bool> listed(kImageSize, false);
        for (const AddressRange& r : ranges) {
            // The range list ends at its end marker; entries after it belong to no plan.
            if (IsRangeListEnd(r)) {
                break;
            }
            EXPECT_TRUE(SameBytes(copy, saved, r.first, r.last)) << "range at " << r.first;
            for (int32_t a = r.first; a <= r.last; ++a) {
                listed[a] = true;
            }
        }
        // Every address outside the ranges must still hold the simulator's original byte; the loop
        // stops at the first difference so a broad fault gives one failure, not thousands.
        for (int32_t a = 0; a < kImageSize; ++a) {
            if (!listed[a] && saved.GetByte(a) != radio_.Memory().GetByte(a)) {
                ADD_FAILURE()
                    << QString::asprintf("unlisted address %04X changed", a).toStdString();
                break;
            }
        }
    }
}

// Three writes that stop before anything is sent: the other model, another destination, and a
// settings warning answered with Cancel. Each shows exactly one message after reading the
// transceiver information once.
TEST_F(CloneCommandsTest, WritesThatMustNotHappen) {
    struct Case {
        QStringList radio;
        uint32_t channelHz;  // put into channel 3 of the document
        std::deque<Answer> answers;
        Outcome outcome;
        int informationReads;
        QString message;
        const char* what;
    } cases[] = {
        {{"--model", "1", "--destination", "17"},
         145500000,
         {},
         Outcome::kWrongModel,
         1,
         "The wrong transceiver version is connected.\nConfirm the transceiver version.",
         "a transceiver of the other model"},
        {{"--destination", "2"},
         145500000,
         {},
         Outcome::kFailed,
         1,
         "Transceiver version does not match.\n\nThe transceiver cannot be programmed with the "
         "current setting.\nPlease run the 'Initial Setup' again.",
         "a transceiver of another destination"},
        {{"--destination", "17"},
         155000000,
         {Answer::Cancel},
         Outcome::kNotConfirmed,
         1,
         "Setting warning is found.\nWrite to transceiver. Are you sure?",
         "a warning answered with Cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // QStringList::contains("1") looks for an element equal to "1", so only the row with
        // "--model", "1" starts a model-1 memory; the destination is each row's last argument.
        ASSERT_TRUE(radio_.Start(RadioMemory(c.radio.contains("1") ? 1 : 0, c.radio.last().toInt()),
                                 c.radio));
        // The 155 MHz channel of the third row is what brings the warning; the other rows use
        // 145.5 MHz.
        PutChannel(main_->WorkingImage, 0, 3, c.channelHz);
        ui_.asked.clear();
        ui_.answers = c.answers;
        RunCloneCommand(&AppController::CloneWrite);
        EXPECT_EQ(main_->LastCloneOutcome(), c.outcome);
        ASSERT_EQ(ui_.asked.size(), 1u);
        EXPECT_EQ(ui_.asked[0].text, c.message);
        EXPECT_EQ(radio_.Count("REQUEST E0"), c.informationReads);
        EXPECT_TRUE(radio_.Find("REQUEST E3").isEmpty()) << "nothing was written";
    }
}

// The settings hold destination 32 while the transceiver has 5. With the main window hidden, as
// during the Initial Setup, the read still succeeds and reports through its message; with the
// window visible the same transceiver fails with kCloneErrVersion.
TEST_F(CloneCommandsTest, TheInitialSetupTakesATransceiverOfAnyDestination) {
    ASSERT_TRUE(radio_.Start(RadioMemory(0, 5), {"--destination", "5"}));
    env_->destinationCode = 32;
    window_.visible = false;
    RunCloneCommand(&AppController::CloneInformation);
    EXPECT_EQ(main_->LastCloneOutcome(), Outcome::kSucceeded);
    EXPECT_EQ(main_->Information().DestinationCode(), 5);
    EXPECT_NE(std::find(log_.types.begin(), log_.types.end(), kMsgSetupReadSucceeded),
              log_.types.end());

    window_.visible = true;
    RunCloneCommand(&AppController::CloneInformation);
    EXPECT_EQ(main_->LastCloneCode(), kCloneErrVersion) << "outside the Initial Setup it is not";
}

// The information window opens after a success over a visible window; a failure or a hidden window
// adds no sheet, so the count stays 1.
TEST_F(CloneCommandsTest, InformationShowsItsWindowOnlyAfterASuccessOverAVisibleWindow) {
    ASSERT_TRUE(radio_.Start(RadioMemory(0, kDestination), {"--destination", "17"}));
    RunCloneCommand(&AppController::CloneInformation);
    ASSERT_EQ(main_->LastCloneOutcome(), Outcome::kSucceeded);
    EXPECT_EQ(window_.informationSheets, QList<QByteArray>{"GI_Sheet_CloneInfo"});
    EXPECT_EQ(window_.informationCaption, "TL-R55");

    // Another destination fails the check: no window.
    ASSERT_TRUE(radio_.Start(RadioMemory(0, 5), {"--destination", "5"}));
    RunCloneCommand(&AppController::CloneInformation);
    ASSERT_EQ(main_->LastCloneOutcome(), Outcome::kFailed);
    EXPECT_EQ(window_.informationSheets.size(), 1);

    // The Initial Setup (the main window hidden) gets its message instead.
    window_.visible = false;
    RunCloneCommand(&AppController::CloneInformation);
    ASSERT_EQ(main_->LastCloneOutcome(), Outcome::kSucceeded);
    EXPECT_EQ(window_.informationSheets.size(), 1);
}

// GoAdjustMode asks nothing, sets highSpeed to 1 and clears the adjust flag once the write ends;
// the simulator logs the adjust frame at 9600 baud before switching and the write request at 38400
// after it.
TEST_F(CloneCommandsTest, GoAdjustModeWritesWithoutAskingAtTheAdjustSpeed) {
    ASSERT_TRUE(radio_.Start(RadioMemory(0, kDestination), {"--destination", "17"}));
    // Starting from 0 shows that GoAdjustMode set the value itself.
    env_->highSpeed = 0;
    ui_.asked.clear();
    RunCloneCommand(&AppController::GoAdjustMode);
    EXPECT_EQ(main_->LastCloneOutcome(), Outcome::kSucceeded);
    EXPECT_TRUE(ui_.asked.empty()) << "neither the confirmation nor the success message";
    EXPECT_EQ(env_->highSpeed, 1);
    EXPECT_FALSE(main_->Cloning().AdjustFlag()) << "cleared when the write ended";
    EXPECT_EQ(radio_.Find("ADJUST"), "ADJUST baud=9600 switched=0");
    EXPECT_EQ(radio_.Count("REQUEST E0"), 1);
    EXPECT_EQ(radio_.Find("REQUEST E3"), "REQUEST E3 baud=38400 switched=1");
}

// An adjust-mode write that ends before it sends anything leaves no adjust mode behind: the
// next ordinary write asks its question before a frame goes to the transceiver.
TEST_F(CloneCommandsTest, AnAdjustAttemptThatEndsEarlyLeavesTheNextWriteAsking) {
    // Two ways an adjust attempt ends without writing: the silent simulator fails the information
    // read, or the maker caution asked first is cancelled. After each, an ordinary write must ask
    // its confirmation, and the Cancel answering it keeps anything from being written.
    struct Case {
        const char* what;
        QStringList firstRadio;      // the transceiver during the adjust attempt
        bool makerMode;              // Maker Reserved mode, whose caution comes first
        std::deque<Answer> answers;  // for the attempt
    } cases[] = {
        {"the information read fails", {"--destination", "17", "--fault", "silent"}, false, {}},
        {"the maker caution is cancelled", {"--destination", "17"}, true, {Answer::Cancel}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Maker Reserved mode is entered with option code 3 and the digital flag set; the queued
        // Ok goes to EnterMakerReserved.
        if (c.makerMode) {
            env_->optionCode = 3;
            env_->digital = true;
            ui_.answers = {Answer::Ok};
            main_->EnterMakerReserved();
            ASSERT_TRUE(main_->MakerReservedMode());
        }
        ASSERT_TRUE(radio_.Start(RadioMemory(0, kDestination), c.firstRadio));
        ui_.asked.clear();
        ui_.answers = c.answers;
        RunCloneCommand(&AppController::GoAdjustMode);
        EXPECT_NE(main_->LastCloneOutcome(), Outcome::kSucceeded);
        EXPECT_FALSE(main_->Cloning().AdjustFlag());
        EXPECT_EQ(radio_.Count("REQUEST E3"), 0);

        ASSERT_TRUE(radio_.Start(RadioMemory(0, kDestination), {"--destination", "17"}));
        ui_.asked.clear();
        // In maker mode the caution comes first and takes the Ok; the Cancel then answers the
        // write confirmation.
        ui_.answers = c.makerMode ? std::deque<Answer>{Answer::Ok, Answer::Cancel}
                                  : std::deque<Answer>{Answer::Cancel};
        RunCloneCommand(&AppController::CloneWrite);
        EXPECT_EQ(main_->LastCloneOutcome(), Outcome::kNotConfirmed);
        ASSERT_FALSE(ui_.asked.empty());
        EXPECT_EQ(ui_.asked.back().text, "Write to transceiver. Are you sure?");
        EXPECT_EQ(radio_.Count("ADJUST"), 0) << "no adjust-mode frame";
        EXPECT_EQ(radio_.Count("REQUEST E3"), 0) << "nothing was written";
    }
}

}  // namespace

namespace {

// Compare With Radio reads the transceiver into the comparison and leaves the document, its file
// name and its modified flag alone.
TEST_F(CloneCommandsTest, CompareWithRadioReadsIntoTheComparisonOnly) {
    // The radio holds channel 5; the document does not, and has a comment of its own.
    EepromImage memory = RadioMemory(0, kDestination);
    // Decoding channel 5, changing it and encoding it back edits only that record of the
    // simulator's memory.
    ChannelRecord r;
    DecodeRecord(memory, r, ChannelKindForModel(0), 5);
    r.inUse = 1;
    r.rxFrequency = 145500000;
    r.bank = kBankNone;
    EncodeRecord(memory, r);
    ASSERT_TRUE(radio_.Start(memory, {"--model", "0", "--destination", "17"}));
    main_->SetDocumentFileName("/data/mine.qcf");
    const EepromImage before = main_->WorkingImage;

    RunCloneCommand(&AppController::CompareWithRadio);
    ASSERT_EQ(main_->LastCloneOutcome(), Outcome::kSucceeded);
    EXPECT_TRUE(main_->WorkingImage.SameAs(before)) << "the document stays as it is";
    EXPECT_FALSE(main_->IsModified());
    EXPECT_EQ(main_->DocumentFileName(), "/data/mine.qcf");
    ASSERT_TRUE(main_->Comparison().Active());
    // The first line is channel 5, going from the transceiver's 145.5000 to the document's empty
    // channel, and its place points at index 5 so that channel can be shown.
    const ChangeListing listing = main_->Comparison().Listing();
    EXPECT_EQ(listing.source, "the transceiver");
    ASSERT_FALSE(listing.lines.isEmpty());
    EXPECT_EQ(listing.lines.front(),
              QString::fromUtf8("Memory CH / 0 - 199: 5, Operating Freq: 145.5000 \u2192 (empty)"));
    EXPECT_EQ(listing.places.front().index, 5);
}

}  // namespace

namespace {

// Clone Write with its preview, its read-back and the backups to restore.
class SafeWriteTest : public CloneCommandsTest {
protected:
    // Turns both write steps on and puts the backups in the temporary folder.
    void SetUp() override {
        CloneCommandsTest::SetUp();
        env_->previewWrites = true;
        env_->verifyWrites = true;
        main_->SetBackupFolder(dir_.filePath("backups"));
        // A radio this program wrote before: its empty channels as a write leaves them.
        radioMemory_ = RadioMemory(0, kDestination);
        // Preparing the radio memory with PrepareForOutput first means document and transceiver
        // differ only in the two channels put in below, which is what ExpectTheTwoChannels
        // requires.
        EepromImage defaults(kImageSize);
        FillDefaultImage(defaults, 0, kDestination);
        PrepareForOutput(radioMemory_, defaults, 0, kDestination);
        // The document: what the radio holds, with channel 9 moved and channel 3 new.
        main_->WorkingImage = radioMemory_;
        // Channel 9 moves from the 146.0 MHz the transceiver holds to 145.5 MHz; channel 3, empty
        // on the transceiver, gets 145.0 MHz.
        PutChannel(main_->WorkingImage, 0, 9, 145500000);
        PutChannel(main_->WorkingImage, 0, 3, 145000000);
    }
    // The changes the preview must list: those two channels, nothing else.
    static void ExpectTheTwoChannels(const ChangeListing& listing) {
        // The first line must be channel 3's frequency change and every line must belong to
        // channel 3 or 9; channel 9's frequency line may appear anywhere in the list.
        ASSERT_GE(listing.lines.size(), 2) << listing.lines.join('\n').toStdString();
        EXPECT_EQ(
            listing.lines[0],
            QString::fromUtf8("Memory CH / 0 - 199: 3, Operating Freq: (empty) \u2192 145.0000"));
        for (const QString& line : listing.lines) {
            EXPECT_TRUE(line.startsWith("Memory CH / 0 - 199: 3, ") ||
                        line.startsWith("Memory CH / 0 - 199: 9, "))
                << line.toStdString();
        }
        EXPECT_TRUE(listing.lines.contains(
            QString::fromUtf8("Memory CH / 0 - 199: 9, Operating Freq: 146.0000 \u2192 145.5000")));
    }

    EepromImage radioMemory_;
};

// Cancel at the preview sends nothing, yet the backup taken before the write already exists.
TEST_F(SafeWriteTest, ThePreviewListsTheChangesAndCancelSendsNothing) {
    ASSERT_TRUE(radio_.Start(radioMemory_, {"--model", "0", "--destination", "17"}));
    ui_.answers = {Answer::Cancel};
    RunCloneCommand(&AppController::CloneWrite);
    EXPECT_EQ(main_->LastCloneOutcome(), Outcome::kNotConfirmed);
    ExpectTheTwoChannels(main_->LastWritePreview());
    ASSERT_EQ(ui_.asked.size(), 1u);
    EXPECT_EQ(ui_.asked[0].buttons, UserInteraction::Buttons::WriteCancel);
    EXPECT_TRUE(ui_.asked[0].text.startsWith("Write to transceiver. Are you sure?"));
    EXPECT_TRUE(ui_.asked[0].text.contains("\n\nThe write changes "))
        << ui_.asked[0].text.toStdString();
    EXPECT_EQ(radio_.Count("WRITTEN"), 0) << "nothing was sent";
    EXPECT_TRUE(main_->BeforeWriteBackup().endsWith("_before-write.qcf"));
    EXPECT_TRUE(QFileInfo::exists(main_->BeforeWriteBackup()));
}

TEST_F(SafeWriteTest, AWriteIsReadBackAndVerified) {
    ASSERT_TRUE(radio_.Start(radioMemory_, {"--model", "0", "--destination", "17"}));
    // One Ok for the preview, one for the result message.
    ui_.answers = {Answer::Ok, Answer::Ok};
    RunCloneCommand(&AppController::CloneWrite);
    ASSERT_EQ(main_->LastCloneOutcome(), Outcome::kSucceeded);
    ASSERT_EQ(ui_.asked.size(), 2u);
    EXPECT_EQ(ui_.asked[1].text, "Written and verified.");
    EXPECT_TRUE(main_->LastVerifyDifferences().lines.isEmpty());
    ChannelRecord r;
    // Decoding channel 3 from what the simulator saved shows the new frequency arrived.
    DecodeRecord(radio_.Saved(), r, ChannelKindForModel(0), 3);
    EXPECT_EQ(r.rxFrequency, 145000000u);
}

TEST_F(SafeWriteTest, AReadBackThatDiffersNamesTheCellAndOffersTheBackup) {
    // The first byte written is channel 0's frequency; the radio keeps it flipped.
    ASSERT_TRUE(radio_.Start(
        radioMemory_, {"--model", "0", "--destination", "17", "--fault", "corrupt-write:1"}));
    // The Ok answers the preview; the No declines restoring the backup.
    ui_.answers = {Answer::Ok, Answer::No};
    RunCloneCommand(&AppController::CloneWrite);
    ASSERT_EQ(main_->LastCloneOutcome(), Outcome::kVerifyFailed);
    const QStringList& lines = main_->LastVerifyDifferences().lines;
    ASSERT_FALSE(lines.isEmpty());
    // The first difference is named by its channel line, and the result message quotes it.
    EXPECT_TRUE(lines[0].startsWith("Memory CH / 0 - 199: 0, ")) << lines[0].toStdString();
    ASSERT_EQ(ui_.asked.size(), 2u);
    EXPECT_EQ(ui_.asked[1].buttons, UserInteraction::Buttons::YesNo);
    EXPECT_TRUE(ui_.asked[1].text.contains(lines[0]));
    EXPECT_TRUE(ui_.asked[1].text.contains("Restore the backup taken before this write"));
}

// The write goes through but the read-back gets no answer, so the result is neither success nor a
// verify failure.
TEST_F(SafeWriteTest, ASilentReadBackSaysWrittenButNotVerified) {
    ASSERT_TRUE(radio_.Start(
        radioMemory_, {"--model", "0", "--destination", "17", "--fault", "silent-after-write"}));
    ui_.answers = {Answer::Ok, Answer::Ok};
    RunCloneCommand(&AppController::CloneWrite);
    ASSERT_EQ(main_->LastCloneOutcome(), Outcome::kWrittenNotVerified);
    ASSERT_EQ(ui_.asked.size(), 2u);
    EXPECT_TRUE(ui_.asked[1].text.startsWith("The data was written, but it could not be verified"));
    EXPECT_TRUE(ui_.asked[1].text.contains("Compare With > Radio"));
}

TEST_F(SafeWriteTest, RestoreWritesTheChosenBackupAndLeavesTheDocument) {
    ASSERT_TRUE(radio_.Start(radioMemory_, {"--model", "0", "--destination", "17"}));
    ui_.answers = {Answer::Ok, Answer::Ok};
    RunCloneCommand(&AppController::CloneWrite);
    ASSERT_EQ(main_->LastCloneOutcome(), Outcome::kSucceeded);
    const EepromImage document = main_->WorkingImage;

    // The backup taken before that write is the newest: restoring it undoes the write.
    ui_.choices = {0};
    // The first list choice picks the newest backup, the one taken before that write; the two Oks
    // answer the restore's preview and its result message.
    ui_.answers = {Answer::Ok, Answer::Ok};
    RunCloneCommand(&AppController::RestoreFromBackup);
    ASSERT_EQ(main_->LastCloneOutcome(), Outcome::kSucceeded);
    ASSERT_EQ(ui_.lists.size(), 1u);
    EXPECT_TRUE(ui_.lists[0].items[0].endsWith("taken before a write"));
    // The restore shows its own preview, in which channel 3 goes back to empty.
    EXPECT_TRUE(main_->LastWritePreview().lines.contains(
        QString::fromUtf8("Memory CH / 0 - 199: 3, Operating Freq: 145.0000 \u2192 (empty)")));
    ChannelRecord r;
    DecodeRecord(radio_.Saved(), r, ChannelKindForModel(0), 3);
    EXPECT_EQ(r.inUse, 0) << "channel 3 is empty again in the radio";
    EXPECT_TRUE(main_->WorkingImage.SameAs(document)) << "the document stays as it is";
}

}  // namespace

namespace {

// With writes not acknowledged the write fails; the second question starts with the error text for
// LastCloneCode and names the backup by its file name only.
TEST_F(SafeWriteTest, AFailedWriteOffersTheBackupTakenBeforeIt) {
    ASSERT_TRUE(
        radio_.Start(radioMemory_, {"--model", "0", "--destination", "17", "--fault", "no-ack"}));
    ui_.answers = {Answer::Ok, Answer::No};
    RunCloneCommand(&AppController::CloneWrite);
    ASSERT_EQ(main_->LastCloneOutcome(), Outcome::kFailed);
    ASSERT_EQ(ui_.asked.size(), 2u);
    EXPECT_EQ(ui_.asked[1].buttons, UserInteraction::Buttons::YesNo);
    EXPECT_TRUE(ui_.asked[1].text.startsWith(main_->Cloning().ErrorText(main_->LastCloneCode())))
        << ui_.asked[1].text.toStdString();
    EXPECT_TRUE(ui_.asked[1].text.contains(QFileInfo(main_->BeforeWriteBackup()).fileName()));
}

}  // namespace
