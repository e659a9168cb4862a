/*
 * Keeps the user's chosen device paths in one process-wide table and resolves a COM number against
 * it: DeviceName and SourceOf test the same rules in the same order, so SourceOf tells which rule
 * DeviceName used.
 */
#include "comm/ComPortDevices.h"

#include <QtGlobal>

ComPortDevices& ComPortDevices::Instance() {
    static ComPortDevices naming;
    return naming;
}

void ComPortDevices::SetDevicePath(int number, const QString& path) {
    // An empty path removes the choice, so DeviceName falls back to the environment and then the
    // default.
    if (path.isEmpty()) {
        paths_.erase(number);
    } else {
        paths_[number] = path;
    }
}

QString ComPortDevices::DevicePath(int number) const {
    const auto found = paths_.find(number);
    return found != paths_.end() ? found->second : QString();
}

QString ComPortDevices::EnvironmentName(int number) {
    return QStringLiteral("TLR55_COM%1").arg(number);
}

QString ComPortDevices::DefaultDeviceName(int number) {
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(number);
#else
    // Device numbering starts at zero here: COM1 is /dev/ttyUSB0, COM3 is /dev/ttyUSB2.
    return QStringLiteral("/dev/ttyUSB%1").arg(number - 1);
#endif
}

QString ComPortDevices::DeviceName(int number) const {
#ifdef Q_OS_WIN
    return DefaultDeviceName(number);
#else
    QString path = DevicePath(number);
    if (path.isEmpty()) {
        // An environment variable that is set but empty falls through to the default name, as in
        // SourceOf.
        path = qEnvironmentVariable(EnvironmentName(number).toLatin1().constData());
    }
    return path.isEmpty() ? DefaultDeviceName(number) : path;
#endif
}

ComPortDevices::Source ComPortDevices::SourceOf(int number) const {
    if (ComNamesAreDevices()) {
        return Source::Default;
    }
    if (!DevicePath(number).isEmpty()) {
        return Source::Chosen;
    }
    if (!qEnvironmentVariableIsEmpty(EnvironmentName(number).toLatin1().constData())) {
        return Source::Environment;
    }
    return Source::Default;
}
