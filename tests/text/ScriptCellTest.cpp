// Cell texts of the attribute language against the records they must produce, parsed under
// a basic cell the way sheets parse them.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "GtexTestSupport.h"
#include "text/GtexDatabase.h"
#include "text/ScriptCell.h"
#include "text/ScriptText.h"

namespace {

// The models the cases use, in the database's wording, and one that names itself.
const FixtureTable kModels{
    "#CellModel_Basic",
    "<-(Color=clWindow)(Font=DEFAULT_CHARSET,,clWindowText,-17,,,)(PopupMenu=GI_PMenu_Edit)",
    "#CellModel_iChN",
    ">-WHB(Color=clOlive)(Font=,,clWhite,,,fsBold,)",
    "#CellModel_eWh",
    "S<_WHB",
    "#CellModel_iQp",
    "(%CT_Null.CL_Misc_QuarterPillar)",
    "#CellModel_Outer",
    "($eWh)^",
    "#CellModel_Loop",
    "T($Loop)",
    "#End_Of_Ovl",
};

// Expected colours in the 0x00BBGGRR form used by the colour table: olive from the iChN model, and
// navy for the Color case.
constexpr uint32_t kOlive = 0x00008080u;
constexpr uint32_t kNavy = 0x00800000u;

// h = horizontal, v = vertical alignment
constexpr uint8_t Align(int h, int v) {
    // Packs h into bits 0–1 and v from bit 2 up, so h must stay below 4. For example, Align(1, 1)
    // = 1 | 4 = 5 and Align(2, 2) = 2 | 8 = 10.
    return static_cast<uint8_t>(h | (v << 2));
}

// Each test builds one model database and one basic cell. Most parsed cells take basic_ as their
// template.
class CellParseTest : public ::testing::Test {
protected:
    // kModels is a namespace-scope constant, so the table's line pointers into its strings stay
    // valid for the whole test.
    void SetUp() override {
        database_.SetLineTable(kModels.Table());
        // Selectable, left and middle, category CT_Conv, font -17 and a popup menu.
        ParseCell(basic_, "{($Basic)S(%CT_Conv.)}", database_, nullptr, nullptr);
    }

