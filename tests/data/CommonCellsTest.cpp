// The cells of the Common, Maker Reserved and Clone Information sheets: what each setting
// shows at both ends of its values, what an edit stores, the dimming and the sheet repaints,
// the GPS sentence sets, the bank set, the auto repeater by destination and the names of the
// transceiver's information block.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <bit>

#include "DispatcherTestSupport.h"
#include "base/Messages.h"
#include "data/CommonCodec.h"
#include "data/ImageFile.h"
#include "data/TransceiverNames.h"

namespace {

// Drives single sheet cells through the dispatcher harness and checks what each one shows, what it
// writes into the working image, what it posts and which editors it opens on the host. The fixture
// adds two masked accessors, Put and Get, that read and write one bit field of an image byte, so a
// case can be described as an address, a mask and a value. Each test stores bytes with these
// accessors or with SetByte, calls RunFunc with a Paint, Key, Entry or Answer input, and compares
// the returned text with the image bytes. The host records bit-set editor and selection list
// openings, and the context records posted messages; a test clears these records before it checks
// them. kCommon is the first byte of the Common settings, and most cases give their addresses as
// offsets from it.
constexpr int32_t kCommon = 0x18E0;

// Adds only the bit-field helpers to DispatcherTest; all image access goes through
// context_.working.
class CommonCellsTest : public DispatcherTest {
protected:
    // Stores value into the bits of mask at address, leaving the other bits.
    void Put(int32_t address, uint8_t mask, int32_t value) {
        // Reads the old byte first so the bits outside the mask survive the write.
        const uint8_t old = context_.working.GetByte(address);
        // The shift is the position of the mask's lowest set bit, so value is right-aligned. For
        // example, mask 0x30 with value 3 gives shift 4 and writes 0x30; higher bits of value are
        // cut off by the mask, and a zero mask writes nothing.
        const int shift = std::countr_zero(mask);
        context_.working.SetByte(address,
                                 static_cast<uint8_t>((old & ~mask) | ((value << shift) & mask)));
    }
    // Returns the field right-aligned, the inverse of Put. For example, byte 0xC8 under mask 0xC0
    // reads as 3.
    int32_t Get(int32_t address, uint8_t mask) const {
        return (context_.working.GetByte(address) & mask) >> std::countr_zero(mask);
    }
};

// For each setting, the lowest stored value must paint its text without touching the image, and an
// edit to the highest value must store exactly that field and repaint with the new text.
TEST_F(CommonCellsTest, EverySettingShowsAndStoresBothEndsOfItsValues) {
    struct Case {
        int32_t logic;
        int32_t address;
        uint8_t mask;
        int32_t first;
        const char* firstText;
        int32_t last;  // stored by the edit
        const char* lastText;
        // ANI_TX_Ch is typed as "3b" and shown as "3B", so lower-case entry is accepted. WXCH is
        // typed as "10" and stored as 9, so that channel is shown one above its stored value.
        std::optional<const char*> entry = std::nullopt;  // typed instead of chosen
    } cases[] = {
        {CL_Common_Beep, kCommon + 0, 0xFF, 0, "OFF", 3, "3"},
        {CL_Common_TOT, kCommon + 1, 0xFF, 0, "OFF", 30, "30min"},
        {CL_Common_Auto_RPT, kCommon + 2, 0xFF, 0, "OFF", 2, "R2 (Duplex & Tone)"},
        {CL_Common_Auto_POFF, kCommon + 3, 0xFF, 0, "OFF", 3, "2hours"},
        {CL_Common_Lock_Out, kCommon + 4, 0xFF, 0, "OFF", 2, "Busy"},
        {CL_Common_SQL_Delay, kCommon + 5, 0xFF, 0, "Short", 1, "Long"},
        {CL_Common_DTMF_SPEED, kCommon + 6, 0xFF, 0, "100ms", 3, "500ms"},
        {CL_Common_CH_Disp, kCommon + 7, 0xFF, 0, "Freq", 2, "Name"},
        {CL_Common_Dial_Func, kCommon + 9, 0xFF, 0, "Audio Volume", 1, "Tuning Dial"},
        {CL_Common_Contrast, kCommon + 10, 0xFF, 0, "Low", 2, "Auto"},
        {CL_Common_Power_Save, kCommon + 11, 0xFF, 0, "OFF", 5, "Auto"},
        {CL_Common_Monitor_Hold, kCommon + 12, 0xFF, 0, "Push", 1, "Hold"},
        {CL_Common_Digital_Monitor, kCommon + 13, 0xFF, 0, "Analog", 1, "Digital"},
        {CL_Common_Select_Speed, kCommon + 14, 0xFF, 0, "Manual", 1, "Auto"},
        {CL_Common_Mic_Simple, kCommon + 15, 0xFF, 0, "Simple", 2, "Normal2"},
        {CL_Common_SMeter_SQL, kCommon + 16, 0xFF, 0, "OFF", 3, "S-3"},
        {CL_Common_ALC, kCommon + 17, 0xFF, 0, "OFF", 1, "ON"},
        {CL_Common_ANI, kCommon + 18, 0xFF, 0, "OFF", 1, "ON"},
        {CL_Common_ANI_CSence, kCommon + 19, 0xFF, 0, "OFF", 1, "Busy"},
        {CL_Common_ANI_TOT, kCommon + 20, 0xFF, 0, "OFF", 30, "15m00s"},
        {CL_Common_ANI_TX_Ch, kCommon + 21, 0xFF, 0, "OFF", 206, "3B", "3b"},
        {CL_Common_Battery_Save, kCommon + 22, 0xFF, 0, "OFF", 1, "Li-Ion"},
        {CL_Common_Scan_Stop, kCommon + 24, 0xFF, 0, "T-5", 3, "Pause"},
        {CL_Common_Func_Mode, kCommon + 25, 0xFF, 0, "0sec", 4, "Manual"},
        {CL_Common_Backlight, kCommon + 26, 0xFF, 0, "OFF", 2, "Auto"},
        {CL_Common_Bank_Link, kCommon + 27, 0xFF, 0, "OFF", 1, "ON"},
        {CL_Common_Alert, kCommon + 39, 0xFF, 0, "OFF", 1, "ON"},
        {CL_Common_Scramble_Group, kCommon + 41, 0x03, 0, "1", 3, "4"},
        {CL_Common_Scramble_Type, kCommon + 41, 0x08, 0, "Rolling", 1, "Non-Rolling"},
        {CL_Common_Scramble_Tone, kCommon + 41, 0x30, 0, "OFF", 3, "1.100 sec"},
        {CL_Common_Scramble_Capture, kCommon + 41, 0xC0, 0, "Standard", 3, "Continuous"},
        {CL_Common_Digital_MyCallsign, kCommon + 42, 0xFF, 0, "C1", 5, "C6"},
        {CL_Common_Digital_Data_Tx, kCommon + 43, 0xFF, 0, "PTT", 1, "Auto"},
        {CL_Common_Digital_Speed, kCommon + 44, 0xFF, 0, "4800", 1, "9600"},
        {CL_Common_Digital_Standby_Beep, kCommon + 45, 0xFF, 0, "OFF", 1, "ON"},
        {CL_Common_Digital_Rx_Call_Write, kCommon + 46, 0xFF, 0, "OFF", 1, "ON"},
        {CL_Common_Digital_Rx_Rpt_Call_Write, kCommon + 47, 0xFF, 0, "OFF", 1, "ON"},
        {CL_Common_Digital_RX_Call_Disp, kCommon + 48, 0xFF, 0, "OFF", 1, "ON"},
        {CL_Common_Digital_My_Call_Disp, kCommon + 49, 0xFF, 0, "OFF", 1, "ON"},
        {CL_Common_GPS_AutoTx, kCommon + 51, 0xFF, 0, "OFF", 6, "30m00s"},
        {CL_Common_Digital_RptSet, kCommon + 55, 0xFF, 0, "OFF", 1, "ON"},
        {CL_Common_Digital_Tx_If, kCommon + 56, 0xFF, 0, "+", 1, "-"},
        {CL_Common_Digital_Rx_If, kCommon + 57, 0xFF, 0, "+", 1, "-"},
        {CL_Common_Digital_IF_Reverse, kCommon + 58, 0xFF, 0, "Normal", 1, "Reverse"},
        {CL_Common_Scan_Edge, kCommon + 60, 0xFF, 0, "All", 3, "P3"},
        {CL_Common_Option_SetMode, kCommon + 62, 0xFF, 0, "OFF", 1, "ON"},
        {CL_Common_WXCH, 0x14A2, 0xFF, 0, "1", 9, "10", "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CellLogicName(c.logic).toStdString());
        // Resets the model and destination for every case, because the Auto_RPT choices depend on
        // the destination.
        UseModel(0, 1);
        Put(c.address, c.mask, c.first);
        // Captured after Put, so the later check proves that the edit left every bit outside the
        // mask as it was.
        const uint8_t others = context_.working.GetByte(c.address) & ~c.mask;
        const EepromImage before = WorkingCopy();
        EXPECT_EQ(RunFunc(c.logic, 0, Paint()).text, c.firstText);
        // Painting must be read-only: the whole image is compared, not just the setting's byte.
        EXPECT_TRUE(ImagesMatch(before, context_.working)) << "painting changed the image";

        // A case with an entry types text; every other case answers the selection list with the
        // index it expects to be stored.
        const CellRequest edited = RunFunc(c.logic, 0, c.entry ? Entry(*c.entry) : Answer(c.last));
        EXPECT_EQ(edited.text, c.lastText);
        EXPECT_EQ(Get(c.address, c.mask), c.last);
        EXPECT_EQ(context_.working.GetByte(c.address) & ~c.mask, others) << "other bits moved";
        // Painting again after the edit confirms that the stored value, not a cached text,
        // produces the shown text.
        EXPECT_EQ(RunFunc(c.logic, 0, Paint()).text, c.lastText);
    }
}

TEST_F(CommonCellsTest, ValuesBeyondTheirRangesAndTheWideSettings) {
    // The channel display is written to both of its bytes.
    RunFunc(CL_Common_CH_Disp, 0, Answer(2));
    // CH_Disp at kCommon + 7 writes 0x18E7 and 0x18E8, which is why the first test's table skips
    // offset 8.
    EXPECT_EQ(HexBytes(context_.working, 0x18E7, 2), "02 02");

    // The transmit wait is 16 bits, little-endian, 5-999.
    struct Case {
        const char* entry;
        const char* stored;
        const char* text;
    } waits[] = {{"999", "E7 03", "999"}, {"1000", "E7 03", "999"}, {"2", "05 00", "5"}};
    // The cases share one address and run in order, so each entry overwrites the previous one.
    for (const Case& c : waits) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(RunFunc(CL_Common_Digital_Tx_Wait, 0, Entry(c.entry)).text, c.text);
        EXPECT_EQ(HexBytes(context_.working, 0x1915, 2), c.stored);
    }

    // A channel setting names record n - 1 or a scan edge; beyond 3B it names nothing and is
    // shown like a value a selection list lacks, and Space or Backspace bring it back to OFF.
    struct Channel {
        uint8_t stored;
        Input input;
        const char* text;
        uint8_t after;
    } channels[] = {
        {1, Paint(), "0", 1},
        {201, Paint(), "1A", 201},
        {200, Paint(), "199", 200},
        {207, Paint(), "error", 207},
        {250, Key(kKeyBackspace), "OFF", 0},
        {207, Key(kKeySpace), "OFF", 0},
        {206, Key(kKeySpace), "OFF", 0},
    };
    for (const Channel& c : channels) {
        SCOPED_TRACE(c.stored);
        // 0x18F5 is kCommon + 21, the ANI_TX_Ch byte used in the first test.
        context_.working.SetByte(0x18F5, c.stored);
        // Space on 206, the last valid value, wraps to OFF. Space on 207 and Backspace on 250
        // reset to OFF instead of stepping from an out-of-range value.
        EXPECT_EQ(RunFunc(CL_Common_ANI_TX_Ch, 0, c.input).text, c.text);
        EXPECT_EQ(context_.working.GetByte(0x18F5), c.after);
    }
}

// Checks only the text colour that painting uses; a colour of 0 means not dimmed.
TEST_F(CommonCellsTest, SettingsThatDoNotApplyAreDimmedButStayEditable) {
    struct Case {
        const char* what;
        int32_t logic;
        int32_t address;  // the setting the rule depends on ...
        uint8_t value;    // ... holding this
        bool dimmed;
    } cases[] = {
        {"banks without the bank link", CL_Common_Bank_AJ, kCommon + 27, 0, true},
        {"banks with the bank link", CL_Common_Bank_AJ, kCommon + 27, 1, false},
        {"tone timing, Non-Rolling", CL_Common_Scramble_Tone, kCommon + 41, 0x08, true},
        {"capture, Non-Rolling", CL_Common_Scramble_Capture, kCommon + 41, 0x08, true},
        {"capture, Rolling", CL_Common_Scramble_Capture, kCommon + 41, 0xF7, false},
        {"data speed while GPS sentences are sent", CL_Common_Digital_Speed, kCommon + 50, 3, true},
        {"data speed without GPS", CL_Common_Digital_Speed, kCommon + 50, 0, false},
        {"a setting without a rule", CL_Common_Beep, kCommon + 27, 0, false},
    };
    // No reset happens between cases, so bytes set by earlier cases stay in the image; each case
    // sets the one byte its rule reads.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        context_.working.SetByte(c.address, c.value);
        RecordingCanvas canvas;
        RunFunc(c.logic, 0, Paint(), &canvas);
        EXPECT_EQ(canvas.textColour, c.dimmed ? kDimmedTextColour : 0u);
    }
    // Dimmed is not locked: Non-Rolling still takes a new tone timing.
    context_.working.SetByte(kCommon + 41, 0x08);
    // The tone field 0x30 starts at 0 here; Space steps it to 1, shown as "0.300 sec", which sets
    // the byte to 0x08 | 0x10 = 0x18.
    EXPECT_EQ(RunFunc(CL_Common_Scramble_Tone, 0, Key(kKeySpace)).text, "0.300 sec");
    EXPECT_EQ(context_.working.GetByte(kCommon + 41), 0x18);
}

