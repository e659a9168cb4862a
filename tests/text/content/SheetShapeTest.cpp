// Every sheet that the navigation tree opens, built from the database for the transceivers the
// program meets (both models; option codes 0, 1, 3 and 4 with their flags; destination codes
// 0, 1, 8, 16 and 2): the table shapes, the columns each option hides, the sections of the
// common sheet each transceiver keeps, and the record indices that the loops count through.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "ContentTestSupport.h"
#include "text/NameTable.h"
#include "text/SheetEnvironment.h"
#include "text/SheetModel.h"

namespace {

// Fields that Environment copies one by one into a SheetEnvironment; the aggregate initialisers
// below fill the flags in declaration order, so "KOR, ANI inhibited" sets only ani.
struct Transceiver {
    const char* name;
    int model;
    int destination;
    int option;
    bool ani = false;
    bool scrambler = false;
    bool digital = false;
    bool alc = false;
    bool digitalScrambler = false;
    bool digitalUnit = false;
};

// The tests below refer to these by index (for example 5 is the B20 JPN-a entry), so reordering or
// inserting entries changes what they check.
const Transceiver kTransceivers[] = {
    {"A20 USA, no option", 0, 0, 0},
    {"A20 USA-b, no option, ALC", 0, 1, 0, false, false, false, true},
    {"B20 USA, DTMF decoder with ANI", 1, 0, 1},
    {"A20 KOR, DTMF decoder, ANI inhibited", 0, 8, 1, true},
    {"B20 KOR, digital unit", 1, 8, 3, false, false, true},
    {"B20 JPN-a, digital unit, scrambler, new unit, ALC", 1, 16, 3, false, false, true, true, true,
     true},
    {"A20 JPN-a, digital option without the digital flag", 0, 16, 3},
    {"A20 AUS, digital unit with scrambler, old unit", 0, 2, 3, false, false, true, false, true,
     false},
    {"A20 AUS, scrambler", 0, 2, 4, false, true},
    {"B20 AUS, scrambler option without the flag", 1, 2, 4},
    {"B20 not set up", 1, 32, 0},
};

// Copies every field, so a sheet sees exactly this transceiver and nothing left over from another
// one.
SheetEnvironment Environment(GtexDatabase& database, const Transceiver& t) {
    SheetEnvironment e;
    e.database = &database;
    e.modelIndex = t.model;
    e.destinationCode = t.destination;
    e.optionCode = t.option;
    e.ani = t.ani;
    e.scrambler = t.scrambler;
    e.digital = t.digital;
    e.alc = t.alc;
    e.digitalScrambler = t.digitalScrambler;
    e.digitalUnit = t.digitalUnit;
    return e;
}

// Builds at once because the tests only read the finished shape and cells; the pointer from
// CreateSheet is used without a null check.
std::unique_ptr<SheetModel> Built(const char* call, const SheetEnvironment& environment) {
    std::unique_ptr<SheetModel> sheet = CreateSheet(call, environment);
    sheet->Build();
    return sheet;
}

// firstSelectable is nullopt for sheets with no selectable cell, such as the tree pages and
// CloneInfo; otherwise (column, row), so (3, 5) is column 3 of row 5.
struct Shape {
    const char* call;
    int rows;
    int cols;
    std::optional<QPoint> firstSelectable;
};

// The common sheet's rows depend on the transceiver and have a test of their own.
const Shape kShapes[] = {
    {"GI_Sheet_TopPage", 12, 1, std::nullopt},
    {"GI_Sheet_TreeTop", 7, 1, std::nullopt},
    {"[St_ColCut]GI_Sheet_MemoryCH,0,0", 205, 66, QPoint(3, 5)},
    {"[St_ColCut]GI_Sheet_ScanEdge,1", 11, 66, QPoint(3, 5)},
    {"[St_ColCut]GI_Sheet_CallCh,2", 6, 66, QPoint(3, 5)},
    {"GI_Sheet_DTMF_Autodial", 23, 7, QPoint(3, 3)},
    {"GI_Sheet_PGR_Memory", 8, 7, QPoint(3, 1)},
    {"GI_Sheet_TreeTop2", 7, 1, std::nullopt},
    {"[St_ColCut]GI_Sheet_My_Callsign,3", 9, 9, QPoint(3, 3)},
    {"GI_Sheet_You_Callsign", 9, 5, QPoint(3, 3)},
    {"GI_Sheet_Repeater_Callsign", 15, 7, QPoint(3, 1)},
    {"GI_Sheet_Tx_Message", 9, 7, QPoint(3, 3)},
    {"GI_Sheet_Maker", 12, 3, QPoint(2, 4)},
    // Not in the tree: shown by Clone > Information.
    {"GI_Sheet_CloneInfo", 3, 2, std::nullopt},
};

// Every %CallSheet in the two tree bodies must name a covered call; the common sheet is added by
// hand because its shape is tested separately.
TEST(SheetShapeTest, EverySheetTheTreeOpensIsCovered) {
    MainDatabase db;
    QSet<QByteArray> tested{"[St_Common]GI_Sheet_Common,0"};
    for (const Shape& shape : kShapes) {
        tested.insert(shape.call);
    }
    // Captures everything between "%CallSheet:" and the next ")", which is compared as Latin-1
    // bytes with the calls of kShapes.
    const QRegularExpression call(QStringLiteral("%CallSheet:([^)]*)\\)"));
    int calls = 0;
    for (const char* key : {"GI_Tree_Main_Body", "GI_Tree_Branch_CallSign"}) {
        for (const QByteArray& line : db.Body(key)) {
            const auto match = call.match(QString::fromLatin1(line));
            // Every line of those bodies must hold a call; a line without one stops the test.
            ASSERT_TRUE(match.hasMatch()) << line.constData();
            EXPECT_TRUE(tested.contains(match.captured(1).toLatin1())) << line.constData();
            ++calls;
        }
    }
    // Counts lines, not distinct calls, so a call repeated in the tree raises the count.
    EXPECT_EQ(calls, 14 + 3);
}

// The expected shapes are the same for every transceiver: column cuts set widths to 0 rather than
// removing columns, so the channel sheets keep 66 columns.
TEST(SheetShapeTest, SheetsHaveTheirShapeForEveryTransceiver) {
    MainDatabase db;
    for (const Transceiver& t : kTransceivers) {
        const SheetEnvironment environment = Environment(db.Reader(), t);
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(testing::Message() << t.name << ": " << shape.call);
            const auto sheet = Built(shape.call, environment);
            EXPECT_EQ(sheet->RowCount(), shape.rows);
            EXPECT_EQ(sheet->ColCount(), shape.cols);
            EXPECT_EQ(sheet->FirstSelectableCell(), shape.firstSelectable);
        }
    }
}

