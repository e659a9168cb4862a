// tlr55-cli on a machine where the window never ran: setup stores the transceiver on the
// cable in the settings the window uses, and info tells what is on the cable whatever was set
// up. Against the transceiver simulator, with settings of the test's own.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "CliRun.h"
#include "ImageAssertions.h"
#include "SimulatedRadio.h"
#include "core/AppSettings.h"
#include "data/ImagePrep.h"

namespace {

constexpr int kCom = 22;
// The simulated transceiver: an RT-B20 of destination 17 with the digital unit.
constexpr int kModel = 1;
constexpr int kDestination = 17;
// Options that make the simulator answer as this transceiver. Model 1 and destination 17 agree
// with kModel and kDestination.
const QStringList kIdentity{"--model",       "1", "--destination", "17",
                            "--option-code", "3", "--flags",       "ani,digital-unit"};

// What a setup stores of this transceiver, on COM 1 for the device given.
QString StoredBlock(const QString& device) {
    // This is the exact output of a successful setup. Its part before "Port:" is also how info
    // begins, whatever is set up.
    return "Model: RT-B20\nDestination: 17 THA JPN_b_0001\nOption: 3 Digital\n"
           "Flags: ani,digital-unit\nPort: COM 1 " +
           device + "\nSpeed: normal (9600 baud)\n";
}

class CliSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFileInfo::exists(SimulatorPath())) << "build tlr55-radiosim first";
        ASSERT_TRUE(radio_.Start(RadioMemory(kModel, kDestination), kIdentity));
    }

    // The settings as the window takes them at its start (its single-instance lock included).
    std::unique_ptr<AppSettings> WindowSettings() {
        // The ini path is the one every RunCli in this folder uses. The ".instance" file beside it
        // is the window's single-instance lock, held for as long as the returned object lives.
        const QString ini = CliSettingsPath(dir_);
        return std::make_unique<AppSettings>(QStringList{"tlr55"}, QSize(1024, 768),
                                             SettingsLocation{ini, ini + ".instance"});
    }

    // Stores a setup as the window would at its end; nothing: settings without a setup.
    void StoreSetup(std::optional<std::pair<int, int>> modelAndDestination) {
        // Removing the file first means each stored setup starts from empty settings. The settings
        // are stored when the object goes out of scope at the end of the call.
        QFile::remove(CliSettingsPath(dir_));
        const std::unique_ptr<AppSettings> settings = WindowSettings();
        if (modelAndDestination) {
            settings->modelIndex = modelAndDestination->first;
            settings->destinationCode = modelAndDestination->second;
        }
    }

    QByteArray SettingsFile() const {
        QFile file(CliSettingsPath(dir_));
        // "(none)" stands for a missing file, so comparing the settings before and after a run
        // also catches a file the run created.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }

    CliRun Cli(const QStringList& arguments) { return RunCli(dir_, arguments); }

    QTemporaryDir dir_;
    SimulatedRadio radio_{dir_, kCom};
};

