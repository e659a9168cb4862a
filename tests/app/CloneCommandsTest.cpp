// The clone commands of the controller and of tlr55-cli against the transceiver simulator.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "../comm/RadioSimProcess.h"
#include "../comm/RunEvents.h"
#include "ScriptedInteraction.h"
#include "app/indEnviron.h"
#include "app/indMain.h"
#include "comm/cmcCloneCodec.h"
#include "data/ChannelRecord.h"
#include "data/DefaultImageTable.h"
#include "data/ImageFile.h"
#include "data/ImageMap.h"
#include "data/ImagePrep.h"
#include "dialogs/indCloneProgressWindow.h"
#include "text/GtexTables.h"
#include "text/cmcGTex.h"

namespace {

using Answer = UserInteraction::Answer;
using Outcome = indMain::CloneOutcome;

// The model number each data file in these tests is written and read with.
constexpr int kModelNumber = 0x5170;
// The port number given both to the controller's settings and to the simulator process, which ties
// the two together.
constexpr int kCom = 21;
constexpr int kDestination = 17;  // region J: extension block "207J"

// The simulator is built beside the command-line tool.
QString SimulatorPath() {
    // The build supplies the tool's path as TLR55_CLI_PATH; only its folder is kept here.
    return QFileInfo(QStringLiteral(TLR55_CLI_PATH)).dir().filePath("tlr55-radiosim");
}

// Stands in for the main window: it keeps the title and enabled state the controller sets, and
// lets a test hide the window through visible, as the Initial Setup test does. ShowAndFocus only
// enables it again.
struct FakeWindow : cuiWindowPort {
    void SetWindowTitle(const QString& t) override { title = t; }
    bool IsWindowVisible() const override { return visible; }
    bool IsWindowEnabled() const override { return enabled; }
    void SetWindowEnabled(bool e) override { enabled = e; }
    void ShowAndFocus() override { enabled = true; }
    QString title;
    bool visible = true;
    bool enabled = true;
};

// Records the type of each bus message in arrival order; the fixture registers it after building
// the document and unregisters it in TearDown, before the log is destroyed.
struct MessageLog {
    static void Callback(void* context, const cmcEvAns& m) {
        static_cast<MessageLog*>(context)->types.push_back(m.type);
    }
    std::vector<int> types;
};

// A channel in use at frequency Hz.
void PutChannel(EepromImage& image, int model, int index, uint32_t hz) {
    ChannelRecord record;
    // The record is decoded first so that every field but the two set below keeps the value the
    // image already holds.
    DecodeRecord(image, record, ChannelKindForModel(model), index);
    record.inUse = 1;
    record.rxFrequency = hz;
    EncodeRecord(image, record);
}

// A transceiver's memory: its default contents, a channel and a comment of its own.
EepromImage RadioMemory(int model, int destination) {
    EepromImage image(kImageSize);
    FillDefaultImage(image, model, destination);
    // The model index is stored in the memory itself, so a read reports the model from the
    // transceiver.
    image.SetByte(kModelIndexAddress, static_cast<uint8_t>(model));
    // Channel 9 gets 146 MHz on model 0 and 435 MHz on any other model.
    PutChannel(image, model, 9, model == 0 ? 146000000 : 435000000);
    // This differs from the document's comment, so the comment is among the bytes a write changes.
    const QByteArray comment = "IN THE RADIO    ";
    image.WriteBlock(kCommentBase, reinterpret_cast<const uint8_t*>(comment.data()), kCommentSize);
    return image;
}

// The first differing addresses of a range, for a readable failure.
::testing::AssertionResult SameBytes(const EepromImage& expected, const EepromImage& actual,
                                     int32_t first, int32_t last) {
    std::string report;
    int differences = 0;
    for (int32_t a = first; a <= last; ++a) {
        // The && puts the count after the byte test, so every difference is counted but only the
        // first eight are described.
        if (expected.GetByte(a) != actual.GetByte(a) && ++differences <= 8) {
            report += QString::asprintf(" %04X: expected %02X, got %02X;", a, expected.GetByte(a),
                                        actual.GetByte(a))
                          .toStdString();
        }
    }
    if (differences == 0) {
        return ::testing::AssertionSuccess();
    }
    // For example, ten differing bytes give "10 bytes differ:" followed by eight address entries.
    return ::testing::AssertionFailure() << differences << " bytes differ:" << report;
}

// Serves a memory file on a pseudo-terminal and keeps what a write leaves behind.
class SimulatedRadio {
public:
    explicit SimulatedRadio(const QTemporaryDir& dir)
        : memoryFile_(dir.filePath("radio.qcf")), savedFile_(dir.filePath("saved.qcf")) {
        gtex_.SetLineTable(MainGtexTable());
    }

