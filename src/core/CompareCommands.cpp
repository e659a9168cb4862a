/*
 * Compares the document with an image from a file, a clone backup or a caller, and keeps the
 * result until Clear. Start stores the other image and its model, normalises it when the models
 * match and runs Refresh. Refresh compares sheet by sheet through a cached ImageComparer, or
 * compares only raw bytes when the models differ. It records the changed cells for ShowsChange,
 * then Publish marks the changed sheets and gives the window a listing built by ListChanges.
 * Refresh can run again after edits while a comparison is active.
 */
#include "core/CompareCommands.h"

#include <QFileInfo>
#include <QStringList>

#include "base/Messages.h"
#include "core/AppControllerBase.h"
#include "core/CloneBackup.h"
#include "core/CommandHost.h"
#include "data/DispatchContext.h"
#include "data/ImageFile.h"
#include "data/ImageMap.h"
#include "data/ImagePrep.h"
#include "text/GtexDatabase.h"
#include "text/ScriptCell.h"

namespace {

// A byte at the model index outside the two models counts as the first, as Open takes it.
int ModelOf(const EepromImage& image) {
    const int model = image.GetByte(kModelIndexAddress);
    return model == 1 ? 1 : 0;
}

}  // namespace

CompareCommands::CompareCommands(CommandHost& host) : host_(host) {}

CompareCommands::~CompareCommands() = default;

void CompareCommands::CompareWithFile() {
    AppControllerBase& document = host_.Document();
    // Commits the edit in progress first, so the comparison includes it.
    document.Bus().Send(kMsgCommitEdit);
    UserInteraction::FileDialog dialog;
    // The Open command's dialog.
    dialog.defaultExtension =
        QString::fromLatin1(document.MainGtex().GetLine("GI_Sys_Dialog_FOpen", 0));
    dialog.filter = QString::fromLatin1(document.MainGtex().GetLine("GI_Sys_Dialog_FOpen", 1));
    dialog.folder = document.CurrentDirectory();
    const QString path = document.Ui().OpenFileName(dialog);
    // On an empty path nothing is compared.
    if (!path.isEmpty()) {
        CompareWithFilePath(path);
    }
}

bool CompareCommands::CompareWithFilePath(const QString& path) {
    AppControllerBase& document = host_.Document();
    // The file is read at the document's image size and checked against its model and sub-number.
    // Any code other than kFileOk is shown as a warning, and the comparison already shown stays.
    EepromImage loaded(document.ImageSize());
    const int code = ReadDocumentFile(path, loaded, document.ModelNumber(), document.SubNumber(),
                                      document.MainGtex());
    if (code != kFileOk) {
        const QString why = ImageFile::FileErrorText(document.MainGtex(), code);
        document.Ui().Message(
            document.AppTitle(),
            QStringLiteral("%1 cannot be compared.\n\n%2").arg(QFileInfo(path).fileName(), why),
            UserInteraction::Icon::Warning, UserInteraction::Buttons::Ok);
        return false;
    }
    // The listing names its source by file name only, without the folder.
    Start(loaded, QFileInfo(path).fileName());
    return true;
}

void CompareCommands::CompareWithBackup(const QString& folder) {
    AppControllerBase& document = host_.Document();
    document.Bus().Send(kMsgCommitEdit);
    const std::vector<CloneBackupEntry> backups = ListCloneBackups(folder);
    if (backups.empty()) {
        document.Ui().Message(
            document.AppTitle(),
            QStringLiteral("There are no backups yet. Every Clone Read keeps "
                           "one, in %1.")
                .arg(folder.isEmpty() ? QStringLiteral("the backup folder") : folder),
            UserInteraction::Icon::Information, UserInteraction::Buttons::Ok);
        return;
    }
    QStringList items;
    for (const CloneBackupEntry& backup : backups) {
        items += backup.Caption();
    }
    const int chosen = document.Ui().ChooseItem(QStringLiteral("Compare With Backup"),
                                                QStringLiteral("Backups, newest first:"), items);
    // Any index outside the list, such as a negative one, compares nothing.
    if (chosen >= 0 && chosen < static_cast<int>(backups.size())) {
        // A backup goes through the file path, so it gets the same checks and messages as a file.
        CompareWithFilePath(backups[static_cast<std::size_t>(chosen)].path);
    }
}

void CompareCommands::CompareWithImage(const EepromImage& image, const QString& source) {
    Start(image, source);
}

void CompareCommands::Start(const EepromImage& image, const QString& source) {
    AppControllerBase& document = host_.Document();
    other_ = image;
    // The model is read before normalising, because the normalising depends on it.
    otherModel_ = ModelOf(other_);
    source_ = source;
    const TransceiverSetup setup = host_.DispatchTarget().Setup();
    // An image of the other model stays unnormalised, since only its bytes will be compared.
    if (otherModel_ == setup.modelIndex) {
        // Normalised as Open normalises a file, so that only real differences remain.
        PrepareForOutput(other_, document.DefaultImage, setup.modelIndex, setup.destinationCode);
    }
    active_ = true;
    Refresh();
}

void CompareCommands::Clear() {
    if (!active_) {
        return;
    }
    // The state is reset whether or not a window exists, and the repaint is posted so the cell
    // marks disappear.
    active_ = false;
    changes_ = ImageChanges();
    changedCells_.clear();
    other_ = EepromImage();
    AppControllerBase& document = host_.Document();
    if (MainWindowView* window = document.Window()) {
        window->MarkChangedSheets({});
        window->CloseChanges();
    }
    document.Bus().Post(kMsgRepaintLogic);
}

