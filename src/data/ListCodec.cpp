#include "data/ListCodec.h"
#include "base/Messages.h"

#include <QString>
#include <span>

#include "data/CellRequest.h"
#include "data/CommonCodec.h"
#include "data/Converters.h"
#include "data/DispatchContext.h"
#include "data/EepromImage.h"
#include "data/ImagePrep.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"
#include "text/ValueTextCache.h"

namespace {

// A change of a repeater call sign or gateway changes what the channel columns show.

constexpr char kSelDtmfInUse[] = "GI_Sheet_Sel_DTMF_CH_NO_Sel";
constexpr char kSelOwnCallSignInUse[] = "GI_Sheet_Sel_My_Callsign_Ch_No_Sel";
constexpr char kSelGateway[] = "GI_Sheet_Sel_Misc_OnOff2";
constexpr char kSelMessageMarks[] = "GI_Sheet_Sel_Tx_Message_Ch_No_Sel";

constexpr char kNoValue[] = "---";

int32_t CallSignBase(CallSignList list) {
    switch (list) {
        case CallSignList::kOwn:
            return kOwnCallSignBase;
        case CallSignList::kYour:
            return kYourCallSignBase;
        case CallSignList::kRepeater1:
            return kRepeater1CallSignBase;
        case CallSignList::kRepeater2:
            return kRepeater2CallSignBase;
    }
    return kYourCallSignBase;
}

void ShowText(CellRequest& request, const QByteArray& text) {
    request.text = text;
    request.selStart = 0;
    request.selLength = static_cast<int32_t>(text.size());
}

// The row label of an entry: a letter and the entry's number in hexadecimal ("D0"-"DF",
// "C1"-"C6").
void EntryLabel(CellRequest& request, char letter, int32_t number) {
    ShowText(request, QString::asprintf("%c%X", letter, number).toLatin1());
}

bool IsUserAction(const CellRequest& request) {
    return request.key != kKeyNone || request.commit != kCommitNone;
}

// Edits `length` bytes at address with converter; a change is written back.
template <typename Converter>
bool EditBytes(EepromImage& image, CellRequest& request, int32_t address, int32_t length,
               Converter converter) {
    std::array<uint8_t, kTxMessageLength> bytes{};
    image.ReadBlock(address, bytes.data(), length);
    const std::span<uint8_t> field(bytes.data(), static_cast<std::size_t>(length));
    if (!converter(request, field)) {
        return false;
    }
    image.WriteBlock(address, bytes.data(), length);
    return true;
}

// The digits of an autodial memory. A count beyond the 24 digits an entry holds is shown as
// 24; it is corrected in the image only once the user works on the cell, so that merely
// showing, printing or exporting the sheet never changes the document.
void AutodialCode(EepromImage& image, CellRequest& request) {
    const int32_t entry = kDtmfBase + request.index * kDtmfEntrySize;
    const int32_t countAddress = entry + kDtmfCountOffset;
    uint8_t count = image.GetByte(countAddress);
    if (count > kDtmfMaximumDigits && IsUserAction(request)) {
        count = kDtmfMaximumDigits;
        image.SetByte(countAddress, count);
    }
    std::array<uint8_t, kDtmfDigitBytes> digits{};
    image.ReadBlock(entry, digits.data(), kDtmfDigitBytes);
    if (DtmfConverter(request, digits, count, kDtmfMaximumDigits)) {
        image.WriteBlock(entry, digits.data(), kDtmfDigitBytes);
        image.SetByte(countAddress, count);
    }
}

void PagerCode(EepromImage& image, CellRequest& request) {
    if (request.index >= kPagerCodeless) {
        ShowText(request, kNoValue);
        return;
    }
    std::array<uint8_t, kPagerEntrySize> code = PagerEntryOf(image, request.index);
    if (PagerCodeConverter(request, code)) {
        image.WriteBlock(kPagerBase + request.index * kPagerEntrySize, code.data(),
                         kPagerEntrySize);
    }
}

// The "S" of the row whose entry a setting selects. Choosing "S" selects this row's entry,
// which takes the mark from another row; choosing the empty choice selects nothing.
void InUseMark(DispatchContext& context, CellRequest& request, int32_t address, const char* list,
               int32_t& refreshBits) {
    EepromImage& image = context.WorkingImage();
    const auto mark = [&] { return image.GetByte(address) == request.index ? 1 : 0; };
    int32_t value = mark();
    if (SelectionConverter(request, context.ValueTexts(), list, value) && value == 1) {
        image.SetByte(address, static_cast<uint8_t>(request.index));
        refreshBits |= kRefreshLogic;
    }
    ShowText(request, context.ValueTexts().ValueText(list, Flex0, mark()));
}

// The marks of a transmit message: G when it is the message sent with GPS data, N when it is
// the normal message. They are worked out on three bits for the row.
enum MessageMark : int32_t {
    kMarkGps = 1,     ///< this row is the GPS message
    kMarkNoGps = 2,   ///< no row is the GPS message
    kMarkNormal = 4,  ///< this row is the normal message
};

int32_t MessageMarks(const EepromImage& image, int32_t row) {
    const uint8_t gps = image.GetByte(kCommonGpsMessage);
    int32_t marks = 0;
    marks |= gps == row + 1 ? kMarkGps : 0;
    marks |= gps == 0 ? kMarkNoGps : 0;
    marks |= image.GetByte(kNormalMessageAddress) == row ? kMarkNormal : 0;
    return marks;
}

QByteArray MessageMarksText(int32_t marks) {
    QByteArray text;
    if ((marks & kMarkGps) != 0 && (marks & kMarkNoGps) == 0) {
        text += 'G';
    }
    if ((marks & kMarkNormal) != 0) {
        text += 'N';
    }
    return text;
}

// A choice of the marks popup changes the row's bits; the bits then say what is stored.
int32_t ApplyMessageChoice(int32_t marks, int32_t choice) {
    switch (choice) {
        case kMarkGps:
            return (marks | kMarkGps) & ~kMarkNoGps;
        case kMarkNoGps:
            return (marks & ~kMarkGps) | kMarkNoGps;
        case kMarkNormal:
            return marks | kMarkNormal;
        default:
            return marks;
    }
}

void StoreMessageMarks(EepromImage& image, int32_t row, int32_t marks) {
    const bool gps = (marks & kMarkGps) != 0;
    const bool noGps = (marks & kMarkNoGps) != 0;
    if (gps && !noGps) {
        image.SetByte(kCommonGpsMessage, static_cast<uint8_t>(row + 1));
    } else if (!gps && noGps) {
        image.SetByte(kCommonGpsMessage, 0);
    }
    if ((marks & kMarkNormal) != 0) {
        image.SetByte(kNormalMessageAddress, static_cast<uint8_t>(row));
    }
}

void MessageMarksCell(EepromImage& image, CellRequest& request, int32_t& refreshBits) {
    const int32_t row = request.index;
    const int32_t marks = MessageMarks(image, row);
    const bool answered = request.commit == kCommitAnswer && request.answer != nullptr &&
                          request.answer->cell != nullptr &&
                          request.answer->cell->cellLogic == Flex0;
    if (answered) {
        StoreMessageMarks(image, row, ApplyMessageChoice(marks, request.answer->cell->index));
        refreshBits |= kRefreshLogic;
    }
    ShowText(request, MessageMarksText(MessageMarks(image, row)));
    if (!answered && request.grid != nullptr && request.commit == kCommitNone &&
        request.key == kKeyEnter) {
        // The popup opens on the choice that describes the row best.
        const int32_t current = (marks & kMarkGps) != 0      ? kMarkGps
                                : (marks & kMarkNormal) != 0 ? kMarkNormal
                                                             : kMarkNoGps;
        request.out = kOutDialog;
        request.grid->OpenSelection(request, kSelMessageMarks, Flex0, current);
    }
}

void RepeaterGateway(DispatchContext& context, CellRequest& request, CallSignList list) {
    GatewayMarks& marks = context.Gateways();
    bool& flag = list == CallSignList::kRepeater1 ? marks.repeater1[request.index]
                                                  : marks.repeater2[request.index];
    int32_t value = flag ? 1 : 0;
    if (SelectionConverter(request, context.ValueTexts(), kSelGateway, value)) {
        flag = value != 0;
        context.WorkingImage().SetByte(
            CallSignBase(list) + request.index * kCallSignEntrySize + kGatewayMarkOffset,
            flag ? kGatewayMark : ' ');
        context.Post(kMsgRepaintLogic);
    }
}

bool InRange(int32_t index, int32_t count) {
    return index >= 0 && index < count;
}

}  // namespace

