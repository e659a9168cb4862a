#pragma once

#include "app/Fatal.h"
#include "app/UserInteraction.h"

class QWidget;

/// Message boxes with widgets. Under a platform without a display (offscreen, minimal) no
/// box can be answered: the text goes to stderr and the default answer is taken.
class WidgetInteraction : public UserInteraction, public FatalReporter {
public:
    void SetOwner(QWidget* owner) { owner_ = owner; }

    Answer Message(const QString& caption, const QString& text, Icon icon,
                   Buttons buttons) override;
    void ShowFatal(const QString& caption, const QString& text) override;

    /// True when boxes would block with nobody to answer them.
    static bool Headless();

private:
    QWidget* owner_ = nullptr;
};
