// Value texts of selection sheets: value to text, and stepping in the sheet's reading order.

#include <gtest/gtest.h>

#include <vector>

#include "GtexTestSupport.h"
#include "text/GtexDatabase.h"
#include "text/NameTable.h"
#include "text/ValueTextCache.h"

namespace {

// Each {S(%Code[index]:arg)} cell maps the index, the value, to a text. That text is the argument
// when there is one, otherwise the caption. Cells without S, and cells of another code, stay out
// of the Flex0 table.
const FixtureTable kSelectionSheets{
    "#GI_Sheet_Sel_Mch_Dup_Cells",
    "{S(%Flex0[0]:)}",
    "{S(%Flex0[1]:-DUP)}-DUP",
    "{S(%Flex0[2]:+DUP)}+DUP",
    "#",
    // Script order, not the value, is the order shown.
    "#GI_Sheet_Sel_Mch_RF_Power_Cells",
    "{S(%Flex0[1])}Low|{!S}: low power",
    "{S(%Flex0[2])}Mid|{!S}: middle power",
    "{S(%Flex0[0])}High|{!S}: high power",
    "#",
    // Two columns read top to bottom, the left one holding the higher values, and a cell of
    // another cell logic that only its own table sees.
    "#GI_Sheet_Sel_Grid_Cells",
    "{S(%Flex0[3])}T3|{!S!W}|{S(%Flex0[0])}T0",
    "{S(%Flex0[4])}T4|{!S!W}|{S(%Flex0[1])}T1",
    "{S(%Flex0[5])}T5|{!S!W}|{S(%Flex0[2])}T2|{(%FlexSpace[5])}other",
    "#",
    "#GI_Sheet_Sel_Special_Cells",
    "{(@ch0=7)}|{S(%Flex0[@ch0]:seven)}",
    "",
    "{S(%Flex0[1]:first)}|{S(%Flex0[1]:second)}",
    "#",
    "#GI_Sheet_Sel_Empty_Cells",
    "#",
    "#End_Of_Ovl",
};

// cache_ is initialised after database_ and keeps a reference to it. The cache reads the line
// table only when a sheet is first queried, so SetUp can fill the table after construction.
class ValueTextTest : public ::testing::Test {
protected:
    void SetUp() override { database_.SetLineTable(kSelectionSheets.Table()); }

