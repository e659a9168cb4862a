/*
 * Tests the snapping of frequencies to a channel grid and the value converters that turn one cell
 * request (a paint, a key, a typed entry or a chosen list value) into a stored value, the shown
 * text, an output kind and any calls on the host. Each converter test builds a CellRequest through
 * the ConverterTest fixture, hands it and a value to one converter, then checks the returned
 * changed flag, the value, request.text, request.out and what the RecordingHost recorded. The
 * fixture loads the selection sheets in kListLines into its GtexDatabase, which the ValueTextCache
 * is built over, so the list converters read their entries from those sheets. Answer requests
 * point into the fixture, so a request must not outlive it.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "data/Converters.h"

namespace {

// The cases show the rule: a value goes to the nearest 5 kHz point, with halves rounding up, and
// moves to a 12.5 kHz point only when that point is strictly nearer. For example, 145011250 is
// 1250 Hz from both 145010000 and 145012500, so the tie keeps 145010000, while 145012000 is 500 Hz
// from 145012500 but 2000 Hz from 145010000 and so snaps to 145012500. Offsets are also capped at
// 20000000, and frequencies are not.
TEST(SnapToGrid, PrefersFiveKilohertzPointsUnlessTwelvePointFiveIsStrictlyCloser) {
    // f and snapped are in hertz; isOffset selects the offset rule, which adds the cap.
    struct Case {
        const char* what;
        int64_t f;
        bool isOffset;
        int64_t snapped;
    };
    const Case cases[] = {
        {"6.25 kHz point goes to the nearer 5 kHz point", 145006250, false, 145005000},
        {"12.5 kHz point stays", 145012500, false, 145012500},
        {"half way between 5 kHz points rounds up", 145007500, false, 145010000},
        {"2.5 kHz rounds up", 145002500, false, 145005000},
        {"12.5 kHz strictly closer", 145012000, false, 145012500},
        {"tie between 10 and 12.5 kHz keeps 5 kHz", 145011250, false, 145010000},
        {"tie between 15 and 12.5 kHz keeps 5 kHz", 145013750, false, 145015000},
        {"top of the span rolls into the next span", 145023750, false, 145025000},
        {"on the grid already", 146010000, false, 146010000},
        {"zero", 0, false, 0},
        {"offset on the grid", 600000, true, 600000},
        {"offset above 20 MHz is capped", 20012500, true, 20000000},
        {"offset far above 20 MHz is capped", 25000000, true, 20000000},
        {"frequencies are not capped", 25000000, false, 25000000},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE puts the case's name on any failure inside the loop body, so a failing row
        // can be told apart from the others.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SnapToGrid(c.f, c.isOffset), c.snapped);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The value converters, driven the way the dispatcher drives them: a request with a key, an
// entry or a chosen value, and the value before and after.

#include <array>
#include <iterator>
#include <optional>
#include <tuple>

#include "CellTestSupport.h"
#include "text/GtexDatabase.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"
#include "text/ValueTextCache.h"

namespace {

// Selection sheets in the shapes the converters meet: a list whose script order differs from
// its value order, a numeric list in two columns, and a list matched by prefix.
const char* const kListLines[] = {
    "#GI_Sheet_Sel_Power_Cells",
    "{S(%Flex0[1]:Low)}Low",
    "{S(%Flex0[2]:Mid)}Mid",
    "{S(%Flex0[0]:High)}High",
    "#",
    "#GI_Sheet_Sel_Tone_Cells",
    "{S(%Flex0[0])}67.0|{S(%Flex0[2])}88.5",
    "{S(%Flex0[1])}71.0|{S(%Flex0[3])}110.0",
    "#",
    "#GI_Sheet_Sel_Bank_Cells",
    "{S(%Flex0[10]:)}OFF",
    "{S(%Flex0[0]:A)}Bank-A",
    "{S(%Flex0[1]:B)}Bank-B",
    "#",
    "#GI_Sheet_Sel_Calls_Cells",
    "{S(%Flex0[0]:C1)}C1",
    "{S(%Flex0[1]:C2)}C2",
    "{S(%Flex0[6]:--)}--",
    "#",
    "#GI_Sheet_Sel_Pager_Cells",
    "{S(%Flex0[0]:C0)}C0",
    "{S(%Flex0[7]:CP)}CP",
    "#",
    "#End",
};

// The kinds of request a converter gets.
struct Input {
    // kKeyNone with neither commit set is a paint request: the converter only sets the shown text.
    int key = kKeyNone;
    std::optional<QByteArray> entry;  // commit 1
    std::optional<int32_t> answer;    // commit 2 with this list value
};

// Builds a key-only request; Key(kKeyNone) is a paint.
Input Key(int key) {
    return Input{key, std::nullopt, std::nullopt};
}
// An entry arrives with kKeyEnter, the key that closes the inline editor; the frequency test
// checks that this Enter does not open a new editor.
Input Entry(const char* text) {
    return Input{kKeyEnter, QByteArray(text), std::nullopt};
}
// A chosen list value comes with no key, so only the answer commit acts.
Input Answer(int32_t value) {
    return Input{kKeyNone, std::nullopt, value};
}

class ConverterTest : public ::testing::Test {
protected:
    // database_ is declared before cache_, so it is already constructed when cache_ is initialised
    // from it; the line table is set afterwards in the body.
    ConverterTest() : cache_(database_) {
        database_.SetLineTable(GtexLineTable{kListLines, static_cast<int>(std::size(kListLines))});
    }

    // A request for input, with a grid unless withGrid is false. The answer cell lives in
    // the fixture so that the request may point at it.
    CellRequest Request(const Input& input, bool withGrid = true) {
        CellRequest request;
        // A null grid makes a request without a grid; the selection test shows that keys are then
        // ignored and only the text is set.
        request.grid = withGrid ? &host_ : nullptr;
        request.key = input.key;
        if (input.entry.has_value()) {
            request.commit = kCommitEntry;
            request.editText = *input.entry;
        }
        // Set after the entry, so an answer overrides kCommitEntry with kCommitAnswer. answerCell_
        // and answerRequest_ are reused on every call, so a request built earlier sees the index
        // written by a later call.
        if (input.answer.has_value()) {
            answerCell_.cellLogic = Flex0;
            answerCell_.index = *input.answer;
            answerRequest_.cell = &answerCell_;
            request.answer = &answerRequest_;
            request.commit = kCommitAnswer;
        }
        return request;
    }

    // Declaration order matters: cache_ is initialised from database_ and must come after it.
    GtexDatabase database_;
    ValueTextCache cache_;
    // The grid the requests point at; it records the editors, bit dialogs and selection dialogs
    // that the converters open. It persists across the cases of one test.
    RecordingHost host_;
    ScriptCell answerCell_;
    CellRequest answerRequest_;
};

// The format clamps entries to 136 to 174 MHz, stores them in hertz and shows four decimals. For
// example, "145.123456789" keeps only its first nine characters, "145.12345", which reads as
// 145123450 Hz. An entry that does not parse is refused with a message naming the trimmed entry
// and leaves the value unchanged; an entry that is only blanks is neither taken nor refused.
TEST_F(ConverterTest, FrequencyEntriesAreReadClampedAndShownInMegahertz) {
    const FixedPointFormat model0{6, 4, 136.0, 174.0, 1, false, false};
    struct Case {
        const char* what;
        const char* entry;
        int64_t before;
        bool changed;
        int64_t after;
        const char* text;
        // A table case with refused set expects that refusal message and an unchanged value.
        bool refused;  // the status bar says why, the value stays
    } cases[] = {
        {"a plain entry", "145.0", 146010000, true, 145000000, "145.0000", false},
        {"a decimal comma", "146,5", 146010000, true, 146500000, "146.5000", false},
        {"blanks around it and a plus sign", " +146.52 ", 0, true, 146520000, "146.5200", false},
        {"above the band clamps to its top", "999", 146010000, true, 174000000, "174.0000", false},
        {"below the band clamps to its bottom", "100", 146010000, true, 136000000, "136.0000",
         false},
        {"fine digits are kept for the grid to snap", "145.0125", 0, true, 145012500, "145.0125",
         false},
        {"only nine characters count", "145.123456789", 0, true, 145123450, "145.1234", false},
        {"a huge number stays in range", "99999999999999", 0, true, 174000000, "174.0000", false},
        {"an empty entry changes nothing", "  ", 146010000, false, 146010000, "146.0100", false},
        {"letters are not a number", "abc", 146010000, false, 146010000, "146.0100", true},
        {"two points are not a number", "1.4.6", 146010000, false, 146010000, "146.0100", true},
        {"two commas are not a number", "146,5,2", 146010000, false, 146010000, "146.0100", true},
        {"letters around a number", "MHz 147.5x", 146010000, false, 146010000, "146.0100", true},
        {"a minus sign alone", "-", 146010000, false, 146010000, "146.0100", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellRequest request = Request(Entry(c.entry));
        int64_t value = c.before;
        // The return value tells whether the value was changed.
        EXPECT_EQ(FixedPointConverter(request, value, model0), c.changed);
        EXPECT_EQ(value, c.after);
        EXPECT_EQ(request.text, c.text);
        EXPECT_EQ(request.out, kOutNone) << "the Enter that delivered the entry opens nothing";
        if (c.refused) {
            // The message quotes the entry with its surrounding blanks removed, as
            // QByteArray::trimmed() does.
            EXPECT_EQ(request.refusal, "\"" + QByteArray(c.entry).trimmed() +
                                           "\" is not a number: the value was not changed.");
        } else {
            EXPECT_TRUE(request.refusal.isEmpty()) << request.refusal.constData();
        }
    }
    // Committing an entry opens no inline editor on the host.
    EXPECT_TRUE(host_.edits.empty());
}

// Numbers are read with a point whatever the system's locale (a German one reads "146.5" as
// 146 with the C library).
TEST_F(ConverterTest, FrequencyEntriesIgnoreTheSystemsLocale) {
    // setlocale returns a string that a later call may overwrite, so it is copied before the
    // locale is switched.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    // The test is skipped on systems without a German locale, since without it the test could not
    // show that the locale is ignored.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed";
    }
    const FixedPointFormat model0{6, 4, 136.0, 174.0, 1, false, false};
    CellRequest request = Request(Entry("146.5"));
    int64_t value = 146010000;
    FixedPointConverter(request, value, model0);
    // The locale is restored before the check, so a failing check does not leave the next tests
    // running under the German locale.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(value, 146500000);
}

// offset allows 0 to 20 with four decimals. cycling allows 1.0 to 2.0, steps by 500 in thousandths
// and wraps: 2000 plus 500 passes the top and goes to 1000. blank shows a zero value as empty
// text. A paint pads the whole part and selects all of it ("  0.6000", eight characters). Enter
// selects the trimmed text. A digit replaces the text with that digit, caret at 1. A point keeps
// the text and puts the caret after "0.", at 2.
TEST_F(ConverterTest, FixedPointKeysStepOrStartTheEditor) {
    const FixedPointFormat offset{6, 4, 0.0, 20.0, 1, false, false};
    const FixedPointFormat cycling{3, 1, 1.0, 2.0, 500, true, false};
    const FixedPointFormat blank{6, 4, 136.0, 174.0, 1, false, true};
    struct Case {
        const char* what;
        FixedPointFormat format;
        int key;
        int64_t before;
        int64_t after;
        uint8_t out;
        const char* text;
        int selStart;
        int selLength;
    } cases[] = {
        {"paint pads the whole part", offset, kKeyNone, 600000, 600000, kOutNone, "  0.6000", 0, 8},
        {"Enter edits the trimmed text", offset, kKeyEnter, 600000, 600000, kOutInlineEdit,
         "0.6000", 0, 6},
        {"Space without cycling edits too", offset, kKeySpace, 600000, 600000, kOutInlineEdit,
         "0.6000", 0, 6},
        {"a digit starts with that digit", offset, '7', 600000, 600000, kOutInlineEdit, "7", 1, 0},
        {"the point puts the caret behind it", offset, '.', 600000, 600000, kOutInlineEdit,
         "0.6000", 2, 0},
        {"Space steps up", cycling, kKeySpace, 1000, 1500, kOutNone, "  1.5", 0, 5},
        {"Space above the top wraps to the bottom", cycling, kKeySpace, 2000, 1000, kOutNone,
         "  1.0", 0, 5},
        {"Backspace below the bottom wraps to the top", cycling, kKeyBackspace, 1000, 2000,
         kOutNone, "  2.0", 0, 5},
        {"an unset value shows nothing", blank, kKeyNone, 0, 0, kOutNone, "", 0, 0},
        {"an unset value edits from nothing", blank, kKeyEnter, 0, 0, kOutInlineEdit, "", 0, 0},
        {"an unset value edits from zero after the point", blank, '.', 0, 0, kOutInlineEdit,
         "0.000000", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellRequest request = Request(Key(c.key));
        int64_t value = c.before;
        // Keys never commit an entry, so the converter reports a change only when Space or
        // Backspace stepped the value.
        EXPECT_EQ(FixedPointConverter(request, value, c.format), c.after != c.before);
        EXPECT_EQ(value, c.after);
        EXPECT_EQ(request.out, c.out);
        EXPECT_EQ(request.text, c.text);
        EXPECT_EQ(request.selStart, c.selStart);
        EXPECT_EQ(request.selLength, c.selLength);
    }
}

// The arguments after the value are minimum, maximum, shownOffset and step. With shownOffset 1,
// the entry "5" stores 4 and is shown as 5. With step 5, 37 goes to 35, the nearest multiple.
// Wrapping down from 0 with step 10 lands on 90, the top multiple at or below the maximum 99, not
// on 99.
TEST_F(ConverterTest, IntegersRoundClampAndWrap) {
    struct Case {
        const char* what;
        Input input;
        int32_t minimum, maximum, shownOffset, step;
        int32_t before, after;
        const char* text;
    } cases[] = {
        {"an entry", Entry("42"), 0, 99, 0, 1, 7, 42, "42"},
        {"halves round away from zero", Entry("12.5"), 0, 99, 0, 1, 7, 13, "13"},
        {"above the top clamps", Entry("150"), 0, 99, 0, 1, 7, 99, "99"},
        {"a negative entry clamps to the bottom", Entry("-3"), 0, 99, 0, 1, 7, 0, "0"},
        {"the shown offset is taken off", Entry("5"), 0, 9, 1, 1, 0, 4, "5"},
        {"entries go to the nearest step", Entry("37"), 0, 100, 0, 5, 0, 35, "35"},
        {"no digits, no change", Entry("x"), 0, 99, 0, 1, 7, 7, "7"},
        {"Space steps", Key(kKeySpace), 0, 99, 0, 1, 7, 8, "8"},
        {"Space past the top wraps", Key(kKeySpace), 0, 99, 0, 1, 99, 0, "0"},
        {"Backspace past the bottom wraps", Key(kKeyBackspace), 0, 99, 0, 1, 0, 99, "99"},
        {"wrapping keeps the step", Key(kKeyBackspace), 0, 99, 0, 10, 0, 90, "90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellRequest request = Request(c.input);
        int32_t value = c.before;
        EXPECT_EQ(IntegerConverter(request, value, c.minimum, c.maximum, c.shownOffset, c.step),
                  c.after != c.before);
        EXPECT_EQ(value, c.after);
        EXPECT_EQ(request.text, c.text);
    }
}

// The four hex digits are right-aligned, so "a5b" becomes 0A5B. Only the first byte is held to
// lo..hi: "0000" with lo 1 stores 01 00. Space and Backspace wrap that byte between lo and hi, so
// 0xFF plus one becomes 0x01.
TEST_F(ConverterTest, HexBytesAreRightAlignedAndKeepTheFirstByteInRange) {
    struct Case {
        const char* what;
        Input input;
        int32_t lo, hi;
        std::array<uint8_t, 2> before, after;
        const char* text;
    } cases[] = {
        {"lower case is read", Entry("a5b"), 0, 255, {0, 0}, {0x0A, 0x5B}, "0A5B"},
        {"missing leading digits are zero", Entry("7"), 0, 255, {0x12, 0x34}, {0x00, 0x07}, "0007"},
        {"more digits than the field: the first ones count",
         Entry("123456"),
         0,
         255,
         {0, 0},
         {0x12, 0x34},
         "1234"},
        {"the first byte is clamped", Entry("0000"), 1, 0x7F, {5, 5}, {0x01, 0x00}, "0100"},
        {"no hexadecimal digit, no change",
         Entry("xyz"),
         0,
         255,
         {0x12, 0x34},
         {0x12, 0x34},
         "1234"},
        {"Space wraps the first byte", Key(kKeySpace), 1, 255, {0xFF, 9}, {0x01, 9}, "0109"},
        {"Backspace wraps the first byte",
         Key(kKeyBackspace),
         1,
         255,
         {0x01, 9},
         {0xFF, 9},
         "FF09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellRequest request = Request(c.input);
        std::array<uint8_t, 2> bytes = c.before;
        // The changed flag is not checked here; only the bytes and the text are.
        HexBytesConverter(request, bytes, c.lo, c.hi);
        EXPECT_EQ(bytes, c.after);
        EXPECT_EQ(request.text, c.text);
    }
}

// The field is five bytes. Entries are cut to five and padded with spaces, and the shown text
// drops the padding. Each rule maps the characters it does not keep to spaces: names turn "!" and
// "_" into spaces, and messages keep "^" (code 94) but not "_" or "`". Call signs and names are
// upper-cased.
TEST_F(ConverterTest, TextEntriesFollowTheCharacterRulesAndTheFieldLength) {
    struct Case {
        const char* what;
        TextRule rule;
        const char* entry;
        const char* stored;  // exactly the field's length
        const char* text;
    } cases[] = {
        {"plain text is padded", TextRule::kPlain, "ab", "ab   ", "ab"},
        {"control characters become spaces", TextRule::kPlain, "a\tb", "a b  ", "a b"},
        {"longer entries are cut to the field", TextRule::kPlain, "abcdefgh", "abcde", "abcde"},
        {"call signs: upper case, digits and slash", TextRule::kCallSign, "ab1/c-d", "AB1/C",
         "AB1/C"},
        {"names keep their punctuation", TextRule::kName, "a(1)!", "A(1) ", "A(1)"},
        {"names: other characters become spaces", TextRule::kName, "x_y=z", "X Y=Z", "X Y=Z"},
        {"messages keep codes up to 94", TextRule::kMessage, "hi^_`", "HI^  ", "HI^"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellRequest request = Request(Entry(c.entry));
        // Filled with 'q' so that any byte the converter did not write would show up in the stored
        // comparison.
        std::array<uint8_t, 5> bytes{'q', 'q', 'q', 'q', 'q'};
        EXPECT_TRUE(TextConverter(request, bytes, c.rule));
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes.data()), 5), c.stored);
        EXPECT_EQ(request.text, c.text);
    }
}

// Keys change nothing (the converter returns false). When they open the editor, its starting text
// is recorded in host_.edits. Enter and Space start from the current text without the trailing
// spaces and the 0 byte; a character the rule accepts starts the editor with just that character;
// one it refuses, such as a comma in a call sign, opens nothing.
TEST_F(ConverterTest, TextKeysStartTheEditor) {
    struct Case {
        const char* what;
        TextRule rule;
        int key;
        const char* editor;  // nullptr: no editor
    } cases[] = {
        {"Enter edits the current text", TextRule::kPlain, kKeyEnter, "AB"},
        {"Space acts as Enter", TextRule::kPlain, kKeySpace, "AB"},
        {"a letter starts with that letter", TextRule::kCallSign, 'q', "q"},
        {"a call sign takes no comma", TextRule::kCallSign, ',', nullptr},
        {"a name takes a colon", TextRule::kName, ':', ":"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // host_ lives across the cases, so its record is cleared to count only this case's editor.
        host_.edits.clear();
        CellRequest request = Request(Key(c.key));
        std::array<uint8_t, 5> bytes{'A', 'B', ' ', ' ', 0};
        EXPECT_FALSE(TextConverter(request, bytes, c.rule));
        if (c.editor == nullptr) {
            EXPECT_EQ(request.out, kOutNone);
            EXPECT_TRUE(host_.edits.empty());
        } else {
            EXPECT_EQ(request.out, kOutInlineEdit);
            ASSERT_EQ(host_.edits.size(), 1u);
            EXPECT_EQ(host_.edits[0], c.editor);
        }
    }
}

// Digits are packed high nibble first, with '*' as E, '#' as F and letters as their hex value. For
// example, "12*#a" gives 0x12, 0xEF, 0xA0, and the unused low nibble and the bytes after it are
// zeroed. count gets the number of digits kept, capped at maxDigits.
TEST_F(ConverterTest, DtmfDigitsArePackedTwoPerByte) {
    struct Case {
        const char* what;
        const char* entry;
        int32_t maxDigits;
        std::array<uint8_t, 4> bytes;
        uint8_t count;
        const char* text;
    } cases[] = {
        {"star, hash and lower-case letters", "12*#a", 8, {0x12, 0xEF, 0xA0, 0x00}, 5, "12*#A"},
        {"other characters are dropped", "1-2 x3", 8, {0x12, 0x30, 0x00, 0x00}, 3, "123"},
        {"at most maxDigits are kept", "123456789", 6, {0x12, 0x34, 0x56, 0x00}, 6, "123456"},
        {"an empty entry clears the code", "", 8, {0, 0, 0, 0}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellRequest request = Request(Entry(c.entry));
        // Filled with 0x99 and a count of 7 so that the test sees every byte and the count
        // rewritten, including by the empty entry.
        std::array<uint8_t, 4> bytes{0x99, 0x99, 0x99, 0x99};
        uint8_t count = 7;
        EXPECT_TRUE(DtmfConverter(request, bytes, count, c.maxDigits));
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(request.text, c.text);
    }

    // A count beyond the maximum shows the maximum.
    CellRequest paint = Request(Key(kKeyNone));
    std::array<uint8_t, 2> bytes{0x01, 0x23};
    uint8_t count = 30;
    EXPECT_FALSE(DtmfConverter(paint, bytes, count, 3));
    EXPECT_EQ(paint.text, "012");
}

// The code takes the three high nibbles; the low nibble of the second byte is a skip mark that an
// entry leaves alone. Only the first three characters are looked at, and an entry shorter than
// three changes nothing. The digits among those three are packed from the start and the rest
// filled with zero: "1x3" stores 0x13 0x08 and shows 130.
TEST_F(ConverterTest, PagerCodesNeedThreeCharactersAndKeepTheSkipNibble) {
    struct Case {
        const char* what;
        const char* entry;
        std::array<uint8_t, 2> after;
        const char* text;
    } cases[] = {
        {"three digits", "123", {0x12, 0x38}, "123"},
        {"two characters change nothing", "12", {0x45, 0x68}, "456"},
        {"digits among the first three pack from the start", "1x3", {0x13, 0x08}, "130"},
        {"characters after the third are ignored", "9876", {0x98, 0x78}, "987"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellRequest request = Request(Entry(c.entry));
        // code 456, skip mark 8 (comment kept as is).
        std::array<uint8_t, 2> bytes{0x45, 0x68};  // code 456, skip mark 8
        PagerCodeConverter(request, bytes);
        EXPECT_EQ(bytes, c.after);
        EXPECT_EQ(request.text, c.text);
    }
}

// With range 0 to 206, 0 is OFF, a channel is stored one above its shown number, and 201 to 206
// are the scan edges 1A, 1B, 2A, 2B, 3A, 3B. So "2B" stores 204, and "999" clamps to 206, shown as
// 3B. Space on 206 wraps to OFF, and Backspace on OFF wraps back to 206.
TEST_F(ConverterTest, ChannelNumbersNameScanEdgesAndOff) {
    struct Case {
        const char* what;
        Input input;
        int32_t before, after;
        const char* text;
    } cases[] = {
        {"a scan edge by digit and letter", Entry("2b"), 0, 204, "2B"},
        {"the first scan edge", Entry("1A"), 0, 201, "1A"},
        {"OFF", Entry("off"), 5, 0, "OFF"},
        {"a channel number is shown one lower than stored", Entry("5"), 0, 6, "5"},
        {"beyond the range clamps", Entry("999"), 0, 206, "3B"},
        {"letters only change nothing", Entry("xyz"), 6, 6, "5"},
        {"Space past the top wraps to OFF", Key(kKeySpace), 206, 0, "OFF"},
        {"Backspace from OFF wraps to the top", Key(kKeyBackspace), 0, 206, "3B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellRequest request = Request(c.input);
        int32_t value = c.before;
        ChannelNumberConverter(request, value, 0, 206);
        EXPECT_EQ(value, c.after);
        EXPECT_EQ(request.text, c.text);
    }
}

// With ten positions A to J, A is the highest bit (bit 9) and J is bit 0: 'c' toggles
// 0b0010000000. The dialog's value has the top position at bit 25, so "33619968" (1<<25 | 1<<16)
// becomes 0b1000000001. Space sets all positions only when none is set and otherwise clears them
// all.
TEST_F(ConverterTest, BitSetsToggleByKeyAndGoToTheBitDialog) {
    struct Case {
        const char* what;
        Input input;
        int32_t before, after;
        const char* text;
    } cases[] = {
        {"set positions show their letters", Key(kKeyNone), 0b1000000001, 0b1000000001,
         "A________J\n"},
        {"a letter toggles its position", Key('c'), 0, 0b0010000000, "__C_______\n"},
        {"Space sets all when none is set", Key(kKeySpace), 0, 0x3FF, "ABCDEFGHIJ\n"},
        {"Space clears all when one is set", Key(kKeySpace), 1, 0, "__________\n"},
        {"Backspace inverts", Key(kKeyBackspace), 0b1111100000, 0b0000011111, "_____FGHIJ\n"},
        {"the dialog's value is aligned to bit 25", Entry("33619968"), 0, 0b1000000001,
         "A________J\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellRequest request = Request(c.input);
        int32_t value = c.before;
        EXPECT_EQ(BitmaskConverter(request, value, 1, 10, true), c.after != c.before);
        EXPECT_EQ(value, c.after);
        EXPECT_EQ(request.text, c.text);
    }

    // Enter changes nothing and opens the bit dialog instead, handing it the value aligned to bits
    // 25 down to 16, letter labels and tick marks.
    CellRequest enter = Request(Key(kKeyEnter));
    int32_t value = 0b1000000001;
    EXPECT_FALSE(BitmaskConverter(enter, value, 1, 10, true));
    EXPECT_EQ(enter.out, kOutDialog);
    ASSERT_EQ(host_.bitSets.size(), 1u);
    EXPECT_EQ(host_.bitSets[0].alignedValue, (1 << 25) | (1 << 16));
    EXPECT_EQ(host_.bitSets[0].labelType, kBitSetLabelLetter);
    EXPECT_EQ(host_.bitSets[0].markStyle, kBitSetMarkTick);

    // The sentence set opens the dialog on Space as well, and names the sentences in the
    // order of the mask bits and of the dialog's labels: RMC, GGA, GLL, VTG, GSA (0b10001 is
    // the mask 0x88 of the set "13: RMC, GSA").
    CellRequest space = Request(Key(kKeySpace));
    // Bits 4 and 0 are RMC and GSA, the first and fifth labels.
    int32_t sentences = 0b10001;
    EXPECT_FALSE(SentenceMaskConverter(space, sentences));
    EXPECT_EQ(space.text, "RMC, GSA");
    ASSERT_EQ(host_.bitSets.size(), 2u);
    EXPECT_EQ(host_.bitSets[1].labelType, kBitSetLabelSentence);
    EXPECT_EQ(host_.bitSets[1].markStyle, kBitSetMarkTick);
    EXPECT_EQ(host_.bitSets[1].alignedValue, 0x88 << 18) << "the mask byte's bit 7 is bit 25";
    CellRequest fourth = Request(Key('4'));
    // The digit key '4' toggles the fourth label and counts as a change.
    EXPECT_TRUE(SentenceMaskConverter(fourth, sentences));
    EXPECT_EQ(fourth.text, "RMC, VTG, GSA") << "the fourth label is VTG";
    // A mask with no sentence set shows OFF rather than an empty list.
    CellRequest none = Request(Key(kKeyNone));
    int32_t noSentence = 0;
    SentenceMaskConverter(none, noSentence);
    EXPECT_EQ(none.text, "OFF");
}

// The Power sheet lists the values in script order 1, 2, 0 (Low, Mid, High). Space and Backspace
// step through that order, not through the values: Space on 0, the last one, wraps to 1. A value
// missing from the sheet shows "error", and Backspace on it goes to the first entry. The shown
// text is the short text after the colon in the script cell.
TEST_F(ConverterTest, SelectionsShowStepAndOpenTheirList) {
    struct Case {
        const char* what;
        Input input;
        bool withGrid;
        int32_t before, after;
        const char* text;
    } cases[] = {
        {"the short text of the value", Key(kKeyNone), true, 2, 2, "Mid"},
        {"Space follows the list's order", Key(kKeySpace), true, 1, 2, "Mid"},
        {"Space on the last value wraps to the first", Key(kKeySpace), true, 0, 1, "Low"},
        {"Backspace on the first wraps to the last", Key(kKeyBackspace), true, 1, 0, "High"},
        {"a value the list lacks shows error", Key(kKeyNone), true, 9, 9, "error"},
        {"a value the list lacks steps to the first", Key(kKeyBackspace), true, 9, 1, "Low"},
        {"a chosen value is taken", Answer(0), true, 1, 0, "High"},
        {"keys count only with a grid", Key(kKeySpace), false, 1, 1, "Low"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellRequest request = Request(c.input, c.withGrid);
        int32_t value = c.before;
        EXPECT_EQ(SelectionConverter(request, cache_, "GI_Sheet_Sel_Power", value),
                  c.after != c.before);
        EXPECT_EQ(value, c.after);
        EXPECT_EQ(request.text, c.text);
    }

    // Enter opens the selection dialog on the list, with the list's cell logic and the current
    // value, and does not change the value.
    CellRequest enter = Request(Key(kKeyEnter));
    int32_t value = 2;
    EXPECT_FALSE(SelectionConverter(enter, cache_, "GI_Sheet_Sel_Power", value));
    EXPECT_EQ(enter.out, kOutDialog);
    ASSERT_EQ(host_.selections.size(), 1u);
    EXPECT_EQ(host_.selections[0].list, "GI_Sheet_Sel_Power");
    EXPECT_EQ(host_.selections[0].listLogic, Flex0);
    EXPECT_EQ(host_.selections[0].currentValue, 2);
}

// The Tone sheet's two columns give the script order 0, 2, 1, 3 (67.0, 88.5, 71.0, 110.0). So
// "69", which is 2 from both 67.0 and 71.0, takes 67.0 because it comes first. Prefixes are
// matched against the short text, ignoring case: "b" finds B (value 1), not the long text Bank-B.
// An entry with no number or no match changes nothing.
TEST_F(ConverterTest, ListEntriesMatchTheNearestNumberOrAPrefix) {
    struct Case {
        const char* what;
        const char* list;
        ListMatch mode;
        Input input;
        int32_t before, after;
        const char* text;
    } cases[] = {
        {"the nearest number", "GI_Sheet_Sel_Tone", ListMatch::kNearestNumber, Entry("90"), 0, 2,
         "88.5"},
        {"a tie takes the first in script order", "GI_Sheet_Sel_Tone", ListMatch::kNearestNumber,
         Entry("69"), 3, 0, "67.0"},
        {"far above takes the top", "GI_Sheet_Sel_Tone", ListMatch::kNearestNumber, Entry("999"), 0,
         3, "110.0"},
        {"letters change nothing", "GI_Sheet_Sel_Tone", ListMatch::kNearestNumber, Entry("abc"), 1,
         1, "71.0"},
        {"a prefix, whatever its case", "GI_Sheet_Sel_Bank", ListMatch::kPrefix, Entry("b"), 10, 1,
         "B"},
        {"no match changes nothing", "GI_Sheet_Sel_Bank", ListMatch::kPrefix, Entry("Z"), 0, 0,
         "A"},
        {"Space still steps", "GI_Sheet_Sel_Bank", ListMatch::kPrefix, Key(kKeySpace), 10, 0, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellRequest request = Request(c.input);
        int32_t value = c.before;
        EXPECT_EQ(ListEntryConverter(request, cache_, c.list, value, c.mode), c.after != c.before);
        EXPECT_EQ(value, c.after);
        EXPECT_EQ(request.text, c.text);
    }

    // Typing starts the editor with the character: digits for numbers, letters for prefixes.
    for (const auto& [list, mode, key] :
         {std::tuple{"GI_Sheet_Sel_Tone", ListMatch::kNearestNumber, '8'},
          std::tuple{"GI_Sheet_Sel_Bank", ListMatch::kPrefix, 'c'}}) {
        // A typed character opens the inline editor with that character as its text, for both
        // match modes.
        CellRequest request = Request(Key(key));
        int32_t value = 0;
        ListEntryConverter(request, cache_, list, value, mode);
        EXPECT_EQ(request.out, kOutInlineEdit) << list;
        EXPECT_EQ(request.text, QByteArray(1, key));
    }
}

// A pick shows its short text, then the detail. The call sign keeps all eight bytes, and the
// control byte 0x01 shows as a space. The pager code shows the three high nibbles of 0x12 0x38 as
// 123, without the skip mark. The unused pick "--" shows no detail, and CP shows "---" in place of
// a code. A paint returns false.
TEST_F(ConverterTest, PicksShowTheirDetail) {
    const std::array<uint8_t, 8> callSign{'J', 'A', '1', 'Y', 'X', 'Z', ' ', 0x01};
    const std::array<uint8_t, 2> pagerCode{0x12, 0x38};
    struct Case {
        const char* what;
        const char* list;
        PickDetail kind;
        int32_t index;
        std::span<const uint8_t> detail;
        const char* text;
    } cases[] = {
        {"a call sign keeps its eight characters", "GI_Sheet_Sel_Calls", PickDetail::kCallSign, 1,
         callSign, "C2: JA1YXZ  "},
        {"the unused pick has no call sign", "GI_Sheet_Sel_Calls", PickDetail::kCallSign, 6,
         callSign, "--"},
        {"a pager code shows its three digits", "GI_Sheet_Sel_Pager", PickDetail::kPagerCode, 0,
         pagerCode, "C0: 123"},
        {"CP has no code", "GI_Sheet_Sel_Pager", PickDetail::kPagerCode, 7, pagerCode, "CP: ---"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellRequest request = Request(Key(kKeyNone));
        int32_t index = c.index;
        EXPECT_FALSE(PickConverter(request, cache_, c.list, index, c.detail, c.kind));
        EXPECT_EQ(request.text, c.text);
    }
}

}  // namespace
