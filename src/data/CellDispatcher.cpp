/*
 * Routes each grid cell request to the code that shows or edits it. Dispatch clears the request's
 * answer, decodes the channel record that a conversion cell addresses, and then runs a popup
 * command, the empty-record redirect or the cell logic. Afterwards it sets the changed mark,
 * repaints and closes the user action. A cell logic is tried in turn against the channel column
 * table, the misc handlers, the list, setting and debug handlers, and finally the application's
 * commands. Channel edits convert the request and write the record back through Store, while check
 * lines and RunCheckList collect error and warning marks over ranges of records.
 */
#include "data/CellDispatcher.h"

#include <algorithm>
#include <array>

#include "base/Fatal.h"
#include "data/CommonCodec.h"
#include "data/Converters.h"
#include "data/DispatchContext.h"
#include "data/EeDebugCells.h"
#include "data/EepromImage.h"
#include "data/ImageMap.h"
#include "data/ListCodec.h"
#include "data/SettingChecks.h"
#include "text/GtexDatabase.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"

namespace {

// A record holding 1000 MHz or more is treated as empty by every column but the frequency.
constexpr uint32_t kFrequencyLimit = 1000000000;

// The record kind given to CT_Func cells in place of a decoded channel; the record's index is the
// cell's own.
constexpr int kKindFunction = 3;  // CT_Func cells: lists and settings of the later codecs

// The selection sheets of the channel columns.
constexpr char kSelDup[] = "GI_Sheet_Sel_Mch_Dup";
constexpr char kSelDupReverse[] = "GI_Sheet_Sel_Mch_Dup_Reverse";
constexpr char kSelTxInhibit[] = "GI_Sheet_Sel_Mch_Tx_Inhibit";
constexpr char kSelTuningStep[] = "GI_Sheet_Sel_Mch_TS_Pitch";
constexpr char kSelRfPower[] = "GI_Sheet_Sel_Mch_RF_Power";
constexpr char kSelToneMode[] = "GI_Sheet_Sel_Mch_TSQL";
constexpr char kSelToneFrequency[] = "GI_Sheet_Sel_Mch_TFreq";
constexpr char kSelDtcs[] = "GI_Sheet_Sel_Mch_DTCS";
constexpr char kSelDtcsPolarity[] = "GI_Sheet_Sel_Mch_DTCS_Polarity";
constexpr char kSelDigital[] = "GI_Sheet_Sel_Mch_Digital";
constexpr char kSelDigitalSquelch[] = "GI_Sheet_Sel_Mch_TSQL_Digital";
constexpr char kSelYourCall[] = "GI_Sheet_Sel_Mch_DYou_Callsign";
constexpr char kSelRepeater1Call[] = "GI_Sheet_Sel_Mch_DRpt1_Callsign";
constexpr char kSelRepeater2Call[] = "GI_Sheet_Sel_Mch_DRpt2_Callsign";
constexpr char kSelScrambler[] = "GI_Sheet_Sel_Mch_Scrambler";
constexpr char kSelDtmf[] = "GI_Sheet_Sel_Mch_DTMF";
constexpr char kSelPagerChannel[] = "GI_Sheet_Sel_Mch_PGR_Ch";
constexpr char kSelMode[] = "GI_Sheet_Sel_Mch_Mode_NarON";
constexpr char kSelNameMode[] = "GI_Sheet_Sel_Mch_NameON";
constexpr char kSelSkip[] = "GI_Sheet_Sel_Mch_Scan_Skip";
constexpr char kSelBank[] = "GI_Sheet_Sel_Mch_Bank_Group";

constexpr char kCallChannelDash[] = "---";

// How a person edits a channel column.
enum class ChannelEdit {
    kSelection,  // a choice from the column's selection list
    kListEntry,  // a choice, or a typed entry that finds its list cell
    kHexByte,    // a byte typed in hexadecimal
    kCallSign,   // a pick of a call-sign list, shown with the call sign it names
    kHandler,    // a handler of its own
};

// When a channel column's text is grey: the setting has no effect on the channel as it is.
enum class ChannelDim {
    kNever,
    kSimplex,             // no duplex: no reverse, no offset
    kDigital,             // digital voice: no analogue tone
    kNoTone,              // the tone mode is not tone (or the channel is digital)
    kNoToneSquelch,       // the tone mode is not tone squelch (or the channel is digital)
    kNoDtcs,              // the tone mode is not DTCS (or the channel is digital)
    kAnalogue,            // not digital: no digital squelch, call signs or digital scrambler
    kNoCodeSquelch,       // not digital with code squelch: no digital code
    kNoDigitalScrambler,  // not digital with the digital scrambler on
    kScramblerOff,        // no scramble code without the scrambler
    kDtmfOff,             // no pager channel without DTMF
};

// The tone modes of a channel record, and its digital squelch with a code.
constexpr uint8_t kToneModeTone = 1;
constexpr uint8_t kToneModeToneSquelch = 2;
constexpr uint8_t kToneModeDtcs = 3;
constexpr uint8_t kDigitalSquelchCode = 2;

// True when the column's setting has no effect on the record. For example, kNoTone with toneMode 2
// (tone squelch) is dimmed, and any digital channel is dimmed for it too.
bool Dimmed(const ChannelRecord& r, ChannelDim rule) {
    const bool digital = r.digital != 0;
    switch (rule) {
        case ChannelDim::kNever:
            return false;
        case ChannelDim::kSimplex:
            return r.duplex == 0;
        case ChannelDim::kDigital:
            return digital;
        case ChannelDim::kNoTone:
            return digital || r.toneMode != kToneModeTone;
        case ChannelDim::kNoToneSquelch:
            return digital || r.toneMode != kToneModeToneSquelch;
        case ChannelDim::kNoDtcs:
            return digital || r.toneMode != kToneModeDtcs;
        case ChannelDim::kAnalogue:
            return !digital;
        case ChannelDim::kNoCodeSquelch:
            return !digital || r.digitalSquelch != kDigitalSquelchCode;
        case ChannelDim::kNoDigitalScrambler:
            return !digital || r.digitalScrambler == 0;
        case ChannelDim::kScramblerOff:
            return r.scrambler == 0;
        case ChannelDim::kDtmfOff:
            return r.dtmfMode == 0;
    }
    return false;
}

// The frequency and offset columns share this format and differ only in their limits and the blank
// flag.
FixedPointFormat MegahertzFormat(double minimum, double maximum, bool blank) {
    return FixedPointFormat{6, 4, minimum, maximum, 1, false, blank};
}

// Either condition is enough on its own: inUse 1 with rxFrequency 1000000000 is still empty.
bool IsEmpty(const ChannelRecord& record) {
    return record.inUse == 0 || record.rxFrequency >= kFrequencyLimit;
}

// The block of channel lines a popup command works in: channels, scan edges or the call channel.
void BlockOf(int32_t index, int32_t& first, int32_t& last) {
    // Scan edges and the call channel are tested first, and any other index belongs to the channel
    // block 0 to kChannelCount - 1.
    if (IsScanEdgeIndex(index)) {
        first = kFirstScanEdge;
        last = kFirstScanEdge + kScanEdgeCount - 1;
    } else if (IsCallIndex(index)) {
        first = last = kCallChannelIndex;
    } else {
        first = 0;
        last = kChannelCount - 1;
    }
}

// During an inline edit the typed text is left alone. Otherwise the stored value replaces the text
// and is fully selected.
void ShowStoredText(CellRequest& request, const QByteArray& text) {
    if (request.out != kOutInlineEdit) {
        request.text = text;
        request.selStart = 0;
        request.selLength = static_cast<int32_t>(text.size());
    }
}

}  // namespace

