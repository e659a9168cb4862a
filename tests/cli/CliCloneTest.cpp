// tlr55-cli's clone commands against the transceiver simulator.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "ImageAssertions.h"
#include "SimulatedRadio.h"
#include "data/ImageMap.h"
#include "data/ImagePrep.h"

namespace {

// Taken from kSimulatedModelNumber and written into every data file these tests make and read.
constexpr int kModelNumber = kSimulatedModelNumber;
// Passed only to SimulatedRadio, together with dir_.
constexpr int kCom = 21;
constexpr int kDestination = 17;  // region J: extension block "207J"

// One finished tool run: its exit code and both output streams, decoded as local 8-bit text.
struct CliRun {
    int exitCode;
    QString out;
    QString err;
};

class CliCloneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the simulator binary no case can run, so the test ends here.
        ASSERT_TRUE(QFileInfo::exists(SimulatorPath())) << "build tlr55-radiosim first";
        // The line table must be in gtex_ before any data file is written or read through it.
        gtex_.SetLineTable(MainGtexTable());
    }

    // Settings of its own (never set up), so the destination comes from --destination.
    CliRun Cli(const QStringList& arguments) {
        QProcess cli;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TLR55_SETTINGS", dir_.filePath("cli.ini"));
        // BeforeWriteBackups searches this same data directory.
        environment.insert("XDG_DATA_HOME", dir_.filePath("data"));  // backups of reads
        cli.setProcessEnvironment(environment);
        cli.start(TLR55_CLI_PATH, arguments);
        // Up to 60 s; on timeout the test fails but the exit code and output are still read.
        EXPECT_TRUE(cli.waitForFinished(60000));
        return {cli.exitCode(), QString::fromLocal8Bit(cli.readAllStandardOutput()),
                QString::fromLocal8Bit(cli.readAllStandardError())};
    }

    QStringList At(const QStringList& more) {
        // The simulator's device and destination 17, the text form of kDestination; more follows,
        // so options in it come later on the command line.
        return QStringList{"--device", radio_.Device(), "--destination", "17"} + more;
    }

    // A data file of the given model for destination 17, with channel 3 at hz.
    QString DataFile(const QString& name, int model, uint32_t hz) {
        EepromImage image(kImageSize);
        FillDefaultImage(image, model, kDestination);
        // Records the model in the image at kModelIndexAddress on top of its defaults.
        image.SetByte(kModelIndexAddress, static_cast<uint8_t>(model));
        PutChannel(image, model, 3, hz);
        const QString path = dir_.filePath(name);
        EXPECT_EQ(WriteDocumentFile(path, image, kModelNumber, 1, gtex_), kFileOk);
        return path;
    }

    // The transceiver's memory as the window saves it (normalised, channel 9 in use), so
    // that a data file made from it differs only where a test changes it.
    static EepromImage SavedMemory() {
        // Model-0 memory, normalised against model-0 defaults as a save would do, so a file of it
        // matches what the tool reads back.
        EepromImage image = RadioMemory(0, kDestination);
        EepromImage defaults(kImageSize);
        FillDefaultImage(defaults, 0, kDestination);
        PrepareForOutput(image, defaults, 0, kDestination);
        return image;
    }

    // SavedMemory() as a data file, with channel 3 at hz when hz is not 0.
    QString FileOfMemory(const QString& name, uint32_t hz) {
        EepromImage image = SavedMemory();
        // hz of 0 keeps the memory unchanged, giving a file that equals what the transceiver
        // holds.
        if (hz != 0) {
            PutChannel(image, 0, 3, hz);
        }
        const QString path = dir_.filePath(name);
        EXPECT_EQ(WriteDocumentFile(path, image, kModelNumber, 1, gtex_), kFileOk);
        return path;
    }

    // The backups a write kept of the transceiver's memory before it (with pattern, any).
    QStringList BeforeWriteBackups(const QString& pattern = "*_before-write.qcf") {
        QStringList found;
        // Subdirectories are searched because the backups land somewhere under the data directory.
        QDirIterator it(dir_.filePath("data"), {pattern}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            found << it.next();
        }
        return found;
    }

    QTemporaryDir dir_;
    GtexDatabase gtex_;
    // Declared after dir_, so dir_ is already constructed when radio_ receives it.
    SimulatedRadio radio_{dir_, kCom};
};

