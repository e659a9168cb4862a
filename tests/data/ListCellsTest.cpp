// The cells of the list sheets (DTMF autodial, pager memory, own, your and repeater call signs,
// transmit messages): what they show, what an edit stores, the "in use" marks, the gateway
// marks, the G/N marks of the messages, and that the channel columns and selection popups
// show what the lists hold. Last, a walk over every sheet of the tree.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "DispatcherTestSupport.h"
#include "base/Messages.h"
#include "data/ListCodec.h"
#include "text/GtexDatabase.h"
#include "text/SheetEnvironment.h"
#include "text/SheetModel.h"

namespace {

// Entry sizes follow from the cases below: 16 bytes for autodial, call sign and repeater entries,
// 2 for pager codes and 32 for messages. kGpsMessage and kNormalMessage are single bytes holding
// the message marks.
constexpr int32_t kDtmf = 0x14C0;
constexpr int32_t kPager = 0x15C0;
constexpr int32_t kOwnCall = 0x15E0;
constexpr int32_t kYourCall = 0x1640;
constexpr int32_t kRepeater1 = 0x16A0;
constexpr int32_t kRepeater2 = 0x1700;
constexpr int32_t kMessage = 0x1760;
constexpr int32_t kGpsMessage = 0x1914;
constexpr int32_t kNormalMessage = 0x1368;

class ListCellsTest : public DispatcherTest {
protected:
    // An empty array writes nothing, which the label cases rely on.
    void PutBytes(int32_t address, const QByteArray& bytes) {
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            context_.working.SetByte(address + static_cast<int32_t>(i),
                                     static_cast<uint8_t>(bytes[i]));
        }
    }
};