CellDispatcher::CellDispatcher(DispatchContext& context) : context_(context) {}

// Returns the out value the handler set. With notify false, as RunCheckList uses it, the repaint
// callback is skipped.
int CellDispatcher::Dispatch(CellRequest& request, bool notify) {
    if (request.cell == nullptr) {
        FatalError(QStringLiteral("Cell request without a cell."));
    }
    const ScriptCell& cell = *request.cell;

    // A fresh answer, and the record the cell addresses.
    request.text.clear();
    // Only the warning, error and changed marks are cleared; any other mark bits survive.
    request.marks &= static_cast<uint8_t>(~(kMarkWarning | kMarkError | kMarkChanged));
    request.out = kOutNone;
    request.itemState = 0;
    request.move = 0;
    request.replayKey = 0;
    if (cell.category < CT_Null || cell.category > CT_None) {
        FatalError(QStringLiteral("Unknown Cell Category."));
    }
    // Only CT_Conv cells decode a channel record from the working image with the model's channel
    // kind. CT_Func cells get the function kind and the cell's index, and other categories keep a
    // default record.
    Work work{request, ChannelRecord{}};
    if (cell.category == CT_Conv) {
        DecodeRecord(context_.WorkingImage(), work.record,
                     ChannelKindForModel(context_.Setup().modelIndex), cell.index);
    } else if (cell.category == CT_Func) {
        work.record.kind = kKindFunction;
        work.record.index = cell.index;
    }

    // What the grid learns back about the cell.
    request.category = cell.category;
    request.logic = cell.cellLogic;
    request.index = cell.index;
    // From here on, kKeyExecute is handled as an Enter press.
    if (request.key == kKeyExecute) {
        request.key = kKeyEnter;
    }
    // A key, a commit or a command makes the request a user action, bracketed by BeginUserAction
    // here and EndUserAction at the end.
    const bool userAction =
        request.key != kKeyNone || request.commit != kCommitNone || request.command != 0;
    if (userAction) {
        context_.BeginUserAction();
    }

    // Popup commands.
    bool runLogic = true;
    // The Edit popup command becomes an Enter press on the cell, and the cell logic then runs as
    // it would for a key.
    if (request.command == CL_PMenu_Edit) {
        request.key = kKeyEnter;
        request.command = 0;
    } else if (request.command >= CL_PMenu_Copy && request.command <= CL_PMenu_Insert) {
        runLogic = false;
        if (ChannelListEditor* editor = context_.ListEditor()) {
            int32_t first = 0;
            int32_t last = 0;
            BlockOf(cell.index, first, last);
            editor->RunCommand(request.command, request, work.record, first, last);
        }
    } else if (IsChannelBulkCommand(request.command)) {
        runLogic = false;
        if (ChannelBulkEditor* editor = context_.BulkEditor()) {
            editor->RunBulkCommand(request.command, request);
        }
    } else if (request.command == CL_PMenu_Help) {
        runLogic = false;
        if (ContextHelp* help = context_.Help()) {
            help->ShowCellHelp(cell.cellLogic,
                               cell.category == CT_Conv && IsScanEdgeIndex(cell.index));
        }
    }

    // The empty-record redirect, else the cell logic.
    if (runLogic && !(cell.category == CT_Conv && RedirectEmptyRecord(work))) {
        RunHandler(work);
    }

    // The changed mark is set only on plain repaints, never during a user action.
    if (!userAction && context_.ShowsChange(cell)) {
        request.marks |= kMarkChanged;
    }

    // Repaint.
    if (notify && request.refresh) {
        // refreshBits gathers what the handlers asked to repaint, such as kRefreshIndex after a
        // channel column.
        request.refresh(request, work.refreshBits);
    }

    // Every user action restarts the warning re-check and may change the modified state.
    if (userAction) {
        context_.RestartSettleTimer();
        context_.TestModified();
        context_.EndUserAction();
    }
    return request.out;
}