TEST_F(CliCloneTest, InfoReadAndWrite) {
    // Model-1 memory; the options given here are what info is expected to report.
    ASSERT_TRUE(radio_.Start(RadioMemory(1, kDestination),
                             {"--model", "1", "--destination", "17", "--option-code", "3",
                              "--flags", "ani,digital-unit", "--comment", "HELLO"}));
    const CliRun info = Cli(QStringList{"info"} + At({}));
    EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_EQ(info.out,
              "Model: RT-B20\nDestination: 17 THA JPN_b_0001\nOption: 3 Digital\n"
              "Flags: ani,digital-unit\nFirmware: 207J\nVersion: 3.00\nComment: HELLO\n");

    const QString out = dir_.filePath("read.qcf");
    // --high-speed is expected to show in the simulator's log as a read request at 38400 baud with
    // switched=1.
    const CliRun read = Cli(QStringList{"read"} + At({"--high-speed", out}));
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_EQ(radio_.Find("REQUEST E2"), "REQUEST E2 baud=38400 switched=1");
    EepromImage file(kImageSize);
    ASSERT_EQ(ReadDocumentFile(out, file, kModelNumber, 1, gtex_), kFileOk);
    // The expected file is the simulator's memory normalised against model-1 defaults, the same
    // preparation a save applies.
    EepromImage expected;
    expected.CopyFrom(radio_.Memory());
    EepromImage defaults(kImageSize);
    FillDefaultImage(defaults, 1, kDestination);
    PrepareForOutput(expected, defaults, 1, kDestination);
    EXPECT_TRUE(SameBytes(expected, file, 0x0000, 0x2FFF));

    // What was read is what the transceiver holds: only --yes writes it all the same.
    const CliRun write = Cli(QStringList{"write"} + At({"--yes", out}));
    EXPECT_EQ(write.exitCode, 0) << write.err.toStdString();
    EXPECT_TRUE(radio_.Find("WRITTEN").endsWith("ok=1"));
    // After writing, the simulator's saved memory must equal the expected image across
    // 0x0000-0x193F.
    EXPECT_TRUE(SameBytes(expected, radio_.Saved(), 0x0000, 0x193F));
}

TEST_F(CliCloneTest, RefusalsAndFailuresEndWithTheirStatus) {
    // A model-0 file with channel 3 at 155 MHz; the first case expects a setting warning from it.
    const QString warned = DataFile("warned.qcf", 0, 155000000);
    // A model-1 file, for the case that refuses a file of the other model.
    const QString modelB = DataFile("model1.qcf", 1, 435000000);
    // Filled with "old contents" below; a failed read into it must leave those bytes.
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
         {"read", "--destination", "2", absent},
         13,
         "Transceiver version does not match.",
         false,
         "a read of another destination than the stored one"},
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
         "missing.qcf: cannot open the file: no such file",
         false,
         "a data file that cannot be opened"},
    };
    // Written before the loop, so the read case that fails on a bad checksum finds a file already
    // there.
    QFile old(existing);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // QStringList::contains matches whole entries, so only the {"--model", "1"} case starts
        // model-1 memory; fault entries such as "missing-frame:7" are not "1".
        ASSERT_TRUE(radio_.Start(RadioMemory(c.radio.contains("1") ? 1 : 0, kDestination),
                                 QStringList{"--destination", "17"} + c.radio));
        // The command's own --destination comes last and wins.
        const CliRun r = Cli(QStringList{c.command[0]} + At(c.command.mid(1)));
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        // written is judged by whether a REQUEST E3 line appears in the simulator's log.
        EXPECT_EQ(!radio_.Find("REQUEST E3").isEmpty(), c.written);
    }
    // After every case: the failed read made no file at absent, and existing kept its old bytes.
    EXPECT_FALSE(QFile::exists(absent));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old contents");

    // Without --device or --port the tool stops with usage status 64.
    const CliRun usage = Cli({"info"});
    EXPECT_EQ(usage.exitCode, 64);
    EXPECT_TRUE(usage.err.contains("--port N or --device PATH")) << usage.err.toStdString();
}