void CompareCommands::Refresh() {
    if (!active_) {
        return;
    }
    AppControllerBase& document = host_.Document();
    const TransceiverSetup setup = host_.DispatchTarget().Setup();
    const TreeOptions options = host_.CurrentTreeOptions();
    changes_ = ImageChanges();
    // With differing models the comparer is dropped and only byte runs are listed, so no cell gets
    // a mark.
    if (otherModel_ != setup.modelIndex) {
        comparer_.reset();
        changes_.other = OtherDataRuns(other_, document.WorkingImage);
    } else {
        // The sheets are built once per setup and tree: an edit only compares again.
        if (comparer_ == nullptr || !(comparerSetup_ == setup) || !(comparerOptions_ == options)) {
            comparer_ = std::make_unique<ImageComparer>(
                document.MainGtex(), setup, ComparedTreeSheets(document.MainGtex(), options));
            comparerSetup_ = setup;
            comparerOptions_ = options;
        }
        // Both sides as a file holds them: the document prepared as Save prepares it, so that
        // the bytes Save fills in (empty channels, reset bytes) are no difference.
        EepromImage current = document.WorkingImage;
        // Only the copy is prepared; the document's working image itself is left untouched.
        PrepareForOutput(current, document.DefaultImage, setup.modelIndex, setup.destinationCode);
        changes_ = comparer_->Compare(other_, current, document.DefaultImage);
    }
    // Rebuilt from scratch, so a cell edited back to match loses its mark.
    changedCells_.clear();
    for (const CellChange& change : changes_.cells) {
        changedCells_.insert({change.category, change.logic, change.index});
    }
    Publish();
}

bool CompareCommands::ShowsChange(const ScriptCell& cell) const {
    // Keyed by category, logic and index; false whenever no comparison is active.
    return active_ && changedCells_.count({cell.category, cell.cellLogic, cell.index}) != 0;
}

ChangeListing ListChanges(const ImageChanges& changes, const std::vector<ComparedSheet>& sheets) {
    ChangeListing listing;
    const QString arrow = QStringLiteral(" \u2192 ");
    // A cell that shows nothing on one side says so: "(empty) -> 146.5200".
    const auto shown = [](const QByteArray& text) {
        const QString trimmed = QString::fromLatin1(text).simplified();
        return trimmed.isEmpty() ? QStringLiteral("(empty)") : trimmed;
    };
    for (const CellChange& change : changes.cells) {
        // change.sheet indexes the given sheets. This works with the empty list from Listing
        // because cell changes come only from the same-model path, which has a comparer.
        const ComparedSheet& sheet = sheets[change.sheet];
        QString line = sheet.path + QStringLiteral(": ") + QString::fromLatin1(change.row);
        if (!change.column.isEmpty()) {
            line += QStringLiteral(", ") + QString::fromLatin1(change.column);
        }
        line += QStringLiteral(": ") + shown(change.oldText) + arrow + shown(change.newText);
        listing.lines += line;
        // places runs parallel to lines, one entry per line, so a listed change leads back to its
        // cell.
        listing.places += EditPlace{sheet.call, change.category, change.logic, change.index};
    }
    for (const OtherDataChange& other : changes.other) {
        listing.lines +=
            QStringLiteral("Other data: %1: %2%3%4")
                .arg(QString::fromLatin1(AddressRangeText(other)),
                     QString::fromLatin1(other.oldHex), arrow, QString::fromLatin1(other.newHex));
        // A byte change gets an empty place, which keeps places aligned with lines.
        listing.places += EditPlace{};
    }
    return listing;
}

ChangeListing CompareCommands::Listing() const {
    // Used when there is no comparer, which is when the models differ and only byte runs exist.
    static const std::vector<ComparedSheet> kNoSheets;
    ChangeListing listing =
        ListChanges(changes_, comparer_ != nullptr ? comparer_->Sheets() : kNoSheets);
    listing.source = source_;
    const TransceiverSetup setup = host_.DispatchTarget().Setup();
    // The note explains why an image of the other model shows no cell changes.
    if (otherModel_ != setup.modelIndex) {
        GtexDatabase& database = host_.Document().MainGtex();
        listing.note =
            QStringLiteral(
                "%1 holds an %2 image and this document an %3 one: only the bytes "
                "are compared.")
                .arg(source_, QString::fromLatin1(database.GetLine("GI_AppInd_Model", otherModel_)),
                     QString::fromLatin1(database.GetLine("GI_AppInd_Model", setup.modelIndex)));
    }
    return listing;
}

void CompareCommands::Publish() {
    AppControllerBase& document = host_.Document();
    if (MainWindowView* window = document.Window()) {
        QList<QByteArray> sheets;
        for (const CellChange& change : changes_.cells) {
            // comparer_ exists whenever cell changes do, since only the same-model path fills
            // changes_.cells.
            const QByteArray& call = comparer_->Sheets()[change.sheet].call;
            // Each sheet is marked once, in the order of its first change.
            if (!sheets.contains(call)) {
                sheets += call;
            }
        }
        window->MarkChangedSheets(sheets);
        window->ShowChanges(Listing());
    }
    // Posted after the window is updated, so the cells repaint with their new marks.
    document.Bus().Post(kMsgRepaintLogic);
}