// Every column of an empty channel is blank, and typing into any of them starts entering the
// frequency: the request is sent on to the frequency cell of the same line.
bool CellDispatcher::RedirectEmptyRecord(Work& work) {
    CellRequest& request = work.request;
    // The channel-number column, records that are not empty and keys of 128 or more are served
    // normally.
    if (!IsEmpty(work.record) || request.logic == CL_Misc_ChNo_0Base || request.key >= 128) {
        return false;
    }
    request.text.clear();
    // The frequency cell of an empty record runs its own handler, which is where a new channel
    // starts.
    if (request.logic == CL_Mch_Freq) {
        return false;
    }
    // Example: a key typed into the duplex cell of an empty channel leaves the text cleared, sets
    // move to 1, keeps the key in replayKey, and switches the logic to the frequency cell.
    request.move = 1;
    request.replayKey = request.key;
    request.logic = CL_Mch_Freq;
    return true;
}

void CellDispatcher::RunHandler(Work& work) {
    CellRequest& request = work.request;
    switch (request.logic) {
        // These logics have nothing to show.
        case CL_Null:
        case CL_PMenu_Edit:
            return;
        case Flex0:
        case CL_FlexMarking:
            request.text = request.cell->Caption();
            return;
        default:
            break;
    }
    // The handlers are tried in a fixed order and the first one that claims the logic answers. A
    // channel column also adds kRefreshIndex to the repaint bits.
    if (RunChannelHandler(work)) {
        work.refreshBits |= kRefreshIndex;
        return;
    }
    if (RunMiscHandler(work)) {
        return;
    }
    if (RunListHandler(context_, request, work.refreshBits) ||
        RunSettingHandler(context_, request) || RunEeDebugHandler(context_, request)) {
        return;
    }
    // Menu, toolbar and maintenance commands belong to the application controller.
    const bool command =
        (request.logic >= CL_Menu_File_New && request.logic <= CL_Menu_Debug_EeWindow) ||
        request.logic == CallSheet || (request.logic > CL_None && request.logic < kCellLogicEnd);
    if (command && context_.RunCommand(request)) {
        return;
    }
    // Cell logics whose handlers belong to other parts of the program show their number
    // until they exist.
    request.text = QByteArray::number(request.logic) + " *Yet*";
}

