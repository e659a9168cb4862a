/*
 * Runs the list-edit popup commands on the channel lines of the working EEPROM image and turns
 * their result into grid changes, repaints and status text. RunCommand packs the command, the
 * line, the selection (or the line alone) and the block bounds into a ListEditRequest. It passes
 * that to RunListEdit with the clipboard member, the working and default images, and this object.
 * The result then updates the request's selection and caret, and leads to posted messages and a
 * clipboard copy. Confirm asks an Ok/Cancel question built from a text key and a span of lines.
 */
#include "core/ChannelListCommands.h"

#include <QString>

#include "base/EventBus.h"
#include "base/Messages.h"
#include "base/UserInteraction.h"
#include "data/CellRequest.h"
#include "text/GtexDatabase.h"
#include "text/ScriptCell.h"

ChannelListCommands::ChannelListCommands(GtexDatabase& gtex, EventBus& bus, UserInteraction& ui,
                                         EepromImage& working, const EepromImage& defaults)
    : gtex_(gtex), bus_(bus), ui_(ui), working_(working), defaults_(defaults) {}

void ChannelListCommands::RunCommand(int32_t command, CellRequest& request,
                                     const ChannelRecord& record, int32_t blockFirst,
                                     int32_t blockLast) {
    // Only channel lines take these commands; the list sheets have other popups.
    if (record.kind != kKindModel0Channel && record.kind != kKindModel1Channel) {
        return;
    }
    ListEditRequest edit;
    edit.command = command;
    edit.kind = record.kind;
    edit.line = record.index;
    // Without an active selection, the range is the command's own line.
    edit.rangeFirst = request.rangeActive ? request.rangeFirst : record.index;
    edit.rangeLast = request.rangeActive ? request.rangeLast : record.index;
    edit.blockFirst = blockFirst;
    edit.blockLast = blockLast;
    // clipboard_ is a member, so what one command puts there is still there for a later command.
    const ListEditResult result = RunListEdit(edit, clipboard_, working_, defaults_, *this);

    // What the grid selects and where its caret goes afterwards.
    if (result.selects) {
        request.rangeActive = true;
        request.rangeFirst = result.selectionFirst;
        request.rangeLast = result.selectionLast;
    } else if (result.clearsSelection) {
        request.rangeActive = false;
    }
    // A negative caret leaves the cursor where it is.
    if (result.caret >= 0) {
        request.move = 1;
        request.index = result.caret;
    }
    // Each changed line is posted on its own; repaintAll then posts one more message for every
    // logic cell.
    for (const int32_t line : result.repaintLines) {
        bus_.Post(kMsgRepaintIndex, line);
    }
    if (result.repaintAll) {
        bus_.Post(kMsgRepaintLogic);
    }
    if (!result.status.isEmpty()) {
        // The text colour travels as the pointer, the background as the integer.
        bus_.Post(kMsgStatusText, static_cast<intptr_t>(clWindowText), static_cast<int>(clBtnFace),
                  gtex_.GetFirstLine(result.status));
    }
    // The copy uses the result's selection bounds and needs a grid in the request.
    if (result.copied && request.grid != nullptr) {
        request.grid->CopyLinesToClipboard(result.selectionFirst, result.selectionLast);
    }
}

bool ChannelListCommands::Confirm(QByteArrayView key, int32_t first, int32_t last) {
    // The dialog title is the first line of the application title text.
    const QString title = QString::fromLatin1(gtex_.GetFirstLine("GI_Sys_AppTitle"));
    // The lines at stake stand on a line of their own under the question.
    const QString text = QString::fromLatin1(gtex_.GetText(key)) + QStringLiteral("\n\n") +
                         ListLinesText(first, last);
    return ui_.Message(title, text, UserInteraction::Icon::Warning,
                       UserInteraction::Buttons::OkCancel) == UserInteraction::Answer::Ok;
}