    // The database that resolves the $Name references of the cell texts against the CellModel_
    // lines of kModels.
    GtexDatabase database_;
    // Parsed without a template. Its font is the one that cells without their own font must report
    // through EffectiveFont.
    ScriptCell basic_;
};

TEST_F(CellParseTest, CellTextsGiveTheirRecords) {
    struct Case {
        const char* text;
        const char* caption;  // nullptr: none
        uint8_t layout;
        uint8_t options;
        int32_t category;
        int32_t cellLogic;
        int32_t index;
        const char* argument;  // nullptr: none
        uint32_t colour;
        int32_t imageIndex;
        int32_t ownFontHeight;  // 0: no font of its own
        const char* what;
    };
    // Left (0) and middle (1) give 4. This is the layout that every case inherits unless it sets
    // alignment or flag letters.
    const uint8_t basicLayout = Align(0, 1);
    // Worked values: with @ch0 at 199, "\(@ch0+1)" gives "200". In "\(@ch0 \t+ 1000000)", 199 +
    // 1000000 = 1000199, and only its first six characters, 100019, reach the caption. "[@ch3]"
    // gives index 42. Font %50 of -17 gives -8, matching the ApplyFont case.
    const Case cases[] = {
        {"", nullptr, basicLayout, kSelectable, CT_Conv, CL_None, 0, nullptr, clWindow, -1, 0,
         "an empty cell is the basic cell"},
        {"  \t spaced \t ", "spaced", basicLayout, kSelectable, CT_Conv, CL_None, 0, nullptr,
         clWindow, -1, 0, "control characters and spaces are trimmed"},
        {"{($iChN)^!B(@ch0=0)}CH", "CH", Align(1, 1) | kAutoWidth | kAutoHeight, kSelectable,
         CT_Conv, CL_None, 0, nullptr, kOlive, -1, -17,
         "model, then centred, then the model's bottom rule removed"},
        {"{H(Font=,,,%50,,,)}\\_", " ", basicLayout | kAutoHeight, kSelectable, CT_Conv, CL_None, 0,
         nullptr, clWindow, -1, -8, "half-height spacer with a one-space caption"},
        {"Operating\\nFreq", "Operating\nFreq", basicLayout, kSelectable, CT_Conv, CL_None, 0,
         nullptr, clWindow, -1, 0, "a two-line caption"},
        {"{!S}\\_", " ", basicLayout, 0, CT_Conv, CL_None, 0, nullptr, clWindow, -1, 0,
         "explicitly not selectable under a selectable basic cell"},
        {"{S(%Flex0[0  ]\t:023)} 023", "023", basicLayout, kSelectable, CT_Conv, Flex0, 0, nullptr,
         clWindow, -1, 0, "a tab before the colon ends the binding without argument"},
        {"{(%Flex0[2]:+DUP)}-DUP", "-DUP", basicLayout, kSelectable, CT_Conv, Flex0, 2, "+DUP",
         clWindow, -1, 0, "index and argument"},
        {"{(%Flex0[0]:)}", nullptr, basicLayout, kSelectable, CT_Conv, Flex0, 0, "", clWindow, -1,
         0, "an empty argument is an argument"},
        {"{(%Flex0[1]:1\\.5)}", nullptr, basicLayout, kSelectable, CT_Conv, Flex0, 1, "1.5",
         clWindow, -1, 0, "an escaped dot stays in the argument"},
        {"{(%Flex0[ 7]:a\\\\b\\:c)}", nullptr, basicLayout, kSelectable, CT_Conv, Flex0, 7,
         "a\\b:c", clWindow, -1, 0, "escapes in the argument keep the escaped character"},
        {"{($iQp)}", nullptr, basicLayout, kSelectable, CT_Null, CL_Misc_QuarterPillar, 0, nullptr,
         clWindow, -1, 0, "a model that binds category and cell logic"},
        {"{(%CT_Func.)}", nullptr, basicLayout, kSelectable, CT_Func, CL_None, 0, nullptr, clWindow,
         -1, 0, "a category alone"},
        {"{(%CL_Menu_View_FontSize[60])}", nullptr, basicLayout, kSelectable, CT_Conv,
         CL_Menu_View_FontSize, 60, nullptr, clWindow, -1, 0, "a decimal index"},
        {"{(%CL_Mch_Freq[@ch3])}", nullptr, basicLayout, kSelectable, CT_Conv, CL_Mch_Freq, 42,
         nullptr, clWindow, -1, 0, "an index from a variable"},
        {"{(%CallSheet:[St_ColCut]GI_Sheet_MemoryCH,0,0)}", nullptr, basicLayout, kSelectable,
         CT_Conv, CallSheet, 0, "[St_ColCut]GI_Sheet_MemoryCH,0,0", clWindow, -1, 0,
         "brackets after the colon belong to the argument"},
        {"+PGR Memory\t\t{(ImageIndex=2)(%CallSheet:GI_Sheet_PGR_Memory)}\t\t{(Flag1=1)}",
         "+PGR Memory", basicLayout, kSelectable | (kFlag0 << 1), CT_Conv, CallSheet, 0,
         "GI_Sheet_PGR_Memory", clWindow, 2, 0, "several blocks anywhere in the text"},
        {"{(Flag2=1)}", nullptr, basicLayout, kSelectable | (kFlag0 << 2), CT_Conv, CL_None, 0,
         nullptr, clWindow, -1, 0, "Flag2 is option bit 4"},
        {"{(Flag4=1)(Flag2=2)(Flag)}", nullptr, basicLayout, kSelectable, CT_Conv, CL_None, 0,
         nullptr, clWindow, -1, 0, "malformed flags do nothing"},
        {"{(Color=clNavy)(Color=clwhite)(Color)}", nullptr, basicLayout, kSelectable, CT_Conv,
         CL_None, 0, nullptr, kNavy, -1, 0, "an unknown colour keeps the one before"},
        {"{<~WHB+T}x", "x", Align(0, 0) | kAutoWidth | kAutoHeight | kBottomRule | kMergeLeft,
         kSelectable | kFollowsRow, CT_Conv, CL_None, 0, nullptr, clWindow, -1, 0,
         "every flag letter"},
        {"{>_ 9zq}x", "x", Align(2, 2), kSelectable, CT_Conv, CL_None, 0, nullptr, clWindow, -1, 0,
         "unknown letters are ignored"},
        {"{!>!W}", nullptr, Align(2, 1), kSelectable, CT_Conv, CL_None, 0, nullptr, clWindow, -1, 0,
         "negation does not stop an alignment letter and clears only the next letter"},
        {"{!\\WW}", nullptr, basicLayout | kAutoWidth, kSelectable, CT_Conv, CL_None, 0, nullptr,
         clWindow, -1, 0, "an escaped letter is inert and takes the negation with it"},
        {"{W(`free text H}cap", "cap", basicLayout | kAutoWidth, kSelectable, CT_Conv, CL_None, 0,
         nullptr, clWindow, -1, 0, "an unclosed property is a comment to the end"},
        {"ab{W", "ab", basicLayout | kAutoWidth, kSelectable, CT_Conv, CL_None, 0, nullptr,
         clWindow, -1, 0, "an unclosed block runs to the end of the cell"},
        {"{($Outer)}", nullptr, Align(1, 2) | kAutoWidth | kAutoHeight | kBottomRule, kSelectable,
         CT_Conv, CL_None, 0, nullptr, clWindow, -1, 0, "a model that uses a model"},
        {"{($Loop)}", nullptr, basicLayout, kSelectable | kFollowsRow, CT_Conv, CL_None, 0, nullptr,
         clWindow, -1, 0, "a model naming itself stops instead of recursing"},
        {"\\(@ch0+1)", "200", basicLayout, kSelectable, CT_Conv, CL_None, 0, nullptr, clWindow, -1,
         0, "variable plus number"},
        {"No.\\(@ch0 \t+ 1000000)!", "No.100019!", basicLayout, kSelectable, CT_Conv, CL_None, 0,
         nullptr, clWindow, -1, 0, "blanks after the variable; at most six characters"},
        {"a\\|b\\x", "a|bx", basicLayout, kSelectable, CT_Conv, CL_None, 0, nullptr, clWindow, -1,
         0, "a backslash keeps any other character"},
    };
    // Each case is traced with its rule and its text, since many texts differ by one character.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << ": " << c.text);
        // A fresh array per case keeps one case's assignments, such as the iChN case's @ch0=0,
        // from reaching the next.
        CellVariables variables{};
        // @ch0 at 199 feeds the arithmetic captions.
        variables[0] = 199;
        // @ch3 at 42 feeds the "[@ch3]" index.
        variables[3] = 42;
        // A fresh cell per case, so no field left over from an earlier parse can satisfy an
        // expectation.
        ScriptCell cell;
        ParseCell(cell, c.text, database_, &variables, &basic_);
        if (c.caption == nullptr) {
            // The streamed message is built only when the expectation fails, that is when a
            // caption exists, so dereferencing it there is valid.
            EXPECT_FALSE(cell.caption.has_value()) << cell.caption->constData();
        } else {
            EXPECT_EQ(cell.caption, QByteArray(c.caption));
        }
        EXPECT_EQ(cell.layout, c.layout);
        EXPECT_EQ(cell.options, c.options);
        EXPECT_EQ(cell.category, c.category);
        EXPECT_EQ(cell.cellLogic, c.cellLogic);
        EXPECT_EQ(cell.index, c.index);
        if (c.argument == nullptr) {
            EXPECT_FALSE(cell.argument.has_value());
        } else {
            EXPECT_EQ(cell.argument, QByteArray(c.argument));
        }
        EXPECT_EQ(cell.colour, c.colour);
        EXPECT_EQ(cell.imageIndex, c.imageIndex);
        // An expected height of 0 means the cell must keep no font of its own and fall back to
        // basic_'s font.
        if (c.ownFontHeight == 0) {
            EXPECT_EQ(cell.font, nullptr);
            EXPECT_EQ(cell.EffectiveFont(), basic_.font.get()) << "the font stays inherited";
        } else {
            ASSERT_NE(cell.font, nullptr);
            EXPECT_EQ(cell.font->height, c.ownFontHeight);
        }
        // The cell must not keep a pointer to the local array, which is destroyed at the end of
        // this iteration.
        EXPECT_EQ(cell.variables, nullptr) << "the variables are detached after parsing";
    }
}

