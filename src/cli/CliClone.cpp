#include "cli/CliClone.h"

#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "base/UserInteraction.h"
#include "base/cmcEvMan.h"
#include "cli/CliFiles.h"
#include "comm/cmcCloneCodec.h"
#include "comm/cmcPortNaming.h"
#include "core/CloneBackup.h"
#include "core/PortDiagnostics.h"
#include "core/indEnviron.h"
#include "core/indMain.h"
#include "data/ImageFile.h"
#include "data/ImageMap.h"
#include "data/ImagePrep.h"
#include "data/TransceiverNames.h"
#include "text/cmcGTex.h"

namespace {

constexpr int kUsageError = 64;
constexpr int kMaxComPort = 256;
constexpr int kCheckEveryMs = 5;

const char kCloneHelp[] =
    "Clone commands (a transceiver on COM N, or on the serial device PATH):\n"
    "  info (--port N | --device PATH) [--destination D]\n"
    "      Reads the transceiver's information and prints model, destination, option,\n"
    "      option flags, firmware identifier, version and comment.\n"
    "  read (--port N | --device PATH) [--high-speed] [--destination D] OUT\n"
    "      Reads the transceiver as Clone Read does and saves the image as Save does. OUT\n"
    "      is replaced only after a successful read and write.\n"
    "  write (--port N | --device PATH) [--high-speed] [--yes] [--destination D] IN\n"
    "      Writes the data file IN as Clone Write does: the transceiver must be of the\n"
    "      file's model and of the stored destination; a setting error refuses the write;\n"
    "      setting warnings refuse it unless --yes is given. Nothing is sent before the\n"
    "      checks pass.\n"
    "  The destination code the transceiver must have is the stored one (set by the Initial\n"
    "  Setup; TLR55_SETTINGS names an INI file instead); --destination D (0-31) replaces it\n"
    "  for one run. --device PATH opens PATH as COM N (COM 1 without --port); messages name\n"
    "  the COM number. The settings are only read.\n"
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
class TextProgress : public indCloneProgressView {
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
class CliController : public indMain {
public:
    CliController(indEnviron& environ, cmcGTex& gtex, cmcGTex& helpGtex, cmcEvMan& bus,
                  UserInteraction& ui, bool yes)
        : indMain(environ, gtex, helpGtex, bus, ui), yes_(yes) {
        SetPortChooser(indPortChooser::CommandLine);
    }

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

QString FlagNames(const RadioInformation& info) {
    struct Flag {
        bool (RadioInformation::*set)() const;
        const char* name;
    } const kFlags[] = {
        {&RadioInformation::Ani, "ani"},
        {&RadioInformation::Scrambler, "scrambler"},
        {&RadioInformation::Exp, "exp"},
        {&RadioInformation::DigitalUnit, "digital-unit"},
        {&RadioInformation::Digital, "digital"},
        {&RadioInformation::Alc, "alc"},
        {&RadioInformation::DigitalScrambler, "digital-scrambler"},
    };
    QStringList names;
    for (const Flag& f : kFlags) {
        if ((info.*f.set)()) {
            names << QString::fromLatin1(f.name);
        }
    }
    return names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1Char(','));
}

void PrintInformation(indMain& controller) {
    const RadioInformation& info = controller.Information();
    std::printf("Model: %s\n",
                controller.MainGtex().GetLine("GI_AppInd_Model", info.Model()).constData());
    std::printf("Destination: %d %s\n", info.DestinationCode(),
                DestinationName(info.DestinationCode()).constData());
    std::printf("Option: %d %s\n", info.OptionCode(), OptionName(info.OptionCode()).constData());
    std::printf("Flags: %s\n", qPrintable(FlagNames(info)));
    std::printf("Firmware: %s\n", qPrintable(QString::fromLatin1(info.FirmwareId())));
    std::printf("Version: %s\n", qPrintable(QString::fromLatin1(info.Version())));
    std::printf("Comment: %s\n", qPrintable(QString::fromLatin1(info.Comment()).trimmed()));
}

// Runs the event loop until the controller's clone command has ended.
void AwaitCloneCommand(const indMain& controller) {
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

int StatusOf(indMain& controller) {
    switch (controller.LastCloneOutcome()) {
        case indMain::CloneOutcome::kSucceeded:
            return 0;
        case indMain::CloneOutcome::kSettingErrors:
            return kCliWriteSettingErrors;
        case indMain::CloneOutcome::kWrongModel:
            return kCliWriteWrongModel;
        case indMain::CloneOutcome::kNotConfirmed:
            return kCliWriteWarnings;
        default:
            break;
    }
    const int code = controller.LastCloneCode();
    const cmcComm& port = controller.CloneMan().Engine().Port();
    switch (PortProblemOf(code, 0, port.LastOpenError())) {
        case indPortProblem::NoSuchDevice:
            return kCliPortNotFound;
        case indPortProblem::PermissionDenied:
            return kCliPortPermission;
        case indPortProblem::Busy:
            return kCliPortBusy;
        default:
            return code != 0 ? code : 1;
    }
}

// The run's port, speed and destination from the command line; the problem when it is wrong.
QString ApplyOptions(const QCommandLineParser& parser, indEnviron& settings) {
    const bool hasPort = parser.isSet(QStringLiteral("port"));
    const bool hasDevice = parser.isSet(QStringLiteral("device"));
    if (!hasPort && !hasDevice) {
        return QStringLiteral("needs --port N or --device PATH");
    }
    settings.comPort = 1;
    if (hasPort) {
        bool ok = false;
        settings.comPort = parser.value(QStringLiteral("port")).toInt(&ok);
        if (!ok || settings.comPort < 1 || settings.comPort > kMaxComPort) {
            return QStringLiteral("needs --port 1 to %1").arg(kMaxComPort);
        }
    }
    settings.PassPortDevices(cmcPortNaming::Instance());
    if (hasDevice) {
        const QString device = parser.value(QStringLiteral("device"));
        if (device.isEmpty()) {
            return QStringLiteral("needs --device PATH");
        }
        cmcPortNaming::Instance().SetDevicePath(settings.comPort, device);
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

int RunWithController(const QString& command, const QStringList& arguments, indEnviron& settings,
                      bool yes) {
    cmcGTex gtex;
    cmcHelpGTex helpGtex;
    cmcEvMan bus;
    CliCloneInteraction ui;
    CliController controller(settings, gtex, helpGtex, bus, ui, yes);
    controller.BuildDocument();
    controller.SetBackupFolder(CloneBackupFolder());
    TextProgress progress;
    if (::isatty(STDERR_FILENO)) {
        controller.CloneMan().SetProgressView(&progress);
    }

    if (command == QLatin1String("info")) {
        controller.CloneInformation();
        AwaitCloneCommand(controller);
        const int status = StatusOf(controller);
        if (status == 0) {
            PrintInformation(controller);
        }
        return status;
    }

    if (command == QLatin1String("read")) {
        controller.CloneRead();
        AwaitCloneCommand(controller);
        const int status = StatusOf(controller);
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
    controller.ImageLoaded(controller.WorkingImage, indMain::kFromFile);
    controller.SetDocumentFileName(arguments[0]);
    controller.ResetModified();
    controller.CloneWrite();
    AwaitCloneCommand(controller);
    return StatusOf(controller);
}

}  // namespace

bool IsCloneCommand(const QString& command) {
    return command == QLatin1String("info") || command == QLatin1String("read") ||
           command == QLatin1String("write");
}

void AddCloneOptions(QCommandLineParser& parser) {
    parser.addOption({QStringLiteral("port"), QStringLiteral("COM port number (clone commands)."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("device"),
                      QStringLiteral("Serial device for the COM port (clone commands)."),
                      QStringLiteral("PATH")});
    parser.addOption({QStringLiteral("high-speed"),
                      QStringLiteral("Read or write at 38400 baud (read, write).")});
    parser.addOption(
        {QStringLiteral("yes"), QStringLiteral("Write even with setting warnings (write).")});
}

QString CloneHelpText() {
    return QString::fromLatin1(kCloneHelp);
}

int RunCloneCommand(const QString& command, QCommandLineParser& parser,
                    const QStringList& arguments) {
    const int files = command == QLatin1String("info") ? 0 : 1;
    if (arguments.size() != files) {
        return Usage(files == 0 ? QStringLiteral("info takes no file")
                                : QStringLiteral("%1 takes one file").arg(command));
    }
    // The settings are only read, under a lock of their own, so that a running application
    // is neither disturbed nor mistaken for this tool; nothing is written back.
    QTemporaryDir lockDir;
    indEnvironLocation location = indEnvironLocation::FromEnvironment();
    location.lockPath = lockDir.filePath(QStringLiteral("instance"));
    indEnviron settings(QStringList{QCoreApplication::applicationFilePath()}, QSize(1024, 768),
                        location);
    const QString problem = ApplyOptions(parser, settings);
    int status = 0;
    if (!problem.isEmpty()) {
        status = Usage(QStringLiteral("%1 %2").arg(command, problem));
    } else {
        status =
            RunWithController(command, arguments, settings, parser.isSet(QStringLiteral("yes")));
    }
    settings.marker = 0;  // read only: nothing is written back
    return status;
}
