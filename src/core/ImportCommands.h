// ImportCommands, File > Import CSV...: a spreadsheet's text read into the shown sheet, cell by
// cell as if typed, all or nothing, as one undo step.
#pragma once

#include <QByteArray>
#include <QString>

class CommandHost;

/// The CSV import into the shown sheet.
class ImportCommands {
public:
    explicit ImportCommands(CommandHost& host) : host_(host) {}

    /// Asks for a CSV file and reads it into the shown sheet; a refused text is shown and
    /// changes nothing.
    void ImportCsv();
    /// Reads the CSV file at path into the sheet of sheetCall; empty when it was taken (with
    /// the number of cells it changed in changedCells), else why it was refused (naming the
    /// line and the column where there is one).
    QString ImportCsvFile(const QString& path, const QByteArray& sheetCall,
                          int* changedCells = nullptr);

private:
    CommandHost& host_;
};
