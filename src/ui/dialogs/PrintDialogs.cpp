#include "ui/dialogs/PrintDialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardPaths>

#include "core/AppController.h"
#include "text/GtexDatabase.h"
#include "text/NameTable.h"
#include "ui/WidgetInteraction.h"

namespace {

// A printer chosen in the set-up dialog, or its PDF file.
class PrinterOutput : public PrintOutput {
public:
    explicit PrinterOutput(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}
    QPagedPaintDevice& Device() override { return *printer_; }
    // Abandons the job. For PDF output the partly written file is also removed, so no truncated
    // document is left at the chosen name.
    void Abort() override {
        printer_->abort();
        if (printer_->outputFormat() == QPrinter::PdfFormat &&
            !printer_->outputFileName().isEmpty()) {
            QFile::remove(printer_->outputFileName());
        }
    }
    // For PDF output the file path names the destination; otherwise the printer's name does.
    QString Name() const override {
        return printer_->outputFileName().isEmpty() ? printer_->printerName()
                                                    : printer_->outputFileName();
    }

private:
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace

PrintDialogs::PrintDialogs(QWidget* owner, GtexDatabase& database)
    : owner_(owner), database_(database) {}

PrintDialogs::~PrintDialogs() {
    CloseProgress();
}

std::unique_ptr<PrintOutput> PrintDialogs::ChoosePrinter() {
    if (WidgetInteraction::Headless()) {
        return nullptr;  // nobody could answer the dialog
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Page coordinates: the margins are measured from the paper's edges.
    printer->setFullPage(true);
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // No printer installed: the dialog offers its PDF output, already chosen.
        printer->setOutputFormat(QPrinter::PdfFormat);
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Falls back to the home folder when the documents location is unknown or does not exist,
        // so the suggested path is in an existing folder.
        if (folder.isEmpty() || !QDir(folder).exists()) {
            folder = QDir::homePath();
        }
        printer->setOutputFileName(QDir(folder).filePath(QStringLiteral("TL-R55.pdf")));
    }
    QPrintDialog dialog(printer.get(), owner_);
    dialog.setWindowTitle(
        QString::fromLatin1(database_.GetLine("GI_Sys_Printer_PrintingDialog", 0)));
    // Cancelling or closing the dialog gives no output, the same result as when headless.
    if (dialog.exec() != QDialog::Accepted) {
        return nullptr;
    }
    // Whatever copy count the dialog accepted, the output is set to a single copy.
    printer->setCopyCount(1);
    return std::make_unique<PrinterOutput>(std::move(printer));
}

void PrintDialogs::ShowProgress(std::function<void()> cancel) {
    // Only one progress dialog exists at a time. A previous one is closed first, without its
    // cancel callback running.
    CloseProgress();
    // With CustomizeWindowHint and only the title hint, the title bar shows no close or
    // system-menu buttons.
    auto* dialog = new QDialog(owner_, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(
        QString::fromLatin1(database_.GetLine("GI_Sys_Printer_PrintingDialog", 0)));
    auto* label = new QLabel(
        QString::fromLatin1(database_.GetLine("GI_Sys_Printer_PrintingDialog", 1)), dialog);
    label->setTextFormat(Qt::PlainText);
    label->adjustSize();
    auto* button = new QPushButton(
        QString::fromLatin1(database_.GetLine("GI_Sys_Printer_PrintingDialog", 2)), dialog);
    button->setDefault(true);
    const QSize labelSize = label->size();
    const int buttonHeight = button->sizeHint().height();
    button->resize(static_cast<int>(labelSize.width() * 1.2), buttonHeight);
    // The layout is derived from the label. Example: a 200x20 label and a 30-high button give a
    // 240-wide button and a fixed 400x150 client. The label then sits at (100, 40) and the button
    // at (80, 105).
    const QSize client(2 * labelSize.width(), 3 * (labelSize.height() + buttonHeight));
    dialog->setFixedSize(client);
    label->move((client.width() - labelSize.width()) / 2, 2 * labelSize.height());
    button->move((client.width() - button->width()) / 2,
                 client.height() - static_cast<int>(1.5 * buttonHeight));
    // The button, Escape and closing the dialog all cancel the job.
    QObject::connect(button, &QPushButton::clicked, dialog, [cancel] { cancel(); });
    QObject::connect(dialog, &QDialog::rejected, dialog, [cancel] { cancel(); });
    // Without an owner, the window system chooses where the dialog appears.
    if (owner_ != nullptr) {
        const QRect over = owner_->frameGeometry();
        dialog->move(over.center() - QPoint(client.width() / 2, client.height() / 2));
    }
    // progress_ is a QPointer, so it reads null once the dialog, deleted on close, is gone.
    progress_ = dialog;
    dialog->show();
}

void PrintDialogs::CloseProgress() {
    if (progress_ != nullptr) {
        QDialog* dialog = progress_;
        progress_ = nullptr;
        // Closing a visible QDialog rejects it. Disconnecting first keeps a close made by code
        // from calling the job's cancel callback.
        QObject::disconnect(dialog, &QDialog::rejected, nullptr, nullptr);
        dialog->close();
    }
}

void PrintDialogs::KeepResponsive() {
    // Handles pending events so that the progress dialog repaints and a click on Cancel reaches
    // its callback while the job is running.
    QCoreApplication::processEvents();
}

void AddExportPdfMenu(QMenuBar& menuBar, AppController& controller) {
    // The File menu is the first; the Print sub-menu holds the Print All item.
    const QList<QAction*> top = menuBar.actions();
    // Nothing is added when the menu bar is empty or its first entry is not a menu.
    QMenu* file = top.isEmpty() ? nullptr : top.first()->menu();
    if (file == nullptr) {
        return;
    }
    QAction* before = nullptr;
    const QList<QAction*> items = file->actions();
    for (int i = 0; i < items.size(); ++i) {
        const QMenu* sub = items[i]->menu();
        // The Print sub-menu is found by a title containing "Print". The new menu goes before the
        // item after it. When Print is last or not found, before stays null and insertMenu
        // appends.
        if (sub != nullptr && sub->title().contains(QStringLiteral("Print"))) {
            before = i + 1 < items.size() ? items[i + 1] : nullptr;
            break;
        }
    }
    auto* menu = new QMenu(QStringLiteral("Export PD&F"), file);
    QAction* current = menu->addAction(QStringLiteral("&Current Sheet..."));
    QAction* all = menu->addAction(QStringLiteral("&All..."));
    // The lambdas hold the controller by reference, so the controller must outlive the menu.
    QObject::connect(current, &QAction::triggered, menu,
                     [&controller] { controller.ExportPdf(false); });
    QObject::connect(all, &QAction::triggered, menu, [&controller] { controller.ExportPdf(true); });
    // Like the Print items: the current sheet only when it may be printed, all with a sheet.
    QObject::connect(file, &QMenu::aboutToShow, menu, [&controller, current, all] {
        const MainWindowView* window = controller.Window();
        current->setEnabled(window != nullptr && window->SheetPrintable());
        all->setEnabled(window != nullptr && !window->ShownSheetCall().isEmpty());
    });
    file->insertMenu(before, menu);
}
