#include "cli/CliClone.h"

#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>
#include <cstdio>

#include "base/EventBus.h"
#include "base/UserInteraction.h"
#include "cli/CliFiles.h"
#include "cli/CliSettings.h"
#include "comm/CloneFrames.h"
#include "comm/ComPortDevices.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "core/CloneBackup.h"
#include "core/PortDiagnostics.h"
#include "core/PortSetup.h"
#include "data/ImageFile.h"
#include "data/ImageMap.h"
#include "data/ImagePrep.h"
#include "data/TransceiverNames.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"

namespace {

constexpr int kUsageError = 64;
constexpr int kCheckEveryMs = 5;

const char kCloneHelp[] =
    "Clone commands (a transceiver on COM N, or on the serial device PATH):\n"
    "  setup (--port N | --device PATH) [--high-speed]\n"
    "      Does what the window's Initial Setup does: reads the transceiver's information\n"
    "      and stores its model, destination code and option units as the transceiver the\n"
    "      program is set up for, with the port (and the device given for it) and the line\n"
    "      speed (--high-speed: 38400 baud), in the settings the window uses; the window\n"
    "      then starts without the Initial Setup. Prints what it stored. A failed read\n"
    "      stores nothing. TL-R55 must not be running meanwhile.\n"
    "  setup --show\n"
    "      Prints the stored setup, or says that none is stored.\n"
    "  info (--port N | --device PATH)\n"
    "      Reads the transceiver's information and prints model, destination, option,\n"
    "      option flags, firmware identifier, version and comment, whatever its destination.\n"
    "      When the transceiver is not the one set up (its model or destination differs\n"
    "      from the stored setup, or from --destination D), a last line \"Setup:\" says so\n"
    "      and names the setup command that adopts it.\n"
    "  read (--port N | --device PATH) [--high-speed] [--destination D] OUT\n"
    "      Reads the transceiver as Clone Read does and saves the image as Save does. OUT\n"
    "      is replaced only after a successful read and write.\n"
    "  write (--port N | --device PATH) [--high-speed] [--yes] [--destination D] IN\n"
    "      Writes the data file IN as Clone Write does: the transceiver must be of the\n"
    "      file's model and of the stored destination; a setting error refuses the write;\n"
    "      setting warnings refuse it unless --yes is given. Nothing is sent before the\n"
    "      checks pass.\n"
    "  The destination code read and write require is the stored one (set by setup or the\n"
    "  window's Initial Setup; TLR55_SETTINGS names an INI file instead); --destination D\n"
    "  (0-31) replaces it for one run. --device PATH opens PATH as COM N (COM 1 without\n"
    "  --port); messages name the COM number. Only setup writes the settings.\n"
    "\n"
    "Exit status of the clone commands:\n"
    "  0   success\n"
    "  2   cannot access the COM port       4   the echo was wrong or missing\n"
    "  5   no answer from the transceiver   6   illegal data\n"
    "  7   data counter error               8   not enough data\n"
    "  9   data overflow                    10  cannot write cloning data\n"
    "  11  illegal information              13  the transceiver's destination differs\n"
    "  14  not a compatible model           15  illegal data (model code)\n"
    "  17  the driver refused output\n"
    "  21-29  a data-file error (20 + the file error code above) reading IN or saving OUT\n"
    "  30  write refused: a setting error   31  write refused: setting warnings, no --yes\n"
    "  32  write refused: the transceiver is of the other model\n"
    "  33  setup refused: TL-R55 is running (it would undo the setup when it ends)\n"
    "  40  the port's device does not exist\n"
    "  41  permission denied on the device (on Linux: join the group that owns it, e.g.\n"
    "      dialout, and log in again)\n"
    "  42  the device is in use by another program\n"
    "  64  wrong command line\n"
    "Clone errors print the message the application shows on stderr; where the system tells\n"
    "why a port cannot be used (40-42) or the transceiver does not answer (5), the message\n"
    "says so and what to do.\n"
    "\n"
    "Every successful read also keeps the transceiver's memory as it came in\n"
    "<data folder>/backups/<model>_<date>_<time>.qcf (the last 50 are kept); the path is\n"
    "printed on stderr.\n";

// Messages go to stderr as their text alone; questions are answered with their default.
class CliCloneInteraction : public UserInteraction {
public:
    Answer Message(const QString&, const QString& text, Icon, Buttons buttons) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
};

// The progress as a text bar on a terminal: "Cloning [#####...........]".
class TextProgress : public CloneProgressView {
public:
    void ShowProgress() override { Draw(0); }
    void PaintProgress(int lit) override {
        if (lit != lit_) {
            Draw(lit);
        }
    }
    void HideProgress() override { std::fprintf(stderr, "\n"); }

private:
    void Draw(int lit) {
        lit_ = lit;
        QByteArray bar(kCloneProgressCells, '.');
        for (int i = 0; i < kCloneProgressCells && i < lit; ++i) {
            bar[i] = '#';
        }
        std::fprintf(stderr, "\rCloning [%s]", bar.constData());
        std::fflush(stderr);
    }

