// WidgetInteraction: the user interaction and fatal-error box with widgets (message boxes,
// file dialogs, busy cursor), falling back to stderr without a display.
#pragma once

#include "base/Fatal.h"
#include "base/UserInteraction.h"

class QMessageBox;
class QWidget;

/// Message boxes, file dialogs and the busy cursor with widgets. Under a platform without a
/// display (offscreen, minimal) no box can be answered: the text goes to stderr and the
/// default answer is taken, and every file dialog counts as cancelled.
class WidgetInteraction : public UserInteraction, public FatalReporter {
public:
    void SetOwner(QWidget* owner) { owner_ = owner; }

    Answer Message(const QString& caption, const QString& text, Icon icon,
                   Buttons buttons) override;
    QString OpenFileName(const FileDialog& dialog) override;
    int ChooseItem(const QString& caption, const QString& text, const QStringList& items) override;
    QString SaveFileName(const FileDialog& dialog) override;
    void BeginBusy() override;
    void EndBusy() override;
    void ShowFatal(const QString& caption, const QString& text) override;

    /// True when boxes would block with nobody to answer them.
    static bool Headless();
    /// After a modal window closed: its owner's window is made the active one again, so that
    /// the control that had the keyboard there has it again (not every platform does it).
    static void ReturnTo(QWidget* owner);
    /// The box Message shows, not yet shown: never so narrow that the window manager must cut
    /// its title, however short the text.
    static QMessageBox* MessageBox(QWidget* owner, const QString& caption, const QString& text,
                                   Icon icon, Buttons buttons);
    /// The dialogs' filter "Data files (*.qcf)|*.qcf|All files (*.*)|*.*" in Qt's form
    /// "Data files (*.qcf);;All files (*.*)".
    static QString QtFilter(const QString& filter);

private:
    QWidget* owner_ = nullptr;
};
