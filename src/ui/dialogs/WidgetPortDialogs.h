#pragma once

#include "core/indPortSetup.h"

class QWidget;

/// The port dialogs with widgets: the Initial Setup (shown without blocking, destroyed when it
/// closes) and the modal COM Port dialog, both owned by the main window.
class WidgetPortDialogs : public indPortDialogs {
public:
    /// owner: the main window; controller: whose texts and messages the dialogs use.
    WidgetPortDialogs(QWidget* owner, indMain& controller)
        : owner_(owner), controller_(controller) {}

    void ShowInitialSetup(indMain& controller) override;
    std::optional<indPortChoice> AskComPort(const indPortChoice& current) override;

private:
    QWidget* owner_;
    indMain& controller_;
};
