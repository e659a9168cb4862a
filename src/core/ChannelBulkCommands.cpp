/*
 * Answers the enabled state of the sheet popup's bulk commands and runs them on the channel lines:
 * Fill Down, Fill Series, Sort Lines, Compact, Find and Find Next. RunBulkCommand sends the two
 * find commands to the find bar or FindNext. It rebuilds the target cell from the request and runs
 * the other commands only on a channel value cell. Each fill reads the current cell texts through
 * a ChannelCellWriter and asks through ConfirmOverwrite before channels in use change; it then
 * computes the edit with the free function of the same name, and FinishFill applies it and
 * reports. The last find text and the last series and sort answers are kept as member state and
 * proposed the next time.
 */
#include "core/ChannelBulkCommands.h"

#include <algorithm>
#include <memory>

#include "base/EventBus.h"
#include "base/Messages.h"
#include "base/UserInteraction.h"
#include "core/AppControllerBase.h"
#include "core/CommandHost.h"
#include "core/CommandTable.h"
#include "data/CellRequest.h"
#include "data/ChannelListEdit.h"
#include "data/ChannelRecord.h"
#include "data/ImageMap.h"
#include "text/GtexDatabase.h"
#include "text/ScriptCell.h"
#include "text/SheetModel.h"

namespace {

// The sheets of the channel lines, by block.
constexpr char kMemorySheet[] = "[St_ColCut]GI_Sheet_MemoryCH,0,0";
constexpr char kScanEdgeSheet[] = "[St_ColCut]GI_Sheet_ScanEdge,1";
constexpr char kCallSheet[] = "[St_ColCut]GI_Sheet_CallCh,2";

constexpr char kAskOverwrite[] = "GI_AppMess_Conv_Overwrite";

// Picks the sheet that shows a channel index, so FindNext can put the cursor on it. Scan edge and
// call indexes have their own sheets, and every other index goes to the memory sheet.
QByteArray SheetOfLine(int32_t index) {
    if (IsScanEdgeIndex(index)) {
        return kScanEdgeSheet;
    }
    return IsCallIndex(index) ? kCallSheet : kMemorySheet;
}

// The whole call string must match, parameters included, so a sheet with the same name but other
// parameters does not count.
bool IsChannelSheet(const QByteArray& call) {
    return call == kMemorySheet || call == kScanEdgeSheet || call == kCallSheet;
}

// A cell of the memory channels that shows a channel's value (not its number).
bool IsChannelValueCell(const ScriptCell* cell) {
    // Takes every logic above CL_Mch_No (the number column itself is excluded) up to
    // CL_Mch_Bank_Group inclusive, so this relies on the order of those enum values.
    return cell != nullptr && cell->category == CT_Conv && IsChannelIndex(cell->index) &&
           cell->cellLogic > CL_Mch_No && cell->cellLogic <= CL_Mch_Bank_Group;
}

// The grid's current cell of a menu item's query, or nullptr.
const ScriptCell* CurrentCell(const CellRequest& request) {
    // With no query answer there is no current cell, and every command that needs a value cell is
    // disabled.
    return request.answer != nullptr ? request.answer->cell : nullptr;
}

// Only ever sets the disabled flag and never clears it, so a state set elsewhere stays.
void DisableUnless(CellRequest& request, bool enabled) {
    if (!enabled) {
        request.itemState |= kItemDisabled;
    }
}

}  // namespace

void ChannelBulkCommands::AddTo(CommandTable& commands) {
    // The commands run from the sheets' popup (and its mirror under Edit): only their states
    // are answered here.
    const auto onValue = [](CellRequest& r) {
        DisableUnless(r, IsChannelValueCell(CurrentCell(r)));
    };
    // Every state query added here looks at the grid's current cell. Find and Find Next get no
    // query and so stay enabled on any cell.
    commands.Add(CL_PMenu_FillDown, {}, onValue);
    // Fill Series needs the frequency or the name column, because only those two have a series
    // kind.
    commands.Add(CL_PMenu_FillSeries, {}, [](CellRequest& r) {
        const ScriptCell* cell = CurrentCell(r);
        DisableUnless(r, IsChannelValueCell(cell) &&
                             (cell->cellLogic == CL_Mch_Freq || cell->cellLogic == CL_Mch_Name));
    });
    commands.Add(CL_PMenu_SortLines, {}, onValue);
    commands.Add(CL_PMenu_Compact, {}, onValue);
    commands.Add(CL_PMenu_Find, {});
    commands.Add(CL_PMenu_FindNext, {});
}

