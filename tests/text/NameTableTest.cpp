// The name hash, the category, cell-logic and colour tables: the codes are stored in cell
// records, so a shifted list or a changed hash would silently change the meaning of scripts.

#include <gtest/gtest.h>

#include "text/NameHashTable.h"
#include "text/NameTable.h"

namespace {

// Each case fixes the bucket NameHash must give for a name and table size. Codes and names are
// looked up through these buckets, so any change to the hash moves stored names. The "what" texts
// name the rule that each case exercises.
TEST(NameHashTest, MatchesTheHandComputedBuckets) {
    struct Case {
        const char* name;
        uint32_t buckets;
        uint32_t expected;
        const char* what;
    };
    const Case cases[] = {
        {"", 1031, 0, "the empty name"},
        {"", 7, 0, "the empty name, any size"},
        {"A", 1031, 580, "one byte: the step starts at 515"},
        {"AB", 1031, 710, "an even next byte keeps the step"},
        {"AC", 1031, 453, "an odd next byte halves the step"},
        {"\xFF", 1031, 514, "bytes above 0x7F count as negative"},
        {"aaa", 4, 3, "a step halved to 0 starts again at N / 2"},
        {"CL_Common_Digital_Rx_Rpt_Call_Write", 1031, 288, "the sum wraps at 32 bits"},
        {"CL_Mch_Freq", 1031, 414, "a cell-logic name"},
        {"CL_Mch_Freq", 101, 87, "the same name in the colour table's size"},
    };
    // SCOPED_TRACE adds the case's rule to any failure message, because the same name appears with
    // different sizes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NameHash(c.name, c.buckets), c.expected);
    }
}

// One bucket forces all three names into one chain. A lookup must then compare whole names along
// the chain instead of stopping at the first entry. "firs" is inserted after "first", of which it
// is a prefix.
TEST(NameIndexTest, FindsEveryEntryOfASharedBucket) {
    NameIndex table(1);  // every name in one chain
    table.Insert("first", 1);
    table.Insert("second", 2);
    table.Insert("firs", 3);
    // The ASSERT ends the test before the next line dereferences a null result.
    ASSERT_NE(table.Lookup("first"), nullptr);
    EXPECT_EQ(table.Lookup("first")->value, 1);
    EXPECT_EQ(table.Lookup("second")->value, 2);
    EXPECT_EQ(table.Lookup("firs")->value, 3);
    EXPECT_EQ(table.Lookup("First"), nullptr) << "names compare case-sensitively";
    EXPECT_EQ(table.Lookup("fir"), nullptr) << "a prefix is not a match";
}

// Runs in the child process of EXPECT_EXIT. The second Insert of "CL_Null" must end that process
// with exit code 3.
void InsertTwice() {
    NameIndex table;
    table.Insert("CL_Null", 0);
    table.Insert("CL_Null", 1);
}

// The same rule for ValueTableIndex, which reports itself as the "Hash2" table in its message.
void InsertTwiceIntoHash2() {
    ValueTableIndex table;
    table.Insert("GI_Sheet_Sel_Mch_Dup#1", nullptr);
    table.Insert("GI_Sheet_Sel_Mch_Dup#1", nullptr);
}

// The patterns are regular expressions, so the final dot is escaped.
TEST(NameIndexDeathTest, ASecondInsertOfANameIsFatal) {
    EXPECT_EXIT(InsertTwice(), ::testing::ExitedWithCode(3), "Overlapped Hash table\\.");
    EXPECT_EXIT(InsertTwiceIntoHash2(), ::testing::ExitedWithCode(3), "Overlapped Hash2 table\\.");
}