    int lit_ = -1;
};

// The controller with the command line's answer to the write confirmation: a write without
// warnings goes on; warnings need --yes.
class CliController : public AppController {
public:
    CliController(AppSettings& settings, GtexDatabase& gtex, GtexDatabase& helpGtex, EventBus& bus,
                  UserInteraction& ui, bool yes)
        : AppController(settings, gtex, helpGtex, bus, ui), yes_(yes) {
        SetPortChooser(PortChooser::CommandLine);
    }

    // The command line writes as it always did: no read before, none after.
    bool PreviewBeforeWrite() const override { return false; }
    bool VerifyAfterWrite() const override { return false; }

    bool ConfirmCloneWrite(int warnings) override {
        if (warnings < 1 || yes_) {
            return true;
        }
        std::fprintf(stderr,
                     "%s\ntlr55-cli: channels lie outside the transceiver's bands; nothing was "
                     "written (--yes writes anyway).\n",
                     MainGtex().GetFirstLine("GI_Mess_DataWarn").constData());
        return false;
    }

private:
    bool yes_;
};

int Usage(const QString& problem) {
    std::fprintf(stderr, "tlr55-cli: %s\nTry 'tlr55-cli --help'.\n", qPrintable(problem));
    return kUsageError;
}

// The transceiver of an information block, as the settings keep one.
TransceiverSetup TransceiverOf(const RadioInformation& info) {
    TransceiverSetup transceiver;
    transceiver.modelIndex = info.Model();
    transceiver.destinationCode = info.DestinationCode();
    info.StoreOptions(transceiver);
    return transceiver;
}

QByteArray ModelName(GtexDatabase& gtex, int model) {
    return gtex.GetLine("GI_AppInd_Model", model == 1 ? 1 : 0);
}

// "destination 17 THA JPN_b_0001".
QString DestinationText(int code) {
    return QStringLiteral("destination %1 %2")
        .arg(code)
        .arg(QString::fromLatin1(DestinationName(code)));
}

// "RT-B20, destination 17 THA JPN_b_0001".
QString Identity(GtexDatabase& gtex, const TransceiverSetup& transceiver) {
    return QString::fromLatin1(ModelName(gtex, transceiver.modelIndex)) + QStringLiteral(", ") +
           DestinationText(transceiver.destinationCode);
}

// Model, destination, option and flags: what the settings keep of a transceiver.
void PrintTransceiver(GtexDatabase& gtex, const TransceiverSetup& transceiver) {
    std::printf("Model: %s\n", ModelName(gtex, transceiver.modelIndex).constData());
    std::printf("Destination: %d %s\n", transceiver.destinationCode,
                DestinationName(transceiver.destinationCode).constData());
    std::printf("Option: %d %s\n", transceiver.optionCode,
                OptionName(transceiver.optionCode).constData());
    std::printf("Flags: %s\n", qPrintable(FlagNames(transceiver)));
}

void PrintInformation(AppController& controller) {
    const RadioInformation& info = controller.Information();
    PrintTransceiver(controller.MainGtex(), TransceiverOf(info));
    std::printf("Firmware: %s\n", qPrintable(QString::fromLatin1(info.FirmwareId())));
    std::printf("Version: %s\n", qPrintable(QString::fromLatin1(info.Version())));
    std::printf("Comment: %s\n", qPrintable(QString::fromLatin1(info.Comment()).trimmed()));
}

// The stored setup: the transceiver, then the port and line speed the window clones with.
void PrintSetup(GtexDatabase& gtex, const AppSettings& settings) {
    PrintTransceiver(gtex, settings);
    const auto device = settings.portDevices.find(settings.comPort);
    std::printf(
        "Port: COM %d%s\n", settings.comPort,
        device == settings.portDevices.end()
            ? ""
            : qPrintable(QStringLiteral(" %1").arg(QDir::toNativeSeparators(device->second))));
    std::printf("Speed: %s\n",
                settings.highSpeed != 0 ? "high (38400 baud)" : "normal (9600 baud)");
}

// A word of a command line as a shell reads it back.
QString ShellWord(const QString& word) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:=+-]+$"));
    if (plain.match(word).hasMatch()) {
        return word;
    }
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The setup command for the port of this command line.
QString SetupCommandFor(const QCommandLineParser& parser) {
    QString command = QStringLiteral("tlr55-cli setup");
    for (const char* option : {"port", "device"}) {
        if (parser.isSet(QLatin1String(option))) {
            command +=
                QStringLiteral(" --%1 %2")
                    .arg(QLatin1String(option), ShellWord(parser.value(QLatin1String(option))));
        }
    }
    return command;
}