void ChannelBulkCommands::RunBulkCommand(int32_t command, CellRequest& request) {
    // Find always opens the find bar with the last text. Find Next falls back to it while no
    // search has been made yet.
    if (command == CL_PMenu_Find || (command == CL_PMenu_FindNext && findText_.isEmpty())) {
        if (dialogs_ != nullptr) {
            dialogs_->OpenFindBar(findText_);
        }
        return;
    }
    if (command == CL_PMenu_FindNext) {
        // The cursor leaves the selected lines for the cell found.
        request.rangeActive = false;
        // The result is ignored here because FindNext reports its outcome in the status bar.
        FindNext(findText_);
        return;
    }
    // The check uses the request's own category, logic and index, not the current cell that the
    // state queries use.
    ScriptCell cell;
    cell.category = request.category;
    cell.cellLogic = request.logic;
    cell.index = request.index;
    if (!IsChannelValueCell(&cell)) {
        return;  // the other commands work on the memory channels only
    }
    switch (command) {
        case CL_PMenu_FillDown:
            FillDown(request);
            break;
        case CL_PMenu_FillSeries:
            FillSeries(request);
            break;
        case CL_PMenu_SortLines:
            SortLines(request);
            break;
        case CL_PMenu_Compact:
            Compact(request);
            break;
        default:
            break;
    }
}

ChannelBulkCommands::Lines ChannelBulkCommands::LinesOf(const CellRequest& request,
                                                        bool wholeBlock) {
    // A selection counts only when it spans more than one line. A one-line selection is treated
    // like the cursor's line. The range is clamped to 0..kChannelCount - 1.
    if (request.rangeActive && request.rangeFirst != request.rangeLast) {
        return {std::max(request.rangeFirst, 0), std::min(request.rangeLast, kChannelCount - 1)};
    }
    // Sort Lines and Compact ask for the whole block when no multi-line selection exists.
    if (wholeBlock) {
        return {0, kChannelCount - 1};
    }
    return {request.index, request.index};
}

bool ChannelBulkCommands::ConfirmOverwrite(ChannelCellWriter& writer, int32_t logic, int32_t first,
                                           int32_t last) {
    // A channel is at stake when its cell holds something (an empty name loses nothing).
    int32_t firstInUse = -1;
    int32_t lastInUse = -1;
    for (int32_t index = first; index <= last; ++index) {
        if (writer.InUse(index) && !writer.Shown(logic, index).trimmed().isEmpty()) {
            firstInUse = firstInUse < 0 ? index : firstInUse;
            lastInUse = index;
        }
    }
    // When nothing is at stake, the fill goes on without asking.
    if (firstInUse < 0) {
        return true;
    }
    AppControllerBase& document = host_.Document();
    GtexDatabase& gtex = document.MainGtex();
    // The lines at stake stand on a line of their own under the question, as for Paste.
    const QString text = QString::fromLatin1(gtex.GetText(kAskOverwrite)) + QStringLiteral("\n\n") +
                         ListLinesText(firstInUse, lastInUse);
    // Only an Ok answer goes on; any other answer stops the fill.
    return document.Ui().Message(document.AppTitle(), text, UserInteraction::Icon::Warning,
                                 UserInteraction::Buttons::OkCancel) == UserInteraction::Answer::Ok;
}

void ChannelBulkCommands::Changed(const QString& status) {
    // Repaints every logic cell and then shows the status. It is called only after something
    // changed.
    host_.Document().Bus().Post(kMsgRepaintLogic);
    host_.ShowStatus(status);
}

void ChannelBulkCommands::FinishFill(ChannelCellWriter& writer, const FillResult& result,
                                     const QString& done) {
    // Apply is true when it wrote something; only then are the repaint and the done status shown.
    // The problem message is shown either way, so a fill that changed nothing still tells why.
    if (writer.Apply()) {
        Changed(done);
    }
    if (!result.problem.isEmpty()) {
        AppControllerBase& document = host_.Document();
        // A stoppedAt of 0 or more means the series ended early at that line; otherwise the
        // message names refusedLine as the line that did not take the value.
        const QString text =
            result.stoppedAt >= 0
                ? QStringLiteral("The series stopped at %1: %2.")
                      .arg(ListLinesText(result.stoppedAt, result.stoppedAt), result.problem)
                : QStringLiteral("%1 did not take the value: %2.")
                      .arg(ListLinesText(result.refusedLine, result.refusedLine), result.problem);
        document.Ui().Message(document.AppTitle(), text, UserInteraction::Icon::Warning,
                              UserInteraction::Buttons::Ok);
    }
}

