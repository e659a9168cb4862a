/*
 * Adds Print Current and Print All, and runs at most one print job at a time through the PrintRun
 * held in run_. StartPrint or ExportPdf commits the pending edit, refuses while a job runs or no
 * sheet is shown, and obtains an output from the printer dialog or a PDF path. Begin builds the
 * run: the calls to print, a SheetPrinter with the page total, the disabled window and the
 * progress dialog. PrintNextEntry, called on each tick of the periodic task, opens the document on
 * its first call and prints one entry per call. End releases the run.
 */
#include "core/PrintCommands.h"

#include <QFileInfo>

#include "base/Messages.h"
#include "core/AppControllerBase.h"
#include "core/CommandHost.h"
#include "core/CommandTable.h"
#include "core/PrintJob.h"
#include "data/DispatchContext.h"
#include "text/GtexDatabase.h"
#include "text/NameTable.h"

PrintCommands::PrintCommands(CommandHost& host) : host_(host) {}

PrintCommands::~PrintCommands() = default;

void PrintCommands::AddTo(CommandTable& commands) {
    commands.Add(
        CL_Menu_File_Print_Current, [this](CellRequest&) { StartPrint(false); },
        [this](CellRequest& r) {
            // Print Current also needs the shown sheet to be printable; Print All needs only the
            // print dialogs and a window.
            const MainWindowView* window = host_.Document().Window();
            if (printUi_ == nullptr || window == nullptr || !window->SheetPrintable()) {
                r.itemState |= kItemDisabled;
            }
        });
    commands.Add(
        CL_Menu_File_Print_All, [this](CellRequest&) { StartPrint(true); },
        [this](CellRequest& r) {
            if (printUi_ == nullptr || host_.Document().Window() == nullptr) {
                r.itemState |= kItemDisabled;
            }
        });
}

void PrintCommands::StartPrint(bool all) {
    AppControllerBase& document = host_.Document();
    // Sent before any check, so even a refused print commits the pending edit.
    document.Bus().Send(kMsgCommitEdit);
    MainWindowView* window = document.Window();
    // A request while run_ exists is ignored, as is one with no shown sheet; a cancelled printer
    // dialog below also returns without a job.
    if (run_ != nullptr || printUi_ == nullptr || window == nullptr ||
        window->ShownSheetCall().isEmpty()) {
        return;
    }
    std::unique_ptr<PrintOutput> output = printUi_->ChoosePrinter();
    if (output == nullptr) {
        return;
    }
    Begin(std::move(output), all);
}

void PrintCommands::ExportPdf(bool all) {
    AppControllerBase& document = host_.Document();
    document.Bus().Send(kMsgCommitEdit);
    MainWindowView* window = document.Window();
    if (run_ != nullptr || window == nullptr || window->ShownSheetCall().isEmpty()) {
        return;
    }
    UserInteraction::FileDialog dialog;
    dialog.defaultExtension = QStringLiteral("pdf");
    dialog.filter = QStringLiteral("PDF files (*.pdf)|*.pdf");
    dialog.folder = document.CurrentDirectory();
    // The suggested name drops only the last suffix of the document's name, so "setup.dat" gives
    // "setup.pdf".
    dialog.fileName =
        QFileInfo(document.DocumentFileName()).completeBaseName() + QStringLiteral(".pdf");
    const QString path = document.Ui().SaveFileName(dialog);
    if (path.isEmpty()) {
        return;
    }
    Begin(MakePdfOutput(path), all);
}

void PrintCommands::Begin(std::unique_ptr<PrintOutput> output, bool all) {
    GtexDatabase& database = host_.Document().MainGtex();
    MainWindowView* window = host_.Document().Window();
    auto run = std::make_unique<PrintRun>();
    run->all = all;
    // Empty calls stay in the list but are counted and printed as nothing, so each still takes one
    // tick.
    run->entries = all ? window->TreeSheetCalls() : QList<QByteArray>{window->ShownSheetCall()};
    run->output = std::move(output);
    const SheetEnvironment environment = host_.DispatchTarget().Setup().Sheets(database);
    run->printer = std::make_unique<SheetPrinter>(*run->output, environment, host_.Dispatcher(),
                                                  PrintSettings::FromDatabase(database));
    // Every sheet is built once here only to count pages, so the footer can show the total from
    // the first page; sheets of 3 and 4 pages give 7.
    int total = 0;
    for (const QByteArray& call : run->entries) {
        total += call.isEmpty() ? 0 : run->printer->CountPages(call);
    }
    run->printer->SetTotalPages(total);
    // The hook runs after every page, so the progress dialog and its Cancel stay responsive within
    // a long sheet.
    run->printer->SetPageHook([this](int) {
        if (printUi_ != nullptr) {
            printUi_->KeepResponsive();
        }
    });
    run_ = std::move(run);
    // The window stays disabled until End shows and focuses it again.
    window->SetWindowEnabled(false);
    if (printUi_ != nullptr) {
        printUi_->ShowProgress([this] { Cancel(); });
    }
}

void PrintCommands::Cancel() {
    if (run_ != nullptr) {
        run_->printer->Cancel();
    }
}

int PrintCommands::PrintSheet(const QByteArray& callString) {
    if (run_ == nullptr) {
        return 0;
    }
    return run_->printer->PrintSheet(callString);
}

void PrintCommands::PrintNextEntry() {
    // The page hook lets the progress dialog answer, and with it the periodic task.
    if (run_ == nullptr || run_->stepping) {
        return;
    }
    PrintRun& run = *run_;
    run.stepping = true;
    // The document is opened on the first step only; if that fails the run ends at once and End
    // reports the printer's error.
    if (run.next == 0 && !run.printer->Begin()) {
        run.stepping = false;
        End();
        return;
    }
    if (run.next < run.entries.size() && !run.printer->Cancelled()) {
        const QByteArray& call = run.entries[run.next];
        if (!call.isEmpty()) {
            PrintSheet(call);
        }
    }
    // next advances even for an empty or cancelled entry, so every step moves the run toward its
    // end.
    ++run.next;
    run.stepping = false;
    // Print Current ends in its first step; Print All ends once the last entry, a cancel or a
    // failure is reached.
    if (run.all && run.next < run.entries.size() && !run.printer->Cancelled() &&
        !run.printer->Failed()) {
        return;  // the next entry at the next tick
    }
    End();
}

void PrintCommands::End() {
    AppControllerBase& document = host_.Document();
    // run_ is emptied first so Active turns false while the job closes; the run itself is
    // destroyed when this method returns.
    std::unique_ptr<PrintRun> run = std::move(run_);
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
    if (MainWindowView* window = document.Window()) {
        window->ShowAndFocus();
    }
    // The error is reported only after the progress dialog has closed and the window is shown
    // again.
    if (printer.Failed()) {
        document.Ui().Message(document.AppTitle(), printer.Error(), UserInteraction::Icon::Error,
                              UserInteraction::Buttons::Ok);
    }
}
