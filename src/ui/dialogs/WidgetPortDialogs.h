// WidgetPortDialogs, the port dialogs with widgets: the Initial Setup and the COM Port dialog.
#pragma once

#include "core/PortSetup.h"

class QWidget;

/// The port dialogs with widgets: the Initial Setup (shown without blocking, destroyed when it
/// closes) and the modal COM Port dialog, both owned by the main window.
class WidgetPortDialogs : public PortDialogOpener {
public:
    /// owner: the main window; controller: whose texts and messages the dialogs use.
    WidgetPortDialogs(QWidget* owner, AppController& controller)
        : owner_(owner), controller_(controller) {}

    void ShowInitialSetup(AppController& controller) override;
    std::optional<PortChoice> AskComPort(const PortChoice& current) override;

private:
    QWidget* owner_;
    AppController& controller_;
};