// The same array carries over between ParseCell calls. The first call sets ch0 to 200 and ch9 to
// -5, allowing blanks and a tab after '='. The two increments then give 202, and "(@ch9 junk)"
// leaves ch9 alone.
TEST_F(CellParseTest, VariablesChangeAsTheCellsAreParsed) {
    CellVariables variables{};
    ScriptCell cell;
    ParseCell(cell, "{(@ch0=200)(@ch9 = \t-5)}", database_, &variables, &basic_);
    EXPECT_EQ(variables[0], 200);
    EXPECT_EQ(variables[9], -5);
    ParseCell(cell, "{(@ch0++)(@ch0++)(@ch9 junk)}", database_, &variables, &basic_);
    EXPECT_EQ(variables[0], 202);
    EXPECT_EQ(variables[9], -5) << "other text after the name does nothing";
}

// ParseCell returns the text after the unescaped bar that ends the cell, or nothing once the line
// is used up. The loop therefore yields one caption per cell, and a trailing bar yields a last
// empty cell.
TEST_F(CellParseTest, LinesSplitIntoCellsAtUnescapedBars) {
    struct Case {
        const char* line;
        std::vector<std::string> captions;
        ScriptCodePage codePage;
        const char* what;
    };
    const Case cases[] = {
        {"|a||b", {"", "a", "", "b"}, ScriptCodePage::SingleByte, "empty cells count"},
        {"a|", {"a", ""}, ScriptCodePage::SingleByte, "a trailing bar ends an empty cell"},
        {"a\\|b|c", {"a|b", "c"}, ScriptCodePage::SingleByte, "an escaped bar"},
        {"x\x83|y|z",
         {"x\x83", "y", "z"},
         ScriptCodePage::SingleByte,
         "0x83 is a plain character in an 8-bit code page"},
        {"x\x83|y|z",
         {"x\x83|y", "z"},
         ScriptCodePage::ShiftJis,
         "a trail byte equal to '|' belongs to its character"},
        {"{S}\x83", {"\x83"}, ScriptCodePage::ShiftJis, "a lead byte at the end of the line"},
    };
    // The code page is process-wide state, so each case sets it before splitting.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Under ShiftJis, 0x83 is read as a lead byte, and the '|' after it is taken as its trail
        // byte, not as a separator.
        SetScriptCodePage(c.codePage);
        std::vector<std::string> captions;
        // The optional starts engaged, so even an empty line would give one cell.
        std::optional<QByteArrayView> rest = QByteArrayView(c.line);
        while (rest.has_value()) {
            ScriptCell cell;
            rest = ParseCell(cell, *rest, database_, nullptr, &basic_);
            // Caption() gives an empty string for a cell without a caption, so empty cells appear
            // as "".
            captions.push_back(cell.Caption().toStdString());
        }
        EXPECT_EQ(captions, c.captions);
    }
    // Restores the single-byte code page so that later tests parse under the default.
    SetScriptCodePage(ScriptCodePage::SingleByte);
}

