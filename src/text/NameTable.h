// The codes of script names: cell categories, the cell-logic list (CL_...) and colour names,
// with the lookups between names and codes.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>

#include "text/NameHashTable.h"

// Scripts name categories, cell logics and colours by text; the parser turns the names into
// small codes through the tables here, and the cell-logic dispatcher works with the codes.
// Cell records store the codes, so the order of the lists below is binding: a name moved in
// the list changes the meaning of every record that holds its code.

/// Category codes of a cell (the position in the list; CT_None for no category).
enum CellCategory : int32_t { CT_Null, CT_PopupMenu, CT_Conv, CT_Func, CT_None };

// clang-format off
#define TLR55_CELL_LOGIC_NAMES(X) \
    X(CL_Null) X(Flex0) X(FlexSpace) X(FlexKeyOpt) X(CL_FlexMarking) \
    X(CL_Menu_File_New) X(CL_Menu_File_Open) X(CL_Menu_File_Save) X(CL_Menu_File_SaveAs) \
    X(CL_Menu_File_Print_Current) X(CL_Menu_File_Print_All) X(CL_Menu_File_Recent) \
    X(CL_Menu_File_Exit) X(CL_Menu_Edit_Top) X(CL_Menu_View_FontSize) X(CL_Menu_View_ToolBar) \
    X(CL_Menu_Port_Com) X(CL_Menu_Port_Usb) X(CL_Menu_Com_Speed) X(CL_Menu_Clone_Read) \
    X(CL_Menu_Clone_Write) X(CL_Menu_Clone_Info) X(CL_Menu_Clone_Adj) X(CL_Model) \
    X(CL_Help_About) X(CL_Help_Contents) X(CL_Menu_Debug_Compare) X(CL_Menu_Debug_CorrectComp) \
    X(CL_Menu_Debug_CautionCorrectComp) X(CL_Menu_Debug_Window) X(CL_Menu_Debug_EeWindow) \
    X(CL_EeDebugWin_Adr) X(CL_EeDebugWin_0) X(CL_EeDebugWin_1) X(CL_EeDebugWin_2) \
    X(CL_EeDebugWin_3) X(CL_EeDebugWin_4) X(CL_EeDebugWin_5) X(CL_EeDebugWin_6) \
    X(CL_EeDebugWin_7) X(CL_EeDebugWin_8) X(CL_EeDebugWin_9) X(CL_EeDebugWin_A) \
    X(CL_EeDebugWin_B) X(CL_EeDebugWin_C) X(CL_EeDebugWin_D) X(CL_EeDebugWin_E) \
    X(CL_EeDebugWin_F) \
    X(CallSheet) \
    X(CL_Check_MemoryCH) X(CL_Check_MemoryCHS) X(CL_Check_MemoryCHC) \
    X(CL_CloneInfo_Model) X(CL_CloneInfo_Comment) X(CL_CloneInfo_Destination) \
    X(CL_CloneInfo_Option) X(CL_CloneInfo_ANI) X(CL_CloneInfo_Scrambler) X(CL_CloneInfo_EXP) \
    X(CL_CloneInfo_Digital) X(CL_CloneInfo_ALC) X(CL_CloneInfo_Digital_Scrambler) \
    X(CL_Debug_Info_ANI) X(CL_Debug_Info_Scrambler) X(CL_Debug_Info_EXP) \
    X(CL_Debug_Info_Digital) X(CL_Debug_Info_ALC) X(CL_Debug_Info_Digital_Scrambler) \
    X(CL_Debug_Info_Digital_Unit) X(CL_Debug_Info_Option) X(CL_Debug_Info_Destination) \
    X(CL_Debug_QCS_LOAD) \
    X(CL_PMenu_NoItem) X(CL_PMenu_Edit) X(CL_PMenu_Copy) X(CL_PMenu_Paste) X(CL_PMenu_CarryUp) \
    X(CL_PMenu_CarryDown) X(CL_PMenu_Clear) X(CL_PMenu_Delete) X(CL_PMenu_Insert) \
    X(CL_PMenu_Help) \
    X(CL_FBits) \
    X(CL_Misc_ChNo_0Base) X(CL_Misc_ChNo_1Base) X(CL_Misc_QuarterPillar) \
    X(CL_Misc_QuarterPillarSpecial) X(CL_Misc_SeparatorPillar_Digital) \
    X(CL_Misc_SeparatorPillar_Scramble) X(CL_Misc_SeparatorPillar_Dtmf) \
    X(CL_Misc_QuarterPillar_Digital) X(CL_Misc_SeparatorPillar_DigitalS) \
    X(CL_Misc_QuarterPillar_DigitalS) X(CL_Misc_QuarterPillar_Scramble) \
    X(CL_Misc_QuarterPillar_Dtmf) X(CL_Misc_SeparatorPillar_MyCallSign) \
    X(CL_Mch_No) X(CL_Mch_CH_Inh) X(CL_Mch_Freq) X(CL_Mch_Dup) X(CL_Mch_Dup_Reverse) \
    X(CL_Mch_Offset_Freq) X(CL_Mch_Tx_Inhibit) X(CL_Mch_TS_Pitch) X(CL_Mch_RF_Power) \
    X(CL_Mch_Tone) X(CL_Mch_TONE_Freq) X(CL_Mch_TSQL_Freq) X(CL_Mch_DTCS) \
    X(CL_Mch_DTCS_Polarity) X(CL_Mch_Digital) X(CL_Mch_Digital_SQL) X(CL_Mch_Digital_Code) \
    X(CL_Mch_DYou_Callsign) X(CL_Mch_DRpt1_Callsign) X(CL_Mch_DRpt2_Callsign) \
    X(CL_Mch_DScrambler) X(CL_Mch_DScramble_Type) X(CL_Mch_DScramble_Group) \
    X(CL_Mch_DScramble_Key) X(CL_Mch_DScramble_Code) X(CL_Mch_Scrambler) \
    X(CL_Mch_Scramble_Code) X(CL_Mch_DTMF) X(CL_Mch_PGR_Ch) X(CL_Mch_Mode) X(CL_Mch_NameMode) \
    X(CL_Mch_Name) X(CL_Mch_Scan_Skip) X(CL_Mch_Bank_Group) \
    X(CL_Disp_VMC) X(CL_Disp_ChNo) X(CL_Disp_Degug_ChNo_MR) X(CL_Disp_Degug_ChNo_Call) \
    X(CL_Disp_Degug_ChNo_WX) \
    X(CL_DTMF_ChNo) X(CL_DTMF_Autodial_Code) X(CL_Common_DTMF_CH_NO) X(CL_Common_DTMF_SPEED) \
    X(CL_PGR_Memory_ChNo) X(CL_PGR_Memory_Code) X(CL_PGR_Memory_Skip) \
    X(CL_My_Callsign_ChNo) X(CL_My_Callsign_Code) X(CL_My_Callsign2_Code) \
    X(CL_My_Callsign_Sel) X(CL_You_Callsign_ChNo) X(CL_You_Callsign_Code) \
    X(CL_Repeater_Callsign_ChNo) X(CL_Repeater1_Callsign_Code) X(CL_Repeater2_Callsign_Code) \
    X(CL_Repeater1_Gateway) X(CL_Repeater2_Gateway) X(CL_Tx_Message_ChNo) \
    X(CL_Tx_Message_Code) X(CL_Tx_Message_Ch_No) \
    X(CL_Common_Backlight) X(CL_Common_Contrast) X(CL_Common_Beep) X(CL_Common_TOT) \
    X(CL_Common_Auto_POFF) X(CL_Common_Scan_Edge) X(CL_Common_Scan_Stop) \
    X(CL_Common_Bank_Link) X(CL_Common_Bank_AJ) X(CL_Common_Auto_RPT) X(CL_Common_Alert) \
    X(CL_Common_WXCH) X(CL_Common_ANI) X(CL_Common_ANI_CSence) X(CL_Common_ANI_TOT) \
    X(CL_Common_ANI_TX_Ch) X(CL_Common_Scramble_Type) X(CL_Common_Scramble_Group) \
    X(CL_Common_Scramble_Capture) X(CL_Common_Scramble_Tone) X(CL_Common_Digital_MyCallsign) \
    X(CL_Common_Digital_Data_Tx) X(CL_Common_Digital_Speed) X(CL_Common_Digital_RX_Call_Disp) \
    X(CL_Common_Digital_My_Call_Disp) X(CL_Common_Digital_Standby_Beep) \
    X(CL_Common_Digital_Rx_Call_Write) X(CL_Common_Digital_Rx_Rpt_Call_Write) \
    X(CL_Common_Digital_Monitor) X(CL_Common_Digital_RptSet) X(CL_Common_GPS_ControlMode) \
    X(CL_Common_GPS_AutoTx) X(CL_Common_Lock_Out) X(CL_Common_Option_SetMode) \
    X(CL_Common_SQL_Delay) X(CL_Common_SMeter_SQL) X(CL_Common_ALC) X(CL_Common_CH_Disp) \
    X(CL_Common_Func_Mode) X(CL_Common_Battery_Save) X(CL_Common_Power_Save) \
    X(CL_Common_Monitor_Hold) X(CL_Common_Select_Speed) X(CL_Common_Mic_Simple) \
    X(CL_Common_Dial_Func) X(CL_Common_COMMENT) X(CL_Common_Digital_Tx_If) \
    X(CL_Common_Digital_Rx_If) X(CL_Common_Digital_Tx_Wait) X(CL_Common_Digital_IF_Reverse)
