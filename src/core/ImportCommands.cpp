/*
 * Runs the CSV import into the shown sheet, the CHIRP-format import into the memory channels, and
 * the CHIRP export. ImportCsv reads the chosen file once to tell the formats apart by heading. A
 * CHIRP list goes through ShowChirpImport and ImportChirpFile; any other file goes through
 * ImportCsvFile. Both import paths bracket the work with BeginUserAction and EndUserAction on the
 * dispatch target, so the import becomes a single undo step. ExportChirpCsv asks for a path and
 * hands it to ExportChirpFile. The outcomes reach the user through the host's status text, message
 * boxes and the report window.
 */
#include "core/ImportCommands.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "base/Messages.h"
#include "core/AppControllerBase.h"
#include "core/CommandHost.h"
#include "data/ChannelRecord.h"
#include "data/CsvReader.h"
#include "data/DispatchContext.h"
#include "data/SheetImport.h"
#include "text/GtexDatabase.h"
#include "text/NameTable.h"
#include "text/SheetModel.h"

namespace {

// Pairs of a label and a pattern, separated by '|'; the second pair offers every file.
constexpr char kCsvFilter[] = "CSV files (*.csv)|*.csv|All files (*)|*";

// The file's text, or why it cannot be had; larger texts are refused before they are read.
QString ReadCsvFile(const QString& path, QByteArray& csv) {
    // An empty result means the file was read into csv; on any refusal csv is left as it was.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("%1: cannot be read.").arg(QFileInfo(path).fileName());
    }
    // The size is checked before readAll, so an oversized file is never loaded into memory.
    if (file.size() > kCsvMaxBytes) {
        return QStringLiteral("%1: larger than 1 MB.").arg(QFileInfo(path).fileName());
    }
    csv = file.readAll();
    return {};
}

// Count(1, "channel", "channels") gives "1 channel", Count(3, ...) gives "3 channels"; zero gives
// "0 channels", which callers replace with their own wording.
QString Count(int n, const char* one, const char* many) {
    return n == 1 ? QStringLiteral("1 %1").arg(QLatin1String(one))
                  : QStringLiteral("%1 %2").arg(n).arg(QLatin1String(many));
}

}  // namespace

QString ImportCommands::ImportCsvFile(const QString& path, const QByteArray& sheetCall,
                                      int* changedCells, QString* form) {
    QByteArray csv;
    if (const QString problem = ReadCsvFile(path, csv); !problem.isEmpty()) {
        return problem;
    }
    DispatchContext& target = host_.DispatchTarget();
    // A fresh sheet model for sheetCall, taken from the target's sheet list and built before the
    // import enters cells into it.
    std::unique_ptr<SheetModel> sheet =
        CreateSheet(sheetCall, target.Setup().Sheets(host_.Document().MainGtex()));
    sheet->Build();
    // The whole import is one undo step, however many cells it enters.
    target.BeginUserAction();
    const SheetImportResult result = ImportSheetCsv(csv, *sheet, target);
    // EndUserAction runs whether or not the import succeeded, so every BeginUserAction has its
    // matching end.
    target.EndUserAction();
    if (!result.ok) {
        return QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), result.error);
    }
    // The outputs are written only on success; on refusal they keep whatever the caller put in
    // them.
    if (changedCells != nullptr) {
        *changedCells = result.enteredCells;
    }
    if (form != nullptr) {
        *form = result.form.Describe();
    }
    return {};
}

ChirpImportResult ImportCommands::ImportChirpFile(const QString& path,
                                                  std::optional<int> startChannel) {
    ChirpImportResult result;
    QByteArray csv;
    result.error = ReadCsvFile(path, csv);
    if (!result.error.isEmpty()) {
        return result;
    }
    DispatchContext& target = host_.DispatchTarget();
    target.BeginUserAction();
    // The whole result is replaced by the importer's; only a failure gets the file name put in
    // front of its error.
    result = ImportChirpCsv(csv, target, {QFileInfo(path).fileName(), startChannel});
    target.EndUserAction();
    if (!result.ok) {
        result.error = QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), result.error);
    }
    return result;
}

