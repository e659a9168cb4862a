#pragma once

#include <QString>
#include <cstdint>

#include "comm/SerialPortList.h"
#include "comm/ComPortDevices.h"
#include "comm/SerialLine.h"

/// Why a clone operation could not use the port, where the system told more than the clone
/// result code does.
enum class indPortProblem {
    None,              // nothing more known: the result code's own message stands
    NoSuchDevice,      // the device does not exist (cable unplugged, wrong device)
    PermissionDenied,  // the device exists, this user may not open it
    Busy,              // another program has it open
    NoAnswer,          // the cable echoed the request, the transceiver did not answer it
};

/// The problem behind a failed operation: code and mode of its result, and the open error the
/// port reported for the attempt.
indPortProblem PortProblemOf(int code, uint8_t mode, PortOpenError openError);

/// Where the user chooses the port, so that the advice points there: the window's COM Port
/// menu, or the command-line tool's --port and --device.
enum class indPortChooser {
    Menu,
    CommandLine,
};

/// What the message of a port problem is made of.
struct indPortFacts {
    int comPort = 1;
    QString device;  ///< the device that was opened or tried
    ComPortDevices::Source source = ComPortDevices::Source::Default;
    DeviceAccess access;  ///< what the system says about the device
    indPortChooser chooser = indPortChooser::Menu;
};

/// The facts of the port's last attempt: its device, the rule that named it, and (for a device
/// that could not be opened) what the system says about it.
indPortFacts GatherPortFacts(int comPort, const QString& device, indPortProblem problem,
                             indPortChooser chooser = indPortChooser::Menu);

/// The explanation that follows the headline of a port problem: what went wrong and what the
/// user can do about it. Empty for None.
QString PortProblemAdvice(indPortProblem problem, const indPortFacts& facts);