using Ranges = std::vector<std::pair<int, int>>;

// Expands inclusive ranges: {{26, 47}, {52, 55}} gives 26 to 47 and 52 to 55, 26 columns in all.
std::set<int> Columns(const Ranges& ranges) {
    std::set<int> columns;
    for (const auto& [first, last] : ranges) {
        for (int c = first; c <= last; ++c) {
            columns.insert(c);
        }
    }
    return columns;
}

// Column groups of the channel sheets: digital 26-37 (separator, mode, DSQL, code, call signs),
// digital scrambler 38-47, analogue scrambler 48-51, DTMF and pager 52-55. The call-sign
// sheet's note column and its separator are 6-7.
TEST(SheetShapeTest, ChannelSheetsHideTheColumnsOfMissingOptions) {
    struct Case {
        int transceiver;  // index into kTransceivers
        Ranges channelCut;
        Ranges callSignCut;
    };
    // Transceiver 5 (digital unit, digital scrambler, new unit) loses only the analogue scrambler
    // and DTMF columns and keeps the call-sign note; transceiver 8 keeps only 48-51. Transceivers
    // 1, 3 and 10 are not checked here.
    const Case cases[] = {
        {0, {{26, 55}}, {{6, 7}}},           {2, {{26, 51}}, {{6, 7}}},
        {4, {{38, 55}}, {{6, 7}}},           {5, {{48, 55}}, {}},
        {6, {{26, 55}}, {{6, 7}}},           {7, {{48, 55}}, {{6, 7}}},
        {8, {{26, 47}, {52, 55}}, {{6, 7}}}, {9, {{26, 55}}, {{6, 7}}},
    };
    MainDatabase db;
    for (const Case& c : cases) {
        const Transceiver& t = kTransceivers[c.transceiver];
        const SheetEnvironment environment = Environment(db.Reader(), t);
        const std::pair<const char*, Ranges> sheets[] = {
            {"[St_ColCut]GI_Sheet_MemoryCH,0,0", c.channelCut},
            {"[St_ColCut]GI_Sheet_ScanEdge,1", c.channelCut},
            {"[St_ColCut]GI_Sheet_CallCh,2", c.channelCut},
            {"[St_ColCut]GI_Sheet_My_Callsign,3", c.callSignCut},
        };
        for (const auto& [call, ranges] : sheets) {
            SCOPED_TRACE(testing::Message() << t.name << ": " << call);
            const auto sheet = Built(call, environment);
            std::set<int> hidden;
            // A column counts as hidden when its width is 0, and then none of its cells may be
            // selectable.
            for (int col = 0; col < sheet->ColCount(); ++col) {
                if (sheet->ColumnWidth(col) == 0) {
                    hidden.insert(col);
                    for (int row = 0; row < sheet->RowCount(); ++row) {
                        EXPECT_FALSE(sheet->CellAt(col, row).IsSelectable()) << col << "," << row;
                    }
                }
            }
            // Set equality, so a column hidden that should show fails as well as one shown that
            // should hide.
            EXPECT_EQ(hidden, Columns(ranges));
        }
    }
}

