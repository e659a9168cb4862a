// The stored settings as tlr55-cli uses them (read-only, or taken as the application's first
// copy takes them), and the option flags' command-line names.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "core/AppSettings.h"
#include "text/TransceiverSetup.h"

/// The application's stored settings as the command-line tool reads them: under a
/// single-instance lock of their own, so that a running application is neither disturbed nor
/// mistaken for this tool, and never written back.
class CliStoredSettings {
public:
    CliStoredSettings();
    ~CliStoredSettings();
    CliStoredSettings(const CliStoredSettings&) = delete;
    CliStoredSettings& operator=(const CliStoredSettings&) = delete;

    /// The settings as read; changes stay in memory.
    AppSettings& Settings() { return *settings_; }

private:
    QTemporaryDir lockDir_;
    std::unique_ptr<AppSettings> settings_;
};

/// The application's stored settings taken as its first copy takes them, under the same
/// single-instance lock: read now, and written back when they are destroyed while their marker
/// is valid. While the application runs, firstInstance is false and nothing is read or written.
std::unique_ptr<AppSettings> TakeStoredSettings();

/// The names of the option flags set in setup as the command line writes them
/// ("ani,digital-unit"); "none" when none is set.
QString FlagNames(const TransceiverSetup& setup);

/// Sets the option flags named in list (comma-separated, as FlagNames writes them) and clears
/// the others. Returns the first name that is no flag; empty when all are.
QString SetFlags(TransceiverSetup& setup, const QString& list);
