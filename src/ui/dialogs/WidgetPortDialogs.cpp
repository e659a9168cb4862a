#include "ui/dialogs/WidgetPortDialogs.h"

#include "core/indMain.h"
#include "ui/WidgetInteraction.h"
#include "ui/dialogs/ComPortDialog.h"
#include "ui/dialogs/InitialSetupDialog.h"

void WidgetPortDialogs::ShowInitialSetup(indMain& controller) {
    auto* dialog = new InitialSetupDialog(controller, owner_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

std::optional<indPortChoice> WidgetPortDialogs::AskComPort(const indPortChoice& current) {
    ComPortDialog dialog(owner_, controller_.MainGtex(), controller_.Ui(), current);
    dialog.PlaceOver(owner_);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    WidgetInteraction::ReturnTo(owner_);
    if (!accepted) {
        return std::nullopt;
    }
    return dialog.Choice();
}