// Autodial codes store two digits per byte, with nibbles E and F shown as '*' and '#', and the
// entry's last byte counts the digits: "1EF0..03" shows "1*#", and "12*#a" stores 12 EF A0 with
// count 5. A pager code's last nibble is its skip mark. A code edit keeps it (1238 with 507 typed
// becomes 50 78), Answer(8) sets it to 8, and a two-character code changes nothing.
TEST_F(ListCellsTest, EveryListColumnShowsAndStoresItsEntry) {
    // Call signs are upper-cased and padded with spaces to eight characters, with '/' kept and
    // other punctuation turned into spaces; the bytes after them ("NOTE") are left alone, and a
    // note keeps four characters. In messages, '{', '}' and '~' become spaces while letters are
    // upper-cased.
    struct Case {
        const char* what;
        int32_t logic;
        int32_t index;
        int32_t address;    // the entry's bytes ...
        QByteArray before;  // ... before the edit
        const char* shown;
        Input edit;
        const char* stored;  // ... after it, in hexadecimal (nullptr: not looked at)
        const char* shownAfter;
    } cases[] = {
        {"autodial label", CL_DTMF_ChNo, 11, kDtmf, {}, "DB", Key(kKeySpace), nullptr, "DB"},
        {"autodial digits, '*' and '#' included", CL_DTMF_Autodial_Code, 3, kDtmf + 48,
         QByteArray::fromHex("1EF0" + QByteArray(26, '0') + "03"), "1*#", Entry("0123456789ABCD*#"),
         "01 23 45 67 89 AB CD EF 00 00 00 00 00 00 00 10", "0123456789ABCD*#"},
        {"autodial digits in lower case", CL_DTMF_Autodial_Code, 15, kDtmf + 240,
         QByteArray(16, '\0'), "", Entry("12*#a"),
         "12 EF A0 00 00 00 00 00 00 00 00 00 00 00 00 05", "12*#A"},
        {"pager label", CL_PGR_Memory_ChNo, 6, kPager, {}, "C6", Paint(), nullptr, "C6"},
        {"pager code keeps the skip nibble", CL_PGR_Memory_Code, 2, kPager + 4,
         QByteArray::fromHex("1238"), "123", Entry("507"), "50 78", "507"},
        {"pager code of two characters changes nothing", CL_PGR_Memory_Code, 1, kPager + 2,
         QByteArray::fromHex("4560"), "456", Entry("99"), "45 60", "456"},
        {"CP has no code", CL_PGR_Memory_Code, 7, kPager + 14, QByteArray::fromHex("1230"), "---",
         Entry("999"), "12 30", "---"},
        {"pager skip keeps the code", CL_PGR_Memory_Skip, 3, kPager + 6,
         QByteArray::fromHex("4560"), "", Answer(8), "45 68", "Skip"},
        {"C0 is never skipped", CL_PGR_Memory_Skip, 0, kPager, QByteArray::fromHex("4560"), "---",
         Key(kKeySpace), "45 60", "---"},
        {"own call sign label", CL_My_Callsign_ChNo, 0, kOwnCall, {}, "C1", Paint(), nullptr, "C1"},
        {"own call sign: upper case, '/' kept, padded", CL_My_Callsign_Code, 2, kOwnCall + 32,
         "OLDCALL1NOTE", "OLDCALL1", Entry("ja1yx/p"), "4A 41 31 59 58 2F 50 20 4E 4F 54 45",
         "JA1YX/P"},
        {"own call sign: other punctuation becomes spaces", CL_My_Callsign_Code, 0, kOwnCall,
         "        ", "", Entry("a.b-c"), "41 20 42 20 43 20 20 20", "A B C"},
        {"own call sign note, four characters", CL_My_Callsign2_Code, 5, kOwnCall + 80 + 8, "    ",
         "", Entry("mobile"), "4D 4F 42 49", "MOBI"},
        {"your call sign", CL_You_Callsign_Code, 4, kYourCall + 64, "W1AW    ", "W1AW",
         Entry("k2abc"), "4B 32 41 42 43 20 20 20", "K2ABC"},
        {"repeater 2 call sign", CL_Repeater2_Callsign_Code, 5, kRepeater2 + 80, "        ", "",
         Entry("jp1yiu a"), "4A 50 31 59 49 55 20 41", "JP1YIU A"},
        {"repeater label",
         CL_Repeater_Callsign_ChNo,
         5,
         kRepeater1,
         {},
         "C6",
         Paint(),
         nullptr,
         "C6"},
        {"message: codes up to '^' kept", CL_Tx_Message_Code, 1, kMessage + 32, QByteArray(20, ' '),
         "", Entry("cq de {x}~ ok"), "43 51 20 44 45 20 20 58 20 20 20 4F 4B 20 20 20 20 20 20 20",
         "CQ DE  X   OK"},
        {"message label", CL_Tx_Message_ChNo, 5, kMessage, {}, "C6", Paint(), nullptr, "C6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseModel(0, 1);
        PutBytes(c.address, c.before);
        // The copy is taken after the bytes are in place, to prove that painting alone writes
        // nothing.
        const EepromImage before = WorkingCopy();
        EXPECT_EQ(RunFunc(c.logic, c.index, Paint()).text, c.shown);
        EXPECT_TRUE(ImagesMatch(before, context_.working)) << "painting changed the image";

        EXPECT_EQ(RunFunc(c.logic, c.index, c.edit).text, c.shownAfter);
        if (c.stored != nullptr) {
            // A hex dump of n bytes has 3n - 1 characters, so (size + 1) / 3 gives n: "45 60" has
            // 5 characters and 2 bytes.
            const auto length = static_cast<int32_t>((std::string(c.stored).size() + 1) / 3);
            EXPECT_EQ(HexBytes(context_.working, c.address, length), c.stored);
        }
        // Painting again after the edit must show what the edit returned.
        EXPECT_EQ(RunFunc(c.logic, c.index, Paint()).text, c.shownAfter);
    }
}

// A count beyond 24 digits shows 24 digits. The image takes the corrected count only when the
// user works on the cell: painting, printing and exporting never change the document.
TEST_F(ListCellsTest, AnAutodialCountBeyondTwentyFourIsCorrectedOnlyByAnEdit) {
    // Entry 2 gets 12 bytes, which is 24 digits, and a count byte of 30 at its last offset.
    const int32_t entry = kDtmf + 16 * 2;
    PutBytes(entry, QByteArray::fromHex("123456789ABCDEF012345678"));
    context_.working.SetByte(entry + 15, 30);
    const EepromImage before = WorkingCopy();

    // Only 24 digits show, with E and F as '*' and '#', and painting leaves the count at 30.
    EXPECT_EQ(RunFunc(CL_DTMF_Autodial_Code, 2, Paint()).text, "123456789ABCD*#012345678");
    EXPECT_TRUE(ImagesMatch(before, context_.working));

    // Enter opens the inline editor, and only then is the count written back as 24.
    const CellRequest edit = RunFunc(CL_DTMF_Autodial_Code, 2, Key(kKeyEnter));
    EXPECT_EQ(edit.out, kOutInlineEdit);
    EXPECT_EQ(context_.working.GetByte(entry + 15), 24);
}

TEST_F(ListCellsTest, InUseMarksMoveToTheChosenRow) {
    // The mark byte at address holds the row in use, and painting that row shows S. Choosing S on
    // another row, by Answer(1) or Space, stores that row and adds kRefreshLogic so the whole
    // sheet repaints, while Answer(0) leaves the byte and refreshes only the cell.
    struct Case {
        const char* what;
        int32_t logic;
        int32_t address;
        uint8_t stored;
        int32_t row;
        Input input;
        const char* text;
        uint8_t after;
        int32_t refreshBits;
    } cases[] = {
        {"the autodial memory in use shows S", CL_Common_DTMF_CH_NO, 0x191D, 3, 3, Paint(), "S", 3,
         kRefreshSameCell},
        {"another row shows nothing", CL_Common_DTMF_CH_NO, 0x191D, 3, 4, Paint(), "", 3,
         kRefreshSameCell},
        {"choosing S takes the mark, the sheet repaints", CL_Common_DTMF_CH_NO, 0x191D, 3, 15,
         Answer(1), "S", 15, kRefreshSameCell | kRefreshLogic},
        {"choosing nothing changes nothing", CL_Common_DTMF_CH_NO, 0x191D, 3, 3, Answer(0), "S", 3,
         kRefreshSameCell},
        {"own call sign in use", CL_My_Callsign_Sel, 0x190A, 0, 0, Paint(), "S", 0,
         kRefreshSameCell},
        {"own call sign chosen", CL_My_Callsign_Sel, 0x190A, 0, 5, Key(kKeySpace), "S", 5,
         kRefreshSameCell | kRefreshLogic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        context_.working.SetByte(c.address, c.stored);
        EXPECT_EQ(RunFunc(c.logic, c.row, c.input).text, c.text);
        EXPECT_EQ(context_.working.GetByte(c.address), c.after);
        EXPECT_EQ(refreshBits_, c.refreshBits);
    }
}

// Answer 1 picks G, 2 picks GPS OFF and 4 picks N. The GPS byte stores the row plus one and 0 for
// none (row 2 gives 3), while the normal byte stores the row itself (row 5 gives 5). GPS OFF
// clears the GPS byte on whatever row it is chosen, and the text shows G and N for the marks that
// name this row.
TEST_F(ListCellsTest, MessageMarksFollowTheThreeChoices) {
    struct Case {
        const char* what;
        uint8_t gps, normal;
        int32_t row;
        int32_t answer;
        uint8_t gpsAfter, normalAfter;
        const char* text;
    } cases[] = {
        {"G makes the row the GPS message", 0, 0, 2, 1, 3, 0, "G"},
        {"G moves the GPS message", 5, 2, 2, 1, 3, 2, "GN"},
        {"GPS OFF on another row clears it", 3, 0, 4, 2, 0, 0, ""},
        {"GPS OFF on the GPS row clears it", 3, 0, 2, 2, 0, 0, ""},
        {"N makes the row the normal message", 3, 0, 5, 4, 3, 5, "N"},
        {"N on the GPS row keeps it the GPS message", 6, 1, 5, 4, 6, 5, "GN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        context_.working.SetByte(kGpsMessage, c.gps);
        context_.working.SetByte(kNormalMessage, c.normal);
        EXPECT_EQ(RunFunc(CL_Tx_Message_Ch_No, c.row, Answer(c.answer)).text, c.text);
        EXPECT_EQ(context_.working.GetByte(kGpsMessage), c.gpsAfter);
        EXPECT_EQ(context_.working.GetByte(kNormalMessage), c.normalAfter);
        // Every choice, even one that clears a mark, repaints the sheet.
        EXPECT_EQ(refreshBits_, kRefreshSameCell | kRefreshLogic);
    }

    // Enter opens the three choices; Space does nothing.
    host_.selections.clear();
    // Space returns kOutNone; Enter asks the host for exactly one selection, from the list named
    // below.
    EXPECT_EQ(RunFunc(CL_Tx_Message_Ch_No, 0, Key(kKeySpace)).out, kOutNone);
    RunFunc(CL_Tx_Message_Ch_No, 0, Key(kKeyEnter));
    ASSERT_EQ(host_.selections.size(), 1u);
    EXPECT_EQ(host_.selections[0].list, "GI_Sheet_Sel_Tx_Message_Ch_No_Sel");
}

TEST_F(ListCellsTest, GatewayMarksFollowTheEighthCharacter) {
    // Choosing the mark writes 'G' into the eighth character of the entry.
    EXPECT_EQ(RunFunc(CL_Repeater1_Gateway, 3, Paint()).text, "");
    // Answer(1) on row 3 sets the mark: 'G' at offset 7 of the fourth 16-byte entry, the matching
    // flag in context_.gateways, and one repaint message.
    EXPECT_EQ(RunFunc(CL_Repeater1_Gateway, 3, Answer(1)).text, "ON");
    EXPECT_EQ(context_.working.GetByte(kRepeater1 + 0x30 + 7), 'G');
    EXPECT_TRUE(context_.gateways.repeater1[3]);
    EXPECT_EQ(context_.posted, std::vector<uint8_t>{kMsgRepaintLogic});

    // All four cases work on repeater 2 row 1 in order, so each starts from the state the one
    // before left. A typed lower-case 'g' in the eighth place sets the mark, a shorter call sign
    // clears it, Answer(0) keeps it off and Space sets it again.
    struct Case {
        const char* what;
        int32_t logic;
        Input edit;
        bool gateway;
    } cases[] = {
        {"a typed G in the eighth place makes a gateway", CL_Repeater2_Callsign_Code,
         Entry("jr1vb  g"), true},
        {"a call sign without it is none", CL_Repeater2_Callsign_Code, Entry("jr1vb"), false},
        {"the mark can be taken off", CL_Repeater2_Gateway, Answer(0), false},
        {"and set again", CL_Repeater2_Gateway, Key(kKeySpace), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // posted is cleared so that each case must post exactly one repaint message.
        context_.posted.clear();
        RunFunc(c.logic, 1, c.edit);
        EXPECT_EQ(context_.gateways.repeater2[1], c.gateway);
        EXPECT_EQ(context_.working.GetByte(kRepeater2 + 0x10 + 7) == 'G', c.gateway);
        EXPECT_EQ(RunFunc(CL_Repeater2_Gateway, 1, Paint()).text, c.gateway ? "ON" : "");
        EXPECT_EQ(context_.posted, std::vector<uint8_t>{kMsgRepaintLogic});
    }
    EXPECT_TRUE(context_.gateways.repeater1[3]) << "the other list keeps its marks";
}

// The channel columns, the selection popups and the list sheets read an entry the same way:
// an edit in the list shows at once in the channel and in the popup.
TEST_F(ListCellsTest, ChannelColumnsAndPopupsShowWhatTheListsHold) {
    ChannelRecord r;
    // Channel 9 is built from record 0's bytes with a new index, then made digital and pointed at
    // your-call-sign entry 1, repeater 1 entry 4 and pager entry 3.
    DecodeRecord(context_.working, r, kKindModel0Channel, 0);
    r.index = 9;
    r.inUse = 1;
    r.rxFrequency = 145000000;
    r.digital = 1;
    r.yourCall = 1;
    r.repeater1Call = 4;
    r.dtmfMode = 1;
    r.pagerChannel = 3;
    EncodeRecord(context_.working, r);

    // Call-sign entries show one higher as C labels (entry 1 is C2), while pager entries show as
    // they are (entry 3 is C3); call signs keep their padding to eight characters in the channel
    // column.
    struct Case {
        int32_t listLogic;
        int32_t entry;
        const char* typed;
        int32_t channelLogic;
        const char* channelText;
    } cases[] = {
        {CL_You_Callsign_Code, 1, "dl2abc", CL_Mch_DYou_Callsign, "C2: DL2ABC  "},
        {CL_Repeater1_Callsign_Code, 4, "db0xyz b", CL_Mch_DRpt1_Callsign, "C5: DB0XYZ B"},
        {CL_PGR_Memory_Code, 3, "314", CL_Mch_PGR_Ch, "C3: 314"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CellLogicName(c.listLogic).toStdString());
        // The text returned by the edit is what the list sheet shows for the entry.
        const QByteArray listed = RunFunc(c.listLogic, c.entry, Entry(c.typed)).text;
        EXPECT_EQ(Run(c.channelLogic, 9, Paint()).text, c.channelText);
        // The channel text must be its first four characters, such as "C5: ", followed by the
        // list's text.
        EXPECT_TRUE(
            QByteArray(c.channelText).startsWith(QByteArray(c.channelText).left(4) + listed));
        // The popup's cell of the entry is the list's own cell logic.
        EXPECT_EQ(RunFunc(c.listLogic, c.entry, Paint()).text, listed);
    }
}

// No cell of any sheet of the tree (nor of the Clone Information sheet and the call-sign and
// pager popups) is left without its handler, for any model, destination or option unit.
TEST(SheetWalk, EveryCellOfEverySheetHasItsHandler) {
    GtexDatabase& database = MainDatabase();
    std::vector<QByteArray> calls;
    // Reads the tree script's lines in order until the first one starting with '#'.
    for (int32_t line = 0;; ++line) {
        const QByteArray text = database.GetLine("GI_Tree_Main_Body", line);
        if (text.startsWith('#')) {
            break;
        }
        const qsizetype at = text.indexOf("%CallSheet:");
        if (at >= 0) {
            // sizeof a string literal counts its terminating NUL, hence the - 1; the sheet name
            // runs from there to the next ')'.
            const qsizetype from = at + qsizetype(sizeof "%CallSheet:") - 1;
            calls.push_back(text.mid(from, text.indexOf(')', from) - from));
        }
    }
    // At least 13 sheets are named in the tree.
    ASSERT_GE(calls.size(), 13u);
    // Sheets opened other than from the tree are walked as well.
    for (const char* extra : {"GI_Sheet_CloneInfo", "GI_Sheet_Sel_Mch_DMy_Callsign",
                              "GI_Sheet_Sel_Mch_DMy_Callsign_Old", "GI_Sheet_Sel_Mch_DYou_Callsign",
                              "GI_Sheet_Sel_Mch_DRpt1_Callsign", "GI_Sheet_Sel_Mch_DRpt2_Callsign",
                              "GI_Sheet_Sel_Mch_PGR_Ch"}) {
        calls.push_back(extra);
    }

    ImageDispatchContext context(database);
    CellDispatcher dispatcher(context);
    std::set<std::string> missing;
    for (int model = 0; model <= 1; ++model) {
        // 2 models, 33 destinations and 4 option codes make 264 setups, and each one builds every
        // sheet.
        for (int destination = 0; destination <= 32; ++destination) {
            // Defaults are rebuilt per model and destination, and the working image starts as a
            // copy of them.
            context.defaults = EepromImage(kImageSize);
            FillDefaultImage(context.defaults, model, destination);
            context.working = EepromImage(kImageSize);
            context.working.CopyFrom(context.defaults);
            for (const int option : {0, 1, 3, 4}) {
                // Every unit present, ANI not inhibited: every section of every sheet exists.
                TransceiverSetup& setup = context.setup;
                setup = TransceiverSetup{model, destination, option};
                // The chained assignment sets all four flags to true.
                setup.scrambler = setup.exp = setup.digital = setup.alc = true;
                setup.digitalScrambler = setup.digitalUnit = true;
                const SheetEnvironment environment = setup.Sheets(database);
                for (const QByteArray& call : calls) {
                    std::unique_ptr<SheetModel> sheet = CreateSheet(call, environment);
                    sheet->Build();
                    for (int32_t row = 0; row < sheet->RowCount(); ++row) {
                        for (int32_t column = 0; column < sheet->ColCount(); ++column) {
                            const ScriptCell& cell = sheet->CellAt(column, row);
                            // Cells without a logic have nothing to dispatch.
                            if (cell.cellLogic == CL_None) {
                                continue;
                            }
                            CellRequest request;
                            request.cell = &cell;
                            // The request carries only the cell; a reply text containing "*Yet*"
                            // marks a cell logic that has no handler.
                            dispatcher.Dispatch(request, false);
                            if (request.text.contains("*Yet*")) {
                                // The set keeps each sheet and logic once, however many setups
                                // report it.
                                missing.insert(call.toStdString() + ": " +
                                               CellLogicName(cell.cellLogic).toStdString());
                            }
                        }
                    }
                }
            }
        }
    }
    // The lambda is called only when the expectation fails, and it lists each missing handler on
    // its own line.
    EXPECT_TRUE(missing.empty()) << [&] {
        std::string list;
        for (const std::string& m : missing) {
            list += "\n  " + m;
        }
        return list;
    }();
}

}  // namespace