// One row per channel column: the record field it shows, how a person edits it, and when its
// text is grey. Columns with a handler of their own name it instead of a field.
struct CellDispatcher::ChannelColumn {
    int32_t logic;
    ChannelEdit edit = ChannelEdit::kSelection;
    // The byte member that the generic edits read and write; it is null for the kHandler columns,
    // which never use it.
    uint8_t ChannelRecord::*field = nullptr;
    const char* list = nullptr;  // the selection sheet of the choices
    ChannelDim dim = ChannelDim::kNever;
    ListMatch match = ListMatch::kNearestNumber;   // kListEntry: how a typed entry finds its cell
    CallSignList callSigns = CallSignList::kYour;  // kCallSign: the list the pick names
    bool dashOnCallChannel = false;  // the call channel shows kCallChannelDash and takes nothing
    // The member function that kHandler columns run instead of a generic edit.
    void (CellDispatcher::*handler)(Work&) = nullptr;
};

// RunChannelHandler searches this table in order for the request's logic, so the first row with a
// logic wins.
const CellDispatcher::ChannelColumn CellDispatcher::kChannelColumns[] = {
    {.logic = CL_Mch_Freq, .edit = ChannelEdit::kHandler, .handler = &CellDispatcher::Frequency},
    {.logic = CL_Mch_Dup, .field = &ChannelRecord::duplex, .list = kSelDup},
    {.logic = CL_Mch_Dup_Reverse,
     .field = &ChannelRecord::duplexReverse,
     .list = kSelDupReverse,
     .dim = ChannelDim::kSimplex},
    {.logic = CL_Mch_Offset_Freq,
     .edit = ChannelEdit::kHandler,
     .dim = ChannelDim::kSimplex,
     .handler = &CellDispatcher::Offset},
    {.logic = CL_Mch_Tx_Inhibit, .field = &ChannelRecord::txInhibit, .list = kSelTxInhibit},
    {.logic = CL_Mch_TS_Pitch, .field = &ChannelRecord::tuningStep, .list = kSelTuningStep},
    {.logic = CL_Mch_RF_Power, .field = &ChannelRecord::rfPower, .list = kSelRfPower},
    {.logic = CL_Mch_Tone,
     .field = &ChannelRecord::toneMode,
     .list = kSelToneMode,
     .dim = ChannelDim::kDigital},
    {.logic = CL_Mch_TONE_Freq,
     .edit = ChannelEdit::kListEntry,
     .field = &ChannelRecord::toneIndex,
     .list = kSelToneFrequency,
     .dim = ChannelDim::kNoTone},
    {.logic = CL_Mch_TSQL_Freq,
     .edit = ChannelEdit::kListEntry,
     .field = &ChannelRecord::tsqlIndex,
     .list = kSelToneFrequency,
     .dim = ChannelDim::kNoToneSquelch},
    {.logic = CL_Mch_DTCS,
     .edit = ChannelEdit::kListEntry,
     .field = &ChannelRecord::dtcsIndex,
     .list = kSelDtcs,
     .dim = ChannelDim::kNoDtcs},
    {.logic = CL_Mch_DTCS_Polarity,
     .field = &ChannelRecord::dtcsPolarity,
     .list = kSelDtcsPolarity,
     .dim = ChannelDim::kNoDtcs},
    {.logic = CL_Mch_Digital, .field = &ChannelRecord::digital, .list = kSelDigital},
    {.logic = CL_Mch_Digital_SQL,
     .field = &ChannelRecord::digitalSquelch,
     .list = kSelDigitalSquelch,
     .dim = ChannelDim::kAnalogue},
    {.logic = CL_Mch_Digital_Code,
     .edit = ChannelEdit::kHandler,
     .dim = ChannelDim::kNoCodeSquelch,
     .handler = &CellDispatcher::DigitalCode},
    {.logic = CL_Mch_DYou_Callsign,
     .edit = ChannelEdit::kCallSign,
     .field = &ChannelRecord::yourCall,
     .list = kSelYourCall,
     .dim = ChannelDim::kAnalogue,
     .callSigns = CallSignList::kYour},
    {.logic = CL_Mch_DRpt1_Callsign,
     .edit = ChannelEdit::kCallSign,
     .field = &ChannelRecord::repeater1Call,
     .list = kSelRepeater1Call,
     .dim = ChannelDim::kAnalogue,
     .callSigns = CallSignList::kRepeater1},
    {.logic = CL_Mch_DRpt2_Callsign,
     .edit = ChannelEdit::kCallSign,
     .field = &ChannelRecord::repeater2Call,
     .list = kSelRepeater2Call,
     .dim = ChannelDim::kAnalogue,
     .callSigns = CallSignList::kRepeater2},
    {.logic = CL_Mch_DScrambler,
     .field = &ChannelRecord::digitalScrambler,
     .list = kSelScrambler,
     .dim = ChannelDim::kAnalogue},
    {.logic = CL_Mch_DScramble_Type,
     .edit = ChannelEdit::kHexByte,
     .field = &ChannelRecord::dScrambleType,
     .dim = ChannelDim::kNoDigitalScrambler},
    {.logic = CL_Mch_DScramble_Group,
     .edit = ChannelEdit::kHexByte,
     .field = &ChannelRecord::dScrambleGroup,
     .dim = ChannelDim::kNoDigitalScrambler},
    {.logic = CL_Mch_DScramble_Key,
     .edit = ChannelEdit::kHexByte,
     .field = &ChannelRecord::dScrambleKey,
     .dim = ChannelDim::kNoDigitalScrambler},
    {.logic = CL_Mch_DScramble_Code,
     .edit = ChannelEdit::kHexByte,
     .field = &ChannelRecord::dScrambleCode,
     .dim = ChannelDim::kNoDigitalScrambler},
    {.logic = CL_Mch_Scrambler, .field = &ChannelRecord::scrambler, .list = kSelScrambler},
    {.logic = CL_Mch_Scramble_Code,
     .edit = ChannelEdit::kHandler,
     .dim = ChannelDim::kScramblerOff,
     .handler = &CellDispatcher::ScrambleCode},
    {.logic = CL_Mch_DTMF, .field = &ChannelRecord::dtmfMode, .list = kSelDtmf},
    {.logic = CL_Mch_PGR_Ch,
     .edit = ChannelEdit::kHandler,
     .dim = ChannelDim::kDtmfOff,
     .handler = &CellDispatcher::PagerPick},
    {.logic = CL_Mch_Mode, .field = &ChannelRecord::narrow, .list = kSelMode},
    {.logic = CL_Mch_NameMode, .edit = ChannelEdit::kHandler, .handler = &CellDispatcher::NameMode},
    {.logic = CL_Mch_Name, .edit = ChannelEdit::kHandler, .handler = &CellDispatcher::Name},
    {.logic = CL_Mch_Scan_Skip,
     .field = &ChannelRecord::skip,
     .list = kSelSkip,
     .dashOnCallChannel = true},
    {.logic = CL_Mch_Bank_Group,
     .edit = ChannelEdit::kListEntry,
     .field = &ChannelRecord::bank,
     .list = kSelBank,
     .match = ListMatch::kPrefix,
     .dashOnCallChannel = true},
};

