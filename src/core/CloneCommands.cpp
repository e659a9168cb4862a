// The clone commands: Clone Read, Clone Write, Clone Information and Go Adjust Mode, each an
// information read that goes on in the clone operation's callbacks, and the port settings.
#include <QDateTime>
#include <QFileInfo>
#include <utility>

#include "base/Messages.h"
#include "comm/CloneFrames.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "core/CloneBackup.h"
#include "core/CommandTable.h"
#include "core/CompareCommands.h"
#include "core/PortDiagnostics.h"
#include "core/PortSetup.h"
#include "data/CloneRanges.h"
#include "data/ImageFile.h"
#include "data/ImageMap.h"
#include "text/GtexDatabase.h"
#include "text/NameTable.h"

namespace {

using Answer = UserInteraction::Answer;

// The sheet that a successful Clone Information shows.
constexpr char kCloneInformationSheet[] = "GI_Sheet_CloneInfo";

}  // namespace

// True only while a window exists but is not yet shown, which is when the initial setup runs. When
// there is no window at all, it is false.
bool AppController::InitialSetupRunning() const {
    const MainWindowView* window = Window();
    return window != nullptr && !window->IsWindowVisible();
}

// Static callback: context is the AppController. During initial setup, or when anyDestination_ is
// set, any destination code is accepted.
void AppController::InformationHook(void* context, CloneReport& result) {
    auto* self = static_cast<AppController*>(context);
    result.code = CheckCloneInformation(
        result, self->ModelNumber(), self->SubNumber(), self->settings_.destinationCode,
        self->InitialSetupRunning() || self->anyDestination_, self->information_);
}

// The context is unused: the read image is judged by its own contents alone.
void AppController::ReadHook(void*, CloneReport& result) {
    result.code = CheckCloneImage(result.image);
}

void AppController::ShowCloneMessage(const char* key, UserInteraction::Icon icon) {
    Ui().Message(AppTitle(), QString::fromLatin1(MainGtex().GetText(key)), icon,
                 UserInteraction::Buttons::Ok);
}

// The outcome is set to running before the start. When the operation refuses to start, the outcome
// becomes kBusy and the callback `then` never runs.
void AppController::StartCloneInformation(CloneCallback then) {
    cloneOperation_->SetModel(ModelNumber(), 0);
    cloneOutcome_ = CloneOutcome::kRunning;
    if (!cloneOperation_->StartInformation(then, this)) {
        cloneOutcome_ = CloneOutcome::kBusy;
    }
}

// PortProblemOf classifies the failure from the code, the mode and the port's last open error.
// With no port problem, the operation's text is returned as it is. Otherwise only its first
// paragraph is kept: "Cannot open.\n\nCheck the cable..." becomes "Cannot open.\n\n" followed by
// the advice for the problem found.
QString AppController::CloneFailureText(int code, uint8_t mode) const {
    const ClonePort& port = cloneOperation_->Engine().Port();
    const PortProblem problem = PortProblemOf(code, mode, port.LastOpenError());
    const QString text = cloneOperation_->ErrorText(code);
    if (problem == PortProblem::None) {
        return text;
    }
    // The headline stays; the cause the system told replaces the general list of checks.
    const PortFacts facts =
        GatherPortFacts(settings_.comPort, port.DeviceName(), problem, portChooser_);
    return text.section(QStringLiteral("\n\n"), 0, 0) + QStringLiteral("\n\n") +
           PortProblemAdvice(problem, facts);
}

void AppController::ShowCloneFailure(const CloneReport& result) {
    if (result.code != kCloneOk) {
        Ui().Message(AppTitle(), CloneFailureText(result.code, result.mode),
                     UserInteraction::Icon::Error, UserInteraction::Buttons::Ok);
    }
}

void AppController::KeepCloneBackup(const EepromImage& image) {
    // Cleared first, so a skipped or failed save leaves no stale path behind.
    lastBackupPath_.clear();
    if (backupFolder_.isEmpty()) {
        return;
    }
    // The transceiver's memory as it came, its alignment data included: nothing else can give
    // it back after a write that went wrong.
    EepromImage copy;
    copy.CopyFrom(image);
    // The model index is stamped into the copy; RestoreBackupFile later refuses a file whose byte
    // differs from the current model.
    copy.SetByte(kModelIndexAddress, static_cast<uint8_t>(information_.Model()));
    lastBackupPath_ = SaveCloneBackup(
        backupFolder_, copy,
        QString::fromLatin1(MainGtex().GetLine("GI_AppInd_Model", information_.Model())),
        QDateTime::currentDateTime(), ModelNumber(), SubNumber(), MainGtex());
    if (lastBackupPath_.isEmpty()) {
        qWarning("AppController: cannot keep a backup of the read in %s",
                 qPrintable(backupFolder_));
    }
}

