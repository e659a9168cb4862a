// ComPortDevices: which serial device the program opens for "COM n" (the user's choice, an
// environment variable, or /dev/ttyUSB<n-1>).
#pragma once

#include <QString>
#include <QtGlobal>
#include <map>

/// Which device stands for "COM n". On Windows it is the COM port itself. Elsewhere the
/// device is, first found wins:
///   1. the device path the user chose for n (SetDevicePath, filled from the settings);
///   2. the environment variable TLR55_COM<n>, e.g. TLR55_COM1=/dev/ttyACM0;
///   3. /dev/ttyUSB<n-1>, the usual name of the n-th USB cloning cable.
class ComPortDevices {
public:
    /// Which rule named the device of a COM number.
    enum class Source { Chosen, Environment, Default };

    /// True where "COM n" is itself the name of a device (Windows); elsewhere a device has to
    /// be chosen for each number.
    static constexpr bool ComNamesAreDevices() {
#ifdef Q_OS_WIN
        return true;
#else
        return false;
#endif
    }

    /// The application's one naming table.
    static ComPortDevices& Instance();

    /// The user's device for COM number; an empty path removes the choice.
    void SetDevicePath(int number, const QString& path);
    /// The user's device for COM number, empty when none was chosen.
    QString DevicePath(int number) const;
    /// The device opened for COM number after the rules above.
    QString DeviceName(int number) const;
    /// The rule that DeviceName(number) followed.
    Source SourceOf(int number) const;

    /// "TLR55_COM<n>", the environment override of COM number.
    static QString EnvironmentName(int number);
    /// The device COM number names when nothing else was chosen.
    static QString DefaultDeviceName(int number);

private:
    std::map<int, QString> paths_;
};
