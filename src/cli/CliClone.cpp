/*
 * Implements the command-line clone commands info, read, write, restore and setup on top of
 * AppController. RunCloneCommand checks the arguments and applies port, device, speed and
 * destination to the settings through ApplyOptions. It then hands a CloneRun to RunWithController,
 * which starts the controller's clone command and runs an event loop until that command ends.
 * CliController answers the controller's write questions from the options and stdin, lists changes
 * with ChangeLines and records why it refused. StatusOf maps the outcome, refusal or port problem
 * to the exit status. Setup goes through SetupCommand, which takes the stored settings for writing
 * back and invalidates them when the read fails.
 */
#include "cli/CliClone.h"

#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "base/EventBus.h"
#include "base/UserInteraction.h"
#include "cli/CliChanges.h"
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

// The status Usage returns for a wrong command line.
constexpr int kUsageError = 64;
// How often AwaitCloneCommand checks whether the controller's command has ended.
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
    "  write (--port N | --device PATH) [--high-speed] [--yes] [--dry-run [--csv]]\n"
    "        [--no-verify] [--destination D] IN\n"
    "      Writes the data file IN as Clone Write does: the transceiver must be of the\n"
    "      file's model and of the stored destination; a setting error refuses the write;\n"
    "      setting warnings refuse it unless --yes is given. Nothing is sent before the\n"
    "      checks pass. Then the transceiver is read, its memory kept as\n"
    "      <data folder>/backups/<model>_<date>_<time>_before-write.qcf, and the changes\n"
    "      the write will make (to what it sends) are printed on stderr, one line each as\n"
    "      diff prints them (\"SHEET: ROW, COLUMN: OLD -> NEW\", the transceiver's text as\n"
    "      OLD). With --yes the write goes on; without it the question \"Write these N\n"
    "      changes? [y/N]\" is asked when stdin is a terminal, and otherwise nothing is\n"
    "      written (status 33). When nothing would change, nothing is written (status 0)\n"
    "      unless --yes is given, which writes all the same. After the write the\n"
    "      transceiver is read back and compared with what was sent (what a read covers);\n"
    "      --no-verify leaves that out. Status 18 lists the differing cells on stderr.\n"
    "      --dry-run reads, prints the changes on stdout (--csv: as diff --csv prints\n"
    "      them, heading included) and writes nothing (status 0; setting warnings are\n"
    "      told on stderr, setting errors still refuse).\n"
    "  restore (--port N | --device PATH) [options of write] BACKUP\n"
    "      Writes the data file BACKUP (a backup kept by read or write) as it is, as\n"
    "      Clone > Restore From Backup does: the same checks, changes, question and\n"
    "      read-back as write.\n"
    "  The destination code read, write and restore require is the stored one (set by\n"
    "  setup or the window's Initial Setup; TLR55_SETTINGS names an INI file instead);\n"
    "  --destination D (0-31) replaces it for one run. --device PATH opens PATH as COM N\n"
    "  (COM 1 without --port); messages name the COM number. Only setup writes the\n"
    "  settings.\n"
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
    "  18  written, but the read-back differs (the differing cells on stderr)\n"
    "  19  written, not verified: no answer to the read-back\n"
    "  21-29  a data-file error (20 + the file error code above) reading IN or saving OUT\n"
    "  30  write refused: a setting error   31  write refused: setting warnings, no --yes\n"
    "  32  write refused: the transceiver is of the other model\n"
    "  33  setup refused: TL-R55 is running (it would undo the setup when it ends);\n"
    "      write, restore: not confirmed (no terminal to ask on and no --yes, or the\n"
    "      answer was not y)\n"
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
    "printed on stderr, as is the backup a write keeps and, after a write that failed or\n"
    "differs, the restore command that writes it back.\n";

// Messages go to stderr as their text alone; questions are answered with their default.
class CliCloneInteraction : public UserInteraction {
public:
    // Only a box with the single Ok button answers Ok; every box with more buttons answers Cancel,
    // so no question the core asks is confirmed here. The caption and icon are dropped.
    Answer Message(const QString&, const QString& text, Icon, Buttons buttons) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
};

