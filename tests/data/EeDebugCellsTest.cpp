// The EEPROM debug sheet: its generated script laid over the main database, and the cell logics
// of its address and byte cells, driven through the dispatcher as the grid drives them.
#include "data/EeDebugCells.h"

#include <gtest/gtest.h>

#include "DispatcherTestSupport.h"
#include "base/Messages.h"
#include "text/GtexTables.h"
#include "text/SheetModel.h"

namespace {

// The counting context with a compare snapshot beside the working image.
class CompareContext : public CountingContext {
public:
    // Returns the snapshot only while withSnapshot is set, so a test can turn the comparison off
    // and watch the marks disappear.
    const EepromImage* CompareImage() const override { return withSnapshot ? &snapshot : nullptr; }
    EepromImage snapshot;
    bool withSnapshot = true;
};

// The text colour the canvas must record for a marked byte; an unmarked byte leaves it at 0.
constexpr uint32_t kRed = 0x0000FF;

class EeDebugCellsTest : public ::testing::Test {
protected:
    EeDebugCellsTest() : dispatcher_(context_) {
        // Each byte holds its address times 7, truncated to 8 bits, so every cell's expected text
        // can be computed: 0x2FFF * 7 = 86009 leaves 0xF9.
        context_.working = EepromImage(kImageSize);
        for (int32_t a = 0; a < kImageSize; ++a) {
            context_.working.SetByte(a, static_cast<uint8_t>(a * 7));
        }
        // The snapshot starts equal to the working image, so no byte is marked until a test makes
        // the two differ.
        context_.snapshot.CopyFrom(context_.working);
    }

    // The cell of the sheet's byte column digit (or the address column) in sheet row `row`.
    CellRequest Run(int32_t logic, int32_t row, const Input& input, int32_t command = 0) {
        // Debug cells carry no channel category; the cell logic selects the digit column and the
        // index is the sheet row.
        cell_.category = CT_None;
        cell_.cellLogic = logic;
        cell_.index = row;
        CellRequest request;
        request.cell = &cell_;
        request.grid = &host_;
        request.canvas = &canvas_;
        request.key = input.key;
        request.command = command;
        if (input.entry.has_value()) {
            request.commit = kCommitEntry;
            request.editText = *input.entry;
        }
        // Reset before each dispatch, so textColour reflects only the current request.
        canvas_ = RecordingCanvas();
        dispatcher_.Dispatch(request, false);
        return request;
    }

