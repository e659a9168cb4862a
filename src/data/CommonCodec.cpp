/*
 * Serves the grid's cells for the common settings, the plain settings of the list sheets and the
 * read-only Clone Information sheet, all working on the image that DispatchContext hands out.
 * RunSettingHandler picks the handler. Five logics have handlers of their own. Any logic found in
 * kSettingFields goes through SettingCell, which reads the value with ReadSetting, lets the row's
 * converter show or edit it, and stores a change with WriteSetting. Anything else falls to
 * CloneInformation. The GPS sentence-set table is checked at compile time, so each text must name
 * exactly the sentences in its mask.
 */
#include "data/CommonCodec.h"
#include "base/Messages.h"

#include <algorithm>
#include <string_view>

#include "data/CellColours.h"
#include "data/CellRequest.h"
#include "data/Converters.h"
#include "data/DispatchContext.h"
#include "data/EepromImage.h"
#include "data/GpsSentences.h"
#include "text/GtexDatabase.h"
#include "text/ValueTextCache.h"

namespace {

// A change of these settings changes what other cells show: the grid repaints the sheet.

constexpr char kSelOnOff[] = "GI_Sheet_Sel_Misc_OnOff";

// Builds a row for a whole-byte setting shown through a selection list. Every other member keeps
// its default: no stride, no copy, never dimmed, no repaint.
constexpr SettingField Selection(int32_t logic, int32_t address, const char* list) {
    return SettingField{.logic = logic, .address = address, .list = list};
}

// Every common setting that is one value in one place, and the plain settings of the list
// sheets. The rows follow the common block's order.
const SettingField kSettingFields[] = {
    Selection(CL_Common_Beep, kCommonBeep, "GI_Sheet_Sel_Common_Beep"),
    Selection(CL_Common_TOT, kCommonTimeOut, "GI_Sheet_Sel_Common_TOT"),
    Selection(CL_Common_Auto_POFF, kCommonAutoPowerOff, "GI_Sheet_Sel_Common_AO"),
    Selection(CL_Common_Lock_Out, kCommonLockOut, "GI_Sheet_Sel_Common_Lock_Out"),
    Selection(CL_Common_SQL_Delay, kCommonSquelchDelay, "GI_Sheet_Sel_Common_SQL_Delay"),
    Selection(CL_Common_DTMF_SPEED, kCommonDtmfSpeed, "GI_Sheet_Sel_DTMF_SPEED"),
    {.logic = CL_Common_CH_Disp,
     .address = kCommonChannelDisplay,
     .copy = kCommonChannelDisplayCopy,
     .list = "GI_Sheet_Sel_Common_CH_Disp"},
    Selection(CL_Common_Dial_Func, kCommonDialFunction, "GI_Sheet_Sel_Common_Dial_Func"),
    Selection(CL_Common_Contrast, kCommonContrast, "GI_Sheet_Sel_Common_Contrast"),
    Selection(CL_Common_Power_Save, kCommonPowerSave, "GI_Sheet_Sel_Common_Power_Save"),
    Selection(CL_Common_Monitor_Hold, kCommonMonitorHold, "GI_Sheet_Sel_Common_Monitor_Hold"),
    Selection(CL_Common_Digital_Monitor, kCommonDigitalMonitor,
              "GI_Sheet_Sel_Common_Digital_Data_Monitor"),
    Selection(CL_Common_Select_Speed, kCommonSelectSpeed, "GI_Sheet_Sel_Common_Select_Speed"),
    Selection(CL_Common_Mic_Simple, kCommonMicSimple, "GI_Sheet_Sel_Common_Mic_Simple"),
    Selection(CL_Common_SMeter_SQL, kCommonSMeterSquelch, "GI_Sheet_Sel_Common_SMeter_SQL"),
    Selection(CL_Common_ALC, kCommonAlc, kSelOnOff),
    Selection(CL_Common_ANI, kCommonAni, kSelOnOff),
    Selection(CL_Common_ANI_CSence, kCommonAniCarrierSense, "GI_Sheet_Sel_Common_ANI_CSence"),
    Selection(CL_Common_ANI_TOT, kCommonAniTimer, "GI_Sheet_Sel_Common_ANI_TOT"),
    {.logic = CL_Common_ANI_TX_Ch,
     .address = kCommonAniTxChannel,
     .converter = SettingConverter::kChannelNumber,
     .maximum = kAniTxChannelMaximum},
    Selection(CL_Common_Battery_Save, kCommonBatterySave, "GI_Sheet_Sel_Common_Battery_Save"),
    Selection(CL_Common_Scan_Stop, kCommonScanStop, "GI_Sheet_Sel_Common_Scan_Stop"),
    Selection(CL_Common_Func_Mode, kCommonFunctionMode, "GI_Sheet_Sel_Common_Function_Mode"),
    Selection(CL_Common_Backlight, kCommonBacklight, "GI_Sheet_Sel_Common_Backlight"),
    {.logic = CL_Common_Bank_Link,
     .address = kCommonBankLink,
     .list = kSelOnOff,
     .repaintsSheet = true},
    Selection(CL_Common_Alert, kCommonAlert, kSelOnOff),
    {.logic = CL_Common_Scramble_Group,
     .address = kCommonScrambler,
     .bits = kScrambleGroup,
     .list = "GI_Sheet_Sel_Common_Scramble_Group"},
    {.logic = CL_Common_Scramble_Type,
     .address = kCommonScrambler,
     .bits = kScrambleType,
     .list = "GI_Sheet_Sel_Common_Scramble_Type",
     .repaintsSheet = true},
    {.logic = CL_Common_Scramble_Tone,
     .address = kCommonScrambler,
     .bits = kScrambleTone,
     .list = "GI_Sheet_Sel_Common_Scramble_Tone",
     .dim = DimRule::kNonRolling},
    {.logic = CL_Common_Scramble_Capture,
     .address = kCommonScrambler,
     .bits = kScrambleCapture,
     .list = "GI_Sheet_Sel_Common_Scramble_Capture",
     .dim = DimRule::kNonRolling},
    Selection(CL_Common_Digital_Data_Tx, kCommonDataTx, "GI_Sheet_Sel_Common_Digital_Data_Tx"),
    {.logic = CL_Common_Digital_Speed,
     .address = kCommonDigitalSpeed,
     .list = "GI_Sheet_Sel_Common_Digital_Speed",
     .dim = DimRule::kGpsControlOn},
    Selection(CL_Common_Digital_Standby_Beep, kCommonStandbyBeep, kSelOnOff),
    Selection(CL_Common_Digital_Rx_Call_Write, kCommonRxCallWrite, kSelOnOff),
    Selection(CL_Common_Digital_Rx_Rpt_Call_Write, kCommonRxRepeaterCallWrite, kSelOnOff),
    Selection(CL_Common_Digital_RX_Call_Disp, kCommonRxCallDisplay, kSelOnOff),
    Selection(CL_Common_Digital_My_Call_Disp, kCommonOwnCallDisplay, kSelOnOff),
    Selection(CL_Common_GPS_AutoTx, kCommonGpsAutoTx, "GI_Sheet_Sel_Common_GPS_AutoTx"),
    {.logic = CL_Common_Digital_Tx_Wait,
     .address = kCommonDigitalTxWait,
     .word = true,
     .converter = SettingConverter::kInteger,
     .minimum = kDigitalTxWaitMinimum,
     .maximum = kDigitalTxWaitMaximum},
    Selection(CL_Common_Digital_RptSet, kCommonDigitalRepeaterSet, kSelOnOff),
    Selection(CL_Common_Digital_Tx_If, kCommonDigitalTxIf, "GI_Sheet_Sel_Common_Digital_IF"),
    Selection(CL_Common_Digital_Rx_If, kCommonDigitalRxIf, "GI_Sheet_Sel_Common_Digital_IF"),
    Selection(CL_Common_Digital_IF_Reverse, kCommonDigitalIfReverse,
              "GI_Sheet_Sel_Common_Digital_Reverse"),
    Selection(CL_Common_Scan_Edge, kCommonScanEdge, "GI_Sheet_Sel_Common_Scan_Edge"),
    Selection(CL_Common_Option_SetMode, kCommonOptionSetMode, "GI_Sheet_Sel_Common_Option_SetMode"),
    {.logic = CL_Common_WXCH,
     .address = kWeatherChannelAddress,
     .converter = SettingConverter::kInteger,
     .maximum = kWeatherChannelMaximum,
     .shownOffset = 1},
    // The skip mark of pager memories C1-CP: the low nibble of the entry's second byte.
    {.logic = CL_PGR_Memory_Skip,
     .address = kPagerBase + 1,
     .stride = kPagerEntrySize,
     .bits = {0, 3, 0},
     .list = "GI_Sheet_Sel_PGR_Memory_Skip"},
};

// Linear search in table order: the first row with the logic wins, so a later duplicate row would
// never be reached. Gives nullptr when the logic has no row.
const SettingField* FindField(int32_t logic) {
    const auto found = std::find_if(std::begin(kSettingFields), std::end(kSettingFields),
                                    [&](const SettingField& f) { return f.logic == logic; });
    return found == std::end(kSettingFields) ? nullptr : found;
}

// Decides from the current image, so the grey state follows edits made in other cells.
bool Dimmed(const EepromImage& image, DimRule rule) {
    switch (rule) {
        case DimRule::kNever:
            return false;
        case DimRule::kBankLinkOff:
            return image.GetByte(kCommonBankLink) == 0;
        case DimRule::kNonRolling: {
            const uint8_t b = image.GetByte(kCommonScrambler);
            // Only bit 3 of the scrambler byte counts: the tone and capture cells go grey when the
            // type bit is 1.
            return bits(b, kScrambleType.hi, kScrambleType.lo) == 1;
        }
        case DimRule::kGpsControlOn:
            // Any nonzero index counts as on, including an index beyond the sentence-set table.
            return image.GetByte(kCommonGpsControlMode) != 0;
    }
    // Reached only for a value outside the enum's named members.
    return false;
}

// --- The cells with handlers of their own ---------------------------------------------------

constexpr char kSelUsaAutoRepeater[] = "GI_Sheet_Sel_Common_USA_Auto_RPT";
constexpr char kSelJapanAutoRepeater[] = "GI_Sheet_Sel_Common_JPN_Auto_RPT";
constexpr char kSelOwnCallSign[] = "GI_Sheet_Sel_Mch_DMy_Callsign";
constexpr char kSelOwnCallSignOld[] = "GI_Sheet_Sel_Mch_DMy_Callsign_Old";

// The auto repeater means different things by destination: three choices for the USA, on or
// off for Japan and Korea, and nothing elsewhere (where the sheet hides its row).
void AutoRepeater(DispatchContext& context, CellRequest& request) {
    const int32_t destination = context.Setup().destinationCode;
    const bool usa = IsUsaDestination(destination);
    const bool japan = IsJapanOrKoreaDestination(destination);
    if (!usa && !japan) {
        // Outside both destination groups the cell gets no text and the image is not touched.
        request.text.clear();
        return;
    }
    EepromImage& image = context.WorkingImage();
    const uint8_t stored = image.GetByte(kCommonAutoRepeater);
    // The two-choice transceivers know no R2: it counts as off.
    int32_t value = japan && stored >= 2 ? 0 : stored;
    if (SelectionConverter(request, context.ValueTexts(),
                           usa ? kSelUsaAutoRepeater : kSelJapanAutoRepeater, value)) {
        image.SetByte(kCommonAutoRepeater, static_cast<uint8_t>(value));
    }
}

// The linked banks: ten bytes, one flag each, shown and edited as one set of letters A-J.
void LinkedBanks(DispatchContext& context, CellRequest& request) {
    EepromImage& image = context.WorkingImage();
    // Grey when the bank link byte is 0.
    DimCellText(request, Dimmed(image, DimRule::kBankLinkOff));
    int32_t value = 0;
    // Bank A goes to the highest of the ten bits: bank 0 is bit 9, bank J is bit 0. With A and C
    // linked, value is 0x200 | 0x080 = 0x280.
    for (int32_t bank = 0; bank < kBankCount; ++bank) {
        if (image.GetByte(kCommonBankLinked + bank) != 0) {
            value |= 1 << (kBankCount - 1 - bank);
        }
    }
    // Each byte is rewritten as exactly 0 or 1, so a nonzero flag other than 1 becomes 1 once the
    // set is edited.
    if (BitmaskConverter(request, value, 1, kBankCount, true)) {
        for (int32_t bank = 0; bank < kBankCount; ++bank) {
            image.SetByte(kCommonBankLinked + bank,
                          static_cast<uint8_t>((value >> (kBankCount - 1 - bank)) & 1));
        }
    }
}

void CloneComment(DispatchContext& context, CellRequest& request) {
    EepromImage& image = context.WorkingImage();
    // The converter edits a local copy of all kCommentSize bytes. The image is written back in one
    // block only when the converter reports a change.
    std::array<uint8_t, kCommentSize> comment{};
    image.ReadBlock(kCommentBase, comment.data(), kCommentSize);
    if (TextConverter(request, comment)) {
        image.WriteBlock(kCommentBase, comment.data(), kCommentSize);
    }
}

// The own call sign in use, offered with the call signs and, on transceivers with the digital
// unit, their notes.
void OwnCallSignInUse(DispatchContext& context, CellRequest& request) {
    EepromImage& image = context.WorkingImage();
    int32_t value = image.GetByte(kCommonOwnCallSignInUse);
    // The list offered depends on whether the setup has the digital unit. The stored index is
    // passed unchanged either way.
    if (SelectionConverter(request, context.ValueTexts(),
                           context.Setup().digitalUnit ? kSelOwnCallSign : kSelOwnCallSignOld,
                           value)) {
        image.SetByte(kCommonOwnCallSignInUse, static_cast<uint8_t>(value));
    }
}

// The GPS control mode: an index into the sentence sets. Space and Backspace walk the table;
// everything else edits the set of sentences, which must be one the table holds.
void GpsControlMode(DispatchContext& context, CellRequest& request) {
    EepromImage& image = context.WorkingImage();
    const int32_t stored = image.GetByte(kCommonGpsControlMode);
    const bool known = stored < kGpsSentenceSetCount;
    // A step needs a grid, no commit in progress and one of the two keys. Every other request goes
    // to the sentence-mask editor.
    const bool step = request.grid != nullptr && request.commit == kCommitNone &&
                      (request.key == kKeySpace || request.key == kKeyBackspace);
    int32_t index = stored;
    if (step) {
        // A stored index beyond the table steps back to the first set, as a selection does.
        if (!known) {
            // For example, a stored 40 becomes 0 on either key.
            index = 0;
        } else if (request.key == kKeySpace) {
            index = (stored + 1) % kGpsSentenceSetCount;
        } else {
            // Backspace wraps backwards: from 0 it goes to (0 + 26 - 1) % 26 = 25, the last set.
            index = (stored + kGpsSentenceSetCount - 1) % kGpsSentenceSetCount;
        }
        image.SetByte(kCommonGpsControlMode, static_cast<uint8_t>(index));
        // Other cells depend on this setting (the digital speed greys while it is nonzero), so the
        // sheet is repainted after every step.
        context.Post(kMsgRepaintLogic);
    } else {
        // The converter counts the five sentences from bit 4; the masks from bit 7.
        int32_t sentences = GpsSentenceMask(stored) >> 3;
        if (SentenceMaskConverter(request, sentences)) {
            if (const std::optional<int32_t> found =
                    GpsControlModeOf(static_cast<uint8_t>(sentences << 3))) {
                index = *found;
                image.SetByte(kCommonGpsControlMode, static_cast<uint8_t>(index));
            }
            context.Post(kMsgRepaintLogic);
        }
    }
    // The shown text is the set's own text, so it overrides whatever the mask converter put there.
    // An index beyond the table shows "error", and the selection covers the whole text.
    if (request.out != kOutInlineEdit) {
        request.text = index < kGpsSentenceSetCount ? QByteArray(kGpsSentenceSets[index].text)
                                                    : QByteArrayLiteral("error");
        request.selStart = 0;
        request.selLength = static_cast<int32_t>(request.text.size());
    }
}

// --- Clone Information: the last information block, read only -------------------------------

struct InformationFlag {
    // The sheet cell this flag fills.
    int32_t logic;
    // The RadioInformation accessor that reports the bit.
    bool (RadioInformation::*flag)() const;
    // The texts shown when the accessor returns true and false. Both are texts, not database keys.
    const char* set;
    const char* clear;
};
constexpr char kExpand[] = "Expand";
constexpr char kInhibit[] = "Inhibit";
// The ANI bit reports the function as inhibited; the others report an expansion.
const InformationFlag kInformationFlags[] = {
    {CL_CloneInfo_ANI, &RadioInformation::Ani, kInhibit, kExpand},
    {CL_CloneInfo_Scrambler, &RadioInformation::Scrambler, kExpand, kInhibit},
    {CL_CloneInfo_EXP, &RadioInformation::Exp, kExpand, kInhibit},
    {CL_CloneInfo_Digital, &RadioInformation::Digital, kExpand, kInhibit},
    {CL_CloneInfo_ALC, &RadioInformation::Alc, kExpand, kInhibit},
    {CL_CloneInfo_Digital_Scrambler, &RadioInformation::DigitalScrambler, kExpand, kInhibit},
};

bool CloneInformation(DispatchContext& context, CellRequest& request) {
    // Works on a copy of the last information block. Nothing here writes to the image.
    const RadioInformation information = context.LastInformation();
    switch (request.logic) {
        case CL_CloneInfo_Model:
            request.text = context.Database().GetLine("GI_AppInd_Model", information.Model());
            return true;
        case CL_CloneInfo_Comment:
            // The comment is the first RadioInformation::kCommentSize bytes of the block.
            request.text = PlainText(std::span<const uint8_t>(information.bytes)
                                         .subspan(0, RadioInformation::kCommentSize));
            return true;
        case CL_CloneInfo_Destination:
            request.text = DestinationName(information.DestinationCode());
            return true;
        case CL_CloneInfo_Option:
            request.text = OptionName(information.OptionCode());
            return true;
        default:
            break;
    }
    for (const InformationFlag& flag : kInformationFlags) {
        if (flag.logic == request.logic) {
            request.text = (information.*flag.flag)() ? flag.set : flag.clear;
            return true;
        }
    }
    // Reached for a logic none of the handlers knows, which makes RunSettingHandler report the
    // request as not served.
    return false;
}

}  // namespace