// clang-format on

/// Cell-logic codes: the position of the name in the list above; CL_None (206) for none.
enum CellLogic : int32_t {
#define TLR55_CELL_LOGIC_ENUM(name) name,
    TLR55_CELL_LOGIC_NAMES(TLR55_CELL_LOGIC_ENUM)
#undef TLR55_CELL_LOGIC_ENUM
        CL_None
};

static_assert(CL_Common_Digital_IF_Reverse == 205 && CL_None == 206);

/// Cell logics of this application's own menu items. They follow CL_None, so that every code
/// of the list above keeps its meaning.
enum AppCellLogic : int32_t {
    CL_Menu_Edit_Undo = CL_None + 1,
    CL_Menu_Edit_Redo,
    // The popup commands over many channel lines at once, in this order.
    CL_PMenu_FillDown,
    CL_PMenu_FillSeries,
    CL_PMenu_SortLines,
    CL_PMenu_Compact,
    CL_PMenu_Find,
    CL_PMenu_FindNext,
};
/// One past the last cell-logic code.
constexpr int32_t kCellLogicEnd = CL_PMenu_FindNext + 1;

/// True for the popup commands over many channel lines (Fill Down to Find Next).
constexpr bool IsChannelBulkCommand(int32_t logic) {
    return logic >= CL_PMenu_FillDown && logic <= CL_PMenu_FindNext;
}
static_assert(CallSheet == 48 && CL_Mch_No == 96 && CL_Common_Backlight == 156);

/// The table of category and cell-logic names (1031 buckets).
NameIndex& NameTable();

/// Category code of name: 0..3, CT_None for the empty name. An unknown name ends the
/// program.
int32_t CategoryCode(QByteArrayView name);

/// Cell-logic code of name: 0..205 or an application code above CL_None, CL_None for the
/// empty name. An unknown name ends the program.
int32_t CellLogicCode(QByteArrayView name);

/// The name of a cell-logic code; empty for CL_None and anything out of range.
QByteArray CellLogicName(int32_t code);

/// The table of the 38 colour names (101 buckets), filled on first use.
NameIndex& ColourTable();

/// The colour value of a colour name (0x00BBGGRR, or 0x800000nn for system colour nn);
/// nothing for an unknown name, which callers ignore.
std::optional<uint32_t> ColourValue(QByteArrayView name);