    ::testing::AssertionResult Start(const EepromImage& memory, const QStringList& more) {
        // The last run is stopped and its saved file removed first, so Saved sees only what this
        // run writes.
        sim_.Stop();
        QFile::remove(savedFile_);
        memory_.CopyFrom(memory);
        // memory_ keeps the image as given for Memory(); the file is written from a separate copy.
        EepromImage copy;
        copy.CopyFrom(memory);
        if (WriteDocumentFile(memoryFile_, copy, kModelNumber, 1, gtex_, nullptr) != kFileOk) {
            return ::testing::AssertionFailure() << "cannot write the memory file";
        }
        // The test's own arguments follow --image and --save.
        if (!sim_.Start(QStringList{"--image", memoryFile_, "--save", savedFile_} + more)) {
            return ::testing::AssertionFailure() << "the simulator did not start";
        }
        return ::testing::AssertionSuccess();
    }

    EepromImage Saved() {
        EepromImage saved(kImageSize);
        // A missing or unreadable saved file is reported as a failure, and the image is still
        // returned.
        EXPECT_EQ(ReadDocumentFile(savedFile_, saved, kModelNumber, 1, gtex_, nullptr), kFileOk);
        return saved;
    }

    // Counts the simulator's status lines that begin with prefix, such as the "REQUEST E0" lines
    // the tests count.
    int Count(const QString& prefix) {
        int n = 0;
        for (const QString& line : sim_.StatusLines()) {
            n += line.startsWith(prefix) ? 1 : 0;
        }
        return n;
    }

    QString Find(const QString& prefix) { return sim_.FindStatus(prefix); }
    const QString& Device() const { return sim_.Device(); }
    const EepromImage& Memory() const { return memory_; }

private:
    QString memoryFile_;
    QString savedFile_;
    cmcGTex gtex_;
    EepromImage memory_;
    // Declared last, so it is built after the other members and destroyed before them.
    RadioSimProcess sim_{kCom, SimulatorPath()};
};

class CloneCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An ASSERT in SetUp ends the test before anything runs when the simulator has not been
        // built.
        ASSERT_TRUE(QFileInfo::exists(SimulatorPath())) << "build tlr55-radiosim first";
        // The settings and their lock live in the temporary folder, away from any real settings.
        env_ = std::make_unique<indEnviron>(
            QStringList{"tlr55"}, QSize(1024, 768),
            indEnvironLocation{dir_.filePath("s.ini"), dir_.filePath("s.lock")});
        env_->comPort = kCom;
        env_->destinationCode = kDestination;
        main_ = std::make_unique<indMain>(*env_, gtex_, help_, bus_, ui_);
        // The window is attached before the document is built, and the log is registered only
        // afterwards, so the logged types are those of the commands the tests run.
        main_->AttachWindow(&window_);
        main_->BuildDocument();
        bus_.Register(&MessageLog::Callback, &log_);
    }
    void TearDown() override { bus_.Unregister(&MessageLog::Callback, &log_); }

    // Starts a command given as a member function, then runs the event loop until the controller
    // reports that it ended or 30 s pass; the assertion fails for a command still running.
    void Run(void (indMain::*command)()) {
        (main_.get()->*command)();
        RunEventsUntil([&] { return !main_->CloneCommandRunning(); }, 30000);
        ASSERT_FALSE(main_->CloneCommandRunning()) << "the command did not end";
    }

    QTemporaryDir dir_;
    std::unique_ptr<indEnviron> env_;
    cmcGTex gtex_;
    cmcHelpGTex help_;
    cmcEvMan bus_;
    ScriptedInteraction ui_;
    FakeWindow window_;
    MessageLog log_;
    std::unique_ptr<indMain> main_;
    // Members are built in declaration order, so dir_ exists before radio_ takes its file paths
    // from it.
    SimulatedRadio radio_{dir_};
};