bool CellDispatcher::RunChannelHandler(Work& work) {
    const auto column =
        std::find_if(std::begin(kChannelColumns), std::end(kChannelColumns),
                     [&](const ChannelColumn& c) { return c.logic == work.request.logic; });
    if (column == std::end(kChannelColumns)) {
        return false;
    }
    ChannelRecord& r = work.record;
    // For skip and bank, the call channel gets the dash before any dimming or editing, so it never
    // takes input in those columns.
    if (column->dashOnCallChannel && IsCallIndex(r.index)) {
        work.request.text = kCallChannelDash;
        return true;
    }
    // Dimming is decided from the record as it was decoded, before this request edits it.
    Dim(work, Dimmed(r, column->dim));
    switch (column->edit) {
        case ChannelEdit::kSelection:
            Selection(work, column->list, r.*column->field);
            break;
        case ChannelEdit::kListEntry:
            ListEntry(work, column->list, r.*column->field, column->match);
            break;
        case ChannelEdit::kHexByte:
            HexByte(work, r.*column->field);
            break;
        case ChannelEdit::kCallSign:
            CallSignPick(work, column->list, r.*column->field, column->callSigns);
            break;
        case ChannelEdit::kHandler:
            (this->*column->handler)(work);
            break;
    }
    return true;
}

