// Every selection list of the database, read the two ways the program reads it: as the
// value-text table behind every list cell (stored value to text, stepping in reading order) and
// as the sheet of the selection popup (its shape, and the cursor finding every value).

#include <gtest/gtest.h>

#include <QSet>
#include <algorithm>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "text/NameTable.h"
#include "text/SheetEnvironment.h"
#include "text/SheetModel.h"
#include "text/ValueTextCache.h"

namespace {

// One stored value of a list and the text the cache must show for it; values need not be
// consecutive or ascending (Mch_RF_Power reads 1, 2, 0).
struct Item {
    int value;
    std::string text;
};

// One list: its shape in the popup and its values in reading order (column by column, top to
// bottom), which is the order the space bar steps through.
struct ListCase {
    // The part after "GI_Sheet_Sel_" in the sheet key; SheetKey builds the full key from it.
    const char* name;
    // Row and column counts the popup sheet must report once built.
    int rows;
    int cols;
    // Must not be empty: the tests take front() and compute indices modulo its size.
    std::vector<Item> items;
};

// Numbers the texts consecutively from first, giving each the count of items already pushed:
// Sequence({"FM", "FM-N"}) yields {0, "FM"}, {1, "FM-N"}.
std::vector<Item> Sequence(const std::vector<std::string>& texts, int first = 0) {
    std::vector<Item> items;
    for (const std::string& text : texts) {
        items.push_back({first + static_cast<int>(items.size()), text});
    }
    return items;
}

// Splits on each single space: "023 025" gives {"023", "025"}. An empty string gives an empty
// vector, and two spaces in a row would give an empty word between them.
std::vector<std::string> Split(const std::string& words) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < words.size()) {
        // find returns npos after the last space, and min clamps that to the size so the last word
        // is still taken; at then moves one past it and ends the loop.
        const std::size_t end = std::min(words.find(' ', at), words.size());
        out.push_back(words.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// Kept as strings so the texts compare exactly as written ("100.0", not 100); Mch_TFreq numbers
// them from 0 in this order.
const std::vector<std::string> kTones = Split(
    "67.0 69.3 71.9 74.4 77.0 79.7 82.5 85.4 88.5 91.5 94.8 97.4 100.0 103.5 107.2 110.9 114.8 "
    "118.8 123.0 127.3 131.8 136.5 141.3 146.2 151.4 156.7 159.8 162.2 165.5 167.9 171.3 173.8 "
    "177.3 179.9 183.5 186.2 189.9 192.8 196.6 199.5 203.5 206.5 210.7 218.1 225.7 229.1 233.6 "
    "241.8 250.3 254.1");
// Kept as strings so the leading zeros ("023") survive; Mch_DTCS numbers them from 0 in this
// order.
const std::vector<std::string> kDtcs = Split(
    "023 025 026 031 032 036 043 047 051 053 054 065 071 072 073 074 114 115 116 122 125 131 132 "
    "134 143 145 152 155 156 162 165 172 174 205 212 223 225 226 243 244 245 246 251 252 255 261 "
    "263 265 266 271 274 306 311 315 325 331 332 343 346 351 356 364 365 371 411 412 413 423 431 "
    "432 445 446 452 454 455 462 464 465 466 503 506 516 523 526 532 546 565 606 612 624 627 631 "
    "632 654 662 664 703 712 723 731 732 734 743 754");

// Value 0 reads "OFF", then n reads "<n>min" for 1 to 30, so 31 items in value order.
std::vector<Item> Minutes() {
    std::vector<Item> items{{0, "OFF"}};
    for (int n = 1; n <= 30; ++n) {
        items.push_back({n, std::to_string(n) + "min"});
    }
    return items;
}

// 1-30 in steps of 30 seconds: "0m30s" to "15m00s".
std::vector<Item> HalfMinutes() {
    std::vector<Item> items{{0, "OFF"}};
    for (int n = 1; n <= 30; ++n) {
        // Worked through: n = 3 gives 90 s, "1" and "30", so "1m30s"; n = 2 gives 60 s, and the
        // one-character "0" is padded to "1m00s".
        const int seconds = n * 30;
        const std::string s = std::to_string(seconds % 60);
        items.push_back(
            {n, std::to_string(seconds / 60) + "m" + (s.size() < 2 ? "0" : "") + s + "s"});
    }
    return items;
}

// Value 10 with empty text comes first in reading order, followed by "A" to "J" as 0 to 9, so
// reading order differs from value order and Missing gives 11.
std::vector<Item> Banks() {
    std::vector<Item> items{{10, ""}};
    for (int n = 0; n < 10; ++n) {
        items.push_back({n, std::string(1, static_cast<char>('A' + n))});
    }
    return items;
}

// C1 to C6 as values 0 to 5; notUsed appends value 6 "--" last, which the 7-row Mch_DRpt2_Callsign
// list needs.
std::vector<Item> CallSigns(bool notUsed = false) {
    std::vector<Item> items = Sequence({"C1", "C2", "C3", "C4", "C5", "C6"});
    if (notUsed) {
        items.push_back({6, "--"});
    }
    return items;
}

// Shared pairs; kBlankOn shows an empty text for 0 where kOffOn shows "OFF".
const std::vector<Item> kOffOn = {{0, "OFF"}, {1, "ON"}};
const std::vector<Item> kBlankOn = {{0, ""}, {1, "ON"}};

// Lists whose values no Part fixes (the _I, YesNo and Enable families, Mode_NarOFF, the GPS-off
// choice of the TX message marker) hold the texts this database chose.
const std::vector<ListCase>& Lists() {
    // A function-local static, so the table is built once on first use and shared by all three
    // tests; the first item of each list is also where a missing value steps to.
    static const std::vector<ListCase> lists = {
        {"DTMF_CH_NO_Sel", 2, 2, {{1, "S"}, {0, ""}}},
        {"DTMF_SPEED", 4, 1, Sequence({"100ms", "200ms", "300ms", "500ms"})},
        {"PGR_Memory_Skip", 2, 1, {{0, ""}, {8, "Skip"}}},
        {"My_Callsign_Ch_No_Sel", 2, 2, {{0, ""}, {1, "S"}}},
        {"Tx_Message_Ch_No_Sel", 3, 2, {{1, "G"}, {2, ""}, {4, "N"}}},
        {"Mch_Dup", 3, 2, Sequence({"", "-DUP", "+DUP"})},
        {"Mch_Dup_Reverse", 2, 2, Sequence({"", "Reverse"})},
        {"Mch_Tx_Inhibit", 2, 2, Sequence({"Inhibit", "Enable"})},
        {"Mch_TS_Pitch", 8, 1, Sequence({"5k", "10k", "12.5k", "15k", "20k", "25k", "30k", "50k"})},
        {"Mch_RF_Power", 3, 1, {{1, "Low"}, {2, "Mid"}, {0, "High"}}},
        {"Mch_TSQL", 4, 2, Sequence({"", "Tone", "TSQL", "DTCS"})},
        {"Mch_TSQL_Digital", 3, 2, Sequence({"", "DSQL", "CSQL"})},
        {"Mch_TFreq", 10, 9, Sequence(kTones)},
        {"Mch_DTCS", 18, 11, Sequence(kDtcs)},
        {"Mch_DTCS_Polarity", 4, 2, Sequence({"Both N", "TN-RR", "TR-RN", "Both R"})},
        {"Mch_Digital", 2, 2, kBlankOn},
        {"Mch_DMy_Callsign", 6, 4, CallSigns()},
        {"Mch_DMy_Callsign_Old", 6, 2, CallSigns()},
        {"Mch_DYou_Callsign", 6, 2, CallSigns()},
        {"Mch_DRpt1_Callsign", 6, 2, CallSigns()},
        {"Mch_DRpt2_Callsign", 7, 2, CallSigns(true)},
        {"Mch_DTMF", 3, 2, Sequence({"", "PGR", "CSQL"})},
        {"Mch_PGR_Ch", 8, 2, Sequence({"C0", "C1", "C2", "C3", "C4", "C5", "C6", "CP"})},
        {"Mch_Scrambler", 2, 1, kBlankOn},
        {"Mch_Mode_NarON", 2, 2, Sequence({"FM", "FM-N"})},
        {"Mch_NameON", 2, 1, kBlankOn},
        {"Mch_Mode_NarOFF", 1, 2, Sequence({"FM"})},
        {"Mch_Scan_Skip", 2, 2, Sequence({"", "Skip"})},
        {"Mch_Bank_Group", 11, 2, Banks()},
        {"Common_Backlight", 3, 1, Sequence({"OFF", "ON", "Auto"})},
        {"Common_Contrast", 3, 1, Sequence({"Low", "High", "Auto"})},
        {"Common_Beep", 4, 1, Sequence({"OFF", "1", "2", "3"})},
        {"Common_TOT", 8, 7, Minutes()},
        {"Common_AO", 4, 1, Sequence({"OFF", "30min", "1hour", "2hours"})},
        {"Common_Scan_Edge", 4, 2, Sequence({"All", "P1", "P2", "P3"})},
        {"Common_Scan_Stop", 4, 2, Sequence({"T-5", "T-10", "T-15", "Pause"})},
        {"Common_JPN_Auto_RPT", 2, 1, kOffOn},
        {"Common_USA_Auto_RPT", 3, 1, Sequence({"OFF", "R1 (Duplex Only)", "R2 (Duplex & Tone)"})},
        {"Common_ANI_CSence", 2, 1, Sequence({"OFF", "Busy"})},
        {"Common_ANI_TOT", 8, 7, HalfMinutes()},
        {"Common_Scramble_Type", 2, 1, Sequence({"Rolling", "Non-Rolling"})},
        {"Common_Scramble_Group", 4, 1, Sequence({"1", "2", "3", "4"})},
        {"Common_Scramble_Capture", 2, 1, {{0, "Standard"}, {3, "Continuous"}}},
        {"Common_Scramble_Tone", 4, 1, Sequence({"OFF", "0.300 sec", "0.600 sec", "1.100 sec"})},
        {"Common_Digital_Data_Tx", 2, 2, Sequence({"PTT", "Auto"})},
        {"Common_Digital_Speed", 2, 2, Sequence({"4800", "9600"})},
        {"Common_Digital_Data_Monitor", 2, 1, Sequence({"Analog", "Digital"})},
        {"Common_GPS_AutoTx", 7, 1,
         Sequence({"OFF", "0m30s", "1m00s", "3m00s", "5m00s", "10m00s", "30m00s"})},
        {"Common_Lock_Out", 3, 2, Sequence({"OFF", "Rpt", "Busy"})},
        {"Common_Option_SetMode", 2, 1, kOffOn},
        {"Common_SQL_Delay", 2, 1, Sequence({"Short", "Long"})},
        {"Common_SMeter_SQL", 4, 1, Sequence({"OFF", "S-1", "S-2", "S-3"})},
        {"Common_CH_Disp", 3, 2, Sequence({"Freq", "CH", "Name"})},
        {"Common_Function_Mode", 5, 1, Sequence({"0sec", "1sec", "2sec", "3sec", "Manual"})},
        {"Common_Battery_Save", 2, 1, Sequence({"OFF", "Li-Ion"})},
        {"Common_Power_Save", 6, 1, Sequence({"OFF", "1: 2", "1: 8", "1: 16", "1: 32", "Auto"})},
        {"Common_Monitor_Hold", 2, 1, Sequence({"Push", "Hold"})},
        {"Common_Select_Speed", 2, 1, Sequence({"Manual", "Auto"})},
        {"Common_Mic_Simple", 3, 1, Sequence({"Simple", "Normal1", "Normal2"})},
        {"Common_Dial_Func", 2, 1, Sequence({"Audio Volume", "Tuning Dial"})},
        {"Common_Digital_IF", 2, 1, Sequence({"+", "-"})},
        {"Common_Digital_Reverse", 2, 1, Sequence({"Normal", "Reverse"})},
        {"Misc_OnOff", 2, 1, kOffOn},
        {"Misc_OnOff_I", 2, 1, Sequence({"ON", "OFF"})},
        {"Misc_OnOff2", 2, 1, kBlankOn},
        {"Misc_OnOff2_I", 2, 1, Sequence({"ON", ""})},
        {"Misc_YesNo", 2, 1, Sequence({"No", "Yes"})},
        {"Misc_YesNo2", 2, 1, Sequence({"", "Yes"})},
        {"Misc_YesNo2_I", 2, 1, Sequence({"Yes", ""})},
        {"Misc_Enable", 2, 1, Sequence({"Disable", "Enable"})},
        {"Misc_Enable_I", 2, 1, Sequence({"Enable", "Disable"})},
    };
    return lists;
}

// Example: the DTMF_SPEED case gives "GI_Sheet_Sel_DTMF_SPEED", the key used by the cache and the
// sheet model alike.
QByteArray SheetKey(const ListCase& list) {
    return QByteArray("GI_Sheet_Sel_") + list.name;
}

// Checks two ways: no list appears twice and there are exactly 71, and every "_Cells" table of a
// selection sheet in the main table belongs to one of them.
TEST(SelectionListTest, TheTableCoversEverySelectionSheetOfTheDatabase) {
    QSet<QByteArray> tested;
    for (const ListCase& list : Lists()) {
        EXPECT_FALSE(tested.contains(SheetKey(list))) << list.name << " twice";
        tested.insert(SheetKey(list));
    }
    EXPECT_EQ(tested.size(), 71);
    // chopped(6) removes "_Cells", so "GI_Sheet_Sel_Mch_Dup_Cells" must match the Mch_Dup case;
    // keys without that suffix are not checked here.
    for (const QByteArray& key : TableKeys(MainGtexTable())) {
        if (key.startsWith("GI_Sheet_Sel_") && key.endsWith("_Cells")) {
            EXPECT_TRUE(tested.contains(key.chopped(6))) << key.constData();
        }
    }
}

// One past the largest value, so never a value of the list: Mch_RF_Power (1, 2, 0) gives 3,
// PGR_Memory_Skip (0, 8) gives 9, Banks gives 11.
int Missing(const ListCase& list) {
    int value = 0;
    for (const Item& item : list.items) {
        value = std::max(value, item.value + 1);
    }
    return value;
}

TEST(SelectionListTest, ValuesShowTheirTextsAndStepInReadingOrder) {
    MainDatabase db;
    // The cache looks tables up by sheet key and cell logic; every list here is read with Flex0.
    ValueTextCache cache(db.Reader());
    for (const ListCase& list : Lists()) {
        SCOPED_TRACE(list.name);
        const QByteArray sheet = SheetKey(list);
        const int count = static_cast<int>(list.items.size());
        for (const Item& item : list.items) {
            EXPECT_EQ(cache.ValueText(sheet, Flex0, item.value),
                      QByteArray::fromStdString(item.text))
                << "value " << item.value;
        }
        // A value the table lacks reads as the text "error", not as an empty string.
        EXPECT_EQ(cache.ValueText(sheet, Flex0, Missing(list)), "error");
        const ValueTextTable* table = cache.Find(sheet, Flex0);
        ASSERT_NE(table, nullptr);
        // The count is checked too, so a table holding extra entries fails even when every listed
        // value reads right.
        EXPECT_EQ(table->ItemCount(), count);
        // Reading order, not value order, is the order of the popup and of the space bar.
        std::vector<int> order;
        // byPosition holds the entries in the order they appear in the popup, which must equal the
        // case's item order.
        for (const ValueTextItem& item : table->byPosition) {
            order.push_back(item.value);
        }
        std::vector<int> expectedOrder;
        for (const Item& item : list.items) {
            expectedOrder.push_back(item.value);
        }
        EXPECT_EQ(order, expectedOrder);
        // A value the list lacks steps to the first value in reading order.
        EXPECT_EQ(cache.StepValue(sheet, Flex0, Missing(list), +1), list.items.front().value);
        // Steps wrap around: for three items, +1 from the last gives the first, and -1 from the
        // first gives the last. With a single item (Mch_Mode_NarOFF) both steps return that item.
        for (int i = 0; i < count; ++i) {
            const Item& item = list.items[static_cast<std::size_t>(i)];
            const Item& next = list.items[static_cast<std::size_t>((i + 1) % count)];
            // Adding count keeps the left operand of % non-negative: for i = 0 and count = 3, (0 +
            // 3 - 1) % 3 = 2.
            const Item& previous = list.items[static_cast<std::size_t>((i + count - 1) % count)];
            EXPECT_EQ(cache.StepValue(sheet, Flex0, item.value, +1), next.value)
                << "from " << item.value;
            EXPECT_EQ(cache.StepValue(sheet, Flex0, item.value, -1), previous.value)
                << "from " << item.value;
        }
    }
}

TEST(SelectionListTest, PopupSheetsHaveTheirShapeAndFindEveryValue) {
    MainDatabase db;
    // Only the database is set; model, destination, option and flags keep their defaults, which
    // these selection sheets do not depend on.
    SheetEnvironment environment;
    environment.database = &db.Reader();
    for (const ListCase& list : Lists()) {
        SCOPED_TRACE(list.name);
        // Built without a value to search for, so only its shape and first selectable cell are
        // checked.
        SheetModel sheet(environment, SheetKey(list));
        sheet.Build();
        EXPECT_EQ(sheet.RowCount(), list.rows);
        EXPECT_EQ(sheet.ColCount(), list.cols);
        // QPoint holds column as x and row as y, the same order CellAt takes.
        EXPECT_EQ(sheet.FirstSelectableCell(), QPoint(0, 0));
        // The popup opens on the current value: every value has a selectable cell to start on.
        for (const Item& item : list.items) {
            // Built with Flex0 and the value as the search target; SearchCell returns the cell
            // that holds it, or nothing.
            SheetModel search(environment, SheetKey(list), Flex0, item.value);
            search.Build();
            const std::optional<QPoint> at = search.SearchCell();
            ASSERT_TRUE(at.has_value()) << "value " << item.value;
            // Both logic and index are checked, so a cell of another logic that happens to carry
            // the same index does not count as found.
            EXPECT_EQ(search.CellAt(at->x(), at->y()).cellLogic, Flex0);
            EXPECT_EQ(search.CellAt(at->x(), at->y()).index, item.value);
        }
    }
}

}  // namespace