// Guarded sections of the common sheet and the rows each adds.
struct Section {
    // The section guard name as it appears in the expectations below, the rows it adds when kept,
    // and the logics it contributes once each.
    const char* condition;
    int rows;
    std::vector<int> logics;
};

const Section kSections[] = {
    {"Only_VHFUSA", 6, {CL_Common_Alert, CL_Common_WXCH}},
    {"Only_ANI", 10, {CL_Common_ANI, CL_Common_ANI_CSence, CL_Common_ANI_TOT, CL_Common_ANI_TX_Ch}},
    {"Only_Scrambler",
     10,
     {CL_Common_Scramble_Type, CL_Common_Scramble_Group, CL_Common_Scramble_Tone,
      CL_Common_Scramble_Capture}},
    {"Only_Digital",
     24,
     {CL_Common_Digital_Data_Tx, CL_Common_Digital_Speed, CL_Common_Digital_RX_Call_Disp,
      CL_Common_Digital_My_Call_Disp, CL_Common_Digital_Standby_Beep,
      CL_Common_Digital_Rx_Call_Write, CL_Common_Digital_Rx_Rpt_Call_Write,
      CL_Common_Digital_Monitor, CL_Common_GPS_ControlMode, CL_Common_GPS_AutoTx}},
    {"Only_Alc", 2, {CL_Common_ALC}},
    {"Only_JPU_US_KRU", 2, {CL_Common_Auto_RPT}},
    {"Only_JapanA", 2, {CL_Common_Option_SetMode}},
};

// Rows of the common sheet when every guarded section is dropped.
constexpr int kCommonBaseRows = 56;

// Settings shown to every transceiver.
const int kCommonAlways[] = {
    CL_Common_Backlight,    CL_Common_Contrast,     CL_Common_Beep,         CL_Common_CH_Disp,
    CL_Common_TOT,          CL_Common_Auto_POFF,    CL_Common_Scan_Edge,    CL_Common_Scan_Stop,
    CL_Common_Bank_Link,    CL_Common_Bank_AJ,      CL_Common_Lock_Out,     CL_Common_SQL_Delay,
    CL_Common_SMeter_SQL,   CL_Common_Func_Mode,    CL_Common_Battery_Save, CL_Common_Power_Save,
    CL_Common_Monitor_Hold, CL_Common_Select_Speed, CL_Common_Mic_Simple,   CL_Common_Dial_Func,
    CL_Common_COMMENT,
};

