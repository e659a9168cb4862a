/*
 * Checks typed COM port numbers, reads and applies port choices (a number and an optional device
 * path) on the environment, and drives the Initial Setup from the controller's side.
 * indInitialSetup saves the environment's port and device map when it is constructed and
 * subscribes to the controller's bus. Ok applies a choice and asks for an information read. Bus
 * messages then enable or disable the view, and a successful setup read adopts the setup, rebuilds
 * the tree and closes the view. Closed puts the saved settings back unless that read succeeded,
 * asks for the main window and a toolbar refresh, and unsubscribes.
 */
#include "core/indPortSetup.h"

#include "base/Messages.h"
#include "comm/ComPortDevices.h"
#include "core/indEnviron.h"
#include "core/indMain.h"
#include "text/GtexDatabase.h"

// White space around the number is ignored, so " 7 " gives 7, and any text that toInt rejects
// gives 0.
int ParsePortNumber(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

// Accepts exactly the texts that ParsePortNumber turns into a number, so a caller can tell a typed
// 0 from text that is not a number.
bool IsPortNumberText(const QString& text) {
    bool ok = false;
    text.trimmed().toInt(&ok, 10);
    return ok;
}

// Returns an empty string for a port in range and otherwise the message to show. The checks run
// from empty, to not a number, to out of range, so each text gets the first reason that applies.
QString PortNumberProblem(const QString& text) {
    const QString range = QStringLiteral("type a COM port number from %1 to %2.")
                              .arg(kMinComPort)
                              .arg(kMaxComPort);
    const QString typed = text.trimmed();
    if (typed.isEmpty()) {
        // An empty entry gets the range sentence alone, with its first letter raised to a capital.
        return range.left(1).toUpper() + range.mid(1);
    }
    if (!IsPortNumberText(typed)) {
        return QStringLiteral("\"%1\" is not a number: ").arg(typed) + range;
    }
    const int number = ParsePortNumber(typed);
    if (number < kMinComPort || number > kMaxComPort) {
        return QStringLiteral("There is no COM %1: ").arg(number) + range;
    }
    return QString();
}

// The device stays empty when no path is stored for the current port.
indPortChoice CurrentPortChoice(const indEnviron& environ) {
    indPortChoice choice;
    choice.number = environ.comPort;
    const auto found = environ.portDevices.find(environ.comPort);
    if (found != environ.portDevices.end()) {
        choice.device = found->second;
    }
    return choice;
}

// An empty device keeps any path already stored for that number. Otherwise the path goes both into
// the environment's map and into the shared ComPortDevices instance.
void ApplyPortChoice(indEnviron& environ, const indPortChoice& choice) {
    environ.comPort = choice.number;
    if (!choice.device.isEmpty()) {
        environ.portDevices[choice.number] = choice.device;
        ComPortDevices::Instance().SetDevicePath(choice.number, choice.device);
    }
}

indInitialSetup::indInitialSetup(indMain& controller, indSetupView& view)
    : controller_(controller), view_(view) {
    // The port and device map are copied so that Closed can put them back if the setup is
    // cancelled.
    originalPort_ = controller_.Environ().comPort;
    originalDevices_ = controller_.Environ().portDevices;
    // subscribed_ records the registration, so Unsubscribe unregisters only once, whether it is
    // reached from Closed or from the destructor.
    controller_.Bus().Register(&indInitialSetup::OnBusMessage, this);
    subscribed_ = true;
}

indInitialSetup::~indInitialSetup() {
    Unsubscribe();
}

void indInitialSetup::Unsubscribe() {
    if (subscribed_) {
        controller_.Bus().Unregister(&indInitialSetup::OnBusMessage, this);
        subscribed_ = false;
    }
}

// Ports 1 to 4 select their own button. Ports 5 to kMaxComPort select the more button, with the
// number in the edit text. Any other value leaves the Opening as it is default-constructed.
indInitialSetup::Opening indInitialSetup::OpeningFor(int storedPort) {
    Opening opening;
    if (storedPort >= 1 && storedPort <= 4) {
        opening.button = storedPort;
    } else if (storedPort >= 5 && storedPort <= kMaxComPort) {
        opening.button = kMoreButton;
        opening.editText = QString::number(storedPort);
    }
    return opening;
}

// An out-of-range number shows the notice and returns false without touching the environment.
bool indInitialSetup::Ok(const indPortChoice& choice) {
    if (choice.number < kMinComPort || choice.number > kMaxComPort) {
        GtexDatabase& gtex = controller_.MainGtex();
        controller_.Ui().Message(
            QString::fromLatin1(gtex.GetFirstLine("GI_Sys_AppTitle")),
            QString::fromLatin1(gtex.GetLine("GI_AppInd_Opt_ComSel_Notice", 0)),
            UserInteraction::Icon::Error, UserInteraction::Buttons::Ok);
        return false;
    }
    // Only the first path seen for each port is saved, so a second Ok on the same port still
    // restores the path from before the setup.
    if (!choice.device.isEmpty() && originalPaths_.count(choice.number) == 0) {
        originalPaths_[choice.number] = ComPortDevices::Instance().DevicePath(choice.number);
    }
    ApplyPortChoice(controller_.Environ(), choice);
    // The outcome of this read arrives later through OnMessage.
    controller_.Bus().Send(kMsgReadInformation);
    return true;
}

// A static trampoline for the bus; its context is the indInitialSetup that registered itself in
// the constructor.
void indInitialSetup::OnBusMessage(void* context, const EventMessage& message) {
    static_cast<indInitialSetup*>(context)->OnMessage(message);
}

void indInitialSetup::OnMessage(const EventMessage& message) {
    // Messages that arrive after Closed, or while the setup view is hidden, are ignored.
    if (closed_ || !view_.SetupVisible()) {
        return;
    }
    switch (message.type) {
        case kMsgOperationStarted:
            view_.SetSetupEnabled(false);
            break;
        case kMsgOperationEnded:
            // After a failure another port may be tried; the controller shows the error.
            if (message.pointer == 0) {
                view_.SetSetupEnabled(true);
            }
            break;
        case kMsgSetupReadSucceeded:
            SetupReadSucceeded();
            break;
        default:
            break;
    }
}

// succeeded_ is set before CloseSetup, so that Closed, whenever it runs, keeps the adopted
// settings.
void indInitialSetup::SetupReadSucceeded() {
    controller_.AdoptSetup();
    controller_.RebuildTree();
    succeeded_ = true;
    view_.CloseSetup();
}

void indInitialSetup::Closed() {
    // Runs at most once, and closed_ also stops OnMessage from acting afterwards.
    if (closed_) {
        return;
    }
    closed_ = true;
    if (!succeeded_) {
        // A setup that was cancelled leaves the settings as they were.
        indEnviron& environ = controller_.Environ();
        environ.comPort = originalPort_;
        environ.portDevices = originalDevices_;
        // Paths that Ok changed in the shared registry go back to the values saved before their
        // first change.
        for (const auto& [number, path] : originalPaths_) {
            ComPortDevices::Instance().SetDevicePath(number, path);
        }
    }
    controller_.Bus().Send(kMsgShowMainWindow);
    controller_.Bus().Send(kMsgRefreshToolbar);
    Unsubscribe();
}