void ChannelBulkCommands::FillDown(CellRequest& request) {
    const Lines lines = LinesOf(request, false);
    // Fill Down copies the first line into the others, so it needs at least two lines. A single
    // line only gets a hint.
    if (lines.first == lines.last) {
        host_.ShowStatus(QStringLiteral("Fill Down: select the lines to fill first."));
        return;
    }
    ChannelCellWriter writer(host_.DispatchTarget());
    if (!writer.InUse(lines.first)) {
        host_.ShowStatus(QStringLiteral("Fill Down: %1 is empty, there is nothing to fill.")
                             .arg(ListLinesText(lines.first, lines.first)));
        return;
    }
    // Only channels whose cell would change are at stake.
    const QByteArray value = writer.Shown(request.logic, lines.first).trimmed();
    int32_t firstChanged = -1;
    int32_t lastChanged = -1;
    for (int32_t index = lines.first + 1; index <= lines.last; ++index) {
        if (writer.InUse(index) && !SameCellText(writer.Shown(request.logic, index), value)) {
            firstChanged = firstChanged < 0 ? index : firstChanged;
            lastChanged = index;
        }
    }
    if (firstChanged >= 0 && !ConfirmOverwrite(writer, request.logic, firstChanged, lastChanged)) {
        return;
    }
    // The :: prefix calls the free FillDown, not this member.
    const FillResult result = ::FillDown(writer, request.logic, lines.first, lines.last);
    FinishFill(writer, result,
               QStringLiteral("Filled down: %1").arg(ListLinesText(lines.first, lines.last)));
}

void ChannelBulkCommands::FillSeries(CellRequest& request) {
    const bool names = request.logic == CL_Mch_Name;
    // Without dialogs there is no way to ask for the series, so nothing happens.
    if ((!names && request.logic != CL_Mch_Freq) || dialogs_ == nullptr) {
        return;
    }
    Lines lines = LinesOf(request, false);
    ChannelCellWriter writer(host_.DispatchTarget());
    // The proposal is the last answer of that kind. For frequencies, its start becomes the first
    // line's current frequency when that line is in use.
    BulkEditDialogs::Series proposal = names ? nameSeries_ : frequencySeries_;
    if (!names && writer.InUse(lines.first)) {
        proposal.start = QString::fromLatin1(writer.Shown(CL_Mch_Freq, lines.first).trimmed());
    }
    const std::optional<BulkEditDialogs::Series> answer =
        dialogs_->AskSeries(proposal, ListLinesText(lines.first, lines.last));
    if (!answer) {
        return;
    }
    // A single line is where the series starts: it runs to the end of the block.
    if (lines.first == lines.last) {
        lines.last = kChannelCount - 1;
    }
    AppControllerBase& document = host_.Document();
    const auto refuse = [&](const QString& why) {
        document.Ui().Message(document.AppTitle(), why, UserInteraction::Icon::Warning,
                              UserInteraction::Buttons::Ok);
    };
    // Both values are parsed for a name series too but checked only for frequencies. The message
    // names the start when that failed, else the step.
    const std::optional<int64_t> start = ParseMegahertz(answer->start);
    const std::optional<int64_t> step = ParseMegahertz(answer->step);
    if (!names && (!start || !step)) {
        refuse(QStringLiteral("\"%1\" is not a frequency.")
                   .arg(!start ? answer->start : answer->step));
        return;
    }
    if (names && answer->pattern.trimmed().isEmpty()) {
        refuse(QStringLiteral("The name pattern is empty."));
        return;
    }
    (names ? nameSeries_ : frequencySeries_) = *answer;
    // Unlike Fill Down, this asks about every non-blank channel in use in the range, whether or
    // not its value would change.
    if (!ConfirmOverwrite(writer, request.logic, lines.first, lines.last)) {
        return;
    }
    const FillResult result =
        names
            ? FillNameSeries(writer, lines.first, lines.last, answer->pattern, answer->startNumber)
            : FillFrequencySeries(writer, lines.first, lines.last, *start, *step,
                                  FrequencyLimitsOf(host_.DispatchTarget().Setup().modelIndex));
    const int32_t end = result.stoppedAt >= 0 ? result.stoppedAt - 1 : lines.last;
    FinishFill(
        writer, result,
        QStringLiteral("Series: %1").arg(ListLinesText(lines.first, std::max(end, lines.first))));
}

