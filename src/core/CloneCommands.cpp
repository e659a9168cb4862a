// The clone commands: Clone Read, Clone Write, Clone Information and Go Adjust Mode, each an
// information read that goes on in the clone operation's callbacks, and the port settings.
#include <QDateTime>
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
#include "data/ImageMap.h"
#include "text/GtexDatabase.h"
#include "text/NameTable.h"

namespace {

using Answer = UserInteraction::Answer;

// The sheet that a successful Clone Information shows.
constexpr char kCloneInformationSheet[] = "GI_Sheet_CloneInfo";

}  // namespace

bool AppController::InitialSetupRunning() const {
    const MainWindowView* window = Window();
    return window != nullptr && !window->IsWindowVisible();
}

void AppController::InformationHook(void* context, CloneReport& result) {
    auto* self = static_cast<AppController*>(context);
    result.code = CheckCloneInformation(
        result, self->ModelNumber(), self->SubNumber(), self->settings_.destinationCode,
        self->InitialSetupRunning() || self->anyDestination_, self->information_);
}

void AppController::ReadHook(void*, CloneReport& result) {
    result.code = CheckCloneImage(result.image);
}

void AppController::ShowCloneMessage(const char* key, UserInteraction::Icon icon) {
    Ui().Message(AppTitle(), QString::fromLatin1(MainGtex().GetText(key)), icon,
                 UserInteraction::Buttons::Ok);
}

void AppController::StartCloneInformation(CloneCallback then) {
    cloneOperation_->SetModel(ModelNumber(), 0);
    cloneOutcome_ = CloneOutcome::kRunning;
    if (!cloneOperation_->StartInformation(then, this)) {
        cloneOutcome_ = CloneOutcome::kBusy;
    }
}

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
    lastBackupPath_.clear();
    if (backupFolder_.isEmpty()) {
        return;
    }
    // The transceiver's memory as it came, its alignment data included: nothing else can give
    // it back after a write that went wrong.
    EepromImage copy;
    copy.CopyFrom(image);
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
    if (ConfirmSave(false) == Answer::Cancel || cloneOperation_->Busy()) {
        return;
    }
    readForComparison_ = false;
    StartCloneInformation(&AppController::ReadInformationEnded);
}

void AppController::CompareWithRadio() {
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
    self->cloneOperation_->SetImageSize(self->ImageSize());
    if (!self->cloneOperation_->StartRead(kCloneReadList, &AppController::ReadEnded, self)) {
        self->cloneOutcome_ = CloneOutcome::kBusy;
    }
}

void AppController::ReadEnded(void* context, CloneReport& result) {
    auto* self = static_cast<AppController*>(context);
    self->cloneCode_ = result.code;
    const bool forComparison = std::exchange(self->readForComparison_, false);
    if (result.code != kCloneOk) {
        // The result is freed after this returns: a failed read never reaches the document.
        self->cloneOutcome_ = CloneOutcome::kFailed;
        self->ShowCloneFailure(result);
        return;
    }
    self->KeepCloneBackup(result.image);
    if (forComparison) {
        EepromImage image = result.image;
        image.SetByte(kModelIndexAddress, static_cast<uint8_t>(self->information_.Model()));
        self->compare_->CompareWithImage(image, QStringLiteral("the transceiver"));
        self->cloneOutcome_ = CloneOutcome::kSucceeded;
        return;
    }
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
    writeConfirmed_ = false;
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
    // An adjust-mode write that ends before it was sent leaves no adjust mode behind: the
    // next write asks before it sends anything, as every ordinary write does.
    cloneOperation_->ClearAdjustFlag();
}

bool AppController::ConfirmCloneWrite(int warnings) {
    const char* key = warnings < 1 ? "GI_Mess_Confirm_CloneWrite" : "GI_Mess_DataWarn";
    return Ui().Message(AppTitle(), QString::fromLatin1(MainGtex().GetText(key)),
                        UserInteraction::Icon::Warning,
                        UserInteraction::Buttons::OkCancel) == UserInteraction::Answer::Ok;
}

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
    // The checks of the tree marks: the user sees which sheets hold what is refused.
    SettingProblems problems;
    RecomputeWarnings(&problems.errors, &problems.warnings);
    if (problems.errors >= 1) {
        ShowCloneMessage("GI_Mess_DataError", UserInteraction::Icon::Error);
        AbandonWrite(CloneOutcome::kSettingErrors);
        return;
    }
    if (information_.Model() != settings_.modelIndex) {
        ShowCloneMessage("GI_Mess_ModelError", UserInteraction::Icon::Error);
        AbandonWrite(CloneOutcome::kWrongModel);
        return;
    }
    if (!writeConfirmed_ && !cloneOperation_->AdjustFlag()) {
        if (!ConfirmCloneWrite(problems.warnings)) {
            cloneOutcome_ = CloneOutcome::kNotConfirmed;
            return;
        }
        // The transceiver may have been changed while the question was open: ask it again.
        writeConfirmed_ = true;
        StartCloneInformation(&AppController::WriteInformationEnded);
        return;
    }
    writeConfirmed_ = false;
    cloneOperation_->SetImageSize(ImageSize());
    writePlan_ =
        PrepareCloneWrite(WorkingImage, DefaultImage, Context(), information_, &gatewayMarks_);
    if (!cloneOperation_->StartWrite(writePlan_.copy, writePlan_.Ranges(),
                                     &AppController::WriteEnded, this)) {
        AbandonWrite(CloneOutcome::kBusy);
    }
}

void AppController::WriteEnded(void* context, CloneReport& result) {
    auto* self = static_cast<AppController*>(context);
    self->cloneCode_ = result.code;
    const bool adjust = self->cloneOperation_->AdjustFlag();
    self->cloneOperation_->ClearAdjustFlag();
    if (result.code != kCloneOk) {
        self->cloneOutcome_ = CloneOutcome::kFailed;
        self->ShowCloneFailure(result);
        return;
    }
    self->cloneOutcome_ = CloneOutcome::kSucceeded;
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
        ApplyPortChoice(settings_, *choice);
    }
}

void AppController::AddCloneCommands() {
    commands_.Add(CL_Menu_Clone_Read, [this](CellRequest&) { CloneRead(); });
    commands_.Add(CL_Menu_Clone_Write, [this](CellRequest&) { CloneWrite(); });
    commands_.Add(CL_Menu_Clone_Info, [this](CellRequest&) { Bus().Send(kMsgReadInformation); });
    commands_.Add(
        CL_Menu_Clone_Adj,
        [this](CellRequest&) {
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
            CommandTable::CheckedWhen(r, settings_.comPort >= 5);
            if (portDialogs_ == nullptr) {
                r.itemState |= kItemDisabled;
            }
        });
    commands_.Add(
        CL_Menu_Com_Speed, [this](CellRequest& r) { settings_.highSpeed = r.index; },
        [this](CellRequest& r) { CommandTable::CheckedWhen(r, r.index == settings_.highSpeed); });
}