TEST_F(CliSetupTest, AFreshMachineIsSetUpFromTheCommandLine) {
    const QString device = radio_.Device();
    const CliRun info = Cli({"info", "--device", device});
    EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.startsWith("Model: RT-B20\nDestination: 17 THA JPN_b_0001\n"))
        << info.out.toStdString();
    // Info reports the transceiver even with nothing set up, and ends with the exact command that
    // would adopt it.
    EXPECT_TRUE(info.out.endsWith("\nSetup: no transceiver is set up; 'tlr55-cli setup --device " +
                                  device + "' adopts this transceiver\n"))
        << info.out.toStdString();

    // Read still takes only the transceiver set up, and names the way to set it up.
    const CliRun refused = Cli({"read", "--device", device, "refused.qcf"});
    // Read refuses a transceiver that is not set up, with status 13, and writes no file.
    EXPECT_EQ(refused.exitCode, 13);
    EXPECT_TRUE(
        refused.err.contains("tlr55-cli: the transceiver is RT-B20, destination 17 THA "
                             "JPN_b_0001; 'tlr55-cli setup --device " +
                             device + "' adopts it, or --destination 17 takes it"))
        << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir_.filePath("refused.qcf")));

    const CliRun setup = Cli({"setup", "--device", device});
    ASSERT_EQ(setup.exitCode, 0) << setup.err.toStdString();
    EXPECT_EQ(setup.out, StoredBlock(device));
    // "setup --show" prints the same block that setup stored.
    EXPECT_EQ(Cli({"setup", "--show"}).out, setup.out);

    {
        // The window now starts without the Initial Setup, for this transceiver on this port.
        const std::unique_ptr<AppSettings> window = WindowSettings();
        EXPECT_TRUE(window->setupDone);
        EXPECT_EQ(window->modelIndex, kModel);
        EXPECT_EQ(window->destinationCode, kDestination);
        EXPECT_EQ(window->optionCode, 3);
        EXPECT_TRUE(window->ani && window->digitalUnit);
        EXPECT_FALSE(window->scrambler || window->exp || window->digital || window->alc ||
                     window->digitalScrambler);
        EXPECT_EQ(window->comPort, 1);
        EXPECT_EQ(window->portDevices[1], device);
        window->marker = 0;  // only read
    }

    const CliRun agreed = Cli({"info", "--device", device});
    EXPECT_EQ(agreed.exitCode, 0);
    // With the stored setup matching the transceiver, info adds no Setup line.
    EXPECT_FALSE(agreed.out.contains("Setup:")) << agreed.out.toStdString();

    const CliRun read = Cli({"read", "--device", device, "read.qcf"});
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    EepromImage file(kImageSize);
    GtexDatabase gtex;
    gtex.SetLineTable(MainGtexTable());
    ASSERT_EQ(ReadDocumentFile(dir_.filePath("read.qcf"), file, kSimulatedModelNumber, 1, gtex),
              kFileOk);
    // The transceiver's memory as Save writes it (normalised), byte for byte.
    EepromImage expected;
    // The expected image is the simulator's memory normalised with the defaults of the same model
    // and destination. The comparison covers the whole image, addresses 0 through kImageSize - 1.
    expected.CopyFrom(radio_.Memory());
    EepromImage defaults(kImageSize);
    FillDefaultImage(defaults, kModel, kDestination);
    PrepareForOutput(expected, defaults, kModel, kDestination);
    EXPECT_TRUE(SameBytes(expected, file, 0x0000, kImageSize - 1));
}

