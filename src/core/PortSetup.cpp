/*
 * Parses and checks typed COM port numbers, moves port choices between the dialogs and
 * AppSettings, and drives the Initial Setup dialog. InitialSetup snapshots the stored port and
 * device map when it is constructed, then subscribes to the bus. Ok stores a choice and sends the
 * information read. Bus messages disable or re-enable the view and, after a successful read, adopt
 * the setup and close the view. Closed keeps the changes or restores the snapshot, then
 * unsubscribes.
 */
#include "core/PortSetup.h"

#include "base/Messages.h"
#include "comm/ComPortDevices.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "text/GtexDatabase.h"

int ParsePortNumber(const QString& text) {
    bool ok = false;
    // A base-10 toInt rejects anything but an optional sign and digits, so " 12 " reads 12 and
    // "12a" reads 0; a typed "0" also gives 0, which is why IsPortNumberText exists.
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

bool IsPortNumberText(const QString& text) {
    bool ok = false;
    text.trimmed().toInt(&ok, 10);
    return ok;
}

QString PortNumberProblem(const QString& text) {
    const QString range =
        QStringLiteral("type a COM port number from %1 to %2.").arg(kMinComPort).arg(kMaxComPort);
    const QString typed = text.trimmed();
    if (typed.isEmpty()) {
        // The empty case capitalises the range so it stands alone: "Type a COM port number from 1
        // to 256."
        return range.left(1).toUpper() + range.mid(1);
    }
    if (!IsPortNumberText(typed)) {
        return QStringLiteral("\"%1\" is not a number: ").arg(typed) + range;
    }
    const int number = ParsePortNumber(typed);
    // For example "300" is a number but exceeds kMaxComPort, giving "There is no COM 300: type a
    // COM port number from 1 to 256."
    if (number < kMinComPort || number > kMaxComPort) {
        return QStringLiteral("There is no COM %1: ").arg(number) + range;
    }
    return QString();
}

PortChoice CurrentPortChoice(const AppSettings& settings) {
    PortChoice choice;
    choice.number = settings.comPort;
    // A port with no entry in portDevices leaves device empty, which ApplyPortChoice reads as
    // keeping the current naming.
    const auto found = settings.portDevices.find(settings.comPort);
    if (found != settings.portDevices.end()) {
        choice.device = found->second;
    }
    return choice;
}

void ApplyPortChoice(AppSettings& settings, const PortChoice& choice) {
    settings.comPort = choice.number;
    // With an empty device only the number changes; the map and the serial naming keep the device
    // they had.
    if (!choice.device.isEmpty()) {
        settings.portDevices[choice.number] = choice.device;
        ComPortDevices::Instance().SetDevicePath(choice.number, choice.device);
    }
}

InitialSetup::InitialSetup(AppController& controller, SetupView& view)
    : controller_(controller), view_(view) {
    originalPort_ = controller_.Settings().comPort;
    originalDevices_ = controller_.Settings().portDevices;
    // subscribed_ lets both Closed and the destructor call Unsubscribe without unregistering
    // twice.
    controller_.Bus().Register(&InitialSetup::OnBusMessage, this);
    subscribed_ = true;
}

InitialSetup::~InitialSetup() {
    Unsubscribe();
}

void InitialSetup::Unsubscribe() {
    if (subscribed_) {
        controller_.Bus().Unregister(&InitialSetup::OnBusMessage, this);
        subscribed_ = false;
    }
}

InitialSetup::Opening InitialSetup::OpeningFor(int storedPort) {
    Opening opening;
    // Out-of-range values such as 0 or 300 leave the defaults: button 1 and an empty edit.
    if (storedPort >= 1 && storedPort <= 4) {
        opening.button = storedPort;
    } else if (storedPort >= 5 && storedPort <= kMaxComPort) {
        opening.button = kMoreButton;
        opening.editText = QString::number(storedPort);
    }
    return opening;
}

bool InitialSetup::Ok(const PortChoice& choice) {
    if (choice.number < kMinComPort || choice.number > kMaxComPort) {
        GtexDatabase& gtex = controller_.MainGtex();
        controller_.Ui().Message(
            QString::fromLatin1(gtex.GetFirstLine("GI_Sys_AppTitle")),
            QString::fromLatin1(gtex.GetLine("GI_AppInd_Opt_ComSel_Notice", 0)),
            UserInteraction::Icon::Error, UserInteraction::Buttons::Ok);
        return false;
    }
    // Only the first OK for a number records its path, so after several attempts Closed restores
    // the path from before the setup, not one an earlier OK set.
    if (!choice.device.isEmpty() && originalPaths_.count(choice.number) == 0) {
        originalPaths_[choice.number] = ComPortDevices::Instance().DevicePath(choice.number);
    }
    ApplyPortChoice(controller_.Settings(), choice);
    controller_.Bus().Send(kMsgReadInformation);
    return true;
}

void InitialSetup::OnBusMessage(void* context, const EventMessage& message) {
    static_cast<InitialSetup*>(context)->OnMessage(message);
}

void InitialSetup::OnMessage(const EventMessage& message) {
    // After Closed, or while the dialog is hidden, messages are ignored.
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

void InitialSetup::SetupReadSucceeded() {
    controller_.AdoptSetup();
    controller_.RebuildTree();
    // succeeded_ must be set before CloseSetup, since Closed, which the dialog calls after
    // closing, restores the settings whenever it is still false.
    succeeded_ = true;
    view_.CloseSetup();
}

void InitialSetup::Closed() {
    // A second call returns at once, so the settings are restored and the messages sent only once.
    if (closed_) {
        return;
    }
    closed_ = true;
    if (!succeeded_) {
        // A setup that was cancelled leaves the settings as they were.
        AppSettings& settings = controller_.Settings();
        settings.comPort = originalPort_;
        settings.portDevices = originalDevices_;
        // Only the numbers an OK gave a device are reset in the naming; the others were never
        // changed.
        for (const auto& [number, path] : originalPaths_) {
            ComPortDevices::Instance().SetDevicePath(number, path);
        }
    }
    controller_.Bus().Send(kMsgShowMainWindow);
    controller_.Bus().Send(kMsgRefreshToolbar);
    Unsubscribe();
}