TEST(SheetShapeTest, CommonSheetKeepsTheSectionsOfTheTransceiver) {
    struct Case {
        int transceiver;
        // Names of the sections this transceiver keeps; every other section must be dropped.
        std::set<std::string> kept;
    };
    // The kept sections follow the flags rather than the option code alone: entry 6 has option 3
    // but no digital flag and keeps no Only_Digital, and entry 3 keeps nothing.
    const Case cases[] = {
        {0, {"Only_VHFUSA", "Only_JPU_US_KRU"}},
        {1, {"Only_VHFUSA", "Only_JPU_US_KRU", "Only_Alc"}},
        {2, {"Only_ANI", "Only_JPU_US_KRU"}},
        {3, {}},
        {4, {"Only_Digital", "Only_JPU_US_KRU"}},
        {5, {"Only_Digital", "Only_JPU_US_KRU", "Only_JapanA", "Only_Alc"}},
        {6, {"Only_JapanA"}},
        {7, {"Only_Digital"}},
        {8, {"Only_Scrambler"}},
        {9, {}},
        {10, {}},
    };
    MainDatabase db;
    for (const Case& c : cases) {
        const Transceiver& t = kTransceivers[c.transceiver];
        SCOPED_TRACE(t.name);
        const auto sheet = Built("[St_Common]GI_Sheet_Common,0", Environment(db.Reader(), t));
        // A multiset, so a logic that appears twice counts 2 and fails the exactly-once checks.
        std::multiset<int> logics;
        for (int row = 0; row < sheet->RowCount(); ++row) {
            for (int col = 0; col < sheet->ColCount(); ++col) {
                const ScriptCell& cell = sheet->CellAt(col, row);
                if (cell.IsSelectable()) {
                    // Every selectable cell of the common sheet lies in column 2.
                    EXPECT_EQ(col, 2) << "row " << row;
                    logics.insert(cell.cellLogic);
                }
            }
        }
        // Example for entry 0, which keeps Only_VHFUSA (6) and Only_JPU_US_KRU (2): 56 + 6 + 2 =
        // 64 rows.
        int rows = kCommonBaseRows;
        for (const Section& section : kSections) {
            const bool kept = c.kept.contains(section.condition);
            rows += kept ? section.rows : 0;
            for (int logic : section.logics) {
                // Kept sections must show each of their logics exactly once, dropped sections
                // none.
                EXPECT_EQ(logics.count(logic), kept ? 1u : 0u)
                    << section.condition << ": " << CellLogicName(logic).constData();
            }
        }
        for (int logic : kCommonAlways) {
            EXPECT_EQ(logics.count(logic), 1u) << CellLogicName(logic).constData();
        }
        EXPECT_EQ(sheet->RowCount(), rows);
        EXPECT_EQ(sheet->ColCount(), 3);
        EXPECT_EQ(sheet->FirstSelectableCell(), QPoint(2, 4));
    }
}