// The progress as a text bar on a terminal: "Cloning [#####...........]".
class TextProgress : public CloneProgressView {
public:
    void ShowProgress() override { Draw(0); }
    // Redraws only when the number of lit cells changes; lit_ starts at -1 so that any first draw
    // happens.
    void PaintProgress(int lit) override {
        if (lit != lit_) {
            Draw(lit);
        }
    }
    void HideProgress() override { std::fprintf(stderr, "\n"); }

private:
    void Draw(int lit) {
        lit_ = lit;
        // Starts as all dots and lights the first lit cells: a count above kCloneProgressCells
        // fills the bar, and zero or below leaves it empty.
        QByteArray bar(kCloneProgressCells, '.');
        for (int i = 0; i < kCloneProgressCells && i < lit; ++i) {
            bar[i] = '#';
        }
        // The carriage return puts the cursor back at the start of the line, so each draw
        // overwrites the previous bar until HideProgress ends the line.
        std::fprintf(stderr, "\rCloning [%s]", bar.constData());
        std::fflush(stderr);
    }

    int lit_ = -1;
};

// A word of a command line as a shell reads it back.
QString ShellWord(const QString& word) {
    // A word made only of these characters passes through unquoted.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:=+-]+$"));
    if (plain.match(word).hasMatch()) {
        return word;
    }
    QString quoted = word;
    // Inside single quotes only the quote itself is special, so each quote becomes close, escaped
    // quote, reopen: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// How a write of the command line goes: what it was told besides its files.
struct WriteOptions {
    bool yes = false;        // write without asking, even with setting warnings or no change
    bool dryRun = false;     // list the changes on stdout and write nothing
    bool csv = false;        // ... as CSV
    bool verify = true;      // read the transceiver back after the write and compare
    QString restoreCommand;  // "tlr55-cli restore --port N": the hint that restores a backup
};

// The controller with the command line's answers: the write is previewed and its changes are
// listed in diff's words; --yes, the terminal or nothing says yes to them, and the read-back
// is told on stderr.
class CliController : public AppController {
public:
    // Why a write was not confirmed: each ends with a status of its own.
    enum class Refusal { kNone, kWarnings, kNoChanges, kDryRun, kNotConfirmed };

    CliController(AppSettings& settings, GtexDatabase& gtex, GtexDatabase& helpGtex, EventBus& bus,
                  UserInteraction& ui, WriteOptions options)
        : AppController(settings, gtex, helpGtex, bus, ui), options_(std::move(options)) {
        // Set at construction, before any clone command can start.
        SetPortChooser(PortChooser::CommandLine);
    }

    // Always previews, so the controller reads the transceiver and calls ConfirmWriteChanges
    // before sending anything. Verification is off in a dry run because nothing is written.
    bool PreviewBeforeWrite() const override { return true; }
    bool VerifyAfterWrite() const override { return options_.verify && !options_.dryRun; }
    bool DryRun() const override { return options_.dryRun; }

    // True lets the previewed write go on; false refuses it, after Refuse records the reason that
    // RefusalStatus turns into the exit status. The checks run in order: warnings, dry run, backup
    // note, no changes, the listing, --yes, the terminal, then the typed answer.
    bool ConfirmWriteChanges(const ChangeListing&, int warnings) override {
        const QByteArray warning = MainGtex().GetFirstLine("GI_Mess_DataWarn");
        // Without --yes, warnings refuse a real write at once but only warn in a dry run, which
        // still lists its changes.
        if (warnings >= 1 && !options_.yes) {
            if (!options_.dryRun) {
                std::fprintf(stderr,
                             "%s\ntlr55-cli: channels lie outside the transceiver's bands; "
                             "nothing was written (--yes writes anyway).\n",
                             warning.constData());
                return Refuse(Refusal::kWarnings);
            }
            std::fprintf(stderr,
                         "%s\ntlr55-cli: channels lie outside the transceiver's bands; the "
                         "write needs --yes.\n",
                         warning.constData());
        }
        const WriteComparison& preview = LastWriteComparison();
        // Each changed cell and each run of other data counts as one change; the total chooses the
        // no-change case and the wording of the question.
        const std::size_t count = preview.changes.cells.size() + preview.changes.other.size();
        // A dry run writes the listing to stdout, as CSV when asked, so it can be redirected. The
        // summary goes to stderr.
        if (options_.dryRun) {
            const QByteArray lines = ChangeLines(preview.changes, preview.sheets, options_.csv);
            std::fwrite(lines.constData(), 1, static_cast<std::size_t>(lines.size()), stdout);
            std::fprintf(stderr, "tlr55-cli: %s; nothing was written (--dry-run).\n",
                         qPrintable(ChangeCount(count)));
            return Refuse(Refusal::kDryRun);
        }
        // Told before any question, so the backup path is shown whatever the answer.
        if (!BeforeWriteBackup().isEmpty()) {
            std::fprintf(stderr,
                         "tlr55-cli: the transceiver's memory before the write is kept as %s\n",
                         qPrintable(QDir::toNativeSeparators(BeforeWriteBackup())));
        }
        // Nothing differs: the write is refused with kNoChanges (status 0) unless --yes is given,
        // which writes the same data again.
        if (count == 0) {
            if (!options_.yes) {
                std::fprintf(stderr,
                             "tlr55-cli: no changes: the transceiver already holds this data; "
                             "nothing was written (--yes writes anyway).\n");
                return Refuse(Refusal::kNoChanges);
            }
            std::fprintf(stderr,
                         "tlr55-cli: no changes: the transceiver already holds this data; "
                         "writing it all the same (--yes).\n");
            return true;
        }
        // The listing that comes with the question is always plain text on stderr, leaving stdout
        // empty.
        const QByteArray lines = ChangeLines(preview.changes, preview.sheets, false);
        std::fprintf(stderr, "tlr55-cli: the write makes %s:\n", qPrintable(ChangeCount(count)));
        std::fwrite(lines.constData(), 1, static_cast<std::size_t>(lines.size()), stderr);
        if (options_.yes) {
            return true;
        }
        // Nobody can answer without a terminal on stdin, so the write is refused instead of
        // reading an answer from a pipe.
        if (::isatty(STDIN_FILENO) == 0) {
            std::fprintf(stderr,
                         "tlr55-cli: no terminal to ask on; nothing was written (--yes writes "
                         "without asking).\n");
            return Refuse(Refusal::kNotConfirmed);
        }
        // With count 1 the format has no %zu, and the extra argument is ignored. A count of 3
        // prints "Write these 3 changes? [y/N] ".
        std::fprintf(stderr,
                     count == 1 ? "Write this change? [y/N] " : "Write these %zu changes? [y/N] ",
                     count);
        std::fflush(stderr);
        // fgets reads at most 15 characters, so a longer line is cut. End of input or a read error
        // gives an empty answer.
        char answer[16] = {};
        const QByteArray word =
            std::fgets(answer, sizeof answer, stdin) != nullptr ? QByteArray(answer).trimmed() : "";
        // Only y or yes, in any letter case and with surrounding whitespace trimmed, confirms. An
        // empty answer is the default No.
        if (word.compare("y", Qt::CaseInsensitive) == 0 ||
            word.compare("yes", Qt::CaseInsensitive) == 0) {
            return true;
        }
        std::fprintf(stderr, "tlr55-cli: nothing was written.\n");
        return Refuse(Refusal::kNotConfirmed);
    }

    Refusal LastRefusal() const { return refusal_; }

    // After a write went wrong: where the memory before it is, and how to put it back.
    void PrintRestoreHint() const {
        // Says nothing when no before-write backup was kept. The path is shell-quoted so that the
        // printed command can be pasted as it is.
        if (!BeforeWriteBackup().isEmpty()) {
            std::fprintf(stderr,
                         "tlr55-cli: '%s %s' writes back what the transceiver held before.\n",
                         qPrintable(options_.restoreCommand),
                         qPrintable(ShellWord(QDir::toNativeSeparators(BeforeWriteBackup()))));
        }
    }

protected:
    // Called after the read-back. kSucceeded prints the success text and returns without the
    // restore hint. Not verified, and every other outcome, end with the hint; the other outcomes
    // first list the cells that differ.
    void ReportVerification(const QString& readProblem) override {
        switch (LastCloneOutcome()) {
            case CloneOutcome::kSucceeded:
                std::fprintf(stderr,
                             "%s\ntlr55-cli: verified: the read-back matches what was written.\n",
                             MainGtex().GetText("GI_Mess_CloneWrite_Succeeded").constData());
                return;
            case CloneOutcome::kWrittenNotVerified:
                std::fprintf(stderr,
                             "tlr55-cli: written, not verified: no answer to the read-back (%s). "
                             "Some transceivers must be switched off and on after a write; then "
                             "'tlr55-cli read' and 'tlr55-cli diff' compare.\n",
                             qPrintable(readProblem));
                break;
            default: {
                // Here each line compares what was sent with what came back, so OLD is the sent
                // text and NEW the transceiver's.
                const WriteComparison& differences = LastVerifyComparison();
                const QByteArray lines =
                    ChangeLines(differences.changes, differences.sheets, false);
                std::fprintf(stderr,
                             "tlr55-cli: written, but the read-back differs (what was sent -> what "
                             "the transceiver holds):\n");
                std::fwrite(lines.constData(), 1, static_cast<std::size_t>(lines.size()), stderr);
                break;
            }
        }
        PrintRestoreHint();
    }

private:
    // Records the reason and returns false, so each refusal in ConfirmWriteChanges is a single
    // return.
    bool Refuse(Refusal why) {
        refusal_ = why;
        return false;
    }

    // 1 gives "1 change", 4 gives "4 changes".
    static QString ChangeCount(std::size_t count) {
        return count == 1 ? QStringLiteral("1 change") : QStringLiteral("%1 changes").arg(count);
    }

    WriteOptions options_;
    // Stays kNone unless ConfirmWriteChanges refused. RunWithController relies on kNone to tell a
    // confirmed write that failed from a refusal.
    Refusal refusal_ = Refusal::kNone;
};

// Prints the problem and the help hint on stderr and returns the usage status, so callers can
// return its result directly.
int Usage(const QString& problem) {
    std::fprintf(stderr, "tlr55-cli: %s\nTry 'tlr55-cli --help'.\n", qPrintable(problem));
    return kUsageError;
}

// The transceiver of an information block, as the settings keep one.
TransceiverSetup TransceiverOf(const RadioInformation& info) {
    // Model and destination are copied from the information block, which then stores its options
    // into the same setup.
    TransceiverSetup transceiver;
    transceiver.modelIndex = info.Model();
    transceiver.destinationCode = info.DestinationCode();
    info.StoreOptions(transceiver);
    return transceiver;
}

QByteArray ModelName(GtexDatabase& gtex, int model) {
    // Model index 1 picks the second line of the model names; every other index picks the first.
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
    // A device path is added only when the settings map one to the stored COM number.
    const auto device = settings.portDevices.find(settings.comPort);
    std::printf(
        "Port: COM %d%s\n", settings.comPort,
        device == settings.portDevices.end()
            ? ""
            : qPrintable(QStringLiteral(" %1").arg(QDir::toNativeSeparators(device->second))));
    // Any nonzero highSpeed counts as high.
    std::printf("Speed: %s\n",
                settings.highSpeed != 0 ? "high (38400 baud)" : "normal (9600 baud)");
}

// The command name with the options of this command line in options, e.g. the setup command
// for the same port.
QString CommandFor(const QCommandLineParser& parser, const QString& name,
                   std::initializer_list<const char*> options) {
    // Options are added in the order of the list, not of the command line. Each one set adds --key
    // and its shell-quoted value, except high-speed, which has no value. Port 3 and device
    // /dev/ttyUSB0 give "tlr55-cli setup --port 3 --device /dev/ttyUSB0".
    QString command = QStringLiteral("tlr55-cli ") + name;
    for (const char* option : options) {
        const QString key = QLatin1String(option);
        if (!parser.isSet(key)) {
            continue;
        }
        command += QStringLiteral(" --") + key;
        if (key != QLatin1String("high-speed")) {
            command += QLatin1Char(' ') + ShellWord(parser.value(key));
        }
    }
    return command;
}

// What a clone command was told besides its files.
struct CloneRun {
    QString command;
    QString setupCommand;  // the setup command for the same port, for the hints
    WriteOptions write;    // write and restore
};

// Runs the event loop until the controller's clone command has ended.
void AwaitCloneCommand(const AppController& controller) {
    // Returns at once when no command is running, since nothing would then quit the loop.
    if (!controller.CloneCommandRunning()) {
        return;
    }
    QEventLoop loop;
    QTimer check;
    // Polled instead of signalled: every kCheckEveryMs the timer asks whether the command has
    // ended and quits the loop once it has.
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
    // A destination code above 31 means none is set up. setupDone tells whether the stored model
    // belongs to a setup.
    const bool setUp = settings.destinationCode <= 31;
    const bool modelKnown = settings.setupDone;
    // Without a stored setup a matching destination is enough; with one, the model must match too.
    // With destination 17 stored and setupDone false, any model on destination 17 prints nothing.
    if (setUp && radio.destinationCode == settings.destinationCode &&
        (!modelKnown || radio.modelIndex == settings.modelIndex)) {
        return;
    }
    QString what = QStringLiteral("no transceiver is set up");
    // With no destination set up, the text stays "no transceiver is set up". With a setup it names
    // model and destination; without one, only the destination.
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

// A write that was not confirmed: a dry run and a write with nothing to change end well.
int RefusalStatus(CliController::Refusal why) {
    // A dry run and a write with nothing to change end with 0. kNotConfirmed has its own status.
    // kWarnings, and any other reason, give the warnings status.
    switch (why) {
        case CliController::Refusal::kNoChanges:
        case CliController::Refusal::kDryRun:
            return 0;
        case CliController::Refusal::kNotConfirmed:
            return kCliWriteNotConfirmed;
        default:
            return kCliWriteWarnings;
    }
}

// Outcomes the controller names map straight to statuses. For the rest, the port's last open error
// may give a port status; otherwise the clone code is returned, and a zero code becomes 1 so that
// a failure never exits with 0.
int StatusOf(CliController& controller) {
    switch (controller.LastCloneOutcome()) {
        case AppController::CloneOutcome::kSucceeded:
            return 0;
        case AppController::CloneOutcome::kSettingErrors:
            return kCliWriteSettingErrors;
        case AppController::CloneOutcome::kWrongModel:
            return kCliWriteWrongModel;
        case AppController::CloneOutcome::kNotConfirmed:
            return RefusalStatus(controller.LastRefusal());
        case AppController::CloneOutcome::kVerifyFailed:
            return kCliWrittenDiffers;
        case AppController::CloneOutcome::kWrittenNotVerified:
            return kCliWrittenNotVerified;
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
    // Without --port, --device binds its path to COM 1.
    settings.comPort = 1;
    if (hasPort) {
        bool ok = false;
        settings.comPort = parser.value(QStringLiteral("port")).toInt(&ok);
        // The number must parse and lie within kMinComPort to kMaxComPort; a bad value is reported
        // after comPort has already been overwritten.
        if (!ok || settings.comPort < kMinComPort || settings.comPort > kMaxComPort) {
            return QStringLiteral("needs --port %1 to %2").arg(kMinComPort).arg(kMaxComPort);
        }
    }
    // Done before --device sets its path, so that path is applied to the COM number last.
    settings.PassPortDevices(ComPortDevices::Instance());
    if (hasDevice) {
        const QString device = parser.value(QStringLiteral("device"));
        if (device.isEmpty()) {
            return QStringLiteral("needs --device PATH");
        }
        ComPortDevices::Instance().SetDevicePath(settings.comPort, device);
    }
    // The speed comes from the command line every time: a stored high speed does not carry over
    // without --high-speed.
    settings.highSpeed = parser.isSet(QStringLiteral("high-speed")) ? 1 : 0;
    if (parser.isSet(QStringLiteral("destination"))) {
        bool ok = false;
        const int destination = parser.value(QStringLiteral("destination")).toInt(&ok);
        // 0 to 31 is also the range PrintSetupDifference counts as set up.
        if (!ok || destination < 0 || destination > 31) {
            return QStringLiteral("needs --destination 0 to 31");
        }
        // The destination changes only when --destination is given; otherwise the stored one
        // stays.
        settings.destinationCode = static_cast<uint8_t>(destination);
    }
    // An empty problem tells the caller that every option was applied.
    return {};
}

// Builds a controller over settings for one command, runs the command to its end and returns the
// exit status. arguments holds the one file of read, write and restore.
int RunWithController(const CloneRun& run, const QStringList& arguments, AppSettings& settings) {
    GtexDatabase gtex;
    GtexDatabase helpGtex;
    EventBus bus;
    CliCloneInteraction ui;
    CliController controller(settings, gtex, helpGtex, bus, ui, run.write);
    controller.BuildDocument();
    // Every read is kept; a dry run's as an ordinary backup (it writes nothing).
    controller.SetBackupFolder(CloneBackupFolder());
    TextProgress progress;
    // The text bar is drawn only when stderr is a terminal, so redirected output gets no
    // carriage-return redraws.
    if (::isatty(STDERR_FILENO)) {
        controller.Cloning().SetProgressView(&progress);
    }

    if (run.command == QLatin1String("info") || run.command == QLatin1String("setup")) {
        // Both tell what is on the cable whatever was set up before.
        controller.AcceptAnyDestination(true);
        // Starts the read of the information block; AwaitCloneCommand then waits until it has
        // ended.
        controller.CloneInformation();
        AwaitCloneCommand(controller);
        const int status = StatusOf(controller);
        if (status != 0) {
            return status;
        }
        if (run.command == QLatin1String("setup")) {
            // Reached only after a successful read: the transceiver read becomes the setup in
            // settings.
            controller.AdoptSetup();
            PrintSetup(gtex, settings);
            return 0;
        }
        PrintInformation(controller);
        // Prints a line only when the transceiver differs from what this run is set up for.
        PrintSetupDifference(controller, settings, run);
        return 0;
    }

    if (run.command == QLatin1String("read")) {
        controller.CloneRead();
        AwaitCloneCommand(controller);
        const int status = StatusOf(controller);
        // The status for a transceiver of another destination; the hint names that transceiver
        // before the status is returned.
        if (status == kCloneErrVersion) {
            PrintDestinationHint(controller, run);
        }
        if (status != 0) {
            return status;
        }
        // A successful read still ends with 0 when no backup could be kept; stderr says which case
        // it was.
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
        // A file error returns kCliFileErrorBase plus the file's own code.
        return saved == kFileOk ? 0 : kCliFileErrorBase + saved;
    }

    // write and restore: the Open command's reading (its checks see the file's settings),
    // then Clone Write of the file as Open leaves it, or of the backup's bytes as they are.
    const int opened = ReadDataFile(arguments[0], controller.WorkingImage, gtex);
    if (opened != kFileOk) {
        return kCliFileErrorBase + opened;
    }
    // The file becomes the document as the Open command leaves it, named after the file and
    // unmodified, before the write starts.
    controller.ImageLoaded(controller.WorkingImage, AppController::kFromFile);
    controller.SetDocumentFileName(arguments[0]);
    controller.ResetModified();
    if (run.command == QLatin1String("restore")) {
        controller.RestoreBackupFile(arguments[0]);
    } else {
        controller.CloneWrite();
    }
    AwaitCloneCommand(controller);
    const int status = StatusOf(controller);
    if (status == kCloneErrVersion) {
        PrintDestinationHint(controller, run);
    }
    // Only kFailed with no recorded refusal means a confirmed write failed. A read-back that
    // differs or goes unanswered already printed the hint in ReportVerification.
    if (controller.LastCloneOutcome() == AppController::CloneOutcome::kFailed &&
        controller.LastRefusal() == CliController::Refusal::kNone) {
        // Confirmed, then failed: the transceiver may hold half of the new data.
        controller.PrintRestoreHint();
    }
    return status;
}

// setup --show: the stored setup, only read.
int ShowSetup() {
    CliStoredSettings stored;
    const AppSettings& settings = stored.Settings();
    // Without setupDone only the hint is printed, and the status is still 0.
    if (!settings.setupDone) {
        std::printf(
            "No transceiver is set up: 'tlr55-cli setup --port N' (or --device PATH) reads one "
            "and stores it.\n");
        return 0;
    }
    GtexDatabase gtex;
    // The database gets the main line table so that ModelName finds its lines.
    gtex.SetLineTable(MainGtexTable());
    PrintSetup(gtex, settings);
    return 0;
}

// setup: the settings the window uses, taken as the application's first copy takes them, so
// that they are written back when this ends, and only after a successful read.
int SetupCommand(const QCommandLineParser& parser, const QStringList& arguments) {
    // setup works only with the transceiver and the settings, so a file argument is a usage error.
    if (!arguments.isEmpty()) {
        return Usage(QStringLiteral("setup takes no file"));
    }
    if (parser.isSet(QStringLiteral("show"))) {
        // --show only reads, so any option that would shape a setup is a usage error.
        for (const char* option : {"port", "device", "high-speed", "destination"}) {
            if (parser.isSet(QLatin1String(option))) {
                return Usage(
                    QStringLiteral("setup --show takes no --%1").arg(QLatin1String(option)));
            }
        }
        return ShowSetup();
    }
    // The destination is read from the transceiver, so setup refuses --destination.
    if (parser.isSet(QStringLiteral("destination"))) {
        return Usage(
            QStringLiteral("setup takes the destination from the transceiver, not from "
                           "--destination"));
    }
    const std::unique_ptr<AppSettings> taken = TakeStoredSettings();
    AppSettings& settings = *taken;
    // Another copy that is running would write its own settings when it ends and overwrite this
    // setup, so setup stops before reading anything.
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
        // Empty setup hint and default write options: setup prints no hints and writes nothing to
        // the transceiver.
        status = RunWithController(CloneRun{QStringLiteral("setup"), {}, {}}, arguments, settings);
    }
    if (status != 0) {
        settings.marker = 0;  // not valid: a failed setup stores nothing
    }
    return status;
}

}  // namespace

// The commands RunCloneCommand handles; any other command is not a clone command.
bool IsCloneCommand(const QString& command) {
    return command == QLatin1String("info") || command == QLatin1String("read") ||
           command == QLatin1String("write") || command == QLatin1String("restore") ||
           command == QLatin1String("setup");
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
    parser.addOption({QStringLiteral("yes"),
                      QStringLiteral("Write without asking, even with setting warnings or no "
                                     "change (write, restore).")});
    parser.addOption({QStringLiteral("dry-run"),
                      QStringLiteral("Print the changes a write would make; write nothing "
                                     "(write, restore).")});
    parser.addOption({QStringLiteral("no-verify"),
                      QStringLiteral("Do not read the transceiver back after the write (write, "
                                     "restore).")});
}

QString CloneHelpText() {
    return QString::fromLatin1(kCloneHelp);
}

int RunCloneCommand(const QString& command, QCommandLineParser& parser,
                    const QStringList& arguments) {
    if (command == QLatin1String("setup")) {
        return SetupCommand(parser, arguments);
    }
    // info takes no file; read, write and restore take exactly one.
    const int files = command == QLatin1String("info") ? 0 : 1;
    if (arguments.size() != files) {
        return Usage(files == 0 ? QStringLiteral("info takes no file")
                                : QStringLiteral("%1 takes one file").arg(command));
    }
    const bool writes = command == QLatin1String("write") || command == QLatin1String("restore");
    // --dry-run and --no-verify belong to write and restore only.
    for (const char* option : {"dry-run", "no-verify"}) {
        if (!writes && parser.isSet(QLatin1String(option))) {
            return Usage(QStringLiteral("%1 takes no --%2").arg(command, QLatin1String(option)));
        }
    }
    // --csv shapes only the dry-run listing, so without --dry-run it is a usage error.
    if (writes && parser.isSet(QStringLiteral("csv")) && !parser.isSet(QStringLiteral("dry-run"))) {
        return Usage(QStringLiteral("%1 takes --csv only with --dry-run").arg(command));
    }
    // These settings are read for the run only; of the clone commands, only setup writes settings.
    CliStoredSettings stored;
    const QString problem = ApplyOptions(parser, stored.Settings());
    if (!problem.isEmpty()) {
        return Usage(QStringLiteral("%1 %2").arg(command, problem));
    }
    // The setup hint keeps only port and device. The restore hint also keeps speed and
    // destination, so it writes back over the same line and with the same destination.
    CloneRun run{command, CommandFor(parser, QStringLiteral("setup"), {"port", "device"}), {}};
    run.write.yes = parser.isSet(QStringLiteral("yes"));
    run.write.dryRun = parser.isSet(QStringLiteral("dry-run"));
    run.write.csv = parser.isSet(QStringLiteral("csv"));
    run.write.verify = !parser.isSet(QStringLiteral("no-verify"));
    run.write.restoreCommand = CommandFor(parser, QStringLiteral("restore"),
                                          {"port", "device", "high-speed", "destination"});
    return RunWithController(run, arguments, stored.Settings());
}
