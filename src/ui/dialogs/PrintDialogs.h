// Printing with widgets: the printer set-up and progress dialogs, and the File menu's Export PDF
// items.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>

#include "core/PrintJob.h"

class QAction;
class QDialog;
class QMenu;
class QMenuBar;
class QWidget;
class GtexDatabase;
class AppController;

/// The printer set-up dialog (QPrintDialog, which offers PDF output when no printer is
/// installed) and the "Print" progress dialog with its Cancel button.
class PrintDialogs : public PrintInteraction {
public:
    /// owner: the main window (not owned).
    PrintDialogs(QWidget* owner, GtexDatabase& database);
    ~PrintDialogs() override;
    PrintDialogs(const PrintDialogs&) = delete;
    PrintDialogs& operator=(const PrintDialogs&) = delete;

    std::unique_ptr<PrintOutput> ChoosePrinter() override;
    void ShowProgress(std::function<void()> cancel) override;
    void CloseProgress() override;
    void KeepResponsive() override;

    /// The progress dialog while it is shown.
    QDialog* Progress() const { return progress_; }

private:
    QWidget* owner_;
    GtexDatabase& database_;
    QPointer<QDialog> progress_;
};

/// Adds File > "Export PD&F" with "&Current Sheet..." and "&All..." after the Print sub-menu
/// of the script-built menu bar; they run the controller's ExportPdf.
void AddExportPdfMenu(QMenuBar& menuBar, AppController& controller);