// Only an edit of a setting that other cells read posts exactly one repaint message; a plain paint
// never posts.
TEST_F(CommonCellsTest, SettingsOthersDependOnRepaintTheSheet) {
    struct Case {
        int32_t logic;
        Input edit;
        bool posted;
    } cases[] = {
        {CL_Common_Bank_Link, Key(kKeySpace), true},
        {CL_Common_Scramble_Type, Answer(1), true},
        {CL_Common_GPS_ControlMode, Key(kKeySpace), true},
        {CL_Common_GPS_ControlMode, Key('2'), true},
        {CL_Common_Beep, Key(kKeySpace), false},
        {CL_Common_Bank_Link, Paint(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CellLogicName(c.logic).toStdString() + " key " + std::to_string(c.edit.key));
        // Cleared on every case, so each expectation covers only that one call.
        context_.posted.clear();
        RunFunc(c.logic, 0, c.edit);
        EXPECT_EQ(context_.posted,
                  c.posted ? std::vector<uint8_t>{kMsgRepaintLogic} : std::vector<uint8_t>{});
    }
}

// Every sentence set both ways: the stored index shows the set's text and opens the bit-set
// editor on its mask; the editor's answer for that mask stores the index again.
TEST_F(CommonCellsTest, GpsSentenceSetsAgreeWithTheBitSetEditorBothWays) {
    // The stored index is a position in this table. Mask bits 7 to 3 stand for RMC, GGA, GLL, VTG
    // and GSA, and the editor receives the mask shifted left by 18.
    const uint8_t masks[kGpsSentenceSetCount] = {
        0x00, 0x20, 0x40, 0x80, 0x08, 0x10, 0x60, 0xA0, 0x28, 0x30, 0xC0, 0x48, 0x50,
        0x88, 0x90, 0x18, 0xE0, 0x68, 0x70, 0xA8, 0xB0, 0x38, 0xC8, 0xD0, 0x58, 0x98};
    // The editor labels its cells RMC, GGA, GLL, VTG, GSA from bit 25 down.
    const char* const labels[] = {"RMC", "GGA", "GLL", "VTG", "GSA"};
    for (int32_t index = 0; index < kGpsSentenceSetCount; ++index) {
        SCOPED_TRACE(index);
        context_.working.SetByte(kCommon + 50, static_cast<uint8_t>(index));
        host_.bitSets.clear();
        const CellRequest shown = RunFunc(CL_Common_GPS_ControlMode, 0, Key(kKeyEnter));
        EXPECT_EQ(shown.text, kGpsSentenceSets[index].text);
        ASSERT_EQ(host_.bitSets.size(), 1u);
        const int32_t aligned = host_.bitSets[0].alignedValue;
        // For example, index 1 has mask 0x20, which becomes bit 23, the GLL cell.
        EXPECT_EQ(aligned, masks[index] << 18);
        // The text names exactly the sentences whose editor cells are ticked.
        QByteArrayList ticked;
        // Rebuilds the expected sentence list from the editor's ticked cells, independently of the
        // table's text.
        for (int cell = 0; cell < 5; ++cell) {
            if ((aligned >> (25 - cell)) & 1) {
                ticked += labels[cell];
            }
        }
        // endsWith is used because the shown text begins with the index, for example "5: VTG".
        EXPECT_TRUE(shown.text.endsWith(ticked.isEmpty() ? "OFF" : ticked.join(", ")));

        // Stores a different index first, so a setting that silently kept the old index would fail
        // the check below.
        context_.working.SetByte(kCommon + 50, static_cast<uint8_t>((index + 1) % 26));
        // The editor's answer is typed as the decimal value of the aligned mask.
        RunFunc(CL_Common_GPS_ControlMode, 0, Entry(QByteArray::number(aligned).constData()));
        EXPECT_EQ(context_.working.GetByte(kCommon + 50), index);
    }
}

// Traces through the mask table: Key '5' toggles GSA on set 3 (RMC), giving 0x88, which is set 13.
TEST_F(CommonCellsTest, GpsControlModeStepsAndRefusesSetsTheTransceiverLacks) {
    struct Case {
        const char* what;
        uint8_t stored;
        Input input;
        uint8_t after;
        const char* text;
    } cases[] = {
        {"Space wraps from the last set", 25, Key(kKeySpace), 0, "OFF"},
        {"Backspace wraps from OFF", 0, Key(kKeyBackspace), 25, "25: RMC, VTG, GSA"},
        {"Space steps", 4, Key(kKeySpace), 5, "5: VTG"},
        {"four sentences are no set", 16, Entry(QByteArray::number(0xF0 << 18).constData()), 16,
         "16: RMC, GGA, GLL"},
        {"a digit toggles a sentence", 3, Key('5'), 13, "13: RMC, GSA"},
        {"an index beyond the table shows as unknown", 26, Paint(), 26, "error"},
        {"... and Space brings it to the first set", 26, Key(kKeySpace), 0, "OFF"},
        {"... and so does Backspace", 200, Key(kKeyBackspace), 0, "OFF"},
        {"... and the editor starts from no sentence", 255, Key('1'), 3, "3: RMC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        context_.working.SetByte(kCommon + 50, c.stored);
        EXPECT_EQ(RunFunc(CL_Common_GPS_ControlMode, 0, c.input).text, c.text);
        EXPECT_EQ(context_.working.GetByte(kCommon + 50), c.after);
    }
}

// The ten bank bytes follow the link byte at kCommon + 27, each holding 0 or 1. A set bank paints
// its letter and an unset one an underscore, and the text ends with a newline.
TEST_F(CommonCellsTest, LinkedBanksAreTenBytesShownAsLetters) {
    const int32_t bankA = kCommon + 28;
    context_.working.SetByte(kCommon + 27, 1);
    for (int bank = 0; bank < 10; ++bank) {
        context_.working.SetByte(bankA + bank, bank == 0 || bank == 9 ? 1 : 0);
    }
    EXPECT_EQ(RunFunc(CL_Common_Bank_AJ, 0, Paint()).text, "A________J\n");
    // A letter key toggles that bank only; 'c' sets bank C, the third byte.
    EXPECT_EQ(RunFunc(CL_Common_Bank_AJ, 0, Key('c')).text, "A_C______J\n");
    EXPECT_EQ(HexBytes(context_.working, bankA, 10), "01 00 01 00 00 00 00 00 00 01");
    // Backspace inverts all ten bytes.
    RunFunc(CL_Common_Bank_AJ, 0, Key(kKeyBackspace));
    EXPECT_EQ(HexBytes(context_.working, bankA, 10), "00 01 00 01 01 01 01 01 01 00");

    host_.bitSets.clear();
    RunFunc(CL_Common_Bank_AJ, 0, Key(kKeyEnter));
    ASSERT_EQ(host_.bitSets.size(), 1u);
    EXPECT_EQ(host_.bitSets[0].labelType, 3);
    // Bank A is the most significant of the ten bits and is aligned down to bit 16. The inverted
    // bytes 00 01 00 01 01 01 01 01 01 00 give 0b0101111110.
    EXPECT_EQ(host_.bitSets[0].alignedValue, 0b0101111110 << 16);
}

TEST_F(CommonCellsTest, TheAutoRepeaterFollowsTheDestination) {
    struct Case {
        const char* what;
        int destination;
        uint8_t stored;
        Input input;
        const char* text;
        uint8_t after;
    } cases[] = {
        {"USA: three choices", 1, 2, Paint(), "R2 (Duplex & Tone)", 2},
        {"USA: Space wraps to OFF", 0, 2, Key(kKeySpace), "OFF", 0},
        {"Japan: on", 16, 1, Paint(), "ON", 1},
        {"Japan: R2 counts as off", 17, 2, Paint(), "OFF", 2},
        {"Japan: ... and is edited from off", 8, 2, Key(kKeySpace), "ON", 1},
        {"elsewhere: nothing", 5, 1, Paint(), "", 1},
        {"elsewhere: keys are ignored", 5, 1, Key(kKeySpace), "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Model 1 is used with each case's destination code; the labels group destinations 0 and 1
        // as USA, 8, 16 and 17 as Japan, and 5 as elsewhere.
        UseModel(1, c.destination);
        host_.selections.clear();
        context_.working.SetByte(kCommon + 2, c.stored);
        EXPECT_EQ(RunFunc(CL_Common_Auto_RPT, 0, c.input).text, c.text);
        EXPECT_EQ(context_.working.GetByte(kCommon + 2), c.after);
    }
    // The loop leaves destination 5 in effect, so Enter must open no selection list there.
    RunFunc(CL_Common_Auto_RPT, 0, Key(kKeyEnter));
    EXPECT_TRUE(host_.selections.empty());
}

TEST_F(CommonCellsTest, TheOwnCallSignInUseListsNotesOnlyWithTheDigitalUnit) {
    for (const bool unit : {false, true}) {
        SCOPED_TRACE(unit);
        // Only the digital unit flag changes between the two runs, and it alone decides which list
        // opens.
        context_.setup.digitalUnit = unit;
        host_.selections.clear();
        RunFunc(CL_Common_Digital_MyCallsign, 0, Key(kKeyEnter));
        ASSERT_EQ(host_.selections.size(), 1u);
        EXPECT_EQ(host_.selections[0].list,
                  unit ? "GI_Sheet_Sel_Mch_DMy_Callsign" : "GI_Sheet_Sel_Mch_DMy_Callsign_Old");
    }
}

TEST_F(CommonCellsTest, TheCommentIsSixteenPrintableCharacters) {
    // The entry is cut to 16 bytes before it reaches the \x01. The shown text leaves out the
    // sixteenth byte, a trailing space, which the bytes below still hold.
    EXPECT_EQ(RunFunc(CL_Common_COMMENT, 0, Entry("Field day, 2024 \x01 and more")).text,
              "Field day, 2024");
    EXPECT_EQ(HexBytes(context_.working, 0x1920, 16),
              "46 69 65 6C 64 20 64 61 79 2C 20 32 30 32 34 20");
    RunFunc(CL_Common_COMMENT, 0, Entry("ab"));
    // A two-character entry fills the rest of the 16 bytes with 0x20.
    EXPECT_EQ(HexBytes(context_.working, 0x1920, 4), "61 62 20 20") << "padded with spaces";
}

// A setting edited in the sheet is in the file that Save writes and Open reads back.
TEST_F(CommonCellsTest, AnEditedSettingSurvivesSaveAndOpen) {
    // Three kinds of edit are made before saving: a stepped index, a 16-bit number and a padded
    // text.
    RunFunc(CL_Common_GPS_ControlMode, 0, Key(kKeyBackspace));
    RunFunc(CL_Common_Digital_Tx_Wait, 0, Entry("321"));
    RunFunc(CL_Common_COMMENT, 0, Entry("ROUND TRIP"));
    QTemporaryDir dir;
    const QString path = dir.filePath("common.qcf");
    ASSERT_EQ(WriteDocumentFile(path, context_.working, 0x5170, 1, MainDatabase()), kFileOk);
    // Read into a fresh image so the comparison below can only pass if the file carries every
    // byte.
    EepromImage read(kImageSize);
    ASSERT_EQ(ReadDocumentFile(path, read, 0x5170, 1, MainDatabase()), kFileOk);
    // The whole image is compared, so every other byte must also survive the round trip, not only
    // the three edits.
    EXPECT_TRUE(ImagesMatch(context_.working, read));
}

// The Clone Information cells read context_.information, not the working image.
TEST_F(CommonCellsTest, CloneInformationShowsTheLastInformationBlock) {
    auto& info = context_.information.bytes;
    const QByteArray comment = "RIG 7\x7F";
    // The 0x7F after "RIG 7" is not shown in the comment text.
    std::copy(comment.begin(), comment.end(), info.begin());
    // 0x35 holds the model in its top three bits (1) and the destination in its low five bits
    // (21), which DestinationName shows as "THA JPN_a_0101".
    info[16] = 0x35;  // model 1, destination 16 + 5
    info[17] = 0x03;
    info[18] = 0x05;  // ANI bit and extended receive
    info[19] = 0x02;  // ALC
    struct Case {
        int32_t logic;
        const char* text;
    } cases[] = {
        {CL_CloneInfo_Model, "RT-B20"},
        {CL_CloneInfo_Comment, "RIG 7"},
        {CL_CloneInfo_Destination, "THA JPN_a_0101"},
        {CL_CloneInfo_Option, "Digital"},
        {CL_CloneInfo_ANI, "Inhibit"},
        {CL_CloneInfo_Scrambler, "Inhibit"},
        {CL_CloneInfo_EXP, "Expand"},
        {CL_CloneInfo_Digital, "Inhibit"},
        {CL_CloneInfo_ALC, "Expand"},
        {CL_CloneInfo_Digital_Scrambler, "Inhibit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CellLogicName(c.logic).toStdString());
        // Space is pressed on each cell, and each must still show the block's value.
        EXPECT_EQ(RunFunc(c.logic, 0, Key(kKeySpace)).text, c.text);
    }
}

// Codes 0 to 15 have the EXP prefix and 16 to 31 the THA prefix; code 32 is past the table and
// gives an empty name.
TEST(TransceiverNames, DestinationsAndOptions) {
    struct Destination {
        int32_t code;
        const char* name;
    } destinations[] = {
        {0, "EXP USA_a_0000"},  {5, "EXP EUR_sm_0101"},
        {15, "EXP EXP_1111"},   {16, "THA JPN_a_0000"},
        {20, "THA THA_b_0100"}, {21, "THA JPN_a_0101"},
        {31, "THA JPN_a_1111"}, {32, ""},
    };
    for (const Destination& d : destinations) {
        EXPECT_EQ(DestinationName(d.code), d.name) << d.code;
    }
    // OptionName is checked at the codes 1, 2 and 4 only.
    EXPECT_EQ(OptionName(1), "DTMF Decode");
    EXPECT_EQ(OptionName(4), "Scramble");
    EXPECT_EQ(OptionName(2), "No Option");
}

}  // namespace
