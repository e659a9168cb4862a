#include "data/EeDebugCells.h"

#include <QString>
#include <array>

#include "base/Messages.h"
#include "data/CellRequest.h"
#include "data/Converters.h"
#include "data/DispatchContext.h"
#include "data/EepromImage.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
// A byte that differs from the compare snapshot is drawn in red (0x00BBGGRR).
constexpr uint32_t kDifferentTextColour = 0x0000FF;

QByteArray HeaderRow() {
    QByteArray row = "|{($iChN)^!B(@ch0=0)}Adr|";
    for (int digit = 0; digit < kEeDebugBytesPerRow; ++digit) {
        row += "|{($iChI)}";
        row += kHexDigits[digit];
        row += '|';
    }
    return row;
}

// Each byte cell is followed by a grey pillar; the pillar ends the cell pair without a
// separator of its own, so that byte k lies in column 3 + 2k like the header's digit k.
QByteArray DataRow() {
    QByteArray row = "|{($iChN)^(%CL_EeDebugWin_Adr[@ch0])}}BBB0|";
    for (int digit = 0; digit < kEeDebugBytesPerRow; ++digit) {
        row += "|{($eWh)(%CL_EeDebugWin_";
        row += kHexDigits[digit];
        row += "[@ch0])}BB|{($iSp)}";
    }
    return row;
}

}  // namespace

EeDebugScript::EeDebugScript(const GtexLineTable& base) {
    lines_ = {
        "#GI_Sheet_EeDebugWin_Style",
        "(FixedCols=3)(FixedRows=3)",
        "#GI_Sheet_EeDebugWin_BasicCell",
        "{($Basic)}",
        "#GI_Sheet_EeDebugWin_Cells",
        "",
        HeaderRow(),
        "",
        ":(LoopFrom " + QByteArray::number(kEeDebugRows) + ")",
        DataRow(),
        ":(LoopTo)",
        "#",
        "#GI_PMenu_Edit_BasicCell",
        "{($Basic)(%CT_PopupMenu.)}",
        "#GI_PMenu_Edit_Body",
        "+Edit...\t{(%CT_PopupMenu.CL_PMenu_Edit:Enter)}",
        "#",
        "#End_Of_Ovl",
    };
    lines_.resize(kLineCount);
    // The script without its end marker, then the base table, which ends with its own.
    for (const QByteArray& line : lines_) {
        if (line == "#End_Of_Ovl") {
            break;
        }
        pointers_.push_back(line.constData());
    }
    for (int i = 0; i < base.count && base.lines[i] != nullptr; ++i) {
        pointers_.push_back(base.lines[i]);
    }
    table_ = GtexLineTable{pointers_.data(), static_cast<int>(pointers_.size())};
}

bool RunEeDebugHandler(DispatchContext& context, CellRequest& request) {
    if (request.logic == CL_EeDebugWin_Adr) {
        request.text = QString::asprintf("%4X", request.index * kEeDebugBytesPerRow).toLatin1();
        return true;
    }
    if (request.logic < CL_EeDebugWin_0 || request.logic > CL_EeDebugWin_F) {
        return false;
    }
    EepromImage& image = context.WorkingImage();
    const int32_t address = request.index * kEeDebugBytesPerRow + (request.logic - CL_EeDebugWin_0);
    if (!image.InRange(address)) {
        return true;  // a sheet row beyond a smaller image shows nothing
    }
    std::array<uint8_t, 1> byte{image.GetByte(address)};
    if (HexBytesConverter(request, byte, 0, 255)) {
        image.SetByte(address, byte[0]);
        // Every sheet that shows this byte, in whatever form, is repainted.
        context.Post(kMsgRepaintLogic);
    }
    const EepromImage* compare = context.CompareImage();
    if (compare != nullptr && compare->InRange(address) &&
        compare->GetByte(address) != image.GetByte(address)) {
        request.marks |= kMarkWarning;
        if (request.canvas != nullptr) {
            request.canvas->SetTextColour(kDifferentTextColour);
        }
    }
    return true;
}