// Records the code. Returns true either when the step failed (the failure is shown) or when the
// operation is still busy, in which case the outcome becomes kBusy and nothing is shown. Returns
// false only when the next step may be started.
bool AppController::CloneStepFailed(const CloneReport& result) {
    cloneCode_ = result.code;
    if (result.code != kCloneOk) {
        cloneOutcome_ = CloneOutcome::kFailed;
        ShowCloneFailure(result);
        return true;
    }
    if (cloneOperation_->Busy()) {
        cloneOutcome_ = CloneOutcome::kBusy;
        return true;
    }
    return false;
}

void AppController::CloneRead() {
    // A cancelled save question or an operation already running ends the command before anything
    // is sent.
    if (ConfirmSave(false) == Answer::Cancel || cloneOperation_->Busy()) {
        return;
    }
    readForComparison_ = false;
    StartCloneInformation(&AppController::ReadInformationEnded);
}

void AppController::CompareWithRadio() {
    // Commits the cell being edited, so the comparison sees the document with that edit in it.
    Bus().Send(kMsgCommitEdit);
    if (cloneOperation_->Busy()) {
        return;
    }
    readForComparison_ = true;
    StartCloneInformation(&AppController::ReadInformationEnded);
}

void AppController::ReadInformationEnded(void* context, CloneReport& result) {
    auto* self = static_cast<AppController*>(context);
    if (self->CloneStepFailed(result)) {
        return;
    }
    // The read is sized to the document's image before it starts.
    self->cloneOperation_->SetImageSize(self->ImageSize());
    if (!self->cloneOperation_->StartRead(kCloneReadList, &AppController::ReadEnded, self)) {
        self->cloneOutcome_ = CloneOutcome::kBusy;
    }
}

void AppController::ReadEnded(void* context, CloneReport& result) {
    auto* self = static_cast<AppController*>(context);
    self->cloneCode_ = result.code;
    // std::exchange reads the flag and resets it in one step, so the next read is a plain read
    // even when this one failed.
    const bool forComparison = std::exchange(self->readForComparison_, false);
    if (result.code != kCloneOk) {
        // The result is freed after this returns: a failed read never reaches the document.
        self->cloneOutcome_ = CloneOutcome::kFailed;
        self->ShowCloneFailure(result);
        return;
    }
    // A backup is kept for plain reads and for comparison reads alike.
    self->KeepCloneBackup(result.image);
    if (forComparison) {
        // Comparison works on a stamped copy; the document is left untouched.
        EepromImage image = result.image;
        image.SetByte(kModelIndexAddress, static_cast<uint8_t>(self->information_.Model()));
        self->compare_->CompareWithImage(image, QStringLiteral("the transceiver"));
        self->cloneOutcome_ = CloneOutcome::kSucceeded;
        return;
    }
    // The radio information is stored before the working image is replaced. The loaded data is
    // then marked modified, because it is not in any file yet. The undo history is reset, since
    // its steps refer to the old data. The file name is cleared, so a later save has to ask for
    // one.
    self->Bus().Send(kMsgStoreRadioInformation);
    self->WorkingImage.CopyFrom(result.image);
    self->ImageLoaded(self->WorkingImage, kFromTransceiver);
    self->MarkModified();
    self->ResetUndoHistory();
    self->SetDocumentFileName(QString());
    self->CloseSheet(Selection::kForget);
    self->Bus().Send(kMsgRefreshTree);
    self->cloneOutcome_ = CloneOutcome::kSucceeded;
}

void AppController::CloneWrite() {
    // Both flags start false on every write, so the first pass through ContinueWrite always asks
    // or previews, unless the write is an adjust-mode write.
    writeConfirmed_ = false;
    previewed_ = false;
    Bus().Send(kMsgCommitEdit);
    if (cloneOperation_->Busy()) {
        return;
    }
    if (!ConfirmMakerWrite()) {
        AbandonWrite(CloneOutcome::kNotConfirmed);
        return;
    }
    StartCloneInformation(&AppController::WriteInformationEnded);
}