void ChannelBulkCommands::SortLines(CellRequest& request) {
    if (dialogs_ == nullptr) {
        return;
    }
    const Lines lines = LinesOf(request, true);
    DispatchContext& context = host_.DispatchTarget();
    // A memory sheet is built from the current setup's sheets only to list its sortable columns
    // with their captions.
    std::unique_ptr<SheetModel> sheet =
        CreateSheet(kMemorySheet, context.Setup().Sheets(host_.Document().MainGtex()));
    sheet->Build();
    const std::vector<ChannelColumn> columns = SortableColumns(*sheet);
    BulkEditDialogs::Sort proposal = sort_;
    // The cursor's column replaces the last sort column only when it is sortable.
    for (const ChannelColumn& column : columns) {
        if (column.logic == request.logic) {
            proposal.logic = request.logic;  // the cursor's column first
        }
    }
    const std::optional<BulkEditDialogs::Sort> answer =
        dialogs_->AskSort(columns, proposal, ListLinesText(lines.first, lines.last));
    if (!answer) {
        return;
    }
    sort_ = *answer;
    QString caption;
    // The caption stays empty when the chosen logic is not among the columns.
    for (const ChannelColumn& column : columns) {
        if (column.logic == answer->logic) {
            caption = column.caption;
        }
    }
    const QString what = QStringLiteral("%1 by %2%3")
                             .arg(ListLinesText(lines.first, lines.last), caption,
                                  answer->descending ? QStringLiteral(", descending") : QString());
    // The free SortLines is false when the order did not change; then only the status is shown,
    // with no repaint.
    if (::SortLines(context, answer->logic, lines.first, lines.last, answer->descending)) {
        Changed(QStringLiteral("Sorted %1").arg(what));
    } else {
        host_.ShowStatus(QStringLiteral("Already sorted: %1").arg(what));
    }
}

void ChannelBulkCommands::Compact(CellRequest& request) {
    const Lines lines = LinesOf(request, true);
    DispatchContext& context = host_.DispatchTarget();
    const QString where = ListLinesText(lines.first, lines.last);
    // Compact asks nothing. It works directly on the working image, with the channel kind taken
    // from the model index.
    if (CompactLines(context.WorkingImage(), ChannelKindForModel(context.Setup().modelIndex),
                     lines.first, lines.last)) {
        Changed(QStringLiteral("Compacted %1").arg(where));
    } else {
        host_.ShowStatus(QStringLiteral("Nothing to compact: %1").arg(where));
    }
}

bool ChannelBulkCommands::FindNext(const QString& text) {
    // The trimmed text is stored before the empty check, so an empty search clears it, and the
    // next Find Next opens the find bar.
    findText_ = text.trimmed();
    if (findText_.isEmpty()) {
        return false;
    }
    MainWindowView* window = host_.Document().Window();
    // Without a window the search starts from a default place, and the found cell is reported only
    // in the status bar.
    const EditPlace place = window != nullptr ? window->CurrentPlace() : EditPlace();
    // Outside the channel sheets the search starts at the first line.
    const bool fromCursor = IsChannelSheet(place.sheet) && place.category == CT_Conv;
    const int32_t index = fromCursor ? place.index : kCallChannelIndex;
    const int32_t logic = fromCursor ? place.logic : CL_Mch_Name;
    // The search starts from the index and logic chosen above. The wrapped flag is used only when
    // the search began at the cursor.
    const std::optional<FoundCell> found =
        FindChannelText(host_.DispatchTarget(), findText_, index, logic);
    if (!found) {
        host_.ShowStatus(QStringLiteral("\"%1\" was not found.").arg(findText_));
        return false;
    }
    if (window != nullptr) {
        // The cursor moves onto the found cell, on the sheet that SheetOfLine picks for its index.
        window->ShowPlace(
            EditPlace{SheetOfLine(found->index), CT_Conv, found->logic, found->index});
    }
    const QString line = ListLinesText(found->index, found->index);
    host_.ShowStatus(fromCursor && found->wrapped
                         ? QStringLiteral("Passed the last line, went on from the top: \"%1\" "
                                          "found at %2.")
                               .arg(findText_, line)
                         : QStringLiteral("\"%1\" found at %2.").arg(findText_, line));
    return true;
}
