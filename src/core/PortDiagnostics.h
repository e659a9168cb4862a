// Explaining a port failure: which problem it was (no device, no permission, busy...), the
// facts gathered about the device, and the advice shown to the user.
#pragma once

#include <QString>
#include <cstdint>

#include "comm/ComPortDevices.h"
#include "comm/SerialLine.h"
#include "comm/SerialPortList.h"

/// Why a clone operation could not use the port, where the system told more than the clone
/// result code does.
enum class PortProblem {
    None,              // nothing more known: the result code's own message stands
    NoSuchDevice,      // the device does not exist (cable unplugged, wrong device)
    PermissionDenied,  // the device exists, this user may not open it
    Busy,              // another program has it open
    NoAnswer,          // the cable echoed the request, the transceiver did not answer it
};

/// The problem behind a failed operation: code and mode of its result, and the open error the
/// port reported for the attempt.
PortProblem PortProblemOf(int code, uint8_t mode, PortOpenError openError);

/// Where the user chooses the port, so that the advice points there: the window's COM Port
/// menu, or the command-line tool's --port and --device.
enum class PortChooser {
    Menu,
    CommandLine,
};

/// What the message of a port problem is made of.
struct PortFacts {
    int comPort = 1;
    QString device;  ///< the device that was opened or tried
    ComPortDevices::Source source = ComPortDevices::Source::Default;
    DeviceAccess access;  ///< what the system says about the device
    PortChooser chooser = PortChooser::Menu;
};

/// The facts of the port's last attempt: its device, the rule that named it, and (for a device
/// that could not be opened) what the system says about it.
PortFacts GatherPortFacts(int comPort, const QString& device, PortProblem problem,
                          PortChooser chooser = PortChooser::Menu);

/// The explanation that follows the headline of a port problem: what went wrong and what the
/// user can do about it. Empty for None.
QString PortProblemAdvice(PortProblem problem, const PortFacts& facts);