TEST_F(CloneCommandsTest, ReadReplacesTheDocumentOnlyWhenItSucceeds) {
    // A named, unmodified document, to show that a failed read keeps both its name and its
    // contents.
    main_->SetDocumentFileName("/data/mine.qcf");
    EepromImage before;
    before.CopyFrom(main_->WorkingImage);

    // A failed read changes nothing.
    ASSERT_TRUE(radio_.Start(RadioMemory(1, kDestination), {"--model", "1", "--destination", "17",
                                                            "--fault", "missing-frame:7"}));
    // The simulator's missing-frame fault makes the read end with kCloneErrNotEnough and a single
    // message.
    Run(&indMain::CloneRead);
    EXPECT_EQ(main_->LastCloneOutcome(), Outcome::kFailed);
    EXPECT_EQ(main_->LastCloneCode(), kCloneErrNotEnough);
    EXPECT_TRUE(main_->WorkingImage.SameAs(before));
    EXPECT_FALSE(main_->IsModified());
    EXPECT_EQ(main_->DocumentFileName(), "/data/mine.qcf");
    EXPECT_EQ(env_->modelIndex, 0);
    ASSERT_EQ(ui_.asked.size(), 1u);
    EXPECT_TRUE(ui_.asked[0].text.startsWith("There is not enough data.\n\n"));

    // A good one leaves the transceiver's memory, normalised, as an untitled modified document.
    ASSERT_TRUE(radio_.Start(RadioMemory(1, kDestination),
                             {"--model", "1", "--destination", "17", "--flags", "exp"}));
    // Cleared so that the good read's messages begin at index 0.
    log_.types.clear();
    Run(&indMain::CloneRead);
    ASSERT_EQ(main_->LastCloneOutcome(), Outcome::kSucceeded);
    EXPECT_EQ(env_->modelIndex, 1) << "the model comes from the transceiver";
    EXPECT_TRUE(env_->exp) << "the option flags were stored (message 30)";
    // The expected document is the transceiver's memory prepared for output against the defaults
    // of model 1, compared over 0x0000 to 0x193F.
    EepromImage expected;
    expected.CopyFrom(radio_.Memory());
    EepromImage defaults(kImageSize);
    FillDefaultImage(defaults, 1, kDestination);
    PrepareForOutput(expected, defaults, 1, kDestination);
    EXPECT_TRUE(SameBytes(expected, main_->WorkingImage, 0x0000, 0x193F));
    EXPECT_TRUE(main_->IsModified());
    EXPECT_TRUE(main_->IsUntitled());
    EXPECT_EQ(window_.title, "Untitled - TL-R55");
    ASSERT_GE(log_.types.size(), 2u);
    EXPECT_EQ(log_.types[0], 21) << "the save question commits a pending edit first";
    EXPECT_EQ(log_.types[1], 36);
    EXPECT_EQ(log_.types.back(), 27);
    EXPECT_NE(std::find(log_.types.begin(), log_.types.end(), 30), log_.types.end());
    EXPECT_EQ(ui_.asked.size(), 1u) << "no message for a good read";
}

