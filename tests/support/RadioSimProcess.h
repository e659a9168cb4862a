#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include "comm/ComPortDevices.h"

/// tlr55-radiosim as a child process: started with arguments, its device path taken from the
/// "READY" line and handed to a COM number through ComPortDevices, its status lines kept.
class RadioSimProcess {
public:
    /// program: the simulator's path (none: the one this test program was built with).
    explicit RadioSimProcess(int comNumber, QString program = DefaultProgram())
        : comNumber_(comNumber), program_(std::move(program)) {}
    ~RadioSimProcess() { Stop(); }

    /// Starts the simulator; false when it did not report READY within 10 s.
    bool Start(const QStringList& arguments) {
        lines_.clear();
        process_.setProgram(program_);
        process_.setArguments(arguments);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        if (!process_.waitForStarted(10000)) {
            return false;
        }
        QElapsedTimer waited;
        waited.start();
        while (!process_.canReadLine() && waited.elapsed() < 10000 &&
               process_.state() == QProcess::Running) {
            process_.waitForReadyRead(100);
        }
        const QByteArray line = process_.readLine().trimmed();
        if (!line.startsWith("READY ")) {
            return false;
        }
        device_ = QString::fromLocal8Bit(line.mid(6));
        ComPortDevices::Instance().SetDevicePath(comNumber_, device_);
        return true;
    }

    /// Every status line so far (without READY).
    QStringList StatusLines() {
        process_.waitForReadyRead(0);
        while (process_.canReadLine()) {
            lines_ << QString::fromLocal8Bit(process_.readLine().trimmed());
        }
        return lines_;
    }

    /// The first status line starting with prefix, empty when there is none.
    QString FindStatus(const QString& prefix) {
        for (const QString& line : StatusLines()) {
            if (line.startsWith(prefix)) {
                return line;
            }
        }
        return {};
    }

    void Stop() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();  // SIGTERM: the simulator removes its link and ends
            if (!process_.waitForFinished(3000)) {
                process_.kill();
                process_.waitForFinished(3000);
            }
        }
        ComPortDevices::Instance().SetDevicePath(comNumber_, {});
    }

    /// Ends the simulator abruptly, as a cable pulled out of the computer: its pty goes away
    /// with whatever was under way.
    void Kill() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }

    const QString& Device() const { return device_; }

    static QString DefaultProgram() {
#ifdef TLR55_RADIOSIM
        return QStringLiteral(TLR55_RADIOSIM);
#else
        return {};
#endif
    }

private:
    int comNumber_;
    QString program_;
    QProcess process_;
    QString device_;
    QStringList lines_;
};