void AppController::AbandonWrite(CloneOutcome outcome) {
    cloneOutcome_ = outcome;
    restoring_ = false;
    // An adjust-mode write that ends before it was sent leaves no adjust mode behind: the
    // next write asks before it sends anything, as every ordinary write does.
    cloneOperation_->ClearAdjustFlag();
}

bool AppController::ConfirmCloneWrite(int warnings) {
    // A warning count below 1 asks the plain question; one or more warnings asks with the
    // data-warning text instead.
    const char* key = warnings < 1 ? "GI_Mess_Confirm_CloneWrite" : "GI_Mess_DataWarn";
    return Ui().Message(AppTitle(), QString::fromLatin1(MainGtex().GetText(key)),
                        UserInteraction::Icon::Warning,
                        UserInteraction::Buttons::OkCancel) == UserInteraction::Answer::Ok;
}

// Runs twice in a write the user confirms: after the first information read, and again after
// confirmation, when writeConfirmed_ sends ContinueWrite on to SendWrite.
void AppController::WriteInformationEnded(void* context, CloneReport& result) {
    auto* self = static_cast<AppController*>(context);
    if (self->CloneStepFailed(result)) {
        self->AbandonWrite(self->cloneOutcome_);
        return;
    }
    self->Bus().Send(kMsgStoreRadioInformation);
    self->CloseSheet();
    self->Bus().Send(kMsgRefreshTree);
    self->ContinueWrite();
}

void AppController::ContinueWrite() {
    // The checks of the tree marks: the user sees which sheets hold what is refused. They check
    // the document: a backup being restored is what a transceiver held, and the document's
    // problems are no reason to refuse it.
    SettingProblems problems;
    RecomputeWarnings(&problems.errors, &problems.warnings);
    // While restoring, both counts are reset to zero, so neither errors nor warnings can stop the
    // write or change the question.
    if (restoring_) {
        problems = SettingProblems();
    }
    if (problems.errors >= 1) {
        ShowCloneMessage("GI_Mess_DataError", UserInteraction::Icon::Error);
        AbandonWrite(CloneOutcome::kSettingErrors);
        return;
    }
    // The transceiver's model, just read, must be the model selected in the settings.
    if (information_.Model() != settings_.modelIndex) {
        ShowCloneMessage("GI_Mess_ModelError", UserInteraction::Icon::Error);
        AbandonWrite(CloneOutcome::kWrongModel);
        return;
    }
    // First pass: the write is neither confirmed nor in adjust mode, so it either reads for a
    // preview or asks. Second pass: writeConfirmed_ is set, so it is cleared and the data is sent.
    if (!writeConfirmed_ && !cloneOperation_->AdjustFlag()) {
        if (PreviewBeforeWrite()) {
            // The transceiver's memory first: the changes the write will make are the answer's
            // question, and the memory is kept as the backup to restore.
            writeWarnings_ = problems.warnings;
            cloneOperation_->SetImageSize(ImageSize());
            cloneOperation_->SetProgressText(
                QStringLiteral("Reading the transceiver before writing"));
            if (!cloneOperation_->StartRead(kCloneReadList, &AppController::PreviewReadEnded,
                                            this)) {
                AbandonWrite(CloneOutcome::kBusy);
            }
            return;
        }
        if (!ConfirmCloneWrite(problems.warnings)) {
            AbandonWrite(CloneOutcome::kNotConfirmed);
            return;
        }
        // The transceiver may have been changed while the question was open: ask it again.
        writeConfirmed_ = true;
        StartCloneInformation(&AppController::WriteInformationEnded);
        return;
    }
    writeConfirmed_ = false;
    SendWrite();
}

void AppController::SendWrite() {
    cloneOperation_->SetImageSize(ImageSize());
    // The document stays normalised after a write; a restored backup is prepared on its copy.
    writePlan_ = restoring_
                     ? PrepareCloneWrite(restoreImage_, DefaultImage, Context(), information_)
                     : PrepareCloneWrite(WorkingImage, DefaultImage, Context(), information_,
                                         &gatewayMarks_);
    // The "Writing" text is shown only when a verification read will follow the write, which never
    // happens for an adjust-mode write.
    cloneOperation_->SetProgressText(VerifyAfterWrite() && !cloneOperation_->AdjustFlag()
                                         ? QStringLiteral("Writing")
                                         : QString());
    if (!cloneOperation_->StartWrite(writePlan_.copy, writePlan_.Ranges(),
                                     &AppController::WriteEnded, this)) {
        AbandonWrite(CloneOutcome::kBusy);
    }
}