// The record index of a bound column, row by row: loops copy their body and count up, explicit
// rows set their start in a variable.
TEST(SheetShapeTest, RowsAddressTheirRecords) {
    // Starting at firstRow, the cell in column must carry logic, and its index must follow indices
    // row by row.
    struct Case {
        const char* call;
        int column;
        int logic;
        int firstRow;
        std::vector<int> indices;
    };
    // range(200, 6) gives 200 to 205.
    auto range = [](int first, int count) {
        std::vector<int> v;
        for (int i = 0; i < count; ++i) {
            v.push_back(first + i);
        }
        return v;
    };
    // The channel sheets number their records on from one another: MemoryCH rows 0 to 199,
    // ScanEdge 200 to 205, CallCh 206. The two repeater gateways both count 0 to 5, from rows 1
    // and 9.
    const Case cases[] = {
        {"[St_ColCut]GI_Sheet_MemoryCH,0,0", 1, CL_Misc_ChNo_0Base, 5, range(0, 200)},
        {"[St_ColCut]GI_Sheet_MemoryCH,0,0", 3, CL_Mch_Freq, 5, range(0, 200)},
        {"[St_ColCut]GI_Sheet_MemoryCH,0,0", 63, CL_Mch_Bank_Group, 5, range(0, 200)},
        {"[St_ColCut]GI_Sheet_ScanEdge,1", 3, CL_Mch_Freq, 5, range(200, 6)},
        {"[St_ColCut]GI_Sheet_ScanEdge,1", 63, CL_Mch_Bank_Group, 5, range(200, 6)},
        {"[St_ColCut]GI_Sheet_CallCh,2", 59, CL_Mch_Name, 5, {206}},
        {"GI_Sheet_DTMF_Autodial", 3, CL_Common_DTMF_CH_NO, 3, range(0, 16)},
        {"GI_Sheet_DTMF_Autodial", 5, CL_DTMF_Autodial_Code, 3, range(0, 16)},
        {"GI_Sheet_PGR_Memory", 5, CL_PGR_Memory_Skip, 1, range(0, 7)},
        {"[St_ColCut]GI_Sheet_My_Callsign,3", 7, CL_My_Callsign2_Code, 3, range(0, 6)},
        {"GI_Sheet_You_Callsign", 3, CL_You_Callsign_Code, 3, range(0, 6)},
        {"GI_Sheet_Repeater_Callsign", 5, CL_Repeater1_Gateway, 1, range(0, 6)},
        {"GI_Sheet_Repeater_Callsign", 5, CL_Repeater2_Gateway, 9, range(0, 6)},
        {"GI_Sheet_Tx_Message", 5, CL_Tx_Message_Code, 3, range(0, 6)},
    };
    MainDatabase db;
    // Transceiver 5 hides only columns 48-55 and no call-sign column, so every column checked here
    // is visible.
    const SheetEnvironment environment = Environment(db.Reader(), kTransceivers[5]);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.call << " column " << c.column);
        const auto sheet = Built(c.call, environment);
        // Makes sure every expected row exists before CellAt reads it.
        ASSERT_LE(c.firstRow + static_cast<int>(c.indices.size()), sheet->RowCount());
        for (std::size_t i = 0; i < c.indices.size(); ++i) {
            const ScriptCell& cell = sheet->CellAt(c.column, c.firstRow + static_cast<int>(i));
            // ASSERT ends the case at the first wrong logic, since the index of another logic
            // would say nothing.
            ASSERT_EQ(cell.cellLogic, c.logic) << "row " << c.firstRow + i;
            EXPECT_EQ(cell.index, c.indices[i]) << "row " << c.firstRow + i;
        }
    }
}

// Every selectable cell of the channel sheets edits a channel record, and only the number
// column and the pillars carry other logics.
TEST(SheetShapeTest, ChannelSheetCellsAreChannelCells) {
    MainDatabase db;
    const SheetEnvironment environment = Environment(db.Reader(), kTransceivers[5]);
    for (const char* call : {"[St_ColCut]GI_Sheet_MemoryCH,0,0", "[St_ColCut]GI_Sheet_ScanEdge,1",
                             "[St_ColCut]GI_Sheet_CallCh,2"}) {
        SCOPED_TRACE(call);
        const auto sheet = Built(call, environment);
        int selectable = 0;
        for (int row = 0; row < sheet->RowCount(); ++row) {
            for (int col = 0; col < sheet->ColCount(); ++col) {
                const ScriptCell& cell = sheet->CellAt(col, row);
                if (!cell.IsSelectable()) {
                    continue;
                }
                ++selectable;
                // Each selectable cell must be a CT_Conv cell whose logic lies in the range from
                // CL_Mch_Freq to CL_Mch_Bank_Group and whose popup menu is GI_PMenu_Channel_NO_TX.
                EXPECT_EQ(cell.category, CT_Conv) << col << "," << row;
                EXPECT_GE(cell.cellLogic, CL_Mch_Freq) << col << "," << row;
                EXPECT_LE(cell.cellLogic, CL_Mch_Bank_Group) << col << "," << row;
                EXPECT_EQ(cell.EffectivePopupMenu(), QByteArray("GI_PMenu_Channel_NO_TX"));
            }
        }
        // 31 value columns, of which this transceiver lacks the scrambler and DTMF pairs.
        EXPECT_EQ(selectable, 27 * (sheet->RowCount() - 5));
    }
}

}  // namespace
