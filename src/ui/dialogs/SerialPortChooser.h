// SerialPortChooser, the list of the system's serial ports for choosing the device of a COM
// number.
#pragma once

#include <QFileSystemWatcher>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "comm/SerialPortList.h"

class QLabel;
class QPushButton;
class QTreeWidget;

/// The serial ports of the system, for choosing the device of a COM number where "COM n" is
/// not itself a device: device, description, manufacturer, USB vendor:product and serial
/// number, USB serial adapters (the likely cloning cables) first. The list is refreshed when a
/// device comes or goes and on the Refresh button; no port is ever opened to list it.
class SerialPortChooser : public QWidget {
    Q_OBJECT
public:
    using Lister = std::function<std::vector<SerialPortEntry>()>;

    /// lister: where the ports come from (by default the system's list).
    explicit SerialPortChooser(QWidget* parent, Lister lister = ListSerialPorts);

    /// Shows the device of COM number: the one chosen in this dialog, else the one the number
    /// stands for now; its row is selected when listed.
    void ShowComNumber(int number);
    /// The edit above names no port: the line says why (problem), no row is selected and the
    /// list takes no choice until a port number is shown again.
    void ShowNoNumber(const QString& problem);
    /// The device chosen in this dialog for number; empty when none was chosen.
    QString ChosenDevice(int number) const;
    /// Lists the ports again, keeping the selection where the device is still there.
    void Refresh();
    /// Takes the ports from lister from now on, and lists them.
    void SetLister(Lister lister) {
        lister_ = std::move(lister);
        Refresh();
    }

    QTreeWidget* List() const { return list_; }
    QPushButton* RefreshButton() const { return refresh_; }
    /// The line that says what the shown COM number stands for.
    QLabel* CurrentLabel() const { return current_; }

    /// The list's columns.
    enum Column { kDevice, kDescription, kManufacturer, kUsbId, kSerialNumber, kColumnCount };

private:
    void RowChosen();
    void SelectDevice(const QString& device);
    void ShowCurrent();
    QString DeviceOf(int number) const;

    Lister lister_;
    QTreeWidget* list_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QLabel* current_ = nullptr;
    int number_ = 1;                 // 0 while the edit names no port
    QString problem_;                // why it names none
    std::map<int, QString> chosen_;  // COM number -> device chosen in this dialog
    bool filling_ = false;
    QFileSystemWatcher watcher_;
    QTimer settle_;  // a new device's description arrives a moment after its node
    QTimer poll_;    // where no device folder can be watched
};
