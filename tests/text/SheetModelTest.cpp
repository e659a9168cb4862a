// Sheets built from small scripts written for the rule each exercises: shapes, loops, sizes,
// indices, and the column-cut and common-settings variants.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "GtexTestSupport.h"
#include "text/GtexDatabase.h"
#include "text/SheetModel.h"

namespace {

// Each entry opens with a "#Name" line and ends at a lone "#", and "#End_Of_Ovl" closes the table.
// A sheet is three entries, _Style, _BasicCell and _Cells, and cells pull in the CellModel_
// entries by name through "$".
const FixtureTable kSheets{
    "#CellModel_Basic",
    "<-(Color=clWindow)(Font=DEFAULT_CHARSET,,clWindowText,-17,,,)(PopupMenu=GI_PMenu_Edit)",
    "#CellModel_eWh",
    "S<_WHB",
    "#CellModel_iSp",
    "(Color=clGray)",
    "#CellModel_iSpDigital",
    "(%CT_Null.CL_Misc_SeparatorPillar_Digital)",
    "#CellModel_iQpDigital",
    "(%CT_Null.CL_Misc_QuarterPillar_Digital)",
    "#GI_AppInd_MchFuncTitle",
    " Memory CH",
    " Program scan edge",
    " CALL CH",
    "",
    "#GI_AppInd_CommonTitle",
    " Common Setting",
    " Func+[F-1] Setting",
    "#",
    // An empty row and an empty column are one-pixel rules.
    "#GI_Sheet_Shape_Style",
    "(FixedCols=1)(FixedRows=9)",
    "#GI_Sheet_Shape_BasicCell",
    "{($Basic)}",
    "#GI_Sheet_Shape_Cells",
    "",
    "a||{S}b",
    "#",
    "#GI_Sheet_LoopZero_Style",
    "",
    "#GI_Sheet_LoopZero_BasicCell",
    "{($Basic)}",
    "#GI_Sheet_LoopZero_Cells",
    ":(LoopFrom 0)",
    "x",
    ":(LoopTo)",
    "#",
    "#GI_Sheet_LoopBare_Style",
    "",
    "#GI_Sheet_LoopBare_BasicCell",
    "{($Basic)}",
    "#GI_Sheet_LoopBare_Cells",
    ":(LoopFrom)",
    "x|y",
    ":(LoopTo)",
    "z",
    "#",
    // A body of two lines is parsed again for every repetition.
    "#GI_Sheet_TwoLineLoop_Style",
    "",
    "#GI_Sheet_TwoLineLoop_BasicCell",
    "{($Basic)}",
    "#GI_Sheet_TwoLineLoop_Cells",
    ":(LoopFrom 3)",
    "{(%CL_Mch_Freq[@ch0])}",
    "{(%CL_Mch_Name[@ch0])}|{(@ch0++)}",
    ":(LoopTo)",
    "#",
    // Shaped like the channel sheets: a header, then a one-line body copied 199 times.
    "#GI_Sheet_Channels_Style",
    "(FixedRows=1)",
    "#GI_Sheet_Channels_BasicCell",
    "{($Basic)(%CT_Conv.)}",
    "#GI_Sheet_Channels_Cells",
    "{(@ch0=0)}CH|Freq",
    ":(LoopFrom 200)",
    "{(%CL_Misc_ChNo_0Base)}999|{S(%CL_Mch_Freq[@ch0])}999.9999|{(@ch0++)}",
    ":(LoopTo)",
    "#",
    "#GI_Sheet_Select_Style",
    "(MultiSelect=Line)",
    "#GI_Sheet_Select_BasicCell",
    "{($Basic)}",
    "#GI_Sheet_Select_Cells",
    "{S}a",
    ":(SelectOFF)",
    "{S}b",
    ":(SelectON)",
    "{S}c",
    "#",
    "#GI_Sheet_SelectWrongCase_Style",
    "(MultiSelect=line)",
    "#GI_Sheet_SelectWrongCase_BasicCell",
    "{($Basic)}",
    "#GI_Sheet_SelectWrongCase_Cells",
    "{S}a",
    "#",
    "#GI_Sheet_Sizes_Style",
    "(PrintFontRatio=80)",
    "#GI_Sheet_Sizes_BasicCell",
    "{($Basic)}",
    "#GI_Sheet_Sizes_Cells",
    "{W}WWWW|{W}W|{H}Two\\nLines|x",
    ":(LoopFrom 2)",
    "{H(Font=,,,%50,,,)}\\_",
    ":(LoopTo)",
    "#",
    "#GI_Sheet_Styled_Style",
    "(TitleColor=clNavy)(TitleFont=DEFAULT_CHARSET,,clYellow,16,,fsBold,)"
    "(TitleString= Memory Channel)(FixedCols=3)(FixedRows=5)(MultiSelect=Cell)(NoPrint)"
    "(Unknown=1)(TitleString=)(TitleColor=clBogus)",
    "#GI_Sheet_Styled_BasicCell",
    "{($Basic)}",
    "#GI_Sheet_Styled_Cells",
    "a|b|c|d|e",
    "1",
    "#",
    // Option columns between 1-pixel separators, as in the memory-channel sheet.
    "#GI_Sheet_Memory_Style",
    "(TitleString= Memory)(FixedRows=1)",
    "#GI_Sheet_Memory_BasicCell",
    "{($Basic)(%CT_Conv.)}",
    "#GI_Sheet_Memory_Cells",
    "|CH||Freq||Mode||Code||DTMF",
    ":(LoopFrom 3)",
    "|{(%CL_Misc_ChNo_0Base)}999|{($iSp)}|{($eWh)(%CL_Mch_Freq[@ch0])}999.9999"
    "|{($iSpDigital)}|{($eWh)(%CL_Mch_Digital[@ch0])}OFF|{($iQpDigital)}"
    "|{($eWh)(%CL_Mch_Digital_Code[@ch0])}WW|{($iSp)}|{($eWh)(%CL_Mch_DTMF[@ch0])}CSQL"
    "|{(@ch0++)}",
    ":(LoopTo)",
    "#",
    // A cut column next to the first column keeps that column.
    "#GI_Sheet_CutEdge_Style",
    "",
    "#GI_Sheet_CutEdge_BasicCell",
    "{($Basic)}",
    "#GI_Sheet_CutEdge_Cells",
    "|{($eWh)(%CL_Mch_DTMF)}x|{($eWh)(%CL_Mch_Freq)}y",
    "#",
    "#GI_Sheet_Common_Style",
    "(TitleString= Common)",
    "#GI_Sheet_Common_BasicCell",
    "{($Basic)}",
    "#GI_Sheet_Common_Cells",
    "Head",
    ":(Only_JapanA 2)",
    "Option Set Mode",
    "",
    ":(Only_DigitalScrambler 1)",
    "DS",
    ":(Only_VHFUSA 1)",
    "WX",
    ":(Only_Current 1)",
    "Current",
    "Tail",
    "#",
    "#GI_Sheet_NoCells_Style",
    "",
    "#GI_Sheet_NoCells_BasicCell",
    "{($Basic)}",
    "#GI_Sheet_NoCells_Cells",
    "#",
    "#GI_Sheet_EmptyLines_Style",
    "",
    "#GI_Sheet_EmptyLines_BasicCell",
    "{($Basic)}",
    "#GI_Sheet_EmptyLines_Cells",
    "",
    ":(SelectOFF)",
    "",
    "#",
    "#End_Of_Ovl",
};

// Every test gets a fresh fixture, so environment fields changed inside one test never carry over
// into another.
class SheetTest : public ::testing::Test {
protected:
    // The environment keeps only a pointer to the database, which is why the database is declared
    // first and filled before any sheet is created.
    void SetUp() override {
        database_.SetLineTable(kSheets.Table());
        environment_.database = &database_;
    }

