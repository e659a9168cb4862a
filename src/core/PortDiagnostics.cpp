/*
 * Turns a failed clone operation into advice for the user in three steps. PortProblemOf classifies
 * the result code, mode and open error into a PortProblem. GatherPortFacts collects the COM
 * number, the device and the rule that named it, plus, for permission or busy failures, what
 * inspecting the device reports. PortProblemAdvice then picks the matching builder in the
 * anonymous namespace, which points the user at the COM Port menu or at the command-line options
 * depending on the chooser.
 */
#include "core/PortDiagnostics.h"

#include "comm/CloneEngine.h"
#include "comm/CloneFrames.h"

PortProblem PortProblemOf(int code, uint8_t mode, PortOpenError openError) {
    // Only the port error code consults the open error; any open error the switch does not list
    // falls back to None.
    if (code == kCloneErrPort) {
        switch (openError) {
            case PortOpenError::NotFound:
                return PortProblem::NoSuchDevice;
            case PortOpenError::PermissionDenied:
                return PortProblem::PermissionDenied;
            case PortOpenError::Busy:
                return PortProblem::Busy;
            default:
                return PortProblem::None;
        }
    }
    // Every command starts with the information request: no answer to it while the echo came
    // back means the cable works and the transceiver is not listening.
    if (code == kCloneErrNoAnswer && mode == kCloneModeInformation) {
        return PortProblem::NoAnswer;
    }
    // Any other code, and no answer in a mode other than the information request, leaves the
    // result code's own message.
    return PortProblem::None;
}

PortFacts GatherPortFacts(int comPort, const QString& device, PortProblem problem,
                          PortChooser chooser) {
    PortFacts facts;
    facts.chooser = chooser;
    facts.comPort = comPort;
    facts.device = device;
    // The source records whether the device was chosen, named by an environment variable or
    // defaulted; NamingSentence turns it into a sentence.
    facts.source = ComPortDevices::Instance().SourceOf(comPort);
    // Inspecting the device only matters when it exists but could not be opened; for the other
    // problems access stays default-constructed.
    if (problem == PortProblem::PermissionDenied || problem == PortProblem::Busy) {
        facts.access = InspectDevice(device);
    }
    return facts;
}

namespace {

// Where the device of the COM number came from, for a device that is not there.
QString NamingSentence(const PortFacts& f) {
    // Chosen and Environment return their own sentence; Default breaks out to the shared sentence
    // below, which also covers any value the switch does not list.
    switch (f.source) {
        case ComPortDevices::Source::Chosen:
            return QStringLiteral("This device was chosen for COM %1.").arg(f.comPort);
        case ComPortDevices::Source::Environment:
            return QStringLiteral("The environment variable %1 names this device.")
                .arg(ComPortDevices::EnvironmentName(f.comPort));
        case ComPortDevices::Source::Default:
            break;
    }
    return QStringLiteral("No device was chosen for COM %1, so it stands for %2.")
        .arg(f.comPort)
        .arg(f.device);
}

QString NoSuchDevice(const PortFacts& f) {
    const bool menu = f.chooser == PortChooser::Menu;
    // When COM names are devices themselves, the device is reported as the port and no naming
    // sentence is needed; otherwise NamingSentence explains where the device came from.
    if (ComPortDevices::ComNamesAreDevices()) {
        return QStringLiteral(
                   "This computer has no port %1.\n"
                   "Check that the cloning cable is plugged in and its driver is installed, then "
                   "%2.")
            .arg(f.device, menu ? QStringLiteral("choose its COM port in the COM Port menu")
                                : QStringLiteral("give its COM port number with --port N"));
    }
    return QStringLiteral(
               "There is no device %1. %2\nCheck that the cloning cable is plugged in, "
               "and %3.")
        .arg(f.device, NamingSentence(f),
             menu ? QStringLiteral("choose its device (COM Port > More... lists the serial "
                                   "ports of this computer)")
                  : QStringLiteral("give its device with --device PATH (or its COM number "
                                   "with --port N)"));
}

QString PermissionDenied(const PortFacts& f) {
    const DeviceAccess& a = f.access;
    QString text = QStringLiteral("You may not open %1 (permission denied).").arg(f.device);
    // The checks go from least to most specific: with no device or no known group only the
    // administrator can help; then a group that may not open it; then a membership newer than the
    // login; otherwise joining the group.
    if (!a.exists || a.group.isEmpty()) {
        return text + QStringLiteral("\nAsk the administrator for access to the device.");
    }
    if (!a.groupMayOpen) {
        return text + QStringLiteral(
                          "\nOnly its owner \"%1\" may use it. Ask the administrator for "
                          "access to it, or choose another port.")
                          .arg(a.owner);
    }
    // Being in the group on record but not in the session's groups means the membership was added
    // after this login.
    if (a.memberOfGroup && !a.groupInSession) {
        return text + QStringLiteral(
                          "\nThe device belongs to the group \"%1\", and you were added to that "
                          "group after this session began. Log out and log in again: a new "
                          "group membership takes effect only with a new login.")
                          .arg(a.group);
    }
    return text + QStringLiteral(
                      "\nThe device belongs to the group \"%1\": only its members may use it. "
                      "Add your user to it, for example with\n"
                      "    sudo usermod -aG %1 $USER\n"
                      "then log out and log in again: a new group membership takes effect only "
                      "with a new login.")
                      .arg(a.group);
}

QString Busy(const PortFacts& f) {
    QString text = QStringLiteral("%1 is in use by another program").arg(f.device);
    // holders names the programs found holding the device; when none were found, the sentence ends
    // without naming any.
    if (!f.access.holders.isEmpty()) {
        text += QStringLiteral(": %1").arg(f.access.holders.join(QStringLiteral(", ")));
    }
    return text + QStringLiteral(
                      ".\nClose that program (another copy of TL-R55 or tlr55-cli, a terminal "
                      "program) and try again.");
}

QString NoAnswer(const PortFacts& f) {
    // With device-named COM ports the COM number alone identifies the cable; otherwise the device
    // follows in parentheses, as in COM 3 and its device.
    const QString where = ComPortDevices::ComNamesAreDevices()
                              ? QStringLiteral("COM %1").arg(f.comPort)
                              : QStringLiteral("COM %1 (%2)").arg(f.comPort).arg(f.device);
    return QStringLiteral(
               "The cloning cable on %1 is there, but the transceiver did not answer.\n"
               "Check that the transceiver is switched on and in clone mode, and that the "
               "cable is plugged into it firmly.")
        .arg(where);
}

}  // namespace

// None, and any value the switch does not list, fall through to an empty string, so the caller
// shows the headline alone.
QString PortProblemAdvice(PortProblem problem, const PortFacts& facts) {
    switch (problem) {
        case PortProblem::NoSuchDevice:
            return NoSuchDevice(facts);
        case PortProblem::PermissionDenied:
            return PermissionDenied(facts);
        case PortProblem::Busy:
            return Busy(facts);
        case PortProblem::NoAnswer:
            return NoAnswer(facts);
        case PortProblem::None:
            break;
    }
    return {};
}