    CompareContext context_;
    CellDispatcher dispatcher_;
    RecordingHost host_;
    RecordingCanvas canvas_;
    ScriptCell cell_;
};

TEST_F(EeDebugCellsTest, AddressAndByteCellsShowTheImageAndItsDifferences) {
    // 0x0123 is equal in both images and 0x0124 differs, giving one unmarked and one marked byte
    // in row 0x12.
    context_.working.SetByte(0x0123, 0xAB);
    context_.snapshot.SetByte(0x0123, 0xAB);
    context_.working.SetByte(0x0124, 0x0F);
    context_.snapshot.SetByte(0x0124, 0x10);
    struct Case {
        const char* what;
        int32_t logic;
        int32_t row;
        const char* text;
        bool marked;
    } cases[] = {
        {"the first row's address", CL_EeDebugWin_Adr, 0, "   0", false},
        {"an address in four hex digits", CL_EeDebugWin_Adr, 0x12, " 120", false},
        {"the last row's address", CL_EeDebugWin_Adr, 767, "2FF0", false},
        {"byte 3 of row 0x12: 0x0123, as in the snapshot", CL_EeDebugWin_3, 0x12, "AB", false},
        {"0x0124 differs from the snapshot", CL_EeDebugWin_4, 0x12, "0F", true},
        {"the image's last byte", CL_EeDebugWin_F, 767, "F9", false},
        {"a row beyond the image shows nothing", CL_EeDebugWin_0, 768, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Address cells show row * 16 as four hex digits padded with spaces, so row 0x12 reads "
        // 120" and row 767 reads "2FF0"; row 768 lies past the last byte 0x2FFF and shows nothing.
        const CellRequest r = Run(c.logic, c.row, Paint());
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ((r.marks & kMarkWarning) != 0, c.marked);
        // The warning mark and the text colour must agree in every case.
        EXPECT_EQ(canvas_.textColour, c.marked ? kRed : 0u);
    }
    context_.withSnapshot = false;
    // Without a compare image nothing is marked, even though 0x0124 still differs from the
    // snapshot.
    EXPECT_EQ(Run(CL_EeDebugWin_4, 0x12, Paint()).marks, 0) << "no snapshot, no marks";
}

TEST_F(EeDebugCellsTest, AByteIsEditedLikeAnyCellAndMarkedAfterwards) {
    // Enter and the popup's Edit... open the editor on the byte's text.
    context_.working.SetByte(0x0123, 0xAB);
    // Both Enter and the popup's Edit command must open the editor on the byte's current text,
    // which the host records.
    Run(CL_EeDebugWin_3, 0x12, Key(kKeyEnter));
    Run(CL_EeDebugWin_3, 0x12, Paint(), CL_PMenu_Edit);
    EXPECT_EQ(host_.edits, (std::vector<QByteArray>{"AB", "AB"}));
    EXPECT_TRUE(context_.posted.empty()) << "opening the editor changes nothing";

    // The snapshot keeps the old value, so the edit below leaves the byte differing from it.
    context_.snapshot.SetByte(0x0123, 0xAB);
    const int tests = context_.modifiedTests;
    // The lower-case entry "5a" is stored as 0x5A, and the cell then shows it in upper case.
    const CellRequest r = Run(CL_EeDebugWin_3, 0x12, Entry("5a"));
    EXPECT_EQ(context_.working.GetByte(0x0123), 0x5A);
    EXPECT_EQ(r.text, "5A");
    EXPECT_NE(r.marks & kMarkWarning, 0) << "now it differs from the snapshot";
    EXPECT_EQ(context_.posted, std::vector<uint8_t>{kMsgRepaintLogic})
        << "the other sheets show the byte too";
    EXPECT_GT(context_.modifiedTests, tests) << "the document's modified state is tested";
    // 0x0122 * 7 truncates to 0xEE and 0x0124 * 7 to 0xFC; both must be unchanged, so the edit
    // wrote a single byte.
    EXPECT_EQ(context_.working.GetByte(0x0122), static_cast<uint8_t>(0x0122 * 7))
        << "the neighbours stay";
    EXPECT_EQ(context_.working.GetByte(0x0124), static_cast<uint8_t>(0x0124 * 7));
}

TEST(EeDebugScriptTest, TheGeneratedSheetCoversTheImageOverTheMainDatabase) {
    const EeDebugScript script(MainGtexTable());
    // The generated script has 32 lines, beginning with the sheet's style name and with the
    // overlay's end marker at index 17.
    ASSERT_EQ(script.Lines().size(), 32u);
    EXPECT_EQ(script.Lines()[0], "#GI_Sheet_EeDebugWin_Style");
    EXPECT_EQ(script.Lines()[17], "#End_Of_Ovl");

    GtexDatabase reader;
    reader.SetLineTable(script.Table());
    SheetEnvironment environment;
    environment.database = &reader;
    SheetModel sheet(environment, kEeDebugSheet);
    sheet.Build();
    EXPECT_EQ(sheet.ColCount(), 35);
    // Three header rows plus one row per 16 bytes: the last address 0x2FFF gives 0x3000 / 16 = 768
    // rows.
    EXPECT_EQ(sheet.RowCount(), 3 + 768);
    EXPECT_EQ(sheet.FixedCols(), 3);
    EXPECT_EQ(sheet.FixedRows(), 3);
    // The image's first address, one in the middle and its last.
    for (const int32_t address : {0x0000, 0x0123, 0x2FFF}) {
        SCOPED_TRACE(address);
        const auto [column, row] = EeDebugCellOf(address);
        const ScriptCell& byte = sheet.CellAt(column, row);
        // A byte cell's logic is the first digit's logic plus address % 16, and its index is the
        // sheet row, address / 16.
        EXPECT_EQ(byte.cellLogic, CL_EeDebugWin_0 + address % 16);
        EXPECT_EQ(byte.index, address / 16);
        EXPECT_TRUE(byte.IsSelectable());
        EXPECT_EQ(sheet.CellAt(column, 1).Caption(),
                  QByteArray(1, "0123456789ABCDEF"[address % 16]))
            << "the header's digit stands above the byte";
        EXPECT_EQ(sheet.CellAt(1, row).cellLogic, CL_EeDebugWin_Adr);
    }
    // 0x0123 lies in sheet row 0x12, which comes after the three fixed rows as grid row 21; column
    // 9 is the column pinned for digit 3.
    EXPECT_EQ(EeDebugCellOf(0x0123), (std::array<int32_t, 2>{9, 21}));
    // The overlay's popup menu wins over the main database's one of the same name.
    EXPECT_EQ(reader.GetFirstLine("GI_PMenu_Edit_Body"),
              "+Edit...\t{(%CT_PopupMenu.CL_PMenu_Edit:Enter)}");
}

}  // namespace