TEST_F(CliSetupTest, InfoAnswersForAnyTransceiverAndNamesTheSetupThatAdoptsIt) {
    const QString device = radio_.Device();
    const QString adopts = "; 'tlr55-cli setup --device " + device + "' adopts this transceiver\n";
    struct Case {
        std::optional<std::pair<int, int>> stored;  // model and destination set up
        QStringList more;                           // more options for info
        QString setupLine;                          // empty: none
        const char* what;
    } cases[] = {
        {std::nullopt, {}, "Setup: no transceiver is set up" + adopts, "nothing set up"},
        {std::pair{kModel, kDestination}, {}, {}, "this transceiver set up"},
        {std::pair{0, kDestination},
         {},
         "Setup: RT-A20, destination 17 THA JPN_b_0001 is set up" + adopts,
         "another model set up"},
        {std::pair{kModel, 3},
         {},
         "Setup: RT-B20, destination 3 EXP SEA_a_0011 is set up" + adopts,
         "another destination set up"},
        {std::pair{kModel, 3}, {"--destination", "17"}, {}, "... given for this run"},
        {std::nullopt,
         {"--destination", "3"},
         "Setup: destination 3 EXP SEA_a_0011 is set up" + adopts,
         "another destination given for this run, with no model stored"},
        {std::nullopt,
         {"--port", "4"},
         "Setup: no transceiver is set up; 'tlr55-cli setup --port 4 --device " + device +
             "' adopts this transceiver\n",
         "the command names the port as given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rewrites the settings from scratch, so what one case stores cannot leak into
        // the next.
        StoreSetup(c.stored);
        const QByteArray before = SettingsFile();
        const CliRun r = Cli(QStringList{"info", "--device", device} + c.more);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // The text before "Port:" is the Model, Destination, Option and Flags lines, which
        // describe the transceiver itself and not the setup.
        EXPECT_TRUE(r.out.startsWith(StoredBlock(device).section("Port:", 0, 0)))
            << "the transceiver's own identity: " << r.out.toStdString();
        // The output ends with "\n", so its last section is empty, and starting at -2 yields the
        // last line with its newline, e.g. "Setup: ...\n". That matches the form of setupLine.
        const QString last = r.out.section('\n', -2);
        // Both sides are compared as std::string, so a failure prints the two lines readably. A
        // case with no Setup line expects an empty string.
        EXPECT_EQ((last.startsWith("Setup:") ? last : QString()).toStdString(),
                  c.setupLine.toStdString());
        EXPECT_EQ(SettingsFile(), before) << "info stores nothing";
    }
}

TEST_F(CliSetupTest, ASetupThatFailsStoresNothing) {
    struct Case {
        QStringList fault;      // simulator options
        bool windowRuns;        // the application holds the settings
        QStringList arguments;  // after "setup"; "DEVICE" stands for the simulator's device
        int exitCode;
        const char* says;
        const char* what;
    } cases[] = {
        {{"--fault", "silent"},
         false,
         {"--device", "DEVICE"},
         5,
         "the transceiver did not answer",
         "a silent transceiver"},
        {{},
         true,
         {"--device", "DEVICE"},
         33,
         "TL-R55 is running",
         "the window would write its own settings over the setup"},
        {{},
         false,
         {"--device", "DEVICE", "--destination", "3"},
         64,
         "setup takes the destination from the transceiver",
         "a destination of the user's"},
        {{}, false, {"--show", "--device", "DEVICE"}, 64, "setup --show takes no --device", "show"},
    };
    // Each case runs once with no settings file and once with model 0, destination 3 stored. A
    // failed setup must leave either state byte for byte.
    for (const bool before : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (before ? ", with a setup stored" : ""));
            if (before) {
                StoreSetup(std::pair{0, 3});
            } else {
                QFile::remove(CliSettingsPath(dir_));
            }
            const QByteArray stored = SettingsFile();
            // The simulator is restarted for every case, with the case's fault options added to
            // the identity.
            ASSERT_TRUE(radio_.Start(RadioMemory(kModel, kDestination), kIdentity + c.fault));
            QStringList arguments = c.arguments;
            arguments.replaceInStrings("DEVICE", radio_.Device());
            // While this object lives it holds the instance lock, which is what makes setup answer
            // that TL-R55 is running.
            std::unique_ptr<AppSettings> window = c.windowRuns ? WindowSettings() : nullptr;
            const CliRun r = Cli(QStringList{"setup"} + arguments);
            if (window) {
                window->marker = 0;  // the window's own writing is not under test
                // The window's settings are dropped before the file is compared.
                window.reset();
            }
            EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
            // A failed setup must leave the settings file exactly as it was, or still absent.
            EXPECT_EQ(SettingsFile(), stored);
        }
    }
}

TEST_F(CliSetupTest, HelpDescribesSetupAndInfo) {
    const CliRun help = Cli({"--help"});
    // Exact help lines for the setup and info usage and for exit status 33.
    for (const char* line :
         {"  setup (--port N | --device PATH) [--high-speed]\n", "  setup --show\n",
          "  info (--port N | --device PATH)\n", "  33  setup refused: TL-R55 is running"}) {
        EXPECT_TRUE(help.out.contains(line)) << line;
    }
}

}  // namespace