void ImportCommands::ImportCsv() {
    AppControllerBase& document = host_.Document();
    MainWindowView* window = document.Window();
    const QByteArray call = window != nullptr ? window->ShownSheetCall() : QByteArray();
    // With no shown sheet the command does nothing, not even open the dialog.
    if (call.isEmpty()) {
        return;
    }
    // A pending cell edit is committed first, so the import works on a document that already holds
    // it.
    document.Bus().Send(kMsgCommitEdit);
    UserInteraction::FileDialog dialog;
    dialog.defaultExtension = QStringLiteral("csv");
    dialog.filter = QString::fromLatin1(kCsvFilter);
    dialog.folder = document.CurrentDirectory();
    const QString path = document.Ui().OpenFileName(dialog);
    if (path.isEmpty()) {
        return;
    }
    const QString name = QFileInfo(path).fileName();
    QByteArray csv;
    // This read only picks the format. If it fails, the file falls through to ImportCsvFile, which
    // reads it again and reports the reason.
    if (ReadCsvFile(path, csv).isEmpty() && IsChirpCsv(csv)) {
        // With the cursor on a memory channel the list may go there instead of its Locations.
        std::optional<int> start;
        const EditPlace place = window->CurrentPlace();
        // The question is asked only on the memory channel sheet at a channel index. A negative
        // answer cancels, 0 keeps the Location numbers, and 1 starts at the cursor: with the
        // cursor on channel 20, start becomes 20.
        if (place.sheet == kMemoryChannelSheet && IsChannelIndex(place.index)) {
            const int answer = document.Ui().ChooseItem(
                QStringLiteral("Import CHIRP CSV"),
                QStringLiteral("Where do the channels of %1 go?").arg(name),
                {QStringLiteral("To the channels their Location numbers name"),
                 QStringLiteral("Into channel %1 and the channels after it, in the order of "
                                "the file")
                     .arg(place.index)});
            if (answer < 0) {
                return;
            }
            if (answer == 1) {
                start = place.index;
            }
        }
        ShowChirpImport(path, start);
        return;
    }
    int changed = 0;
    QString form;
    const QString problem = ImportCsvFile(path, call, &changed, &form);
    if (!problem.isEmpty()) {
        document.Ui().Message(document.AppTitle(), problem, UserInteraction::Icon::Warning,
                              UserInteraction::Buttons::Ok);
        return;
    }
    // The sheet shows the new values where the user left it: cursor, selection and scroll
    // position stay (an import changes values, never which lines a sheet has).
    document.Bus().Post(kMsgRepaintLogic);
    host_.RecheckSettings();
    // For example "Imported a.csv: 3 cells changed (form)", where form is the importer's
    // description of how it read the file.
    host_.ShowStatus(QStringLiteral("Imported %1: %2 (%3).")
                         .arg(name,
                              changed == 0 ? QStringLiteral("no cell changed")
                                           : Count(changed, "cell changed", "cells changed"),
                              form));
}

void ImportCommands::ShowChirpImport(const QString& path, std::optional<int> startChannel) {
    AppControllerBase& document = host_.Document();
    const QString name = QFileInfo(path).fileName();
    const ChirpImportResult result = ImportChirpFile(path, startChannel);
    if (!result.ok) {
        document.Ui().Message(document.AppTitle(), result.error, UserInteraction::Icon::Warning,
                              UserInteraction::Buttons::Ok);
        return;
    }
    // The repaint and the recheck run only when a channel changed; the report is shown even when
    // none did.
    if (result.imported > 0) {
        document.Bus().Post(kMsgRepaintLogic);
        host_.RecheckSettings();
    }
    const QString channels = result.imported == 0 ? QStringLiteral("no channel")
                                                  : Count(result.imported, "channel", "channels");
    QString heading =
        QStringLiteral("%1 imported into the memory channels from %2").arg(channels, name);
    // For example "5 channels imported into the memory channels from x.csv; 2 lines skipped or not
    // placed."
    if (result.skipped > 0) {
        heading += QStringLiteral("; ") + Count(result.skipped, "line", "lines") +
                   QStringLiteral(" skipped or not placed");
    }
    host_.ShowStatus(QStringLiteral("Imported %1: %2.").arg(name, channels));
    if (MainWindowView* window = document.Window(); window != nullptr) {
        window->ShowReport(QStringLiteral("Import Report"), heading + QLatin1Char('.'),
                           result.report);
    }
}

QString ImportCommands::ExportChirpFile(const QString& path, int* channels) {
    // The whole text is built first. QSaveFile replaces the target only when commit succeeds after
    // a complete write; a short write or a failed commit leaves any existing file untouched.
    const QByteArray csv = ::ExportChirpCsv(host_.DispatchTarget(), channels);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit()) {
        return QStringLiteral("%1: cannot be written: %2")
            .arg(QFileInfo(path).fileName(), file.errorString());
    }
    return {};
}

void ImportCommands::ExportChirpCsv() {
    AppControllerBase& document = host_.Document();
    document.Bus().Send(kMsgCommitEdit);
    UserInteraction::FileDialog dialog;
    dialog.defaultExtension = QStringLiteral("csv");
    dialog.filter = QString::fromLatin1(kCsvFilter);
    dialog.folder = document.CurrentDirectory();
    // The suggested name comes from the document: "radio.qcf" gives "radio.csv", "a.b.qcf" gives
    // "a.b.csv", and an untitled document gives "channels.csv".
    dialog.fileName =
        document.IsUntitled()
            ? QStringLiteral("channels.csv")
            : QFileInfo(document.DocumentFileName()).completeBaseName() + QStringLiteral(".csv");
    const QString path = document.Ui().SaveFileName(dialog);
    if (path.isEmpty()) {
        return;
    }
    int channels = 0;
    const QString problem = ExportChirpFile(path, &channels);
    if (!problem.isEmpty()) {
        document.Ui().Message(document.AppTitle(), problem, UserInteraction::Icon::Error,
                              UserInteraction::Buttons::Ok);
        return;
    }
    host_.ShowStatus(QStringLiteral("Exported %1 to %2.")
                         .arg(Count(channels, "channel", "channels"), QFileInfo(path).fileName()));
}