    GtexDatabase database_;
    ValueTextCache cache_{database_};
};

// Any value that no cell carries, including values beyond the range and any value of an empty
// sheet, gives the text "error". With a repeated value such as 1 in Sel_Special, the first cell in
// script order wins.
TEST_F(ValueTextTest, ValuesGiveTheirTexts) {
    struct Case {
        const char* sheet;
        int32_t code;
        int32_t value;
        const char* expected;
        const char* what;
    };
    const Case cases[] = {
        {"GI_Sheet_Sel_Mch_Dup", Flex0, 0, "", "an empty argument is an empty text"},
        {"GI_Sheet_Sel_Mch_Dup", Flex0, 2, "+DUP", "the argument"},
        {"GI_Sheet_Sel_Mch_Dup", Flex0, 3, "error", "above the last value"},
        {"GI_Sheet_Sel_Mch_Dup", Flex0, -1, "error", "below the first value"},
        {"GI_Sheet_Sel_Mch_RF_Power", Flex0, 0, "High", "the caption without an argument"},
        {"GI_Sheet_Sel_Mch_RF_Power", Flex0, 1, "Low", "the first line"},
        {"GI_Sheet_Sel_Grid", Flex0, 4, "T4", "a left-column value"},
        {"GI_Sheet_Sel_Grid", Flex0, 2, "T2", "a right-column value"},
        {"GI_Sheet_Sel_Grid", Flex0, 6, "error", "a value between none"},
        {"GI_Sheet_Sel_Grid", FlexSpace, 5, "other", "another code has a table of its own"},
        {"GI_Sheet_Sel_Grid", FlexSpace, 3, "error", "and sees only its own cells"},
        {"GI_Sheet_Sel_Special", Flex0, 7, "seven", "an index from a variable"},
        {"GI_Sheet_Sel_Special", Flex0, 1, "first", "equal values: the first in script order"},
        {"GI_Sheet_Sel_Empty", Flex0, 0, "error", "a sheet without values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << ": " << c.sheet << " " << c.value);
        EXPECT_EQ(cache_.ValueText(c.sheet, c.code, c.value), QByteArray(c.expected));
    }
}

// The grid has 3 lines, and the third holds 4 cells, the most of any line. byValue is sorted by
// value. byPosition reads the left column top to bottom and then the right one, giving
// 3,4,5,0,1,2.
TEST_F(ValueTextTest, TablesKeepValueAndReadingOrder) {
    const ValueTextTable& table = cache_.Build("GI_Sheet_Sel_Grid", Flex0);
    EXPECT_EQ(table.lineCount, 3);
    EXPECT_EQ(table.maxCells, 4);
    std::vector<int32_t> byValue;
    for (const ValueTextItem& item : table.byValue) {
        byValue.push_back(item.value);
    }
    std::vector<int32_t> byPosition;
    for (const ValueTextItem& item : table.byPosition) {
        byPosition.push_back(item.value);
    }
    EXPECT_EQ(byValue, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(byPosition, (std::vector<int32_t>{3, 4, 5, 0, 1, 2}));
    // Find returns the same table object that Build made, so the table is stored under
    // ValueTextCache::Key, "name#code".
    EXPECT_EQ(cache_.Find("GI_Sheet_Sel_Grid", Flex0), &table);
    EXPECT_EQ(ValueTextCache::Key("GI_Sheet_Sel_Mch_Dup", 1), QByteArray("GI_Sheet_Sel_Mch_Dup#1"));
}

TEST_F(ValueTextTest, StepValueFollowsTheReadingOrder) {
    struct Case {
        const char* sheet;
        int32_t value;
        int32_t step;
        int32_t expected;
        const char* what;
    };
    // Steps follow byPosition and wrap at both ends. For RF power the order is 1, 2, 0, so
    // stepping from 2 gives 0 and stepping back from 1 gives 0. An unknown value such as 9 lands
    // on the first item, 1.
    const Case cases[] = {
        {"GI_Sheet_Sel_Mch_RF_Power", 2, +1, 0, "Mid to High, the next line"},
        {"GI_Sheet_Sel_Mch_RF_Power", 1, -1, 0, "back from the first line wraps to the last"},
        {"GI_Sheet_Sel_Mch_RF_Power", 0, +1, 1, "on from the last line wraps to the first"},
        {"GI_Sheet_Sel_Mch_RF_Power", 9, +1, 1, "an unknown value steps to the first item"},
        {"GI_Sheet_Sel_Grid", 5, +1, 0, "bottom of a column to the top of the next"},
        {"GI_Sheet_Sel_Grid", 0, -1, 5, "and back"},
        {"GI_Sheet_Sel_Grid", 2, +1, 3, "the last item wraps to the first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << ": " << c.sheet << " " << c.value);
        // StepValue only works on a table that is already built. This ValueText call builds the
        // table first.
        cache_.ValueText(c.sheet, Flex0, 0);
        EXPECT_EQ(cache_.StepValue(c.sheet, Flex0, c.value, c.step), c.expected);
    }
}

// Before any ValueText call there is no table, and the Empty sheet's table has no items; both give
// nullopt.
TEST_F(ValueTextTest, StepValueNeedsABuiltTableWithItems) {
    EXPECT_EQ(cache_.StepValue("GI_Sheet_Sel_Mch_Dup", Flex0, 0, 1), std::nullopt);
    cache_.ValueText("GI_Sheet_Sel_Empty", Flex0, 0);
    EXPECT_EQ(cache_.StepValue("GI_Sheet_Sel_Empty", Flex0, 0, 1), std::nullopt);
}

void BuildTwice() {
    GtexDatabase database;
    database.SetLineTable(kSelectionSheets.Table());
    ValueTextCache cache(database);
    // ValueText has already built the table, so the explicit Build that follows is a second build.
    cache.ValueText("GI_Sheet_Sel_Mch_Dup", Flex0, 1);
    cache.Build("GI_Sheet_Sel_Mch_Dup", Flex0);
}

// Building the same sheet and code twice exits with code 3 and "Overlapped Hash2 table.".
TEST(ValueTextDeathTest, ATableIsBuiltOnce) {
    EXPECT_EXIT(BuildTwice(), ::testing::ExitedWithCode(3), "Overlapped Hash2 table\\.");
}

}  // namespace