bool CellDispatcher::RunMiscHandler(Work& work) {
    CellRequest& request = work.request;
    switch (request.logic) {
        case CL_Misc_ChNo_0Base:
            // The zero-based and one-based numbers of the cell's index: index 4 shows 4 and 5.
            request.text = QByteArray::number(request.index);
            return true;
        case CL_Misc_ChNo_1Base:
            request.text = QByteArray::number(request.index + 1);
            return true;
        case CL_Misc_QuarterPillar:
        case CL_Misc_QuarterPillarSpecial:
        case CL_Misc_QuarterPillar_Digital:
        case CL_Misc_QuarterPillar_DigitalS:
        case CL_Misc_QuarterPillar_Scramble:
        case CL_Misc_QuarterPillar_Dtmf:
            // Quarter pillars fill kQuarterPillarPercent of the cell height from the top, and
            // separator pillars fill all of it.
            Pillar(work, kQuarterPillarPercent);
            return true;
        case CL_Misc_SeparatorPillar_Digital:
        case CL_Misc_SeparatorPillar_Scramble:
        case CL_Misc_SeparatorPillar_Dtmf:
        case CL_Misc_SeparatorPillar_DigitalS:
        case CL_Misc_SeparatorPillar_MyCallSign:
            Pillar(work, 100);
            return true;
        case CL_Check_MemoryCH:
            CheckRecords(work, 0, kChannelCount - 1);
            return true;
        case CL_Check_MemoryCHS:
            CheckRecords(work, kFirstScanEdge, kFirstScanEdge + kScanEdgeCount - 1);
            return true;
        case CL_Check_MemoryCHC:
            CheckRecords(work, kCallChannelIndex, kCallChannelIndex);
            return true;
        default:
            return false;
    }
}

// The marks of a check line: the error mark when a record of the range holds a frequency the
// transceiver cannot store, the warning mark when one lies outside its bands.
void CellDispatcher::CheckRecords(Work& work, int32_t first, int32_t last) {
    // Every record of first to last is decoded from the working image, and one faulty record is
    // enough to set a mark for the whole line.
    const TransceiverSetup setup = context_.Setup();
    const CheckContext checks = setup.Checks();
    const int kind = ChannelKindForModel(setup.modelIndex);
    uint8_t marks = 0;
    for (int32_t index = first; index <= last; ++index) {
        ChannelRecord record;
        DecodeRecord(context_.WorkingImage(), record, kind, index);
        if (RecordError(record)) {
            marks |= kMarkError;
        }
        if (RecordWarning(checks, record)) {
            marks |= kMarkWarning;
        }
    }
    work.request.marks |= marks;
}

