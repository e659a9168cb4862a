// The document commands: New, Open, Save, Save As, the recent files and Exit, with the save
// question that comes before anything that would replace the document.
#include <QDir>
#include <QFileInfo>

#include "base/Messages.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "core/CommandTable.h"
#include "data/ImageFile.h"
#include "data/ImageMap.h"
#include "data/ImagePrep.h"
#include "text/GtexDatabase.h"
#include "text/NameTable.h"

namespace {

using Answer = UserInteraction::Answer;

// A folder without its trailing separator (the root keeps it), for comparing folders.
QString BareFolder(const QString& folder) {
    QString bare = QDir::fromNativeSeparators(folder);
    while (bare.size() > 1 && bare.endsWith(QLatin1Char('/'))) {
        bare.chop(1);
    }
    return bare;
}

}  // namespace

void AppController::ShowFileError(int code, const QString& reason) {
    QString text = ImageFile::FileErrorText(MainGtex(), code);
    if (!text.isEmpty() && !reason.isEmpty()) {
        text += QStringLiteral("\n\n") + reason;
    }
    if (!text.isEmpty()) {
        Ui().Message(AppTitle(), text, UserInteraction::Icon::Warning,
                     UserInteraction::Buttons::Ok);
    }
}

UserInteraction::FileDialog AppController::DataFileDialog() const {
    UserInteraction::FileDialog dialog;
    dialog.defaultExtension = QString::fromLatin1(MainGtex().GetLine("GI_Sys_Dialog_FOpen", 0));
    dialog.filter = QString::fromLatin1(MainGtex().GetLine("GI_Sys_Dialog_FOpen", 1));
    dialog.folder = CurrentDirectory();
    return dialog;
}

UserInteraction::Answer AppController::ConfirmSave(bool another) {
    Bus().Send(kMsgCommitEdit);
    if (!IsModified()) {
        return Answer::Yes;
    }
    QString question;
    if (another) {
        question = QString::fromLatin1(MainGtex().GetFirstLine("GI_Mess_Confirm_WriteAnother"));
    } else {
        question = QString::fromLatin1(MainGtex().GetFirstLine("GI_Mess_Confirm_WriteFile"));
        question.replace(QStringLiteral("%s"), QFileInfo(DocumentFileName()).fileName());
    }
    Answer answer = Ui().Message(AppTitle(), question, UserInteraction::Icon::Warning,
                                 UserInteraction::Buttons::YesNoCancel);
    if (answer == Answer::Yes) {
        // Re-opening the open file must not overwrite it before it is read: ask for a name.
        const int saved = IsUntitled() || another ? SaveAs() : SaveFile(DocumentFileName());
        if (saved != 0) {
            answer = Answer::Cancel;
        }
    } else if (answer != Answer::No) {
        answer = Answer::Cancel;
    }
    return answer;
}

void AppController::New() {
    if (ConfirmSave(false) == Answer::Cancel) {
        return;
    }
    AdoptDefaultImage();
    ResetUndoHistory();
    SetDocumentFileName(QString());
    CloseSheet(Selection::kForget);
    Bus().Send(kMsgRefreshTree);
}

void AppController::Open() {
    Bus().Send(kMsgCommitEdit);
    const QString path = Ui().OpenFileName(DataFileDialog());
    if (!path.isEmpty()) {
        OpenFile(path);
    }
}

void AppController::AdoptFile(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    SetCurrentDirectory(folder);
    settings_.currentDirectory = folder;
    SetDocumentFileName(path);
    settings_.recent.AddNewest(path);
}

int AppController::OpenFile(const QString& path) {
    const bool another = path.compare(DocumentFileName(), Qt::CaseInsensitive) == 0;
    if (ConfirmSave(another) == Answer::Cancel) {
        return 1;
    }
    BusyCursor busy(Ui());
    // The reader checks the model code and the coverage and shows what failed; the document
    // is touched only once the whole file was accepted.
    EepromImage loaded(ImageSize());
    if (const int code = ReadDocumentFile(path, loaded, ModelNumber(), SubNumber(), MainGtex());
        code != kFileOk) {
        ShowFileError(code);
        return 1;
    }
    AdoptFile(path);
    WorkingImage.CopyFrom(loaded);
    ImageLoaded(WorkingImage, kFromFile);
    ResetModified();
    ResetUndoHistory();
    CloseSheet(Selection::kForget);
    Bus().Send(kMsgRefreshTree);
    return 0;
}

int AppController::Save() {
    return IsUntitled() ? SaveAs() : SaveFile(DocumentFileName());
}

int AppController::SaveAs() {
    UserInteraction::FileDialog dialog = DataFileDialog();
    dialog.fileName = QFileInfo(DocumentFileName()).fileName();
    const QString path = Ui().SaveFileName(dialog);
    return path.isEmpty() ? 1 : SaveFile(path);
}

int AppController::SaveFile(const QString& path) {
    Bus().Send(kMsgCommitEdit);
    PrepareForOutput(WorkingImage, DefaultImage, settings_.modelIndex, settings_.destinationCode,
                     &gatewayMarks_);
    BusyCursor busy(Ui());
    QString reason;
    if (const int code =
            WriteDocumentFile(path, WorkingImage, ModelNumber(), SubNumber(), MainGtex(), &reason);
        code != kFileOk) {
        // The file that was there is left as it was; the document stays unsaved.
        ShowFileError(code, reason.isEmpty()
                                ? QString()
                                : QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path),
                                                               reason));
        return 1;
    }
    AdoptFile(path);
    // The snapshot is taken after the normalisation, so it holds exactly the saved bytes.
    ResetModified();
    // The normalisation may have changed shown values: the sheet repaints them and keeps its
    // cursor, selection and scroll position, as the user left them.
    Bus().Post(kMsgRepaintLogic);
    return 0;
}

QString AppController::RecentDisplayText(int n) const {
    const QString entry = settings_.recent.At(n);
    if (entry.isEmpty()) {
        return QString();
    }
    const QFileInfo info(entry);
    if (BareFolder(info.path()).compare(BareFolder(CurrentDirectory()), Qt::CaseInsensitive) == 0) {
        return info.fileName();
    }
    return entry;
}

int AppController::OpenRecent(int n) {
    const QString entry = settings_.recent.At(n);
    return entry.isEmpty() ? 1 : OpenFile(entry);
}

void AppController::AddDocumentCommands() {
    commands_.Add(CL_Menu_File_New, [this](CellRequest&) { New(); });
    commands_.Add(CL_Menu_File_Open, [this](CellRequest&) { Open(); });
    commands_.Add(CL_Menu_File_Save, [this](CellRequest&) { Save(); });
    commands_.Add(CL_Menu_File_SaveAs, [this](CellRequest&) { SaveAs(); });
    commands_.Add(
        CL_Menu_File_Recent, [this](CellRequest& r) { OpenRecent(r.index); },
        [this](CellRequest& r) {
            const int n = r.index;
            if (settings_.recent.At(n).isEmpty()) {
                // One disabled "Recent File" stands for an empty list.
                r.itemState |= n >= 1 ? kItemDisabled | kItemHidden : kItemDisabled;
            } else {
                r.itemState |= kItemCaption;
                r.text =
                    QStringLiteral("&%1 %2").arg(n + 1).arg(RecentDisplayText(n)).toLocal8Bit();
            }
        });
    commands_.Add(CL_Menu_File_Exit, [this](CellRequest&) {
        if (MainWindowView* window = Window()) {
            window->CloseWindow();
        }
    });
}