TEST_F(CloneCommandsTest, WriteSendsThePreparedCopyOnTheListTheFirmwareNeeds) {
    struct Case {
        const char* firmware;
        const char* version;
        bool listB;
        const char* what;
    } cases[] = {
        {"207J", "2.10", true, "older firmware of the block's identifier gets the block"},
        {"207J", "3.00", false, "firmware at the threshold does not"},
        {"208J", "2.10", false, "nor does another identifier"},
        {"207J", "V1.0", true, "an unreadable version counts as 0.00"},
    };
    // The document differs from the transceiver in a channel and the comment.
    PutChannel(main_->WorkingImage, 0, 3, 145500000);
    // The document is changed once before the loop, while each case restarts the simulator with
    // fresh memory.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(radio_.Start(
            RadioMemory(0, kDestination),
            {"--destination", "17", "--firmware-id", c.firmware, "--version", c.version}));
        ui_.asked.clear();
        // One answer is for the write confirmation and one is for the success message.
        ui_.answers = {Answer::Ok, Answer::Ok};
        Run(&indMain::CloneWrite);
        ASSERT_EQ(main_->LastCloneOutcome(), Outcome::kSucceeded);
        EXPECT_EQ(main_->LastWritePlan().listB, c.listB);

        ASSERT_EQ(ui_.asked.size(), 2u);
        EXPECT_EQ(ui_.asked[0].text, "Write to transceiver. Are you sure?");
        EXPECT_EQ(ui_.asked[0].buttons, UserInteraction::Buttons::OkCancel);
        EXPECT_TRUE(ui_.asked[1].text.startsWith("Cloning is succeeded."));
        EXPECT_EQ(ui_.asked[1].icon, UserInteraction::Icon::Information);
        EXPECT_EQ(radio_.Count("REQUEST E0"), 2) << "asked again after the confirmation";

        const std::span<const AddressRange> ranges = main_->LastWritePlan().Ranges();
        // The frame count depends on the list; the byte count is the sum of the plan's ranges.
        EXPECT_EQ(radio_.Find("WRITTEN"), QString("WRITTEN frames=%1 bytes=%2 ok=1")
                                              .arg(c.listB ? 205 - 1 + 1 + 32 + 1 : 205)
                                              .arg(RangeListBytes(ranges)));
        // Every listed range holds the prepared copy; every other address is as it was.
        const EepromImage saved = radio_.Saved();
        const EepromImage& copy = main_->LastWritePlan().copy;
        // Marks each address of the listed ranges, stopping at the list's end marker.
        std::vector<bool> listed(kImageSize, false);
        for (const AddressRange& r : ranges) {
            if (IsRangeListEnd(r)) {
                break;
            }
            EXPECT_TRUE(SameBytes(copy, saved, r.first, r.last)) << "range at " << r.first;
            for (int32_t a = r.first; a <= r.last; ++a) {
                listed[a] = true;
            }
        }
        // Only the first changed unlisted address is reported, then the scan stops.
        for (int32_t a = 0; a < kImageSize; ++a) {
            if (!listed[a] && saved.GetByte(a) != radio_.Memory().GetByte(a)) {
                ADD_FAILURE()
                    << QString::asprintf("unlisted address %04X changed", a).toStdString();
                break;
            }
        }
    }
}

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
        // The radio's model is 1 when its arguments hold the element "1" and 0 otherwise, and its
        // destination is the last argument: {"--destination", "2"} gives model 0 and destination
        // 2, while {"--model", "1", "--destination", "17"} gives model 1 and 17.
        ASSERT_TRUE(radio_.Start(RadioMemory(c.radio.contains("1") ? 1 : 0, c.radio.last().toInt()),
                                 c.radio));
        // Channel 3 is set again in each case; 155 MHz is the value that goes with the setting
        // warning in the third case.
        PutChannel(main_->WorkingImage, 0, 3, c.channelHz);
        ui_.asked.clear();
        // The first two cases give no answers, so the refusal shown is the only question asked.
        ui_.answers = c.answers;
        Run(&indMain::CloneWrite);
        EXPECT_EQ(main_->LastCloneOutcome(), c.outcome);
        ASSERT_EQ(ui_.asked.size(), 1u);
        EXPECT_EQ(ui_.asked[0].text, c.message);
        EXPECT_EQ(radio_.Count("REQUEST E0"), c.informationReads);
        // A missing REQUEST E3 status is taken to mean that nothing was written.
        EXPECT_TRUE(radio_.Find("REQUEST E3").isEmpty()) << "nothing was written";
    }
}

TEST_F(CloneCommandsTest, TheInitialSetupTakesATransceiverOfAnyDestination) {
    ASSERT_TRUE(radio_.Start(RadioMemory(0, 5), {"--destination", "5"}));
    // The stored destination 32 differs from the radio's 5, and a hidden main window makes the
    // read count as part of the Initial Setup.
    env_->destinationCode = 32;
    window_.visible = false;
    Run(&indMain::CloneInformation);
    EXPECT_EQ(main_->LastCloneOutcome(), Outcome::kSucceeded);
    EXPECT_EQ(main_->Information().DestinationCode(), 5);
    EXPECT_NE(std::find(log_.types.begin(), log_.types.end(), 33), log_.types.end());

    window_.visible = true;
    Run(&indMain::CloneInformation);
    EXPECT_EQ(main_->LastCloneCode(), kCloneErrVersion) << "outside the Initial Setup it is not";
}