// The line of the change that every safe-write case below makes: channel 3 comes into use.
constexpr char kChannel3Line[] = "Memory CH / 0 - 199: 3, Operating Freq:  -> 145.5000\n";

TEST_F(CliCloneTest, DryRunListsWhatTheWriteWouldChangeAndWritesNothing) {
    // A byte the write does not send (0x1440-0x145F lie outside its ranges) differs as well:
    // diff of the two files shows it, the dry run must not.
    EepromImage memory = SavedMemory();
    memory.SetByte(0x1450, 0x5A);
    const QString radioFile = dir_.filePath("memory.qcf");
    ASSERT_EQ(WriteDocumentFile(radioFile, memory, kModelNumber, 1, gtex_), kFileOk);
    // This file differs from SavedMemory only in channel 3; radioFile also differs at 0x1450, so
    // diff lists both changes and the dry run only the first.
    const QString file = FileOfMemory("new.qcf", 145500000);
    struct Case {
        QStringList options;
        const char* unsent;  // diff's line of the byte the write does not send
        const char* sent;    // ... and of a byte it sends
        const char* what;
    } cases[] = {
        {{},
         "Other data: 0x1450-0x1450: 5A -> 00\n",
         kChannel3Line,
         "plain lines, as diff prints them"},
        {{"--csv"},
         "Other data,0x1450-0x1450,,5A,00\r\n",
         "Memory CH / 0 - 199,3,Operating Freq,,145.5000\r\n",
         "CSV, as diff --csv prints it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restarted per case with the changed memory, so the dry run's read sees 0x1450 as well.
        ASSERT_TRUE(radio_.Start(memory, {"--destination", "17"}));
        const CliRun diff =
            Cli(QStringList{"diff", "--destination", "17", radioFile, file} + c.options);
        // 1 is diff's status for files that differ.
        ASSERT_EQ(diff.exitCode, 1) << diff.err.toStdString();
        ASSERT_TRUE(diff.out.contains(c.unsent)) << diff.out.toStdString();
        QString expected = diff.out;
        // What the dry run prints is diff's output without the line of the unsent byte.
        expected.remove(c.unsent);

        const CliRun dry = Cli(QStringList{"write"} +
                               At(QStringList{"--dry-run"} + c.options + QStringList{file}));
        EXPECT_EQ(dry.exitCode, 0) << dry.err.toStdString();
        EXPECT_EQ(dry.out, expected);
        EXPECT_TRUE(dry.out.contains(c.sent)) << dry.out.toStdString();
        // The count goes to stderr, the listing to stdout.
        EXPECT_TRUE(dry.err.contains("11 changes; nothing was written")) << dry.err.toStdString();
        // The simulator log shows neither a stored write nor a write request.
        EXPECT_EQ(radio_.Find("WRITTEN"), "");
        EXPECT_EQ(radio_.Find("REQUEST E3"), "");
    }
    // Checked after both cases; the runs share one data directory.
    EXPECT_TRUE(BeforeWriteBackups().isEmpty()) << "a dry run keeps no backup before a write";
    EXPECT_FALSE(BeforeWriteBackups("*.qcf").isEmpty()) << "... but its read, as every read";
}

TEST_F(CliCloneTest, WriteListsAsksVerifiesAndTellsWhatWentWrong) {
    const QString changed = FileOfMemory("changed.qcf", 145500000);
    const QString same = FileOfMemory("same.qcf", 0);
    // corrupt-write counts the bytes sent from 0x0000: byte 73 is the first of channel 3.
    struct Case {
        QStringList fault;
        QStringList options;
        QString file;
        int exitCode;
        const char* message;  // on stderr
        bool written;
        // The number of REQUEST E2 lines: 1 for the read that builds the preview, 2 when a
        // read-back follows the write.
        int reads;  // the preview's, and the read-back's
        const char* what;
    } cases[] = {
        {{},
         {},
         changed,
         33,
         "no terminal to ask on; nothing was written",
         false,
         1,
         "no terminal and no --yes: nothing is written"},
        {{},
         {"--yes"},
         changed,
         0,
         "verified: the read-back matches",
         true,
         2,
         "--yes writes, then reads back and compares"},
        {{},
         {},
         same,
         0,
         "no changes: the transceiver already holds this data; nothing",
         false,
         1,
         "nothing to change: nothing is written"},
        {{},
         {"--yes"},
         same,
         0,
         "writing it all the same (--yes)",
         true,
         2,
         "--yes writes even when nothing changes"},
        {{"--fault", "corrupt-write:73"},
         {"--yes"},
         changed,
         18,
         "the read-back differs (what was sent -> what the transceiver holds):\n"
         "Memory CH / 0 - 199: 3, Operating Freq: 145.5000 -> ",
         true,
         2,
         "a byte stored wrong names its cell"},
        {{"--fault", "silent-after-write"},
         {"--yes"},
         changed,
         19,
         "written, not verified: no answer to the read-back",
         true,
         2,
         "no answer to the read-back"},
        {{"--fault", "silent-after-write"},
         {"--yes", "--no-verify"},
         changed,
         0,
         "Cloning is succeeded.",
         true,
         1,
         "--no-verify does not read back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh simulator holding SavedMemory per case, so same.qcf matches its memory exactly.
        ASSERT_TRUE(radio_.Start(SavedMemory(), QStringList{"--destination", "17"} + c.fault));
        // The subprocess has no terminal, so without --yes the confirmation cannot be asked.
        const CliRun r = Cli(QStringList{"write"} + At(c.options + QStringList{c.file}));
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        // Everything a write reports goes to stderr; stdout stays empty.
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(!radio_.Find("WRITTEN").isEmpty(), c.written);
        EXPECT_EQ(radio_.Count("REQUEST E2"), c.reads);
        // Only the changed file has a change to list; the same file prints "no changes" instead.
        if (c.file == changed) {
            EXPECT_TRUE(
                r.err.contains(QStringLiteral("the write makes 11 changes:\n") + kChannel3Line))
                << r.err.toStdString();
        }
    }
}

TEST_F(CliCloneTest, RestoreWritesTheBackupTakenBeforeAWrite) {
    // One simulator run for both write and restore, so the log holds both writes.
    ASSERT_TRUE(radio_.Start(SavedMemory(), {"--destination", "17"}));
    const CliRun write =
        Cli(QStringList{"write"} + At({"--yes", FileOfMemory("changed.qcf", 145500000)}));
    ASSERT_EQ(write.exitCode, 0) << write.err.toStdString();
    // Exactly one before-write backup, and the write's stderr names its path.
    const QStringList backups = BeforeWriteBackups();
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(write.err.contains(backups[0])) << write.err.toStdString();

    // The restore writes the backup file back and lists the reverse change of channel 3.
    const CliRun restore = Cli(QStringList{"restore"} + At({"--yes", backups[0]}));
    EXPECT_EQ(restore.exitCode, 0) << restore.err.toStdString();
    EXPECT_TRUE(restore.err.contains("Memory CH / 0 - 199: 3, Operating Freq: 145.5000 -> \n"))
        << restore.err.toStdString();
    EXPECT_TRUE(restore.err.contains("verified: the read-back matches"))
        << restore.err.toStdString();
    // Two WRITTEN lines in the one simulator log: the write and the restore.
    EXPECT_EQ(radio_.Count("WRITTEN"), 2);
    // The restore brings the saved memory back to SavedMemory across 0x0000-0x193F.
    EXPECT_TRUE(SameBytes(SavedMemory(), radio_.Saved(), 0x0000, 0x193F));
}

TEST_F(CliCloneTest, WriteOptionsOnlyWhereTheyMeanSomething) {
    struct Case {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{"read", "--dry-run", "out.qcf"}, "read takes no --dry-run"},
        {{"info", "--no-verify"}, "info takes no --no-verify"},
        {{"write", "--csv", "in.qcf"}, "write takes --csv only with --dry-run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // None of these lines has a device; each must still stop with 64 and its own option
        // message.
        const CliRun r = Cli(c.arguments);
        EXPECT_EQ(r.exitCode, 64);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
}

}  // namespace
