// ImportCommands, File > Import CSV... and File > Export > CHIRP CSV...: a spreadsheet's text
// read into the shown sheet, or a CHIRP-format channel list into the memory channels, each
// cell as if typed, as one undo step; and the memory channels written as such a list.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "data/ChirpCsv.h"

class CommandHost;

/// The CSV import into the shown sheet, and the CHIRP-format lists of the memory channels.
class ImportCommands {
public:
    explicit ImportCommands(CommandHost& host) : host_(host) {}

    /// Asks for a CSV file and reads it: a CHIRP-format list (known by its heading) into the
    /// memory channels, with its report in a window, anything else into the shown sheet; a
    /// refused text is shown and changes nothing. With the cursor on a memory channel it asks
    /// whether the list goes to its Location numbers or from that channel on.
    void ImportCsv();
    /// Reads the CSV file at path into the sheet of sheetCall; empty when it was taken (with
    /// the number of cells it changed in changedCells and the form it was read in in form),
    /// else why it was refused (naming the line and the column where there is one).
    QString ImportCsvFile(const QString& path, const QByteArray& sheetCall,
                          int* changedCells = nullptr, QString* form = nullptr);
    /// Reads the CHIRP-format list at path into the memory channels as one undo step; a file
    /// that cannot be read is refused with its name in the error.
    ChirpImportResult ImportChirpFile(const QString& path, std::optional<int> startChannel);

    /// File > Export > CHIRP CSV...: asks for a file and writes the memory channels in use
    /// into it as a CHIRP-format list.
    void ExportChirpCsv();
    /// Writes the list to path (replacing it only when the whole text was written); empty when
    /// written (with the number of channels in channels), else why not.
    QString ExportChirpFile(const QString& path, int* channels = nullptr);

private:
    void ShowChirpImport(const QString& path, std::optional<int> startChannel);

    CommandHost& host_;
};