TEST_F(CloneCommandsTest, GoAdjustModeWritesWithoutAskingAtTheAdjustSpeed) {
    ASSERT_TRUE(radio_.Start(RadioMemory(0, kDestination), {"--destination", "17"}));
    // The run starts from the low speed setting; afterwards highSpeed is 1, the ADJUST status
    // shows 9600 baud unswitched, and the write shows 38400 switched.
    env_->highSpeed = 0;
    ui_.asked.clear();
    Run(&indMain::GoAdjustMode);
    EXPECT_EQ(main_->LastCloneOutcome(), Outcome::kSucceeded);
    EXPECT_TRUE(ui_.asked.empty()) << "neither the confirmation nor the success message";
    EXPECT_EQ(env_->highSpeed, 1);
    EXPECT_FALSE(main_->CloneMan().AdjustFlag()) << "cleared when the write ended";
    EXPECT_EQ(radio_.Find("ADJUST"), "ADJUST baud=9600 switched=0");
    EXPECT_EQ(radio_.Count("REQUEST E0"), 1);
    EXPECT_EQ(radio_.Find("REQUEST E3"), "REQUEST E3 baud=38400 switched=1");
}

TEST(CloneProgressWindow, ShowsTheBarOverTheDisabledOwner) {
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    indCloneProgressWindow progress(&owner);
    progress.ShowProgress();
    ASSERT_NE(progress.Window(), nullptr);
    EXPECT_EQ(progress.Window()->windowTitle(), "Cloning");
    EXPECT_EQ(progress.Window()->size(), QSize(256 + 2 + 32, 16 + 2 + 32));
    EXPECT_FALSE(owner.isEnabled());
    progress.PaintProgress(5);
    EXPECT_EQ(progress.Lit(), 5);
    progress.HideProgress();
    EXPECT_EQ(progress.Window(), nullptr);

    // Closed by another path, the window is gone for the view as well.
    progress.ShowProgress();
    // Deleting the window from outside must leave Window() null, and the later paint and hide
    // calls then run with no window.
    delete progress.Window();
    EXPECT_EQ(progress.Window(), nullptr);
    progress.PaintProgress(7);
    progress.HideProgress();
}

// --- tlr55-cli ------------------------------------------------------------------------------

struct CliRun {
    int exitCode;
    QString out;
    QString err;
};

class CliCloneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFileInfo::exists(SimulatorPath())) << "build tlr55-radiosim first";
        gtex_.SetLineTable(MainGtexTable());
    }

    // Settings of its own (never set up), so the destination comes from --destination.
    CliRun Cli(const QStringList& arguments) {
        // Runs the tool as its own process, with TLR55_SETTINGS pointing into the temporary
        // folder, and waits up to 60 s; a run that does not end fails the expectation and returns
        // whatever was read.
        QProcess cli;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TLR55_SETTINGS", dir_.filePath("cli.ini"));
        cli.setProcessEnvironment(environment);
        cli.start(TLR55_CLI_PATH, arguments);
        EXPECT_TRUE(cli.waitForFinished(60000));
        return {cli.exitCode(), QString::fromLocal8Bit(cli.readAllStandardOutput()),
                QString::fromLocal8Bit(cli.readAllStandardError())};
    }

    QStringList At(const QStringList& more) {
        // The fixed --destination 17 comes before more, so a --destination in more comes later and
        // wins.
        return QStringList{"--device", radio_.Device(), "--destination", "17"} + more;
    }

    // A data file of the given model for destination 17, with channel 3 at hz.
    QString DataFile(const QString& name, int model, uint32_t hz) {
        // Built as RadioMemory builds the memory, but with channel 3 at hz and no comment of its
        // own.
        EepromImage image(kImageSize);
        FillDefaultImage(image, model, kDestination);
        image.SetByte(kModelIndexAddress, static_cast<uint8_t>(model));
        PutChannel(image, model, 3, hz);
        const QString path = dir_.filePath(name);
        EXPECT_EQ(WriteDocumentFile(path, image, kModelNumber, 1, gtex_, nullptr), kFileOk);
        return path;
    }

    QTemporaryDir dir_;
    cmcGTex gtex_;
    SimulatedRadio radio_{dir_};
};

