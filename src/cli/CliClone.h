// The clone commands of tlr55-cli: setup, info, read, write and restore.
#pragma once

#include <QString>
#include <QStringList>

class QCommandLineParser;

// Their options, help text and exit statuses, and the function that runs one on the
// application's controller without a window. Messages go to stderr, results to stdout and the
// exit status.

/// Exit statuses beyond the clone result codes (1-17) and the usage error (64).
enum CliCloneStatus : int {
    kCliWrittenDiffers = 18,      // written, but the read-back differs from what was sent
    kCliWrittenNotVerified = 19,  // written, not verified: no (good) answer to the read-back
    kCliFileErrorBase = 20,       // 20 + data-file error code (21-29): reading IN or saving OUT
    kCliWriteSettingErrors = 30,  // write refused: a setting error
    kCliWriteWarnings = 31,       // write refused: setting warnings and no --yes
    kCliWriteWrongModel = 32,     // write refused: the transceiver is of the other model
    kCliSetupWhileRunning = 33,   // setup refused: the application holds the settings
    kCliWriteNotConfirmed = 33,   // write, restore: nobody said yes to the changes
    // The port could not be opened (clone result 2), and the system said why:
    kCliPortNotFound = 40,    // no such device
    kCliPortPermission = 41,  // permission denied
    kCliPortBusy = 42,        // in use by another program
};

/// True for "info", "read", "write", "restore" and "setup".
bool IsCloneCommand(const QString& command);

/// Adds --port, --device, --high-speed, --yes, --dry-run, --no-verify and --show
/// (--destination and --csv are shared with other commands).
void AddCloneOptions(QCommandLineParser& parser);

/// The clone commands' part of --help.
QString CloneHelpText();

/// Runs one clone command; arguments are the positional arguments after the command. Returns
/// the exit status.
int RunCloneCommand(const QString& command, QCommandLineParser& parser,
                    const QStringList& arguments);