bool AppController::PreviewBeforeWrite() const {
    return settings_.previewWrites;
}

bool AppController::VerifyAfterWrite() const {
    return settings_.verifyWrites;
}

// Returns radio with the plan's bytes laid over it. A byte is taken from the plan only where both
// images hold the address and, when covered is not empty, only inside one of its ranges. An empty
// covered puts no limit on it. Both range lists stop at their end marker. For example, a plan
// range of 16–31 with covered 24–48 takes only bytes 24 to 31 from the plan.
EepromImage AppController::AsWritten(const EepromImage& radio,
                                     std::span<const AddressRange> covered) const {
    EepromImage written = radio;
    const auto inside = [&](int32_t address) {
        if (covered.empty()) {
            return true;
        }
        for (const AddressRange& range : covered) {
            if (IsRangeListEnd(range)) {
                break;
            }
            if (address >= range.first && address <= range.last) {
                return true;
            }
        }
        return false;
    };
    for (const AddressRange& range : writePlan_.Ranges()) {
        if (IsRangeListEnd(range)) {
            break;
        }
        for (int32_t address = range.first; address <= range.last; ++address) {
            if (written.InRange(address) && writePlan_.copy.InRange(address) && inside(address)) {
                written.SetByte(address, writePlan_.copy.GetByte(address));
            }
        }
    }
    return written;
}

// Compares before with after against DefaultImage over the sheets of the current tree. The raw
// changes and the sheets go into comparison; the lines built from them are returned.
ChangeListing AppController::WriteChanges(const EepromImage& before, const EepromImage& after,
                                          WriteComparison& comparison) const {
    ImageComparer comparer(MainGtex(), settings_.Transceiver(),
                           ComparedTreeSheets(MainGtex(), CurrentTreeOptions()));
    comparison.changes = comparer.Compare(before, after, DefaultImage);
    comparison.sheets = comparer.Sheets();
    return ListChanges(comparison.changes, comparison.sheets);
}

bool AppController::ConfirmWriteChanges(const ChangeListing& changes, int warnings) {
    constexpr int kShownLines = 30;
    QString text = QString::fromLatin1(
        MainGtex().GetText(warnings < 1 ? "GI_Mess_Confirm_CloneWrite" : "GI_Mess_DataWarn"));
    // The cells first, one line each; the bytes no sheet shows (an empty channel's stored
    // values, say) in one line, so that they do not hide the cells.
    QStringList cells;
    qsizetype other = 0;
    for (qsizetype i = 0; i < changes.lines.size(); ++i) {
        // Lines past the end of places count as cells. Only a place with an empty sheet goes to
        // the "other" count.
        if (i < changes.places.size() && changes.places[i].sheet.isEmpty()) {
            ++other;
        } else {
            cells += changes.lines[i];
        }
    }
    // With no changes at all, the whole question text is replaced by the no-changes question.
    if (changes.lines.isEmpty()) {
        text = QStringLiteral(
            "No changes: the transceiver already holds this data, so the "
            "write would change nothing.\n\nWrite anyway?");
    } else {
        QString list = cells.isEmpty() ? QStringLiteral("The write changes no cell.")
                       : cells.size() == 1
                           ? QStringLiteral("The write changes 1 cell:")
                           : QStringLiteral("The write changes %1 cells:").arg(cells.size());
        if (!cells.isEmpty()) {
            list += QLatin1Char('\n') + cells.mid(0, kShownLines).join(QLatin1Char('\n'));
        }
        // With 35 cells, 30 lines are shown, followed by "... and 5 more."
        if (cells.size() > kShownLines) {
            list += QStringLiteral("\n... and %1 more.").arg(cells.size() - kShownLines);
        }
        if (other > 0) {
            list += QStringLiteral(
                        "\nIt also changes data that no sheet shows, in %1 place%2 "
                        "(such as the stored values of empty channels).")
                        .arg(other)
                        .arg(other == 1 ? QString() : QStringLiteral("s"));
        }
        // The question heads the box, the changes follow: the user answers once.
        text += QStringLiteral("\n\n") + list;
    }
    return Ui().Message(AppTitle(), text, UserInteraction::Icon::Warning,
                        UserInteraction::Buttons::WriteCancel) == UserInteraction::Answer::Ok;
}

