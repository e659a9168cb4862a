// The edit commands: the channel clipboard of the sheets' popup, and undo and redo over every
// change to the document.
#include "base/Messages.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "core/ChannelListCommands.h"
#include "core/CommandTable.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"

const ChannelBuffer& AppController::ChannelClipboard() const {
    return listEditor_->Clipboard();
}

DocumentState AppController::CurrentDocument() const {
    DocumentState state;
    state.image = WorkingImage;
    state.model = settings_.modelIndex;
    state.gateways = gatewayMarks_;
    if (const MainWindowView* window = Window()) {
        state.place = window->CurrentPlace();
    }
    return state;
}

void AppController::BeginUndoStep() {
    undo_.Begin(CurrentDocument());
}

void AppController::EndUndoStep() {
    undo_.End(CurrentDocument());
}

bool AppController::RecordUndoStep() {
    return undo_.Record(CurrentDocument());
}

void AppController::ResetUndoHistory() {
    undo_.Reset(CurrentDocument());
}

void AppController::Undo() {
    // A pending cell edit is a change of its own, undone first.
    Bus().Send(kMsgCommitEdit);
    if (std::optional<DocumentState> state = undo_.Undo(CurrentDocument())) {
        RestoreDocument(*state);
        ShowStepPlace(state->place, QStringLiteral("Undone"));
    }
}

void AppController::Redo() {
    Bus().Send(kMsgCommitEdit);
    if (std::optional<DocumentState> state = undo_.Redo(CurrentDocument())) {
        RestoreDocument(*state);
        ShowStepPlace(state->place, QStringLiteral("Redone"));
    }
}

void AppController::ShowStepPlace(const EditPlace& place, const QString& what) {
    // The user sees what went back or forth: its sheet, the cursor on its cell, and a word.
    MainWindowView* window = Window();
    const QString sheet =
        window != nullptr && !place.sheet.isEmpty() ? window->ShowPlace(place) : QString();
    ShowStatus(what + (sheet.isEmpty() ? QString() : ": " + sheet));
}

void AppController::ShowStatus(const QString& text) {
    // The text colour travels as the pointer, the background as the integer; the bar's texts
    // start with a blank.
    Bus().Post(kMsgStatusText, static_cast<intptr_t>(clWindowText), static_cast<int>(clBtnFace),
               (QLatin1Char(' ') + text).toLatin1());
}

void AppController::RestoreDocument(const DocumentState& state) {
    const bool modelChanged = state.model != settings_.modelIndex;
    if (modelChanged) {
        settings_.modelIndex = static_cast<int8_t>(state.model);
        FillDefault();
    }
    WorkingImage.CopyFrom(state.image);
    gatewayMarks_ = state.gateways;
    // Going back is an edit too: the modified flag follows its own rule.
    CheckModified();
    if (modelChanged) {
        // The sheets and the tree depend on the model: built anew, as a model change does.
        RebuildTree();
    } else {
        Bus().Post(kMsgRepaintLogic);
        RecomputeWarnings();
    }
    Bus().Post(kMsgWarningsRecomputed);
}

void AppController::AddEditCommands() {
    commands_.Add(
        CL_Menu_Edit_Undo, [this](CellRequest&) { Undo(); },
        [this](CellRequest& r) {
            if (!CanUndo()) {
                r.itemState |= kItemDisabled;
            }
        });
    commands_.Add(
        CL_Menu_Edit_Redo, [this](CellRequest&) { Redo(); },
        [this](CellRequest& r) {
            if (!CanRedo()) {
                r.itemState |= kItemDisabled;
            }
        });
}
