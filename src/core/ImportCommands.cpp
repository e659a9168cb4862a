// File > Import CSV...: a spreadsheet's text read into the shown sheet, cell by cell as if
// typed, all or nothing.
#include <QFile>
#include <QFileInfo>

#include "base/Messages.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "data/CellDispatcher.h"
#include "data/SheetImport.h"
#include "text/GtexDatabase.h"
#include "text/SheetModel.h"

namespace {

// Larger texts are refused before they are read: a sheet's CSV is a few kilobytes.
constexpr qint64 kLargestCsv = 1024 * 1024;

}  // namespace

QString AppController::ImportCsvFile(const QString& path, const QByteArray& sheetCall,
                                     int* changedCells) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("%1: cannot be read.").arg(QFileInfo(path).fileName());
    }
    if (file.size() > kLargestCsv) {
        return QStringLiteral("%1: larger than 1 MB.").arg(QFileInfo(path).fileName());
    }
    const QByteArray csv = file.readAll();
    std::unique_ptr<SheetModel> sheet =
        CreateSheet(sheetCall, settings_.Transceiver().Sheets(MainGtex()));
    sheet->Build();
    // The whole import is one undo step, however many cells it enters.
    const UndoStep step(*this);
    const SheetImportResult result = ImportSheetCsv(csv, *sheet, DispatchTarget());
    if (!result.ok) {
        return QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), result.error);
    }
    if (changedCells != nullptr) {
        *changedCells = result.enteredCells;
    }
    return {};
}

void AppController::ImportCsv() {
    MainWindowView* window = Window();
    const QByteArray call = window != nullptr ? window->ShownSheetCall() : QByteArray();
    if (call.isEmpty()) {
        return;
    }
    Bus().Send(kMsgCommitEdit);
    UserInteraction::FileDialog dialog;
    dialog.defaultExtension = QStringLiteral("csv");
    dialog.filter = QStringLiteral("CSV files (*.csv)|*.csv|All files (*)|*");
    dialog.folder = CurrentDirectory();
    const QString path = Ui().OpenFileName(dialog);
    if (path.isEmpty()) {
        return;
    }
    int changed = 0;
    const QString problem = ImportCsvFile(path, call, &changed);
    if (!problem.isEmpty()) {
        Ui().Message(AppTitle(), problem, UserInteraction::Icon::Warning,
                     UserInteraction::Buttons::Ok);
        return;
    }
    // The sheet shows the new values where the user left it: cursor, selection and scroll
    // position stay (an import changes values, never which lines a sheet has).
    Bus().Post(kMsgRepaintLogic);
    RecomputeWarnings();
    const QString name = QFileInfo(path).fileName();
    ShowStatus(changed == 0 ? QStringLiteral("Imported %1: no cell changed.").arg(name)
               : changed == 1
                   ? QStringLiteral("Imported %1: 1 cell changed.").arg(name)
                   : QStringLiteral("Imported %1: %2 cells changed.").arg(name).arg(changed));
}