// In the order of the table: one sentence, two, three. Each text is checked against its mask
// and kGpsSentenceNames below.
constexpr std::array<GpsSentenceSet, kGpsSentenceSetCount> kGpsSentenceSets = {{
    {0x00, "OFF"},
    {0x20, "1: GLL"},
    {0x40, "2: GGA"},
    {0x80, "3: RMC"},
    {0x08, "4: GSA"},
    {0x10, "5: VTG"},
    {0x60, "6: GGA, GLL"},
    {0xA0, "7: RMC, GLL"},
    {0x28, "8: GLL, GSA"},
    {0x30, "9: GLL, VTG"},
    {0xC0, "10: RMC, GGA"},
    {0x48, "11: GGA, GSA"},
    {0x50, "12: GGA, VTG"},
    {0x88, "13: RMC, GSA"},
    {0x90, "14: RMC, VTG"},
    {0x18, "15: VTG, GSA"},
    {0xE0, "16: RMC, GGA, GLL"},
    {0x68, "17: GGA, GLL, GSA"},
    {0x70, "18: GGA, GLL, VTG"},
    {0xA8, "19: RMC, GLL, GSA"},
    {0xB0, "20: RMC, GLL, VTG"},
    {0x38, "21: GLL, VTG, GSA"},
    {0xC8, "22: RMC, GGA, GSA"},
    {0xD0, "23: RMC, GGA, VTG"},
    {0x58, "24: GGA, VTG, GSA"},
    {0x98, "25: RMC, VTG, GSA"},
}};