// What a clone command was told besides its files.
struct CloneRun {
    QString command;
    bool yes = false;      // write even with setting warnings
    QString setupCommand;  // the setup command for the same port, for the hints
};

// Runs the event loop until the controller's clone command has ended.
void AwaitCloneCommand(const AppController& controller) {
    if (!controller.CloneCommandRunning()) {
        return;
    }
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (!controller.CloneCommandRunning()) {
            loop.quit();
        }
    });
    check.start(kCheckEveryMs);
    loop.exec();
}

// Info's last line when the transceiver is not the one this run is set up for: what is set up,
// and the command that adopts the transceiver. The run's destination is the stored one or
// --destination; its model is the stored one when a setup is stored (without one, the stored
// model is only the last document's). Nothing when the transceiver is the one.
void PrintSetupDifference(AppController& controller, const AppSettings& settings,
                          const CloneRun& run) {
    const TransceiverSetup radio = TransceiverOf(controller.Information());
    const bool setUp = settings.destinationCode <= 31;
    const bool modelKnown = settings.setupDone;
    if (setUp && radio.destinationCode == settings.destinationCode &&
        (!modelKnown || radio.modelIndex == settings.modelIndex)) {
        return;
    }
    QString what = QStringLiteral("no transceiver is set up");
    if (setUp) {
        what = modelKnown ? Identity(controller.MainGtex(), settings)
                          : DestinationText(settings.destinationCode);
        what += QStringLiteral(" is set up");
    }
    std::printf("Setup: %s; '%s' adopts this transceiver\n", qPrintable(what),
                qPrintable(run.setupCommand));
}

// After a read or write refused a transceiver of another destination: which one it is, and how
// to take it.
void PrintDestinationHint(AppController& controller, const CloneRun& run) {
    const TransceiverSetup radio = TransceiverOf(controller.Information());
    std::fprintf(stderr,
                 "tlr55-cli: the transceiver is %s; '%s' adopts it, or --destination %d takes it "
                 "for one run.\n",
                 qPrintable(Identity(controller.MainGtex(), radio)), qPrintable(run.setupCommand),
                 radio.destinationCode);
}

int StatusOf(AppController& controller) {
    switch (controller.LastCloneOutcome()) {
        case AppController::CloneOutcome::kSucceeded:
            return 0;
        case AppController::CloneOutcome::kSettingErrors:
            return kCliWriteSettingErrors;
        case AppController::CloneOutcome::kWrongModel:
            return kCliWriteWrongModel;
        case AppController::CloneOutcome::kNotConfirmed:
            return kCliWriteWarnings;
        default:
            break;
    }
    const int code = controller.LastCloneCode();
    const ClonePort& port = controller.Cloning().Engine().Port();
    switch (PortProblemOf(code, 0, port.LastOpenError())) {
        case PortProblem::NoSuchDevice:
            return kCliPortNotFound;
        case PortProblem::PermissionDenied:
            return kCliPortPermission;
        case PortProblem::Busy:
            return kCliPortBusy;
        default:
            return code != 0 ? code : 1;
    }
}

