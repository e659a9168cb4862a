// UserInteraction, the interface through which the core asks a person (message boxes, file
// dialogs, busy cursor), answered by the GUI, the CLI or a test; and the scoped BusyCursor.
#pragma once

#include <QString>
#include <QStringList>

/// What the core asks of a person: the GUI answers with widgets, the command-line tool with
/// flags and stderr, tests from a script.
class UserInteraction {
public:
    enum class Icon { Information, Warning, Error };
    /// WriteCancel: "Write" (answers Ok) and Cancel, Cancel the default.
    enum class Buttons { Ok, OkCancel, YesNoCancel, YesNo, WriteCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    /// What a file-open or file-save dialog offers.
    struct FileDialog {
        QString defaultExtension;  ///< added to a typed name without one ("qcf")
        QString filter;    ///< pairs "description|patterns|..." ("Data files (*.qcf)|*.qcf")
        QString folder;    ///< the folder shown first
        QString fileName;  ///< the name proposed (save only)
    };

    virtual ~UserInteraction() = default;

    /// A message box: caption, text (lines separated by line feeds), icon and buttons.
    virtual Answer Message(const QString& caption, const QString& text, Icon icon,
                           Buttons buttons) = 0;

    /// Asks for an existing file to open; an empty path when cancelled. Without anybody to
    /// ask (the command-line tool) every dialog is cancelled.
    virtual QString OpenFileName(const FileDialog&) { return QString(); }
    /// Asks for the file to save to, confirming before an existing file is replaced; an empty
    /// path when cancelled.
    virtual QString SaveFileName(const FileDialog&) { return QString(); }

    /// Asks the person to choose one of items (a list, the first one selected); the index
    /// chosen, or -1 when cancelled or when nobody can be asked.
    virtual int ChooseItem(const QString& /*caption*/, const QString& /*text*/,
                           const QStringList& /*items*/) {
        return -1;
    }

    /// Shows the busy cursor until the matching EndBusy(); calls nest.
    virtual void BeginBusy() {}
    virtual void EndBusy() {}
};

/// The busy cursor for the lifetime of a scope, restored on every way out of it.
class BusyCursor {
public:
    explicit BusyCursor(UserInteraction& ui) : ui_(ui) { ui_.BeginBusy(); }
    ~BusyCursor() { ui_.EndBusy(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    UserInteraction& ui_;
};
