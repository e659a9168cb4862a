#pragma once

#include <QString>

/// What the core asks of a person: the GUI answers with widgets, the command-line tool with
/// flags and stderr, tests from a script.
class UserInteraction {
public:
    enum class Icon { Information, Warning, Error };
    enum class Buttons { Ok, OkCancel, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~UserInteraction() = default;

    /// A message box: caption, text (lines separated by line feeds), icon and buttons.
    virtual Answer Message(const QString& caption, const QString& text, Icon icon,
                           Buttons buttons) = 0;
};