namespace {

// Consumes prefix from the front of text only on a match. On a mismatch text stays as it was.
constexpr bool TakePrefix(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) {
        return false;
    }
    text.remove_prefix(prefix.size());
    return true;
}

// A set's text is OFF for no sentence, else its index, a colon and the names of its
// sentences in mask order: "7: RMC, GLL".
constexpr bool TextNamesTheMask(int32_t index, const GpsSentenceSet& set) {
    // For example, index 7 with mask 0xA0 must read "7", then ": RMC", then ", GLL", and nothing
    // after.
    std::string_view text = set.text;
    if (set.mask == 0) {
        return text == "OFF";
    }
    // Builds two digits and uses the last one alone for indexes below 10. This covers 0-99, enough
    // for the 26 sets.
    const char digits[] = {static_cast<char>('0' + index / 10),
                           static_cast<char>('0' + index % 10)};
    const std::string_view number =
        index >= 10 ? std::string_view(digits, 2) : std::string_view(digits + 1, 1);
    if (!TakePrefix(text, number)) {
        return false;
    }
    std::string_view separator = ": ";
    uint8_t named = 0;
    // Walks the sentence bits in table order, so the names must appear in that order. Each name
    // after the first takes ", " in place of ": ".
    for (int i = 0; i < kGpsSentenceCount; ++i) {
        if ((set.mask & GpsSentenceMaskBit(i)) == 0) {
            continue;
        }
        if (!TakePrefix(text, separator) || !TakePrefix(text, kGpsSentenceNames[i])) {
            return false;
        }
        named |= GpsSentenceMaskBit(i);
        separator = ", ";
    }
    // The named check also rejects a mask with bits that belong to no sentence, and empty text
    // rejects anything left over.
    return text.empty() && named == set.mask;
}