// The run's port, speed and destination from the command line; the problem when it is wrong.
QString ApplyOptions(const QCommandLineParser& parser, AppSettings& settings) {
    const bool hasPort = parser.isSet(QStringLiteral("port"));
    const bool hasDevice = parser.isSet(QStringLiteral("device"));
    if (!hasPort && !hasDevice) {
        return QStringLiteral("needs --port N or --device PATH");
    }
    settings.comPort = 1;
    if (hasPort) {
        bool ok = false;
        settings.comPort = parser.value(QStringLiteral("port")).toInt(&ok);
        if (!ok || settings.comPort < kMinComPort || settings.comPort > kMaxComPort) {
            return QStringLiteral("needs --port %1 to %2").arg(kMinComPort).arg(kMaxComPort);
        }
    }
    settings.PassPortDevices(ComPortDevices::Instance());
    if (hasDevice) {
        const QString device = parser.value(QStringLiteral("device"));
        if (device.isEmpty()) {
            return QStringLiteral("needs --device PATH");
        }
        ComPortDevices::Instance().SetDevicePath(settings.comPort, device);
    }
    settings.highSpeed = parser.isSet(QStringLiteral("high-speed")) ? 1 : 0;
    if (parser.isSet(QStringLiteral("destination"))) {
        bool ok = false;
        const int destination = parser.value(QStringLiteral("destination")).toInt(&ok);
        if (!ok || destination < 0 || destination > 31) {
            return QStringLiteral("needs --destination 0 to 31");
        }
        settings.destinationCode = static_cast<uint8_t>(destination);
    }
    return {};
}

int RunWithController(const CloneRun& run, const QStringList& arguments, AppSettings& settings) {
    GtexDatabase gtex;
    GtexDatabase helpGtex;
    EventBus bus;
    CliCloneInteraction ui;
    CliController controller(settings, gtex, helpGtex, bus, ui, run.yes);
    controller.BuildDocument();
    controller.SetBackupFolder(CloneBackupFolder());
    TextProgress progress;
    if (::isatty(STDERR_FILENO)) {
        controller.Cloning().SetProgressView(&progress);
    }

    if (run.command == QLatin1String("info") || run.command == QLatin1String("setup")) {
        // Both tell what is on the cable whatever was set up before.
        controller.AcceptAnyDestination(true);
        controller.CloneInformation();
        AwaitCloneCommand(controller);
        const int status = StatusOf(controller);
        if (status != 0) {
            return status;
        }
        if (run.command == QLatin1String("setup")) {
            controller.AdoptSetup();
            PrintSetup(gtex, settings);
            return 0;
        }
        PrintInformation(controller);
        PrintSetupDifference(controller, settings, run);
        return 0;
    }

    if (run.command == QLatin1String("read")) {
        controller.CloneRead();
        AwaitCloneCommand(controller);
        const int status = StatusOf(controller);
        if (status == kCloneErrVersion) {
            PrintDestinationHint(controller, run);
        }
        if (status != 0) {
            return status;
        }
        if (!controller.LastBackupPath().isEmpty()) {
            std::fprintf(stderr, "tlr55-cli: the transceiver's memory is also kept as %s\n",
                         qPrintable(QDir::toNativeSeparators(controller.LastBackupPath())));
        } else {
            std::fprintf(stderr,
                         "tlr55-cli: no backup of the transceiver's memory could be kept "
                         "in %s\n",
                         qPrintable(QDir::toNativeSeparators(CloneBackupFolder())));
        }
        // The Save command: normalised, then written with its comment.
        PrepareForOutput(controller.WorkingImage, controller.DefaultImage, settings.modelIndex,
                         settings.destinationCode);
        const int saved = WriteDataFile(arguments[0], controller.WorkingImage, gtex);
        return saved == kFileOk ? 0 : kCliFileErrorBase + saved;
    }

    // write: the Open command's reading, then Clone Write.
    const int opened = ReadDataFile(arguments[0], controller.WorkingImage, gtex);
    if (opened != kFileOk) {
        return kCliFileErrorBase + opened;
    }
    controller.ImageLoaded(controller.WorkingImage, AppController::kFromFile);
    controller.SetDocumentFileName(arguments[0]);
    controller.ResetModified();
    controller.CloneWrite();
    AwaitCloneCommand(controller);
    const int status = StatusOf(controller);
    if (status == kCloneErrVersion) {
        PrintDestinationHint(controller, run);
    }
    return status;
}