TEST_F(CliCloneTest, InfoReadAndWrite) {
    // A model 1 radio with an option code, two flags and a comment, so every line of info has a
    // value to show.
    ASSERT_TRUE(radio_.Start(RadioMemory(1, kDestination),
                             {"--model", "1", "--destination", "17", "--option-code", "3",
                              "--flags", "ani,digital-unit", "--comment", "HELLO"}));
    const CliRun info = Cli(QStringList{"info"} + At({}));
    EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_EQ(info.out,
              "Model: RT-B20\nDestination: 17 THA JPN_b_0001\nOption: 3 Digital\n"
              "Flags: ani,digital-unit\nFirmware: 207J\nVersion: 3.00\nComment: HELLO\n");

    const QString out = dir_.filePath("read.qcf");
    // With --high-speed, the read request goes out switched to 38400 baud.
    const CliRun read = Cli(QStringList{"read"} + At({"--high-speed", out}));
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_EQ(radio_.Find("REQUEST E2"), "REQUEST E2 baud=38400 switched=1");
    EepromImage file(kImageSize);
    ASSERT_EQ(ReadDocumentFile(out, file, kModelNumber, 1, gtex_, nullptr), kFileOk);
    EepromImage expected;
    expected.CopyFrom(radio_.Memory());
    EepromImage defaults(kImageSize);
    FillDefaultImage(defaults, 1, kDestination);
    PrepareForOutput(expected, defaults, 1, kDestination);
    // The read file is compared over 0x0000 to 0x2FFF, a wider range than the write check below.
    EXPECT_TRUE(SameBytes(expected, file, 0x0000, 0x2FFF));

    // The read file is written back, and the transceiver's saved memory must match the prepared
    // copy over 0x0000 to 0x193F.
    const CliRun write = Cli(QStringList{"write"} + At({out}));
    EXPECT_EQ(write.exitCode, 0) << write.err.toStdString();
    EXPECT_TRUE(radio_.Find("WRITTEN").endsWith("ok=1"));
    EXPECT_TRUE(SameBytes(expected, radio_.Saved(), 0x0000, 0x193F));
}

TEST_F(CliCloneTest, RefusalsAndFailuresEndWithTheirStatus) {
    // warned puts channel 3 at 155 MHz on model 0; modelB is a model 1 file.
    const QString warned = DataFile("warned.qcf", 0, 155000000);
    const QString modelB = DataFile("model1.qcf", 1, 435000000);
    const QString existing = dir_.filePath("existing.qcf");
    const QString absent = dir_.filePath("absent.qcf");
    struct Case {
        QStringList radio;
        QStringList command;  // with At() for the device
        int exitCode;
        const char* message;  // on stderr
        bool written;
        const char* what;
    } cases[] = {
        {{}, {"write", warned}, 31, "Setting warning is found.", false, "warnings need --yes"},
        {{}, {"write", "--yes", warned}, 0, "Cloning is succeeded.", true, "... and go with it"},
        {{},
         {"write", modelB},
         32,
         "The wrong transceiver version is connected.",
         false,
         "a file of the other model"},
        {{"--model", "1"},
         {"write", warned},
         32,
         "The wrong transceiver version",
         false,
         "a transceiver of the other model"},
        {{},
         {"info", "--destination", "2"},
         13,
         "Transceiver version does not match.",
         false,
         "another destination than the stored one"},
        {{"--fault", "missing-frame:7"},
         {"read", absent},
         8,
         "There is not enough data.",
         false,
         "a failed read creates no file"},
        {{"--fault", "bad-checksum:2"},
         {"read", existing},
         6,
         "Illegal data.",
         false,
         "a failed read keeps the old file"},
        {{},
         {"write", dir_.filePath("missing.qcf")},
         21,
         "Cannot open the file.",
         false,
         "a data file that cannot be opened"},
    };
    // A file with known contents, so the failed read into it can be shown to leave it untouched.
    QFile old(existing);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the case with --model 1 gets a model 1 memory; the case's radio arguments follow
        // the default destination 17.
        ASSERT_TRUE(radio_.Start(RadioMemory(c.radio.contains("1") ? 1 : 0, kDestination),
                                 QStringList{"--destination", "17"} + c.radio));
        // The command's own --destination comes last and wins.
        const CliRun r = Cli(QStringList{c.command[0]} + At(c.command.mid(1)));
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        // A write took place exactly when the simulator logged a REQUEST E3 status.
        EXPECT_EQ(!radio_.Find("REQUEST E3").isEmpty(), c.written);
    }
    // After the loop, the failed read has created no file and has left the old one as it was.
    EXPECT_FALSE(QFile::exists(absent));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old contents");

    // Without --port or --device, the tool ends with status 64 and a usage text.
    const CliRun usage = Cli({"info"});
    EXPECT_EQ(usage.exitCode, 64);
    EXPECT_TRUE(usage.err.contains("--port N or --device PATH")) << usage.err.toStdString();
}

}  // namespace