// Codes are positions in the name lists. The empty name gives the code one past the last listed
// name: 206 after 205 for cell logics, and 4 after CT_Func's 3 for categories.
TEST(NameTableTest, CodesFollowTheListOrder) {
    struct Case {
        const char* name;
        int32_t expected;
    };
    // The first name of every group of the list, and both ends.
    const Case cellLogics[] = {
        {"CL_Null", 0},
        {"CL_FlexMarking", 4},
        {"CL_Menu_File_New", 5},
        {"CL_Menu_Debug_EeWindow", 30},
        {"CL_EeDebugWin_Adr", 31},
        {"CL_EeDebugWin_F", 47},
        {"CallSheet", 48},
        {"CL_Check_MemoryCH", 49},
        {"CL_CloneInfo_Model", 52},
        {"CL_Debug_Info_ANI", 62},
        {"CL_PMenu_NoItem", 72},
        {"CL_FBits", 82},
        {"CL_Misc_ChNo_0Base", 83},
        {"CL_Mch_No", 96},
        {"CL_Mch_Freq", 98},
        {"CL_Mch_Bank_Group", 129},
        {"CL_Disp_VMC", 130},
        {"CL_DTMF_ChNo", 135},
        {"CL_PGR_Memory_ChNo", 139},
        {"CL_My_Callsign_ChNo", 142},
        {"CL_Common_Backlight", 156},
        {"CL_Common_Digital_IF_Reverse", 205},
        {"", 206},
    };
    // Each name is traced separately, so one failure does not hide the others in the group.
    for (const Case& c : cellLogics) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CellLogicCode(c.name), c.expected);
    }
    const Case categories[] = {
        {"CT_Null", 0}, {"CT_PopupMenu", 1}, {"CT_Conv", 2}, {"CT_Func", 3}, {"", 4}};
    // Same check for the category list, whose names share the lookup table with the cell logics.
    for (const Case& c : categories) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CategoryCode(c.name), c.expected);
    }
}

// Round trip for every code below CL_None. CL_None itself and -1 have no name and give an empty
// QByteArray.
TEST(NameTableTest, EveryCellLogicNameComesBackToItsCode) {
    for (int32_t code = 0; code < CL_None; ++code) {
        const QByteArray name = CellLogicName(code);
        ASSERT_FALSE(name.isEmpty()) << code;
        EXPECT_EQ(CellLogicCode(name), code) << name.constData();
    }
    EXPECT_EQ(CellLogicName(CL_None), QByteArray());
    EXPECT_EQ(CellLogicName(-1), QByteArray());
}

// Category and cell-logic names share one table: looking up a name of one list as the other
// must fail rather than return the other list's code.
TEST(NameTableDeathTest, UnknownNamesAreFatal) {
    // Only the case of one letter differs from a real name, and the message quotes the name as it
    // was given.
    EXPECT_EXIT(CategoryCode("CT_conv"), ::testing::ExitedWithCode(3),
                "Cannot use the specified category\\.\n'CT_conv'");
    EXPECT_EXIT(CellLogicCode("CL_Mch_freq"), ::testing::ExitedWithCode(3),
                "Cannot use the specified cell\\.\n'CL_Mch_freq'");
}

// ColourValue returns an optional. A miss is std::nullopt, which tests can tell apart from
// clBlack's value 0.
TEST(ColourTableTest, KnowsExactlyTheScriptNames) {
    struct Case {
        const char* name;
        std::optional<uint32_t> expected;
        const char* what;
    };
    const Case cases[] = {
        {"clNavy", 0x00800000u, "plain colours are 0x00BBGGRR"},
        {"clRed", 0x000000FFu, "red is the low byte"},
        {"clBlack", 0x00000000u, "black is a colour, not a miss"},
        {"clWindow", 0x80000005u, "a system colour keeps its index"},
        {"clBtnHighlight", 0x80000014u, "the last system colour"},
        {"clHightlightText", 0x8000000Eu, "the scripts' spelling"},
        {"clHighlightText", std::nullopt, "the dictionary spelling is not a script name"},
        {"clwhite", std::nullopt, "wrong case"},
        {" clWhite", std::nullopt, "a leading space"},
        {"", std::nullopt, "the empty name"},
    };
    // Comparing optionals also checks has_value, so a miss that wrongly returns 0 fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ColourValue(c.name), c.expected);
    }
}

}  // namespace