CheckListResult CellDispatcher::RunCheckList() {
    CheckListResult result;
    GtexDatabase& database = context_.Database();
    for (int32_t line = 0;; ++line) {
        const QByteArray text = database.GetLine("GI_WarningCheckList", line);
        // The list ends at the first line starting with '#'. Each line before it is parsed as a
        // cell and dispatched without a repaint.
        if (text.startsWith('#')) {
            break;
        }
        ScriptCell cell;
        ParseCell(cell, text, database, nullptr, nullptr);
        CellRequest request;
        request.cell = &cell;
        Dispatch(request, false);
        // A cell with no argument is filed under an empty sheet name. Error wins over warning, so
        // each line adds its sheet to at most one of the lists.
        const QByteArray sheet = cell.argument.value_or(QByteArray());
        if ((request.marks & kMarkError) != 0) {
            result.errorSheets.push_back(sheet);
        } else if ((request.marks & kMarkWarning) != 0) {
            result.warningSheets.push_back(sheet);
        }
    }
    return result;
}

void CellDispatcher::Frequency(Work& work) {
    CellRequest& request = work.request;
    ChannelRecord& r = work.record;
    const TransceiverSetup setup = context_.Setup();
    const bool empty = IsEmpty(r);
    // modelIndex 1 takes 400 to 479 MHz, and every other model takes 136 to 174 MHz.
    const bool uhf = setup.modelIndex == 1;
    int64_t value = r.rxFrequency;
    if (FixedPointConverter(request, value,
                            MegahertzFormat(uhf ? 400.0 : 136.0, uhf ? 479.0 : 174.0, empty))) {
        value = SnapToGrid(value, false);
        // A new channel: typing 145.5 MHz decodes, from the default image, the band record of the
        // band that BandIndex picks for that frequency. Only the kind and the index of the edited
        // line are kept from the old record.
        if (empty) {
            // A new channel starts from the band's defaults of the default image.
            ChannelRecord defaults;
            DecodeRecord(context_.DefaultImage(), defaults, kKindBandRecord,
                         BandIndex(static_cast<uint32_t>(std::max<int64_t>(value, 0))));
            defaults.kind = r.kind;
            defaults.index = r.index;
            r = defaults;
            // New scan edges start with skip set.
            if (IsScanEdgeIndex(r.index)) {
                r.skip = 1;
            }
        }
        // Only a value of 0 or more is stored, and storing it marks the record in use.
        if (value >= 0) {
            r.inUse = 1;
            r.rxFrequency = static_cast<uint32_t>(value);
            Store(work);
        }
        ShowStoredText(request, IsEmpty(r) ? QByteArray() : FrequencyText(r.rxFrequency));
    }
    // The warning and error marks are worked out on every request, whether it shows or edits, from
    // the record as it now stands.
    if (RecordWarning(setup.Checks(), r)) {
        request.marks |= kMarkWarning;
    }
    if (RecordError(r)) {
        request.marks |= kMarkError;
        // An erroneous frequency shows blank on a plain repaint, but text that the request carries
        // from a keystroke stays.
        if (request.key == kKeyNone) {
            request.text.clear();
        }
    }
}

void CellDispatcher::Offset(Work& work) {
    ChannelRecord& r = work.record;
    int64_t value = r.offset;
    if (FixedPointConverter(work.request, value,
                            MegahertzFormat(0.0, kMaximumOffset / 1e6, false))) {
        // The offset is snapped with the second grid flag set and stored without touching inUse or
        // the frequency.
        r.offset = static_cast<uint32_t>(SnapToGrid(value, true));
        Store(work);
        ShowStoredText(work.request, FrequencyText(r.offset));
    }
}

// The converter starts from the current value. Only when it returns true is the new value written
// to the field and the record encoded into the working image.
void CellDispatcher::Selection(Work& work, QByteArrayView list, uint8_t& field) {
    int32_t value = field;
    if (SelectionConverter(work.request, context_.ValueTexts(), list, value)) {
        field = static_cast<uint8_t>(value);
        Store(work);
    }
}

void CellDispatcher::ListEntry(Work& work, QByteArrayView list, uint8_t& field, ListMatch match) {
    int32_t value = field;
    if (ListEntryConverter(work.request, context_.ValueTexts(), list, value, match)) {
        field = static_cast<uint8_t>(value);
        Store(work);
    }
}

