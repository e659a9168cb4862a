// The print commands: the shown sheet or every sheet of the tree, on a printer or into a PDF
// file. A job prints one tree entry per tick of the periodic task, so that the progress
// dialog's Cancel stays responsive; the main window is disabled meanwhile.
#include <QFileInfo>

#include "base/Messages.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "core/CommandTable.h"
#include "core/PrintJob.h"
#include "data/DispatchContext.h"
#include "text/GtexDatabase.h"
#include "text/NameTable.h"

void AppController::AddPrintCommands() {
    commands_.Add(
        CL_Menu_File_Print_Current, [this](CellRequest&) { StartPrint(false); },
        [this](CellRequest& r) {
            const MainWindowView* window = Window();
            if (printUi_ == nullptr || window == nullptr || !window->SheetPrintable()) {
                r.itemState |= kItemDisabled;
            }
        });
    commands_.Add(
        CL_Menu_File_Print_All, [this](CellRequest&) { StartPrint(true); },
        [this](CellRequest& r) {
            if (printUi_ == nullptr || Window() == nullptr) {
                r.itemState |= kItemDisabled;
            }
        });
}

void AppController::StartPrint(bool all) {
    Bus().Send(kMsgCommitEdit);
    MainWindowView* window = Window();
    if (print_ != nullptr || printUi_ == nullptr || window == nullptr ||
        window->ShownSheetCall().isEmpty()) {
        return;
    }
    std::unique_ptr<PrintOutput> output = printUi_->ChoosePrinter();
    if (output == nullptr) {
        return;
    }
    BeginPrintJob(std::move(output), all);
}

void AppController::ExportPdf(bool all) {
    Bus().Send(kMsgCommitEdit);
    MainWindowView* window = Window();
    if (print_ != nullptr || window == nullptr || window->ShownSheetCall().isEmpty()) {
        return;
    }
    UserInteraction::FileDialog dialog;
    dialog.defaultExtension = QStringLiteral("pdf");
    dialog.filter = QStringLiteral("PDF files (*.pdf)|*.pdf");
    dialog.folder = CurrentDirectory();
    dialog.fileName = QFileInfo(DocumentFileName()).completeBaseName() + QStringLiteral(".pdf");
    const QString path = Ui().SaveFileName(dialog);
    if (path.isEmpty()) {
        return;
    }
    BeginPrintJob(MakePdfOutput(path), all);
}

void AppController::BeginPrintJob(std::unique_ptr<PrintOutput> output, bool all) {
    MainWindowView* window = Window();
    auto run = std::make_unique<PrintRun>();
    run->all = all;
    run->entries = all ? window->TreeSheetCalls() : QList<QByteArray>{window->ShownSheetCall()};
    run->output = std::move(output);
    const SheetEnvironment environment = DispatchTarget().Setup().Sheets(MainGtex());
    run->printer = std::make_unique<SheetPrinter>(*run->output, environment, Dispatcher(),
                                                  PrintSettings::FromDatabase(MainGtex()));
    int total = 0;
    for (const QByteArray& call : run->entries) {
        total += call.isEmpty() ? 0 : run->printer->CountPages(call);
    }
    run->printer->SetTotalPages(total);
    run->printer->SetPageHook([this](int) {
        if (printUi_ != nullptr) {
            printUi_->KeepResponsive();
        }
    });
    print_ = std::move(run);
    window->SetWindowEnabled(false);
    if (printUi_ != nullptr) {
        printUi_->ShowProgress([this] { CancelPrint(); });
    }
}

void AppController::CancelPrint() {
    if (print_ != nullptr) {
        print_->printer->Cancel();
    }
}

void AppController::PeriodicStep() {
    AppControllerBase::PeriodicStep();
    if (print_ != nullptr) {
        PrintNextEntry();
    }
}

int AppController::PrintSheet(const QByteArray& callString) {
    if (print_ == nullptr) {
        return 0;
    }
    return print_->printer->PrintSheet(callString);
}

void AppController::PrintNextEntry() {
    // The page hook lets the progress dialog answer, and with it the periodic task.
    if (print_ == nullptr || print_->stepping) {
        return;
    }
    PrintRun& run = *print_;
    run.stepping = true;
    if (run.next == 0 && !run.printer->Begin()) {
        run.stepping = false;
        EndPrintJob();
        return;
    }
    if (run.next < run.entries.size() && !run.printer->Cancelled()) {
        const QByteArray& call = run.entries[run.next];
        if (!call.isEmpty()) {
            PrintSheet(call);
        }
    }
    ++run.next;
    run.stepping = false;
    if (run.all && run.next < run.entries.size() && !run.printer->Cancelled() &&
        !run.printer->Failed()) {
        return;  // the next entry at the next tick
    }
    EndPrintJob();
}

void AppController::EndPrintJob() {
    std::unique_ptr<PrintRun> run = std::move(print_);
    SheetPrinter& printer = *run->printer;
    // A cancelled or failed job is given up, never ended as if it were complete.
    if (printer.Cancelled() || printer.Failed()) {
        printer.Abort();
    } else {
        printer.End();
    }
    if (printUi_ != nullptr) {
        printUi_->CloseProgress();
    }
    if (MainWindowView* window = Window()) {
        window->ShowAndFocus();
    }
    if (printer.Failed()) {
        Ui().Message(AppTitle(), printer.Error(), UserInteraction::Icon::Error,
                     UserInteraction::Buttons::Ok);
    }
}