// The final true makes ParseCell only find the end of the cell and return "y". The assignment is
// not run, no caption is set, and CL_Bogus is never looked up, although that lookup would
// otherwise be fatal (see the death test).
TEST_F(CellParseTest, CountOnlyParsesNothingOfTheCell) {
    CellVariables variables{};
    ScriptCell cell;
    const auto rest =
        ParseCell(cell, "{S(@ch0=5)(%CL_Bogus)}x|y", database_, &variables, nullptr, true);
    ASSERT_TRUE(rest.has_value());
    EXPECT_EQ(*rest, QByteArrayView("y"));
    EXPECT_EQ(variables[0], 0);
    EXPECT_FALSE(cell.caption.has_value());
    EXPECT_EQ(cell.cellLogic, CL_None);
}

// EffectivePopupMenu walks the template chain. In the last case, the template's empty PopupMenu=
// after $Basic drops the model's menu, and the cell's empty name then finds nothing.
TEST_F(CellParseTest, PopupMenuIsInheritedUntilACellNamesOne) {
    struct Case {
        const char* templateText;
        const char* cellText;
        std::optional<QByteArray> expected;
        const char* what;
    };
    const Case cases[] = {
        {"{($Basic)}", "", QByteArray("GI_PMenu_Edit"), "from the basic cell's model"},
        {"{($Basic)}", "{(PopupMenu=GI_PMenu_Channel)}", QByteArray("GI_PMenu_Channel"),
         "a cell's own menu"},
        {"{($Basic)}", "{(PopupMenu=)}", QByteArray("GI_PMenu_Edit"),
         "an empty name asks the template"},
        {"{($Basic)(PopupMenu=)}", "{(PopupMenu=)}", std::nullopt, "no menu anywhere in the chain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Parsed without a template of its own, so templ ends the chain that the cell's lookup
        // walks.
        ScriptCell templ;
        ParseCell(templ, c.templateText, database_, nullptr, nullptr);
        ScriptCell cell;
        ParseCell(cell, c.cellText, database_, nullptr, &templ);
        EXPECT_EQ(cell.EffectivePopupMenu(), c.expected);
    }
}

// The source's own font starts from the inherited -17. The iChN model leaves the height empty.
TEST_F(CellParseTest, CopyCellIsDeep) {
    ScriptCell source;
    CellVariables variables{};
    ParseCell(source, "{($iChN)(%Flex0[3]:arg)(PopupMenu=P)}cap", database_, &variables, &basic_);
    ScriptCell copy;
    CopyCell(copy, source);
    // Changing the source after the copy shows that the copy's font is a separate object. The
    // templ pointer, by contrast, is shared and still points at basic_.
    source.font->height = 99;
    EXPECT_EQ(copy.templ, &basic_);
    EXPECT_EQ(copy.cellLogic, Flex0);
    EXPECT_EQ(copy.index, 3);
    EXPECT_EQ(copy.argument, QByteArray("arg"));
    EXPECT_EQ(copy.popupMenu, QByteArray("P"));
    EXPECT_EQ(copy.caption, QByteArray("cap"));
    ASSERT_NE(copy.font, nullptr);
    EXPECT_EQ(copy.font->height, -17) << "the copy has a font of its own";
}

// Each case starts from a font of startHeight with bold style, so an empty field must leave these
// values. SetHeight(-17) gives size 13, and a size of 12 gives height -16. Charset 1 is expected
// for an unchanged or DEFAULT_CHARSET field, and 0 for ANSI_CHARSET.
TEST(ApplyFontTest, SpecificationsChangeOnlyTheirFields) {
    struct Case {
        int32_t startHeight;
        const char* specification;
        ScriptFont expected;
        const char* what;
    };
    // Builds the expected ScriptFont in its member order: charset, face, colour, height, size,
    // style, pitch.
    auto font = [](uint8_t charset, const char* face, uint32_t colour, int32_t height, int32_t size,
                   uint8_t style, uint8_t pitch) {
        return ScriptFont{charset, QByteArray(face), colour, height, size, style, pitch};
    };
    // The colour that every case expects unless its third field names a known colour.
    const uint32_t text = clWindowText;
    const uint8_t bold = ScriptFont::fsBold;
    const Case cases[] = {
        {-17, "DEFAULT_CHARSET,,clYellow,16,,fsBold,", font(1, "", 0x0000FFFF, 16, 12, bold, 0),
         "charset, colour, height and style"},
        {-17, "", font(1, "", text, -17, 13, bold, 0), "an empty specification"},
        {-17, ",,,%50,,,", font(1, "", text, -8, 6, bold, 0), "half the height"},
        {-17, ",,,%1,,,", font(1, "", text, -1, 1, bold, 0), "a percentage never gives 0"},
        {17, ",,,%1,,,", font(1, "", text, 1, 1, bold, 0), "nor for a positive height"},
        {-17, ",,,%0,,,", font(1, "", text, -17, 13, bold, 0), "0 % leaves the height"},
        {-17, ",,,0,,,", font(1, "", text, -17, 13, bold, 0), "a height of 0 leaves it"},
        {-17, "ANSI_CHARSET,Arial,,%5,,,", font(0, "Arial", text, -1, 1, bold, 0),
         "a hairline font"},
        {-17, ",Courier New,,,,,", font(1, "Courier New", text, -17, 13, bold, 0), "face only"},
        {-17, " \tANSI_CHARSET \t, \tArial", font(0, "Arial", text, -17, 13, bold, 0),
         "blanks before values and after the charset"},
        {-17, "ansi_charset,,clwhite,,,fsbold,fpfixed", font(1, "", text, -17, 13, bold, 0),
         "unknown names leave everything"},
        {-17, ",,,,12,,", font(1, "", text, -16, 12, bold, 0), "a size sets the height too"},
        {-17, ",,,,%200,,", font(1, "", text, -35, 26, bold, 0), "a size percentage"},
        {-17, ",,,,,fsItalic+fsBogus+fsUnderline,",
         font(1, "", text, -17, 13, ScriptFont::fsItalic | ScriptFont::fsUnderline, 0),
         "the first known style replaces the old ones"},
        {-17, ",,,,,fsBogus,", font(1, "", text, -17, 13, bold, 0), "no known style: unchanged"},
        {-17, ",,,,,,fpFixed", font(1, "", text, -17, 13, bold, ScriptFont::fpFixed), "pitch"},
        {-17, ",,,,,,,clRed", font(1, "", text, -17, 13, bold, 0), "an eighth field is ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << ": " << c.specification);
        // A default font, then SetHeight, which also sets the size (13 for -17), then bold. A case
        // can thus show the style kept or replaced.
        ScriptFont actual;
        actual.SetHeight(c.startHeight);
        actual.style = bold;
        ApplyFont(c.specification, actual);
        EXPECT_EQ(actual.charset, c.expected.charset);
        EXPECT_EQ(actual.faceName, c.expected.faceName);
        EXPECT_EQ(actual.colour, c.expected.colour);
        EXPECT_EQ(actual.height, c.expected.height);
        EXPECT_EQ(actual.size, c.expected.size);
        EXPECT_EQ(actual.style, c.expected.style);
        EXPECT_EQ(actual.pitch, c.expected.pitch);
    }
}

// Each statement parses one cell text with the variables attached or not.
void ParseWithVariables(const char* text) {
    // Everything is built inside the EXPECT_EXIT child, so only the parse itself can end the
    // process.
    GtexDatabase database;
    database.SetLineTable(kModels.Table());
    CellVariables variables{};
    ScriptCell cell;
    ParseCell(cell, text, database, &variables, nullptr);
}

// With no variables attached, any @ch reference in a text is fatal, even with a valid number.
void ParseWithoutVariables(const char* text) {
    GtexDatabase database;
    database.SetLineTable(kModels.Table());
    ScriptCell cell;
    ParseCell(cell, text, database, nullptr, nullptr);
}

TEST(CellParseDeathTest, BrokenCellTextsAreFatal) {
    // Rejected channel references: number 12, the misspelt prefix @cx, and @ch with no number.
    EXPECT_EXIT(ParseWithVariables("\\(@ch12)"), ::testing::ExitedWithCode(3), "Ch No\\. Error");
    EXPECT_EXIT(ParseWithVariables("{(@cx0=1)}"), ::testing::ExitedWithCode(3), "Ch No\\. Error");
    EXPECT_EXIT(ParseWithVariables("{(%Flex0[@ch])}"), ::testing::ExitedWithCode(3),
                "Ch No\\. Error");
    EXPECT_EXIT(ParseWithoutVariables("{(%CL_Mch_Freq[@ch0])}"), ::testing::ExitedWithCode(3),
                "Ch No\\. Error");
    // Without the backslash, the dot ends the binding. "Flex0[1]:1" is then read as a category
    // name and rejected, whereas the escaped "1\.5" in the table is accepted.
    EXPECT_EXIT(ParseWithVariables("{(%Flex0[1]:1.5)}"), ::testing::ExitedWithCode(3),
                "Cannot use the specified category\\.\n'Flex0\\[1\\]:1'");
    EXPECT_EXIT(ParseWithVariables("{(%CL_Bogus)}"), ::testing::ExitedWithCode(3),
                "Cannot use the specified cell\\.\n'CL_Bogus'");
    // The model reference becomes a lookup of CellModel_Missing. GtexErrorPattern escapes the key
    // so that it is matched literally.
    EXPECT_EXIT(ParseWithVariables("{($Missing)}"), ::testing::ExitedWithCode(3),
                GtexErrorPattern("CellModel_Missing"));
}

}  // namespace