void CellDispatcher::CallSignPick(Work& work, QByteArrayView list, uint8_t& field,
                                  CallSignList callSigns) {
    // detail gives what a pick names, read from the working image, so the cell can show the pick
    // together with its call sign.
    const auto detail = [&](int32_t pick) {
        return CallSignOf(context_.WorkingImage(), callSigns, pick);
    };
    int32_t value = field;
    if (PickConverter(work.request, context_.ValueTexts(), list, value, detail(value),
                      PickDetail::kCallSign)) {
        field = static_cast<uint8_t>(value);
        Store(work);
        // The text names the call sign of the new pick.
        CellRequest textOnly;
        textOnly.cell = work.request.cell;
        PickConverter(textOnly, context_.ValueTexts(), list, value, detail(value),
                      PickDetail::kCallSign);
        ShowStoredText(work.request, textOnly.text);
    }
}

void CellDispatcher::PagerPick(Work& work) {
    ChannelRecord& r = work.record;
    const auto detail = [&](int32_t pick) { return PagerEntryOf(context_.WorkingImage(), pick); };
    int32_t value = r.pagerChannel;
    if (PickConverter(work.request, context_.ValueTexts(), kSelPagerChannel, value, detail(value),
                      PickDetail::kPagerCode)) {
        r.pagerChannel = static_cast<uint8_t>(value);
        Store(work);
        CellRequest textOnly;
        textOnly.cell = work.request.cell;
        PickConverter(textOnly, context_.ValueTexts(), kSelPagerChannel, value, detail(value),
                      PickDetail::kPagerCode);
        ShowStoredText(work.request, textOnly.text);
    }
}

void CellDispatcher::HexByte(Work& work, uint8_t& field) {
    // The full byte range 0 to 255, edited as one hexadecimal byte.
    std::array<uint8_t, 1> bytes{field};
    if (HexBytesConverter(work.request, bytes, 0, 255)) {
        field = bytes[0];
        Store(work);
    }
}

void CellDispatcher::DigitalCode(Work& work) {
    ChannelRecord& r = work.record;
    int32_t value = r.digitalCode;
    if (IntegerConverter(work.request, value, 0, 99, 0, 1)) {
        r.digitalCode = static_cast<uint8_t>(value);
        Store(work);
    }
}

// Codes 1-255 are stored as 0-254.
void CellDispatcher::ScrambleCode(Work& work) {
    ChannelRecord& r = work.record;
    // Example: a stored 0x00 shows as 01 and a stored 0xFE shows as FF. Input is limited to 1 to
    // 255, so the stored byte stays within 0 to 254.
    std::array<uint8_t, 1> shown{static_cast<uint8_t>(r.scrambleCode + 1)};
    if (HexBytesConverter(work.request, shown, 1, 255)) {
        r.scrambleCode = static_cast<uint8_t>(shown[0] - 1);
        Store(work);
    }
}

// The name mode is not part of the channel layout: shown, never stored.
void CellDispatcher::NameMode(Work& work) {
    int32_t value = work.record.nameMode;
    // The converter's result is discarded, so a new choice changes only the local value and
    // nothing reaches the image.
    SelectionConverter(work.request, context_.ValueTexts(), kSelNameMode, value);
}

void CellDispatcher::Name(Work& work) {
    ChannelRecord& r = work.record;
    // The name is checked under the name rule and stored only when the converter accepts it.
    if (TextConverter(work.request, r.name, TextRule::kName)) {
        Store(work);
    }
}

void CellDispatcher::Store(Work& work) {
    // Each edit encodes the whole decoded record back into the working image, including the fields
    // this request did not touch.
    EncodeRecord(context_.WorkingImage(), work.record);
}

void CellDispatcher::Dim(Work& work, bool dimmed) {
    DimCellText(work.request, dimmed);
}

void CellDispatcher::Pillar(Work& work, int percent) {
    CellRequest& request = work.request;
    // Without a canvas there is nothing to paint.
    if (request.canvas == nullptr) {
        return;
    }
    QRect area = request.rect;
    // Example: a 20 pixel high cell at 70 percent gets a 14 pixel pillar from its top, and the
    // integer division rounds down.
    area.setHeight(request.rect.height() * percent / 100);
    request.canvas->FillRect(area, kPillarColour);
}
