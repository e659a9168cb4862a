#include "core/ImportCommands.h"

#include <QFile>
#include <QFileInfo>

#include "base/Messages.h"
#include "core/AppControllerBase.h"
#include "core/CommandHost.h"
#include "data/DispatchContext.h"
#include "data/SheetImport.h"
#include "text/GtexDatabase.h"
#include "text/SheetModel.h"

namespace {

// Larger texts are refused before they are read: a sheet's CSV is a few kilobytes.
constexpr qint64 kLargestCsv = 1024 * 1024;

}  // namespace

QString ImportCommands::ImportCsvFile(const QString& path, const QByteArray& sheetCall,
                                      int* changedCells) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("%1: cannot be read.").arg(QFileInfo(path).fileName());
    }
    if (file.size() > kLargestCsv) {
        return QStringLiteral("%1: larger than 1 MB.").arg(QFileInfo(path).fileName());
    }
    const QByteArray csv = file.readAll();
    DispatchContext& target = host_.DispatchTarget();
    std::unique_ptr<SheetModel> sheet =
        CreateSheet(sheetCall, target.Setup().Sheets(host_.Document().MainGtex()));
    sheet->Build();
    // The whole import is one undo step, however many cells it enters.
    target.BeginUserAction();
    const SheetImportResult result = ImportSheetCsv(csv, *sheet, target);
    target.EndUserAction();
    if (!result.ok) {
        return QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), result.error);
    }
    if (changedCells != nullptr) {
        *changedCells = result.enteredCells;
    }
    return {};
}

void ImportCommands::ImportCsv() {
    AppControllerBase& document = host_.Document();
    MainWindowView* window = document.Window();
    const QByteArray call = window != nullptr ? window->ShownSheetCall() : QByteArray();
    if (call.isEmpty()) {
        return;
    }
    document.Bus().Send(kMsgCommitEdit);
    UserInteraction::FileDialog dialog;
    dialog.defaultExtension = QStringLiteral("csv");
    dialog.filter = QStringLiteral("CSV files (*.csv)|*.csv|All files (*)|*");
    dialog.folder = document.CurrentDirectory();
    const QString path = document.Ui().OpenFileName(dialog);
    if (path.isEmpty()) {
        return;
    }
    int changed = 0;
    const QString problem = ImportCsvFile(path, call, &changed);
    if (!problem.isEmpty()) {
        document.Ui().Message(document.AppTitle(), problem, UserInteraction::Icon::Warning,
                              UserInteraction::Buttons::Ok);
        return;
    }
    // The sheet shows the new values where the user left it: cursor, selection and scroll
    // position stay (an import changes values, never which lines a sheet has).
    document.Bus().Post(kMsgRepaintLogic);
    host_.RecheckSettings();
    const QString name = QFileInfo(path).fileName();
    host_.ShowStatus(changed == 0 ? QStringLiteral("Imported %1: no cell changed.").arg(name)
                     : changed == 1
                         ? QStringLiteral("Imported %1: 1 cell changed.").arg(name)
                         : QStringLiteral("Imported %1: %2 cells changed.").arg(name).arg(changed));
}