// Reads the transceiver for the preview. The before-write backup is saved before the user answers,
// so it stays even when the write is cancelled. Under DryRun it is saved without the before-write
// marker. The plan is prepared here only to show what would change, and AsWritten gets no coverage
// limit.
void AppController::PreviewReadEnded(void* context, CloneReport& result) {
    auto* self = static_cast<AppController*>(context);
    self->cloneOperation_->SetProgressText(QString());
    if (self->CloneStepFailed(result)) {
        self->AbandonWrite(self->cloneOutcome_);
        return;
    }
    EepromImage radio = result.image;
    radio.SetByte(kModelIndexAddress, static_cast<uint8_t>(self->information_.Model()));
    self->beforeWriteBackup_.clear();
    if (!self->backupFolder_.isEmpty()) {
        self->beforeWriteBackup_ =
            SaveCloneBackup(self->backupFolder_, radio,
                            QString::fromLatin1(self->MainGtex().GetLine(
                                "GI_AppInd_Model", self->information_.Model())),
                            QDateTime::currentDateTime(), self->ModelNumber(), self->SubNumber(),
                            self->MainGtex(), !self->DryRun());
    }
    // What the write will send, prepared on a copy (the write prepares the real thing).
    EepromImage source = self->restoring_ ? self->restoreImage_ : self->WorkingImage;
    self->writePlan_ =
        PrepareCloneWrite(source, self->DefaultImage, self->Context(), self->information_);
    self->writePreview_ =
        self->WriteChanges(radio, self->AsWritten(radio, {}), self->writeComparison_);
    if (!self->ConfirmWriteChanges(self->writePreview_, self->writeWarnings_)) {
        self->AbandonWrite(CloneOutcome::kNotConfirmed);
        return;
    }
    // The transceiver may have been changed while the question was open: ask it again.
    self->previewed_ = true;
    self->writeConfirmed_ = true;
    self->StartCloneInformation(&AppController::WriteInformationEnded);
}

// restoring_ is cleared whatever the result. When the read fails, only the first paragraph of the
// error goes into the report.
void AppController::VerifyReadEnded(void* context, CloneReport& result) {
    auto* self = static_cast<AppController*>(context);
    self->cloneOperation_->SetProgressText(QString());
    self->cloneCode_ = result.code;
    self->restoring_ = false;
    if (result.code != kCloneOk) {
        self->cloneOutcome_ = CloneOutcome::kWrittenNotVerified;
        self->ReportVerification(
            self->cloneOperation_->ErrorText(result.code).section(QStringLiteral("\n\n"), 0, 0));
        return;
    }
    EepromImage readBack = result.image;
    readBack.SetByte(kModelIndexAddress, static_cast<uint8_t>(self->information_.Model()));
    // Only what was written and what a read covers can be compared.
    self->verifyDifferences_ = self->WriteChanges(self->AsWritten(readBack, kCloneReadList),
                                                  readBack, self->verifyComparison_);
    if (self->verifyDifferences_.lines.isEmpty()) {
        self->cloneOutcome_ = CloneOutcome::kSucceeded;
        self->CloseSheet();
    } else {
        self->cloneOutcome_ = CloneOutcome::kVerifyFailed;
    }
    self->ReportVerification({});
}

void AppController::ReportVerification(const QString& readProblem) {
    // The default branch covers kVerifyFailed: it shows at most 30 difference lines and offers the
    // before-write backup.
    switch (cloneOutcome_) {
        case CloneOutcome::kWrittenNotVerified:
            Ui().Message(AppTitle(),
                         QStringLiteral(
                             "The data was written, but it could not be verified: reading it back "
                             "failed (%1)\n\nSome transceivers must be switched off and on after "
                             "a write. Then File > Compare With > Radio compares the transceiver "
                             "with this data.")
                             .arg(readProblem),
                         UserInteraction::Icon::Warning, UserInteraction::Buttons::Ok);
            return;
        case CloneOutcome::kSucceeded:
            Ui().Message(AppTitle(), QStringLiteral("Written and verified."),
                         UserInteraction::Icon::Information, UserInteraction::Buttons::Ok);
            return;
        default:
            OfferRestore(
                QStringLiteral("The data was written, but the transceiver now holds something else "
                               "(what was sent \u2192 what it holds):\n%1")
                    .arg(verifyDifferences_.lines.mid(0, 30).join(QLatin1Char('\n'))));
            return;
    }
}