// Evaluated in the static_assert below, so a wrong text or mask in kGpsSentenceSets stops the
// build.
constexpr bool EveryTextNamesItsMask() {
    for (int32_t index = 0; index < kGpsSentenceSetCount; ++index) {
        if (!TextNamesTheMask(index, kGpsSentenceSets[index])) {
            return false;
        }
    }
    return true;
}
static_assert(EveryTextNamesItsMask(), "a GPS sentence set's text differs from its mask");

}  // namespace

uint8_t GpsSentenceMask(int32_t index) {
    // A negative index also gives 0.
    return index >= 0 && index < kGpsSentenceSetCount ? kGpsSentenceSets[index].mask : 0;
}

std::optional<int32_t> GpsControlModeOf(uint8_t mask) {
    // Returns the earliest match, so mask 0 maps to index 0 (OFF).
    for (int32_t index = 0; index < kGpsSentenceSetCount; ++index) {
        if (kGpsSentenceSets[index].mask == mask) {
            return index;
        }
    }
    return std::nullopt;
}

const SettingField* FindSettingField(int32_t logic) {
    return FindField(logic);
}

int32_t ReadSetting(const EepromImage& image, const SettingField& field, int32_t index) {
    // A list entry lies index * stride bytes past the base. For the pager skip mark, index 2 reads
    // byte kPagerBase + 1 + 2 * kPagerEntrySize and keeps its low nibble.
    const int32_t address = field.address + index * field.stride;
    if (field.word) {
        const uint8_t bytes[2] = {image.GetByte(address), image.GetByte(address + 1)};
        // The low byte is at address and the high byte at address + 1. For example, 0xF4 0x01
        // reads as 500.
        return getLe16(bytes);
    }
    return bits(image.GetByte(address), field.bits.hi, field.bits.lo);
}