// setup --show: the stored setup, only read.
int ShowSetup() {
    CliStoredSettings stored;
    const AppSettings& settings = stored.Settings();
    if (!settings.setupDone) {
        std::printf(
            "No transceiver is set up: 'tlr55-cli setup --port N' (or --device PATH) reads one "
            "and stores it.\n");
        return 0;
    }
    GtexDatabase gtex;
    gtex.SetLineTable(MainGtexTable());
    PrintSetup(gtex, settings);
    return 0;
}

// setup: the settings the window uses, taken as the application's first copy takes them, so
// that they are written back when this ends, and only after a successful read.
int SetupCommand(const QCommandLineParser& parser, const QStringList& arguments) {
    if (!arguments.isEmpty()) {
        return Usage(QStringLiteral("setup takes no file"));
    }
    if (parser.isSet(QStringLiteral("show"))) {
        for (const char* option : {"port", "device", "high-speed", "destination"}) {
            if (parser.isSet(QLatin1String(option))) {
                return Usage(
                    QStringLiteral("setup --show takes no --%1").arg(QLatin1String(option)));
            }
        }
        return ShowSetup();
    }
    if (parser.isSet(QStringLiteral("destination"))) {
        return Usage(
            QStringLiteral("setup takes the destination from the transceiver, not from "
                           "--destination"));
    }
    const std::unique_ptr<AppSettings> taken = TakeStoredSettings();
    AppSettings& settings = *taken;
    if (!settings.firstInstance) {
        std::fprintf(stderr,
                     "tlr55-cli: TL-R55 is running (or another setup is); it writes its settings "
                     "when it ends and would undo this setup. Close it and run setup again.\n");
        return kCliSetupWhileRunning;
    }
    const QString problem = ApplyOptions(parser, settings);
    int status = 0;
    if (!problem.isEmpty()) {
        status = Usage(QStringLiteral("setup %1").arg(problem));
    } else {
        // The device given stands for the COM number from now on, as the Initial Setup's port
        // list makes it.
        ApplyPortChoice(settings,
                        PortChoice{settings.comPort, parser.value(QStringLiteral("device"))});
        status =
            RunWithController(CloneRun{QStringLiteral("setup"), false, {}}, arguments, settings);
    }
    if (status != 0) {
        settings.marker = 0;  // not valid: a failed setup stores nothing
    }
    return status;
}

}  // namespace

bool IsCloneCommand(const QString& command) {
    return command == QLatin1String("info") || command == QLatin1String("read") ||
           command == QLatin1String("write") || command == QLatin1String("setup");
}

void AddCloneOptions(QCommandLineParser& parser) {
    parser.addOption({QStringLiteral("port"), QStringLiteral("COM port number (clone commands)."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("device"),
                      QStringLiteral("Serial device for the COM port (clone commands)."),
                      QStringLiteral("PATH")});
    parser.addOption({QStringLiteral("high-speed"),
                      QStringLiteral("Read or write at 38400 baud (read, write); the line speed "
                                     "to store (setup).")});
    parser.addOption({QStringLiteral("show"), QStringLiteral("Print the stored setup (setup).")});
    parser.addOption(
        {QStringLiteral("yes"), QStringLiteral("Write even with setting warnings (write).")});
}

QString CloneHelpText() {
    return QString::fromLatin1(kCloneHelp);
}

int RunCloneCommand(const QString& command, QCommandLineParser& parser,
                    const QStringList& arguments) {
    if (command == QLatin1String("setup")) {
        return SetupCommand(parser, arguments);
    }
    const int files = command == QLatin1String("info") ? 0 : 1;
    if (arguments.size() != files) {
        return Usage(files == 0 ? QStringLiteral("info takes no file")
                                : QStringLiteral("%1 takes one file").arg(command));
    }
    CliStoredSettings stored;
    const QString problem = ApplyOptions(parser, stored.Settings());
    if (!problem.isEmpty()) {
        return Usage(QStringLiteral("%1 %2").arg(command, problem));
    }
    const CloneRun run{command, parser.isSet(QStringLiteral("yes")), SetupCommandFor(parser)};
    return RunWithController(run, arguments, stored.Settings());
}
