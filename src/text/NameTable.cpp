/*
 * Registers category, cell-logic and colour names in hash tables on first use, and turns names
 * into codes and codes back into names. Category and cell-logic names share one 1031-bucket table.
 * The cell-logic list comes from the X-macro, followed by the application's own codes above
 * CL_None. Colours live in a separate 101-bucket table. Unknown category or cell-logic names end
 * the program, while unknown colours give nothing.
 */
#include "text/NameTable.h"

#include <QString>
#include <iterator>

#include "base/Fatal.h"

namespace {

constexpr const char* kCategoryNames[] = {"CT_Null", "CT_PopupMenu", "CT_Conv", "CT_Func"};

#define TLR55_CELL_LOGIC_STRING(name) #name,
// Stringizing the same macro list that builds the enum keeps each name at the index of its code;
// the assert catches a list that stops short of CL_None.
constexpr const char* kCellLogicNames[] = {TLR55_CELL_LOGIC_NAMES(TLR55_CELL_LOGIC_STRING)};
#undef TLR55_CELL_LOGIC_STRING
static_assert(std::size(kCellLogicNames) == CL_None);
constexpr const char* kAppCellLogicNames[] = {
    "CL_Menu_Edit_Undo",  "CL_Menu_Edit_Redo", "CL_PMenu_FillDown", "CL_PMenu_FillSeries",
    "CL_PMenu_SortLines", "CL_PMenu_Compact",  "CL_PMenu_Find",     "CL_PMenu_FindNext"};
// Entry k stands for code CL_None + 1 + k, so the eight names must follow AppCellLogic's order.
static_assert(std::size(kAppCellLogicNames) == kCellLogicEnd - int32_t{CL_None} - 1);

struct ColourName {
    const char* name;
    uint32_t value;
};

// "clHightlightText" is spelt as the scripts have always spelt it.
constexpr ColourName kColourNames[] = {
    {"clAqua", 0x00FFFF00},
    {"clBlack", 0x00000000},
    {"clBlue", 0x00FF0000},
    {"clDkGray", 0x00808080},
    {"clFuchsia", 0x00FF00FF},
    {"clGray", 0x00808080},
    {"clGreen", 0x00008000},
    {"clLime", 0x0000FF00},
    {"clLtGray", 0x00C0C0C0},
    {"clMaroon", 0x00000080},
    {"clNavy", 0x00800000},
    {"clOlive", 0x00008080},
    {"clPurple", 0x00800080},
    {"clRed", 0x000000FF},
    {"clSilver", 0x00C0C0C0},
    {"clTeal", 0x00808000},
    {"clWhite", 0x00FFFFFF},
    {"clYellow", 0x0000FFFF},
    {"clBackground", 0x80000001},
    {"clActiveCaption", 0x80000002},
    {"clInactiveCaption", 0x80000003},
    {"clMenu", 0x80000004},
    {"clWindow", 0x80000005},
    {"clWindowFrame", 0x80000006},
    {"clMenuText", 0x80000007},
    {"clWindowText", 0x80000008},
    {"clCaptionText", 0x80000009},
    {"clActiveBorder", 0x8000000A},
    {"clInactiveBorder", 0x8000000B},
    {"clAppWorkSpace", 0x8000000C},
    {"clHighlight", 0x8000000D},
    {"clHightlightText", 0x8000000E},
    {"clBtnFace", 0x8000000F},
    {"clBtnShadow", 0x80000010},
    {"clGrayText", 0x80000011},
    {"clBtnText", 0x80000012},
    {"clInactiveCaptionText", 0x80000013},
    {"clBtnHighlight", 0x80000014},
};
static_assert(std::size(kColourNames) == 38);

// The two lists are registered on their first lookup; registration happens once per run.
bool g_categoriesRegistered = false;
bool g_cellLogicsRegistered = false;

// Ends the program for an unknown name, with the name put into the message's %1; otherwise the
// stored int64 is narrowed back to the code.
int32_t Lookup(QByteArrayView name, const char* message) {
    const NameIndex::Entry* entry = NameTable().Lookup(name);
    if (entry == nullptr) {
        FatalError(QString::fromLatin1(message).arg(QString::fromLatin1(name)));
    }
    return static_cast<int32_t>(entry->value);
}

}  // namespace

NameIndex& NameTable() {
    static NameIndex table(kDefaultHashBuckets);
    return table;
}

int32_t CategoryCode(QByteArrayView name) {
    if (!g_categoriesRegistered) {
        // The table is filled once per run: Insert ends the program on a name already present, so
        // a second fill would be fatal.
        g_categoriesRegistered = true;
        for (int32_t code = 0; code < static_cast<int32_t>(std::size(kCategoryNames)); ++code) {
            NameTable().Insert(kCategoryNames[code], code);
        }
    }
    // The empty name still causes registration above, but it never reaches the table.
    if (name.isEmpty()) {
        return CT_None;
    }
    return Lookup(name, "Cannot use the specified category.\n'%1'");
}

int32_t CellLogicCode(QByteArrayView name) {
    if (!g_cellLogicsRegistered) {
        g_cellLogicsRegistered = true;
        for (int32_t code = 0; code < CL_None; ++code) {
            NameTable().Insert(kCellLogicNames[code], code);
        }
        for (int32_t code = CL_None + 1; code < kCellLogicEnd; ++code) {
            // Code 207 maps to kAppCellLogicNames[0]. CL_None itself is never inserted, so a
            // script that spells out "CL_None" uses an unknown name.
            NameTable().Insert(kAppCellLogicNames[code - int32_t{CL_None} - 1], code);
        }
    }
    if (name.isEmpty()) {
        return CL_None;
    }
    return Lookup(name, "Cannot use the specified cell.\n'%1'");
}

QByteArray CellLogicName(int32_t code) {
    // Application codes are checked first because they lie above CL_None; code 206, negative codes
    // and codes from kCellLogicEnd up give an empty name.
    if (code > CL_None && code < kCellLogicEnd) {
        return QByteArray(kAppCellLogicNames[code - int32_t{CL_None} - 1]);
    }
    if (code < 0 || code >= CL_None) {
        return QByteArray();
    }
    return QByteArray(kCellLogicNames[code]);
}

NameIndex& ColourTable() {
    static NameIndex table(101);
    return table;
}

std::optional<uint32_t> ColourValue(QByteArrayView name) {
    // The function-local static runs the filling lambda once, on the first colour lookup.
    static const bool registered = [] {
        for (const ColourName& colour : kColourNames) {
            ColourTable().Insert(colour.name, colour.value);
        }
        return true;
    }();
    (void)registered;
    const NameIndex::Entry* entry = ColourTable().Lookup(name);
    if (entry == nullptr) {
        return std::nullopt;
    }
    // Values stored as int64 convert back to the same 32 bits, so system colours keep their top
    // bit.
    return static_cast<uint32_t>(entry->value);
}