    // Build() has to run before any cell is read. TouchCell(0, 0, false) below shows that reading
    // a cell of an unbuilt sheet is fatal.
    std::unique_ptr<SheetModel> Build(const char* callString) {
        std::unique_ptr<SheetModel> sheet = CreateSheet(callString, environment_);
        sheet->Build();
        return sheet;
    }

    // Column 0's caption of every row.
    static std::vector<std::string> FirstColumn(const SheetModel& sheet) {
        // Gives one caption per row, including empty rows, so a dropped section shows up as a
        // shorter vector.
        std::vector<std::string> captions;
        for (int32_t row = 0; row < sheet.RowCount(); ++row) {
            captions.push_back(sheet.CellAt(0, row).Caption().toStdString());
        }
        return captions;
    }

    GtexDatabase database_;
    // Tests change fontPercentage, printScale, optionCode and similar fields before calling Build.
    // The sheet picks up the values in force at that moment.
    SheetEnvironment environment_;
};

// For GI_Sheet_Shape the lines "" and "a||{S}b" give 2 rows and 3 columns. FixedRows=9 is cut to
// 1, and GI_Sheet_Styled's 5 is also cut to 1, one less than its two rows. A directive line
// (":(...)") never becomes a row.
TEST_F(SheetTest, ScriptsGiveTheirShapes) {
    struct Case {
        const char* callString;
        int32_t rows;
        int32_t cols;
        std::optional<QPoint> firstSelectable;
        int32_t fixedRows;
        const char* what;
    };
    // For GI_Sheet_Channels the header plus 200 copies give 201 rows. The first {S} cell is Freq
    // at (1, 1). The column-cut Memory sheet has 1 header plus 3 loop rows and 11 bar-separated
    // cells.
    const Case cases[] = {
        {"GI_Sheet_Shape", 2, 3, QPoint(2, 1), 1, "an empty line is a row; FixedRows clamped"},
        {"GI_Sheet_LoopZero", 1, 1, std::nullopt, 0, "a loop count of 0 runs the body once"},
        {"GI_Sheet_LoopBare", 2, 2, std::nullopt, 0, "LoopFrom without a count is ignored"},
        {"GI_Sheet_TwoLineLoop", 6, 2, std::nullopt, 0, "a two-line body three times"},
        {"GI_Sheet_Channels", 201, 3, QPoint(1, 1), 1, "a header and 200 copies of one line"},
        {"GI_Sheet_Select", 3, 1, QPoint(0, 0), 0, "directive lines are no rows"},
        {"GI_Sheet_Styled", 2, 5, std::nullopt, 1, "FixedRows larger than the table"},
        {"[St_ColCut]GI_Sheet_Memory,0", 4, 11, QPoint(3, 1), 1, "a column-cut sheet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << ": " << c.callString);
        const auto sheet = Build(c.callString);
        EXPECT_EQ(sheet->RowCount(), c.rows);
        EXPECT_EQ(sheet->ColCount(), c.cols);
        // FirstSelectableCell is nullopt when no cell carries S, as in the LoopZero, LoopBare,
        // TwoLineLoop and Styled scripts.
        EXPECT_EQ(sheet->FirstSelectableCell(), c.firstSelectable);
        EXPECT_EQ(sheet->FixedRows(), c.fixedRows);
    }
}

// Row 0 comes from the empty line, and column 1 is the empty cell between "||"; each is 1 pixel.
// The first selectable cell {S}b fixes FirstSelCol 2 and FirstSelRow 1.
TEST_F(SheetTest, EmptyRowsAndColumnsAreRules) {
    const auto sheet = Build("GI_Sheet_Shape");
    EXPECT_EQ(sheet->RowHeight(0), 1) << "the empty line";
    EXPECT_EQ(sheet->ColumnWidth(1), 1) << "the empty cell between the bars";
    EXPECT_EQ(sheet->FirstSelCol(), 2);
    EXPECT_EQ(sheet->FirstSelRow(), 1);
    EXPECT_EQ(sheet->FixedCols(), 1);
}

// A cell's index is the loop variable's value at the moment the cell is parsed. In TwoLineLoop,
// @ch0++ sits on the second body line, so both lines of a repetition share an index: 0,0,1,1,2,2.
TEST_F(SheetTest, LoopsCountTheIndicesUp) {
    struct Case {
        const char* callString;
        int32_t column;
        std::vector<int32_t> indices;  // of the rows from firstRow on
        int32_t firstRow;
        const char* what;
    };
    // The expected indices of the 200 body rows of GI_Sheet_Channels. The shifted list adds the
    // offset 10 taken from the third field of "[St_ColCut]GI_Sheet_Channels,0,10".
    std::vector<int32_t> channels(200);
    std::vector<int32_t> shifted(200);
    for (int32_t i = 0; i < 200; ++i) {
        channels[static_cast<std::size_t>(i)] = i;
        shifted[static_cast<std::size_t>(i)] = i + 10;
    }
    const Case cases[] = {
        {"GI_Sheet_TwoLineLoop",
         0,
         {0, 0, 1, 1, 2, 2},
         0,
         "the variables run on through every repetition"},
        {"GI_Sheet_Channels", 0, channels, 1, "the row-number cell counts 0 to 199"},
        {"GI_Sheet_Channels", 1, channels, 1, "the variable-bound cell counts alike"},
        {"[St_ColCut]GI_Sheet_Channels,0,10", 0, shifted, 1, "an index offset of 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << ": " << c.callString);
        const auto sheet = Build(c.callString);
        std::vector<int32_t> indices;
        // Starting at firstRow skips the header row. In the Channels script the header sets @ch0=0
        // and has no index to check.
        for (int32_t row = c.firstRow; row < sheet->RowCount(); ++row) {
            indices.push_back(sheet->CellAt(c.column, row).index);
        }
        EXPECT_EQ(indices, c.indices);
    }
    // The offset also reaches the basic cell and header cells: header cell (1, 0) reads 10
    // although @ch0 was set to 0 there.
    const auto shiftedSheet = Build("[St_ColCut]GI_Sheet_Channels,0,10");
    EXPECT_EQ(shiftedSheet->BasicCell().index, 10);
    EXPECT_EQ(shiftedSheet->CellAt(1, 0).index, 10) << "header cells are shifted as well";
    // Row 200 is the last copy of the body line. It keeps CL_Mch_Freq from its own cell and
    // CT_Conv from the basic cell's "(%CT_Conv.)", and its caption is the sample text after the
    // braces.
    EXPECT_EQ(shiftedSheet->CellAt(1, 200).cellLogic, CL_Mch_Freq);
    EXPECT_EQ(shiftedSheet->CellAt(1, 200).category, CT_Conv);
    EXPECT_EQ(shiftedSheet->CellAt(1, 200).Caption(), QByteArray("999.9999"));
}

TEST_F(SheetTest, SearchFindsTheSelectableCellOfLogicAndIndex) {
    // The header is row 0, so logic CL_Mch_Freq with index 5 is found at row 1 + 5 = 6 in column
    // 1. The row-number cell of the same index has no S, so searching its logic finds nothing.
    SheetModel sheet(environment_, "GI_Sheet_Channels", CL_Mch_Freq, 5);
    sheet.Build();
    EXPECT_EQ(sheet.SearchCell(), QPoint(1, 6));
    SheetModel notSelectable(environment_, "GI_Sheet_Channels", CL_Misc_ChNo_0Base, 5);
    notSelectable.Build();
    EXPECT_EQ(notSelectable.SearchCell(), std::nullopt);
}

// ":(SelectOFF)" clears multi-selectability for the rows after it, and ":(SelectON)" restores it,
// giving true, false, true.
TEST_F(SheetTest, SelectStateReachesTheCapsulesOnlyWithMultiSelect) {
    const auto line = Build("GI_Sheet_Select");
    EXPECT_EQ(line->MultiSelect(), SheetModel::kMultiSelectLine);
    std::vector<bool> states;
    for (int32_t row = 0; row < line->RowCount(); ++row) {
        states.push_back(line->CapsuleAt(0, row).multiSelectable);
    }
    EXPECT_EQ(states, (std::vector<bool>{true, false, true}));

    // The MultiSelect value is case-sensitive. "line" is not recognised, so the sheet stays
    // kMultiSelectNone and even an {S} cell gets no multi-select capsule.
    const auto wrongCase = Build("GI_Sheet_SelectWrongCase");
    EXPECT_EQ(wrongCase->MultiSelect(), SheetModel::kMultiSelectNone);
    EXPECT_FALSE(wrongCase->CapsuleAt(0, 0).multiSelectable);
}

// The style string ends with "(Unknown=1)(TitleString=)(TitleColor=clBogus)". The unknown key, the
// empty title and the unknown colour all leave the earlier values in place.
TEST_F(SheetTest, StylePropertiesSetTheSheet) {
    const auto sheet = Build("GI_Sheet_Styled");
    EXPECT_EQ(sheet->TitleText(), QByteArray(" Memory Channel")) << "an empty title is ignored";
    EXPECT_EQ(sheet->TitleColour(), 0x00800000u) << "an unknown colour is ignored";
    ASSERT_NE(sheet->TitleFont(), nullptr);
    EXPECT_EQ(sheet->TitleFont()->height, 16);
    EXPECT_EQ(sheet->TitleFont()->colour, 0x0000FFFFu);
    EXPECT_EQ(sheet->TitleFont()->style, ScriptFont::fsBold);
    EXPECT_EQ(sheet->FixedCols(), 3);
    EXPECT_EQ(sheet->MultiSelect(), SheetModel::kMultiSelectCell);
    EXPECT_FALSE(sheet->IsPrintable());
    // A style without NoPrint stays printable. One without TitleColor uses clGrayText.
    EXPECT_TRUE(Build("GI_Sheet_Shape")->IsPrintable());
    EXPECT_EQ(Build("GI_Sheet_Shape")->TitleColour(), clGrayText);
}

TEST_F(SheetTest, TheBasicFontFollowsTheSettings) {
    struct Case {
        int32_t fontPercentage;
        int32_t fixedFontHeight;
        bool printing;
        int32_t expectedHeight;
        const char* what;
    };
    const Case cases[] = {
        {100, 0, false, -17, "the model's height"},
        {150, 0, false, -25, "the View > Font Size percentage"},
        {60, 0, false, -10, "a smaller percentage"},
        {150, 20, false, 20, "a fixed height wins over the percentage"},
        {100, 0, true, -13, "the sheet's print ratio when printing"},
        {150, 0, true, -20, "percentage and print ratio together"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three settings are assigned on every pass, because the environment is shared across
        // the cases.
        environment_.fontPercentage = c.fontPercentage;
        environment_.fixedFontHeight = c.fixedFontHeight;
        environment_.printing = c.printing;
        const auto sheet = Build("GI_Sheet_Sizes");
        ASSERT_NE(sheet->BasicCell().font, nullptr);
        EXPECT_EQ(sheet->BasicCell().font->height, c.expectedHeight);
    }
}

// For a W cell the column width is the measured caption width plus 8 × printScale; at scale 3 the
// padding is 24. For an H cell the row height is the caption height plus 2 × printScale. Any other
// column keeps the default width, printScale.
TEST_F(SheetTest, AutoSizedCellsWidenColumnsAndRaiseRows) {
    for (const int32_t printScale : {1, 3}) {
        SCOPED_TRACE(testing::Message() << "printScale " << printScale);
        environment_.printScale = printScale;
        const auto sheet = Build("GI_Sheet_Sizes");
        const ScriptFont& font = *sheet->BasicCell().font;
        // Cell (0, 1) is the first loop row, whose font "%50" halves the height. Its caption "\\_"
        // is measured as a single space.
        const ScriptFont& half = *sheet->CellAt(0, 1).font;
        const QSize wide = SheetModel::MeasureCaption(font, "WWWW");
        const QSize narrow = SheetModel::MeasureCaption(font, "W");
        const QSize twoLines = SheetModel::MeasureCaption(font, "Two\nLines");
        const QSize spacer = SheetModel::MeasureCaption(half, " ");
        ASSERT_GT(narrow.width(), 0);
        EXPECT_GT(wide.width(), narrow.width());
        EXPECT_EQ(twoLines.height(), 2 * SheetModel::MeasureCaption(font, "Two").height());
        EXPECT_LT(spacer.height(), narrow.height()) << "the half-size font is smaller";

        EXPECT_EQ(sheet->ColumnWidth(0), wide.width() + 8 * printScale);
        EXPECT_EQ(sheet->ColumnWidth(1), narrow.width() + 8 * printScale);
        EXPECT_EQ(sheet->ColumnWidth(2), printScale) << "H does not widen the column";
        EXPECT_EQ(sheet->ColumnWidth(3), printScale) << "no W: the default width";
        EXPECT_EQ(sheet->RowHeight(0), twoLines.height() + 2 * printScale);
        EXPECT_EQ(sheet->RowHeight(1), spacer.height() + 2 * printScale);
        // Row 2 is the second copy of the same loop line and takes row 1's height unchanged.
        EXPECT_EQ(sheet->RowHeight(2), sheet->RowHeight(1)) << "a copy row takes the height";
    }
}

// A cut column gets width 0, and none of its cells can be selected. Column 0 is the leading empty
// cell of every line.
TEST_F(SheetTest, ColumnCutFollowsTheOptions) {
    struct Case {
        int32_t optionCode;
        bool digital;
        std::set<int32_t> cutColumns;
        const char* what;
    };
    // Columns: 0 empty, 1 number, 2 separator, 3 frequency, 4 digital separator, 5 digital
    // mode, 6 digital pillar, 7 digital code, 8 separator, 9 DTMF, 10 counter.
    const Case cases[] = {
        {0, false, {4, 5, 6, 7, 8, 9}, "no option: the separator left of DTMF goes too"},
        {3, false, {4, 5, 6, 7, 8, 9}, "a digital unit without its flag is no digital unit"},
        {3, true, {8, 9}, "digital: only DTMF is cut"},
        {1, false, {4, 5, 6, 7}, "DTMF decoder: the digital columns are cut"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        environment_.optionCode = c.optionCode;
        environment_.digital = c.digital;
        const auto sheet = Build("[St_ColCut]GI_Sheet_Memory,0");
        std::set<int32_t> cut;
        for (int32_t column = 0; column < sheet->ColCount(); ++column) {
            if (sheet->ColumnWidth(column) == 0) {
                cut.insert(column);
                for (int32_t row = 0; row < sheet->RowCount(); ++row) {
                    EXPECT_FALSE(sheet->CellAt(column, row).IsSelectable())
                        << "column " << column << " row " << row;
                }
            }
        }
        EXPECT_EQ(cut, c.cutColumns);
        EXPECT_TRUE(sheet->CellAt(3, 1).IsSelectable()) << "the frequency stays a cursor stop";
    }
    // The last case above left optionCode at 1, so it is reset before the edge script is built.
    environment_.optionCode = 0;
    // With option code 0 the DTMF cell in column 1 is cut. Column 0 keeps its 1 pixel, and the
    // frequency cell in column 2 is selectable because $eWh starts with S.
    const auto edge = Build("[St_ColCut]GI_Sheet_CutEdge,0");
    EXPECT_EQ(edge->ColumnWidth(1), 0);
    EXPECT_EQ(edge->ColumnWidth(0), 1) << "column 0 is never taken for a separator";
    EXPECT_EQ(edge->FirstSelectableCell(), QPoint(2, 0));
    EXPECT_EQ(edge->FirstSelCol(), 2);
}

// A plain call ignores the title index. For the column-cut variant the index picks a line of
// GI_AppInd_MchFuncTitle, and for the common variant a line of GI_AppInd_CommonTitle. An empty
// line there leaves the style's TitleString.
TEST_F(SheetTest, VariantTitlesComeFromTheTitleIndex) {
    struct Case {
        const char* callString;
        const char* title;
        const char* what;
    };
    const Case cases[] = {
        {"GI_Sheet_Memory,2", " Memory", "the plain sheet keeps the style's title"},
        {"[St_ColCut]GI_Sheet_Memory,2", " CALL CH", "a column-cut title line"},
        {"[St_ColCut]GI_Sheet_Memory,3", " Memory", "an empty title line keeps the style's"},
        {"[St_Common]GI_Sheet_Common,1", " Func+[F-1] Setting", "a common-settings title"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Build(c.callString)->TitleText(), QByteArray(c.title));
    }
}

// ":(Only_X n)" keeps or drops the next n lines together, depending on the environment. The
// Only_JapanA block therefore takes the empty line after "Option Set Mode" with it. Which settings
// keep a block is given only by these cases.
TEST_F(SheetTest, CommonSectionsFollowTheConditions) {
    struct Case {
        int32_t titleIndex;
        int32_t modelIndex;
        int32_t destinationCode;
        int32_t optionCode;
        bool digital;
        bool digitalScrambler;
        std::vector<std::string> rows;
        const char* what;
    };
    const Case cases[] = {
        {0,
         0,
         16,
         0,
         false,
         false,
         {"Head", "Option Set Mode", "", "Current", "Tail"},
         "Japan A keeps the line and the empty line after it"},
        {0, 0, 8, 0, false, false, {"Head", "Current", "Tail"}, "elsewhere both are dropped"},
        {1, 0, 1, 0, false, false, {"Head", "WX", "Tail"}, "USA VHF, not the current bank"},
        {1, 1, 1, 0, false, false, {"Head", "Tail"}, "USA but UHF"},
        {0, 0, 8, 3, true, true, {"Head", "DS", "Current", "Tail"}, "digital scrambler"},
        {0,
         0,
         8,
         3,
         false,
         true,
         {"Head", "Current", "Tail"},
         "the digital-scrambler section also needs the digital condition"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        environment_.modelIndex = c.modelIndex;
        environment_.destinationCode = c.destinationCode;
        environment_.optionCode = c.optionCode;
        environment_.digital = c.digital;
        environment_.digitalScrambler = c.digitalScrambler;
        // The title index is the call string's number after the comma, here 0 or 1.
        const std::string call = "[St_Common]GI_Sheet_Common," + std::to_string(c.titleIndex);
        EXPECT_EQ(FirstColumn(*Build(call.c_str())), c.rows);
    }
}

// Each statement builds one sheet and touches one cell.
void BuildSheet(const char* name) {
    // These helpers run inside EXPECT_EXIT and not in a fixture, so each one sets up its own
    // database and environment.
    GtexDatabase database;
    database.SetLineTable(kSheets.Table());
    SheetEnvironment environment;
    environment.database = &database;
    SheetModel sheet(environment, name);
    sheet.Build();
}

// With build false, the cell is read before Build() is called.
void TouchCell(int32_t column, int32_t row, bool build) {
    GtexDatabase database;
    database.SetLineTable(kSheets.Table());
    SheetEnvironment environment;
    environment.database = &database;
    SheetModel sheet(environment, "GI_Sheet_Shape");
    if (build) {
        sheet.Build();
    }
    // The returned cell is discarded; only the check on its position matters here.
    sheet.CellAt(column, row);
}

// A Cells entry with no lines, or with only empty lines and a directive, exits with code 3 and
// "Illegal Cell assign".
TEST(SheetDeathTest, ScriptsWithoutCellsAreFatal) {
    EXPECT_EXIT(BuildSheet("GI_Sheet_NoCells"), ::testing::ExitedWithCode(3),
                "Illegal Cell assign");
    EXPECT_EXIT(BuildSheet("GI_Sheet_EmptyLines"), ::testing::ExitedWithCode(3),
                "Illegal Cell assign");
}

// GI_Sheet_Shape has 3 columns and 2 rows. Column -1, column 3 and row 2 are each one step outside
// it, and (0, 0) fails only because the sheet was never built.
TEST(SheetDeathTest, CellsOutsideTheTableAreFatal) {
    EXPECT_EXIT(TouchCell(0, 0, false), ::testing::ExitedWithCode(3), "Illegal Cell selection");
    EXPECT_EXIT(TouchCell(-1, 0, true), ::testing::ExitedWithCode(3), "Illegal Cell selection");
    EXPECT_EXIT(TouchCell(3, 0, true), ::testing::ExitedWithCode(3), "Illegal Cell selection");
    EXPECT_EXIT(TouchCell(0, 2, true), ::testing::ExitedWithCode(3), "Illegal Cell selection");
}

}  // namespace