std::array<uint8_t, kCallSignLength> CallSignOf(const EepromImage& image, CallSignList list,
                                                int32_t entry) {
    std::array<uint8_t, kCallSignLength> callSign{};
    if (InRange(entry, kCallSignCount)) {
        image.ReadBlock(CallSignBase(list) + entry * kCallSignEntrySize, callSign.data(),
                        kCallSignLength);
    }
    return callSign;
}

std::array<uint8_t, kPagerEntrySize> PagerEntryOf(const EepromImage& image, int32_t entry) {
    std::array<uint8_t, kPagerEntrySize> code{};
    if (InRange(entry, kPagerCount)) {
        image.ReadBlock(kPagerBase + entry * kPagerEntrySize, code.data(), kPagerEntrySize);
    }
    return code;
}

bool RunListHandler(DispatchContext& context, CellRequest& request, int32_t& refreshBits) {
    EepromImage& image = context.WorkingImage();
    const int32_t i = request.index;
    const auto callSign = [&](CallSignList list, int32_t offset, int32_t length) {
        return EditBytes(image, request, CallSignBase(list) + i * kCallSignEntrySize + offset,
                         length, CallSignConverter);
    };
    // Every list cell names its entry by the record index; a script that names an entry the
    // list does not have gets an empty cell rather than a neighbouring table's bytes.
    const auto entryOf = [&](int32_t count) {
        if (InRange(i, count)) {
            return true;
        }
        request.text.clear();
        return false;
    };
    switch (request.logic) {
        case CL_DTMF_ChNo:
            EntryLabel(request, 'D', i);
            return true;
        case CL_DTMF_Autodial_Code:
            if (entryOf(kDtmfCount)) {
                AutodialCode(image, request);
            }
            return true;
        case CL_Common_DTMF_CH_NO:
            if (entryOf(kDtmfCount)) {
                InUseMark(context, request, kCommonDtmfChannelInUse, kSelDtmfInUse, refreshBits);
            }
            return true;
        case CL_PGR_Memory_ChNo:
            EntryLabel(request, 'C', i);
            return true;
        case CL_PGR_Memory_Code:
            if (entryOf(kPagerCount)) {
                PagerCode(image, request);
            }
            return true;
        case CL_PGR_Memory_Skip:
            if (!entryOf(kPagerCount)) {
                return true;
            }
            if (i == kPagerSkipless) {
                ShowText(request, kNoValue);
                return true;
            }
            return false;  // a plain setting of the descriptor table
        case CL_My_Callsign_ChNo:
        case CL_You_Callsign_ChNo:
        case CL_Repeater_Callsign_ChNo:
        case CL_Tx_Message_ChNo:
            EntryLabel(request, 'C', i + 1);
            return true;
        case CL_My_Callsign_Sel:
            if (entryOf(kCallSignCount)) {
                InUseMark(context, request, kCommonOwnCallSignInUse, kSelOwnCallSignInUse,
                          refreshBits);
            }
            return true;
        case CL_My_Callsign_Code:
            if (entryOf(kCallSignCount)) {
                callSign(CallSignList::kOwn, 0, kCallSignLength);
            }
            return true;
        case CL_My_Callsign2_Code:
            if (entryOf(kCallSignCount)) {
                callSign(CallSignList::kOwn, kOwnCallSignNoteOffset, kOwnCallSignNoteLength);
            }
            return true;
        case CL_You_Callsign_Code:
            if (entryOf(kCallSignCount)) {
                callSign(CallSignList::kYour, 0, kCallSignLength);
            }
            return true;
        case CL_Repeater1_Callsign_Code:
        case CL_Repeater2_Callsign_Code:
            if (entryOf(kCallSignCount) &&
                callSign(request.logic == CL_Repeater1_Callsign_Code ? CallSignList::kRepeater1
                                                                     : CallSignList::kRepeater2,
                         0, kCallSignLength)) {
                // The eighth character may have made the entry a gateway, or unmade it.
                context.Gateways() = DeriveGatewayMarks(image);
                context.Post(kMsgRepaintLogic);
            }
            return true;
        case CL_Repeater1_Gateway:
        case CL_Repeater2_Gateway:
            if (entryOf(kCallSignCount)) {
                RepeaterGateway(context, request,
                                request.logic == CL_Repeater1_Gateway ? CallSignList::kRepeater1
                                                                      : CallSignList::kRepeater2);
            }
            return true;
        case CL_Tx_Message_Code:
            if (entryOf(kTxMessageCount)) {
                EditBytes(image, request, kTxMessageBase + i * kTxMessageEntrySize,
                          kTxMessageLength, MessageConverter);
            }
            return true;
        case CL_Tx_Message_Ch_No:
            if (entryOf(kTxMessageCount)) {
                MessageMarksCell(image, request, refreshBits);
            }
            return true;
        default:
            return false;
    }
}