void AppController::OfferRestore(const QString& problem) {
    // With no before-write backup, only the problem is shown; otherwise a Yes answer writes the
    // backup back.
    if (beforeWriteBackup_.isEmpty()) {
        Ui().Message(AppTitle(), problem, UserInteraction::Icon::Error,
                     UserInteraction::Buttons::Ok);
        return;
    }
    const QString question =
        problem + QStringLiteral("\n\nRestore the backup taken before this write (%1)?")
                      .arg(QFileInfo(beforeWriteBackup_).fileName());
    if (Ui().Message(AppTitle(), question, UserInteraction::Icon::Error,
                     UserInteraction::Buttons::YesNo) == UserInteraction::Answer::Yes) {
        RestoreBackupFile(beforeWriteBackup_);
    }
}

void AppController::RestoreFromBackup() {
    Bus().Send(kMsgCommitEdit);
    const QString model =
        QString::fromLatin1(MainGtex().GetLine("GI_AppInd_Model", settings_.modelIndex));
    std::vector<CloneBackupEntry> backups;
    // Backups are matched on the model part of the file name, compared with the current model's
    // name text.
    for (const CloneBackupEntry& backup : ListCloneBackups(backupFolder_)) {
        if (backup.model == model) {
            backups.push_back(backup);
        }
    }
    if (backups.empty()) {
        Ui().Message(AppTitle(),
                     QStringLiteral("There are no backups of an %1 yet. Every Clone Read and "
                                    "every previewed write keeps one.")
                         .arg(model),
                     UserInteraction::Icon::Information, UserInteraction::Buttons::Ok);
        return;
    }
    QStringList items;
    for (const CloneBackupEntry& backup : backups) {
        items += backup.Caption();
    }
    const int chosen =
        Ui().ChooseItem(QStringLiteral("Restore From Backup"),
                        QStringLiteral("Backups of the %1, newest first:").arg(model), items);
    // Any index outside the list, such as a negative one, restores nothing.
    if (chosen >= 0 && chosen < static_cast<int>(backups.size())) {
        RestoreBackupFile(backups[static_cast<std::size_t>(chosen)].path);
    }
}

void AppController::RestoreBackupFile(const QString& path) {
    EepromImage loaded(ImageSize());
    if (const int code = ReadDocumentFile(path, loaded, ModelNumber(), SubNumber(), MainGtex());
        code != kFileOk) {
        ShowFileError(code);
        return;
    }
    // Byte kModelIndexAddress holds the model stamped when the backup was kept; a different model
    // is refused before any write starts.
    if (loaded.GetByte(kModelIndexAddress) != settings_.modelIndex) {
        Ui().Message(AppTitle(),
                     QStringLiteral("%1 holds the data of the other model: it cannot be "
                                    "written to this transceiver.")
                         .arg(QFileInfo(path).fileName()),
                     UserInteraction::Icon::Error, UserInteraction::Buttons::Ok);
        return;
    }
    restoreImage_ = loaded;
    restoring_ = true;
    CloneWrite();
    // When the write did not start (it was refused, not confirmed or busy), restoring_ is cleared
    // here; once it is running, the callbacks clear it when it ends.
    if (cloneOutcome_ != CloneOutcome::kRunning) {
        restoring_ = false;
    }
}

void AppController::WriteEnded(void* context, CloneReport& result) {
    auto* self = static_cast<AppController*>(context);
    self->cloneCode_ = result.code;
    // The adjust flag is read before it is cleared, because it still decides whether to verify and
    // whether to report.
    const bool adjust = self->cloneOperation_->AdjustFlag();
    self->cloneOperation_->ClearAdjustFlag();
    if (result.code != kCloneOk) {
        self->cloneOutcome_ = CloneOutcome::kFailed;
        self->restoring_ = false;
        // A restore is offered only after a previewed write, since that is the only write that
        // kept a before-write backup.
        if (self->previewed_ && !self->beforeWriteBackup_.isEmpty()) {
            // The transceiver may hold half of the new data: the backup can put it back.
            self->OfferRestore(self->CloneFailureText(result.code, result.mode));
        } else {
            self->ShowCloneFailure(result);
        }
        return;
    }
    if (!adjust && self->VerifyAfterWrite()) {
        self->cloneOperation_->SetProgressText(QStringLiteral("Reading back to verify the write"));
        // When the verification read cannot start, the code falls through and reports success
        // without verification.
        if (self->cloneOperation_->StartRead(kCloneReadList, &AppController::VerifyReadEnded,
                                             self)) {
            return;
        }
    }
    self->restoring_ = false;
    self->cloneOutcome_ = CloneOutcome::kSucceeded;
    // An adjust-mode write ends silently, with no sheet closed and no message shown.
    if (!adjust) {
        self->CloseSheet();
        self->ShowCloneMessage("GI_Mess_CloneWrite_Succeeded", UserInteraction::Icon::Information);
    }
}

