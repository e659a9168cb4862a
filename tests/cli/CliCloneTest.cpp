// tlr55-cli's clone commands against the transceiver simulator.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "ImageAssertions.h"
#include "SimulatedRadio.h"
#include "data/ImageMap.h"
#include "data/ImagePrep.h"

namespace {

constexpr int kModelNumber = kSimulatedModelNumber;
constexpr int kCom = 21;
constexpr int kDestination = 17;  // region J: extension block "207J"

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
        QProcess cli;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TLR55_SETTINGS", dir_.filePath("cli.ini"));
        environment.insert("XDG_DATA_HOME", dir_.filePath("data"));  // backups of reads
        cli.setProcessEnvironment(environment);
        cli.start(TLR55_CLI_PATH, arguments);
        EXPECT_TRUE(cli.waitForFinished(60000));
        return {cli.exitCode(), QString::fromLocal8Bit(cli.readAllStandardOutput()),
                QString::fromLocal8Bit(cli.readAllStandardError())};
    }

    QStringList At(const QStringList& more) {
        return QStringList{"--device", radio_.Device(), "--destination", "17"} + more;
    }

    // A data file of the given model for destination 17, with channel 3 at hz.
    QString DataFile(const QString& name, int model, uint32_t hz) {
        EepromImage image(kImageSize);
        FillDefaultImage(image, model, kDestination);
        image.SetByte(kModelIndexAddress, static_cast<uint8_t>(model));
        PutChannel(image, model, 3, hz);
        const QString path = dir_.filePath(name);
        EXPECT_EQ(WriteDocumentFile(path, image, kModelNumber, 1, gtex_), kFileOk);
        return path;
    }

    QTemporaryDir dir_;
    GtexDatabase gtex_;
    SimulatedRadio radio_{dir_, kCom};
};

TEST_F(CliCloneTest, InfoReadAndWrite) {
    ASSERT_TRUE(radio_.Start(RadioMemory(1, kDestination),
                             {"--model", "1", "--destination", "17", "--option-code", "3",
                              "--flags", "ani,digital-unit", "--comment", "HELLO"}));
    const CliRun info = Cli(QStringList{"info"} + At({}));
    EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_EQ(info.out,
              "Model: RT-B20\nDestination: 17 THA JPN_b_0001\nOption: 3 Digital\n"
              "Flags: ani,digital-unit\nFirmware: 207J\nVersion: 3.00\nComment: HELLO\n");

    const QString out = dir_.filePath("read.qcf");
    const CliRun read = Cli(QStringList{"read"} + At({"--high-speed", out}));
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_EQ(radio_.Find("REQUEST E2"), "REQUEST E2 baud=38400 switched=1");
    EepromImage file(kImageSize);
    ASSERT_EQ(ReadDocumentFile(out, file, kModelNumber, 1, gtex_), kFileOk);
    EepromImage expected;
    expected.CopyFrom(radio_.Memory());
    EepromImage defaults(kImageSize);
    FillDefaultImage(defaults, 1, kDestination);
    PrepareForOutput(expected, defaults, 1, kDestination);
    EXPECT_TRUE(SameBytes(expected, file, 0x0000, 0x2FFF));

    const CliRun write = Cli(QStringList{"write"} + At({out}));
    EXPECT_EQ(write.exitCode, 0) << write.err.toStdString();
    EXPECT_TRUE(radio_.Find("WRITTEN").endsWith("ok=1"));
    EXPECT_TRUE(SameBytes(expected, radio_.Saved(), 0x0000, 0x193F));
}

TEST_F(CliCloneTest, RefusalsAndFailuresEndWithTheirStatus) {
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
    QFile old(existing);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(radio_.Start(RadioMemory(c.radio.contains("1") ? 1 : 0, kDestination),
                                 QStringList{"--destination", "17"} + c.radio));
        // The command's own --destination comes last and wins.
        const CliRun r = Cli(QStringList{c.command[0]} + At(c.command.mid(1)));
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_EQ(!radio_.Find("REQUEST E3").isEmpty(), c.written);
    }
    EXPECT_FALSE(QFile::exists(absent));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old contents");

    const CliRun usage = Cli({"info"});
    EXPECT_EQ(usage.exitCode, 64);
    EXPECT_TRUE(usage.err.contains("--port N or --device PATH")) << usage.err.toStdString();
}

}  // namespace
