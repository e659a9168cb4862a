/*
 * Opens the port dialogs over the owner: the Initial Setup without blocking, deleting itself on
 * close; the COM Port dialog modally, giving its choice only when accepted.
 */
#include "ui/dialogs/WidgetPortDialogs.h"

#include "core/AppController.h"
#include "ui/WidgetInteraction.h"
#include "ui/dialogs/ComPortDialog.h"
#include "ui/dialogs/InitialSetupDialog.h"

void WidgetPortDialogs::ShowInitialSetup(AppController& controller) {
    auto* dialog = new InitialSetupDialog(controller, owner_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

std::optional<PortChoice> WidgetPortDialogs::AskComPort(const PortChoice& current) {
    ComPortDialog dialog(owner_, controller_.MainGtex(), controller_.Ui(), current);
    dialog.PlaceOver(owner_);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Focus returns to the owner whether the dialog was accepted or not.
    WidgetInteraction::ReturnTo(owner_);
    if (!accepted) {
        return std::nullopt;
    }
    return dialog.Choice();
}
