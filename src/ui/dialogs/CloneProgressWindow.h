// CloneProgressWindow, the "Cloning" window with its bar of 32 cells.
#pragma once

#include <QPointer>
#include <QWidget>

#include "core/CloneOperation.h"

class QFrame;

/// The "Cloning" tool window: a lowered panel with a bar of 32 cells, centred over the main
/// window, which stays disabled while the window is shown.
class CloneProgressWindow : public CloneProgressView {
public:
    /// owner: the main window (not owned; none: centred on the screen).
    explicit CloneProgressWindow(QWidget* owner);
    ~CloneProgressWindow() override;
    CloneProgressWindow(const CloneProgressWindow&) = delete;
    CloneProgressWindow& operator=(const CloneProgressWindow&) = delete;

    void ShowProgress() override;
    void PaintProgress(int lit) override;
    void HideProgress() override;
    void SetProgressText(const QString& text) override { text_ = text; }

    /// The window while it is shown (closing it by any other path clears this).
    QWidget* Window() const { return form_; }
    int Lit() const { return lit_; }

private:
    QWidget* owner_;
    QPointer<QWidget> form_;
    QPointer<QWidget> bar_;
    int lit_ = 0;
    QString text_;
};
