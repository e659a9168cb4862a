// PrintCommands, File > Print and Export PDF: the shown sheet or every sheet of the tree, on a
// printer or into a PDF file, one tree entry per tick of the periodic task.
#pragma once

#include <QByteArray>
#include <memory>

class CommandHost;
class CommandTable;
class PrintInteraction;
class PrintOutput;
struct PrintRun;

/// The print commands and the job under way. The main window is disabled while a job runs,
/// and the progress dialog's Cancel stays responsive between the entries.
class PrintCommands {
public:
    explicit PrintCommands(CommandHost& host);
    ~PrintCommands();
    PrintCommands(const PrintCommands&) = delete;
    PrintCommands& operator=(const PrintCommands&) = delete;

    /// Adds File > Print Current and Print All.
    void AddTo(CommandTable& commands);
    /// The printer set-up and progress dialogs; not owned (none: printing is disabled).
    void SetInteraction(PrintInteraction* print) { printUi_ = print; }

    /// Prints the shown sheet, or with all the sheet of every tree node, on a printer chosen
    /// in the printer set-up dialog.
    void StartPrint(bool all);
    /// Like StartPrint, into a PDF file chosen in a file dialog instead of on a printer.
    void ExportPdf(bool all);
    /// Prints the next tree entry of the job; the last one ends it.
    void PrintNextEntry();
    /// Prints one sheet of the job; the number of pages printed.
    int PrintSheet(const QByteArray& callString);
    bool Active() const { return run_ != nullptr; }
    /// Cancels the job: nothing more is printed and the document is given up.
    void Cancel();

private:
    void Begin(std::unique_ptr<PrintOutput> output, bool all);
    void End();

    CommandHost& host_;
    PrintInteraction* printUi_ = nullptr;
    std::unique_ptr<PrintRun> run_;
};