void AppController::CloneInformation() {
    if (cloneOperation_->Busy()) {
        return;
    }
    StartCloneInformation(&AppController::InformationEnded);
}

void AppController::InformationEnded(void* context, CloneReport& result) {
    auto* self = static_cast<AppController*>(context);
    self->cloneCode_ = result.code;
    const bool ok = result.code == kCloneOk;
    self->cloneOutcome_ = ok ? CloneOutcome::kSucceeded : CloneOutcome::kFailed;
    // ShowCloneFailure shows a message only for a failed code.
    self->ShowCloneFailure(result);
    if (ok) {
        self->Bus().Send(kMsgStoreRadioInformation);
    }
    MainWindowView* window = self->Window();
    if (window != nullptr && window->IsWindowVisible()) {
        if (ok) {
            window->ShowInformation(self->AppTitle(), kCloneInformationSheet);
            self->CloseSheet();
            self->Bus().Send(kMsgRefreshTree);
        }
    } else if (self->InitialSetupRunning() && ok) {
        self->Bus().Send(kMsgSetupReadSucceeded);
    }
}

void AppController::GoAdjustMode() {
    if (cloneOperation_->Busy()) {
        return;
    }
    cloneOperation_->SetModel(ModelNumber(), 0);
    // The adjust flag makes ContinueWrite skip the question; AbandonWrite and WriteEnded clear it.
    cloneOperation_->AdjustMode();
    CloneWrite();
}

void AppController::ShowInitialSetup() {
    if (portDialogs_ != nullptr) {
        portDialogs_->ShowInitialSetup(*this);
    }
}

void AppController::ShowComPortDialog() {
    if (portDialogs_ == nullptr) {
        return;
    }
    // Only OK stores anything; a cancelled dialog leaves port and devices as they were.
    if (const std::optional<PortChoice> choice =
            portDialogs_->AskComPort(CurrentPortChoice(settings_))) {
        // The choice is applied only when the dialog returns one.
        ApplyPortChoice(settings_, *choice);
    }
}

void AppController::AddCloneCommands() {
    commands_.Add(CL_Menu_Clone_Read, [this](CellRequest&) { CloneRead(); });
    commands_.Add(CL_Menu_Clone_Write, [this](CellRequest&) { CloneWrite(); });
    // Clone Information goes through the bus rather than calling CloneInformation directly.
    commands_.Add(CL_Menu_Clone_Info, [this](CellRequest&) { Bus().Send(kMsgReadInformation); });
    commands_.Add(
        CL_Menu_Clone_Adj,
        [this](CellRequest&) {
            // Without adjustArgument, the item is hidden and disabled, and the command does
            // nothing even when it is run.
            if (settings_.adjustArgument) {
                GoAdjustMode();
            }
        },
        [this](CellRequest& r) {
            if (!settings_.adjustArgument) {
                r.itemState |= kItemHidden | kItemDisabled;
            }
        });
    commands_.Add(
        CL_Menu_Port_Com, [this](CellRequest& r) { settings_.comPort = r.index; },
        [this](CellRequest& r) { CommandTable::CheckedWhen(r, r.index == settings_.comPort); });
    // "More..." stands for the ports above 4 (and, where devices have names of their own,
    // for choosing the device of a COM number).
    commands_.Add(
        CL_Menu_Port_Usb, [this](CellRequest&) { ShowComPortDialog(); },
        [this](CellRequest& r) {
            // "More..." is checked for ports 5 and above, and disabled when there are no port
            // dialogs.
            CommandTable::CheckedWhen(r, settings_.comPort >= 5);
            if (portDialogs_ == nullptr) {
                r.itemState |= kItemDisabled;
            }
        });
    commands_.Add(
        CL_Menu_Com_Speed, [this](CellRequest& r) { settings_.highSpeed = r.index; },
        [this](CellRequest& r) { CommandTable::CheckedWhen(r, r.index == settings_.highSpeed); });
}