void WriteSetting(EepromImage& image, const SettingField& field, int32_t index, int32_t value) {
    const int32_t address = field.address + index * field.stride;
    if (field.word) {
        uint8_t bytes[2];
        // Only the low 16 bits of value are kept, and a word setting never writes the copy
        // address.
        setLe16(bytes, static_cast<uint16_t>(value));
        image.SetByte(address, bytes[0]);
        image.SetByte(address + 1, bytes[1]);
        return;
    }
    // withBits replaces only the bits from hi to lo, leaving the rest of the byte as it was.
    const auto store = [&](int32_t at) {
        image.SetByte(at, withBits(image.GetByte(at), field.bits.hi, field.bits.lo,
                                   static_cast<unsigned>(value)));
    };
    store(address);
    if (field.copy != 0) {
        // The copy address is used as it stands, without the index offset, and gets the same bit
        // replacement.
        store(field.copy);
    }
}

void SettingCell(DispatchContext& context, CellRequest& request, const SettingField& field) {
    EepromImage& image = context.WorkingImage();
    // The request's record index counts only for list columns. A single setting always reads the
    // place at index 0.
    const int32_t index = field.stride != 0 ? request.index : 0;
    DimCellText(request, Dimmed(image, field.dim));
    // The converter edits value in place. The image is written only when it returns true.
    int32_t value = ReadSetting(image, field, index);
    bool changed = false;
    switch (field.converter) {
        case SettingConverter::kSelection:
            changed = SelectionConverter(request, context.ValueTexts(), field.list, value);
            break;
        case SettingConverter::kInteger:
            changed = IntegerConverter(request, value, field.minimum, field.maximum,
                                       field.shownOffset, 1);
            break;
        case SettingConverter::kChannelNumber:
            changed = ChannelNumberConverter(request, value, field.minimum, field.maximum);
            break;
    }
    if (changed) {
        WriteSetting(image, field, index, value);
        if (field.repaintsSheet) {
            // Only rows marked repaintsSheet post the repaint, so cells whose grey state depends
            // on another setting must have that setting's row marked.
            context.Post(kMsgRepaintLogic);
        }
    }
}

bool RunSettingHandler(DispatchContext& context, CellRequest& request) {
    // The five own handlers run before the table lookup. A table row with one of these logics
    // would never be used.
    switch (request.logic) {
        case CL_Common_Auto_RPT:
            AutoRepeater(context, request);
            return true;
        case CL_Common_Bank_AJ:
            LinkedBanks(context, request);
            return true;
        case CL_Common_COMMENT:
            CloneComment(context, request);
            return true;
        case CL_Common_Digital_MyCallsign:
            OwnCallSignInUse(context, request);
            return true;
        case CL_Common_GPS_ControlMode:
            GpsControlMode(context, request);
            return true;
        default:
            break;
    }
    if (const SettingField* field = FindField(request.logic)) {
        SettingCell(context, request, *field);
        return true;
    }
    return CloneInformation(context, request);
}
