#include "ui/dialogs/WidgetPortDialogs.h"

#include "core/indMain.h"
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
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Choice();
}
