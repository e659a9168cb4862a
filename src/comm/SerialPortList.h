// The system's serial ports: listing them with likely cables first, and finding out why a
// device could not be opened (its group and permissions, the programs holding it).
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

/// One serial port the system has, as the system describes it. Listing never opens a port.
struct SerialPortEntry {
    QString device;  ///< what opening it takes: "/dev/ttyUSB0", "COM3"
    QString description;
    QString manufacturer;
    QString serialNumber;
    int vendorId = -1;  ///< USB vendor and product; -1 when the port is not on USB
    int productId = -1;

    /// A USB serial adapter: what a cloning cable (or the adapter it hangs on) shows up as.
    bool LikelyCable() const { return vendorId >= 0; }
    /// "0403:6001", or empty when the port is not on USB.
    QString UsbId() const;
};

/// The serial ports of the system in the order a chooser offers them (SortForCloning).
std::vector<SerialPortEntry> ListSerialPorts();

/// Likely cables first, then the other ports; within each group by device name with numbers
/// compared as numbers (ttyUSB2 before ttyUSB10).
void SortForCloning(std::vector<SerialPortEntry>& ports);

/// What the system tells about a device that could not be opened, beyond the error itself:
/// the group that may open it and whether this user is in that group, and which programs hold
/// it open. Only looks at the file and the process table; never opens the device.
struct DeviceAccess {
    bool exists = false;
    QString owner;                ///< the owning user's name
    QString group;                ///< the owning group's name ("dialout", "uucp")
    bool groupMayOpen = false;    ///< the group has read and write permission
    bool memberOfGroup = false;   ///< the user is listed in the group (or has it as primary)
    bool groupInSession = false;  ///< this process already runs with the group
    QStringList holders;          ///< "name (process id)" of the programs that have it open
};

/// Inspects device (a path; symbolic links are followed). On systems without these notions
/// (Windows) only exists is filled.
DeviceAccess InspectDevice(const QString& device);
