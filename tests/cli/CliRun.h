#pragma once

// tlr55-cli run as a process, as a script would run it, in a folder of the test's own.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

/// What a run of the tool left: its exit status and what it printed.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

/// The settings file the runs in dir share (never the user's own).
inline QString CliSettingsPath(const QTemporaryDir& dir) {
    return dir.filePath("cli.ini");
}

/// Runs the built tool in dir, so that relative file names lie there: the settings are
/// CliSettingsPath(dir) and the data folder, where reads keep their backups, is dir/data.
inline CliRun RunCli(const QTemporaryDir& dir, const QStringList& arguments) {
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TLR55_SETTINGS", CliSettingsPath(dir));
    environment.insert("XDG_DATA_HOME", dir.filePath("data"));
    cli.setProcessEnvironment(environment);
    cli.setWorkingDirectory(dir.path());
    cli.start(TLR55_CLI_PATH, arguments);
    EXPECT_TRUE(cli.waitForFinished(60000));
    return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1,
            QString::fromLocal8Bit(cli.readAllStandardOutput()),
            QString::fromLocal8Bit(cli.readAllStandardError())};
}
