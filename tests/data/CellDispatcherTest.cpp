// The cell-logic dispatcher on a working image: what every channel column shows, what an edit
// stores, the dimming, the empty-record redirect and the routing of popup commands.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "DispatcherTestSupport.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"

namespace {

// Each row names a column's cell logic, a preparation of the channel record, the text painted
// before, one input, the byte, mask and bits that input must leave in the working image, and the
// text shown afterward. That text is checked both as the edit's own result and on a fresh paint.
TEST_F(DispatcherTest, EveryChannelColumnShowsAndStoresItsField) {
    using Prepare = void (*)(ChannelRecord&);
    // Rows that need the default channel as PutChannel leaves it use this preparation, which
    // changes nothing.
    const auto none = [](ChannelRecord&) {};
    struct Case {
        const char* what;
        int32_t logic;
        Prepare prepare;
        const char* shown;
        Input edit;
        // Addresses are kRecord plus a byte offset for the channel record, or kFlag for its flag
        // byte. Only the masked bits are compared, so other fields sharing the byte may hold
        // anything.
        int32_t address;  // the byte the edit must change ...
        uint8_t mask;     // ... in these bits ...
        uint8_t stored;   // ... to this
        const char* shownAfter;
    } cases[] = {
        {"frequency", CL_Mch_Freq, none, "145.0000", Entry("146.01"), kRecord + 0, 0xFF, 0x12,
         "146.0100"},  // 29202 = 0x7212 units of 5 kHz
        {"duplex", CL_Mch_Dup, none, "", Answer(2), kRecord + 22, 0x30, 0x20, "+DUP"},
        {"duplex reverse", CL_Mch_Dup_Reverse, [](ChannelRecord& r) { r.duplex = 1; }, "",
         Key(kKeySpace), kRecord + 23, 0x80, 0x80, "Reverse"},
        {"offset", CL_Mch_Offset_Freq,
         [](ChannelRecord& r) {
             r.duplex = 1;
             // The offset column needs duplex set, or it is dimmed, as the dimming test shows.
             // 600000 Hz paints as "  0.6000", and entering 5 MHz stores 1000 units of 5 kHz.
             r.offset = 600000;
         },
         "  0.6000", Entry("5"), kRecord + 2, 0xFF, 0xE8, "  5.0000"},  // 1000 = 0x03E8
        {"transmit inhibit", CL_Mch_Tx_Inhibit, [](ChannelRecord& r) { r.txInhibit = 1; }, "Enable",
         Key(kKeySpace), kRecord + 23, 0x40, 0x00, "Inhibit"},
        {"tuning step", CL_Mch_TS_Pitch, none, "5k", Key(kKeySpace), kRecord + 17, 0xF0, 0x10,
         "10k"},
        {"power steps in list order", CL_Mch_RF_Power, none, "High", Key(kKeySpace), kRecord + 21,
         0x0C, 0x04, "Low"},
        {"tone mode", CL_Mch_Tone, none, "", Answer(3), kRecord + 21, 0x03, 0x03, "DTCS"},
        {"tone frequency by nearest number", CL_Mch_TONE_Freq,
         [](ChannelRecord& r) {
             r.toneMode = 1;
             // Index 8 paints as 88.5, and the entry 100 picks the nearest tone, index 12, shown
             // as 100.0.
             r.toneIndex = 8;
         },
         "88.5", Entry("100"), kRecord + 9, 0xFF, 12, "100.0"},
        {"tone squelch frequency", CL_Mch_TSQL_Freq, [](ChannelRecord& r) { r.toneMode = 2; },
         "67.0", Key(kKeySpace), kRecord + 10, 0xFF, 1, "69.3"},
        {"DTCS code by nearest number", CL_Mch_DTCS, [](ChannelRecord& r) { r.toneMode = 3; },
         "023", Entry("754"), kRecord + 11, 0xFF, 103, "754"},
        {"DTCS polarity", CL_Mch_DTCS_Polarity, [](ChannelRecord& r) { r.toneMode = 3; }, "Both N",
         Answer(2), kRecord + 22, 0xC0, 0x80, "TR-RN"},
        {"digital", CL_Mch_Digital, none, "", Answer(1), kRecord + 23, 0x08, 0x08, "ON"},
        {"digital squelch", CL_Mch_Digital_SQL, [](ChannelRecord& r) { r.digital = 1; }, "",
         Answer(2), kRecord + 23, 0x03, 0x02, "CSQL"},
        {"digital code", CL_Mch_Digital_Code,
         [](ChannelRecord& r) {
             r.digital = 1;
             // The digital code is stored as the number typed: 7 paints as 7, and entry 42 becomes
             // byte 20 = 42.
             r.digitalCode = 7;
         },
         "7", Entry("42"), kRecord + 20, 0xFF, 42, "42"},
        {"your call sign", CL_Mch_DYou_Callsign, [](ChannelRecord& r) { r.digital = 1; },
         "C1: YOURCAL1", Answer(1), kRecord + 18, 0x0F, 0x01, "C2: YOURCAL2"},
        {"repeater 1 call sign", CL_Mch_DRpt1_Callsign, [](ChannelRecord& r) { r.digital = 1; },
         "C1: RPT1CAL1", Answer(5), kRecord + 19, 0xF0, 0x50, "C6: RPT1CAL6"},
        {"repeater 2 not used sets its bit", CL_Mch_DRpt2_Callsign,
         [](ChannelRecord& r) {
             r.digital = 1;
             // Slot 2 paints as C3 because slots are shown from C1. Answer 6 is the not-used
             // choice painted "--". It sets bit 4 of byte 23, and in the next row it clears the
             // slot nibble of byte 19, even on an analog channel.
             r.repeater2Call = 2;
         },
         "C3: RPT2CAL3", Answer(6), kRecord + 23, 0x10, 0x10, "--"},
        {"repeater 2 not used clears its nibble", CL_Mch_DRpt2_Callsign,
         [](ChannelRecord& r) { r.repeater2Call = 2; }, "C3: RPT2CAL3", Answer(6), kRecord + 19,
         0x0F, 0x00, "--"},
        {"digital scrambler", CL_Mch_DScrambler, none, "", Answer(1), kRecord + 23, 0x04, 0x04,
         "ON"},
        {"digital scramble type", CL_Mch_DScramble_Type, none, "00", Entry("a5"), kRecord + 13,
         0xFF, 0xA5, "A5"},
        {"digital scramble group", CL_Mch_DScramble_Group, none, "00", Entry("1"), kRecord + 14,
         0xFF, 0x01, "01"},
        {"digital scramble key", CL_Mch_DScramble_Key, none, "00", Key(kKeyBackspace), kRecord + 15,
         0xFF, 0xFF, "FF"},
        {"digital scramble code", CL_Mch_DScramble_Code, none, "00", Entry("7f"), kRecord + 16,
         0xFF, 0x7F, "7F"},
        {"scrambler", CL_Mch_Scrambler, none, "", Answer(1), kRecord + 23, 0x20, 0x20, "ON"},
        {"scramble code is stored minus one", CL_Mch_Scramble_Code, none, "01", Entry("FF"),
         kRecord + 12, 0xFF, 0xFE, "FF"},
        {"DTMF mode", CL_Mch_DTMF, none, "", Answer(2), kRecord + 22, 0x0C, 0x08, "CSQL"},
        {"pager channel", CL_Mch_PGR_Ch, none, "C0: 000", Answer(7), kRecord + 17, 0x0F, 0x07,
         "CP: ---"},
        {"mode", CL_Mch_Mode, none, "FM", Key(kKeySpace), kRecord + 21, 0x20, 0x20, "FM-N"},
        {"name is normalised", CL_Mch_Name, none, "CH5", Entry("ab(c)!"), kRecord + 4, 0xFF, 'A',
         "AB(C)"},
        {"skip", CL_Mch_Scan_Skip, none, "", Answer(1), kFlag, 0x10, 0x10, "Skip"},
        {"bank by its letter", CL_Mch_Bank_Group, none, "", Entry("c"), kFlag, 0x0F, 0x02, "C"},
    };
    // In the list rows, Answer(n) lands as n shifted into the masked bits; for example, duplex 2
    // in bits 5-4 of byte 22 gives 0x20. Repeater 2's not-used answer is the only exception.
    // Key(kKeySpace) steps to the next value, as with 5k to 10k or High to Low.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case first calls UseModel(0, 1) and then fills every call-sign slot with a readable
        // name such as YOURCAL1 or RPT1CAL1. The call-sign columns can then paint "C<n>: <name>",
        // with n one above the stored slot.
        UseModel(0, 1);
        for (int i = 0; i < kCallSignCount; ++i) {
            const QByteArray you = "YOURCAL" + QByteArray::number(i + 1);
            const QByteArray rpt1 = "RPT1CAL" + QByteArray::number(i + 1);
            const QByteArray rpt2 = "RPT2CAL" + QByteArray::number(i + 1);
            // Only the first kCallSignLength characters of each name are written, into slots
            // kCallSignEntrySize bytes apart.
            for (int k = 0; k < kCallSignLength; ++k) {
                context_.working.SetByte(kYourCallSignBase + i * kCallSignEntrySize + k, you[k]);
                context_.working.SetByte(kRepeater1CallSignBase + i * kCallSignEntrySize + k,
                                         rpt1[k]);
                context_.working.SetByte(kRepeater2CallSignBase + i * kCallSignEntrySize + k,
                                         rpt2[k]);
            }
        }
        PutChannel(c.prepare);
        // The snapshot is taken after PutChannel, so the comparison below can catch only writes
        // made by the paint itself.
        const EepromImage before = [&] {
            EepromImage copy;
            copy.CopyFrom(context_.working);
            return copy;
        }();

        // A paint must leave the working image unchanged, so its text depends on the record alone.
        EXPECT_EQ(Run(c.logic, kChannel, Paint()).text, c.shown);
        EXPECT_TRUE(ImagesMatch(before, context_.working)) << "painting changed the image";

        const CellRequest edited = Run(c.logic, kChannel, c.edit);
        // std::hex makes the failure message show the address in hexadecimal, matching the offsets
        // in the table.
        EXPECT_EQ(context_.working.GetByte(c.address) & c.mask, c.stored)
            << "byte 0x" << std::hex << c.address;
        EXPECT_EQ(edited.text, c.shownAfter);
        EXPECT_EQ(Run(c.logic, kChannel, Paint()).text, c.shownAfter);
    }
}

// Each entry is typed with duplex 2 and the given offset. The record then holds the frequency and
// the offset as 16-bit little-endian unit counts in bytes 0-1 and 2-3. Bits 7 and 6 of byte 21
// choose 6.25 kHz units for the frequency and for the offset respectively.
TEST_F(DispatcherTest, FrequencyEntriesSnapAndChooseTheGrid) {
    struct Case {
        const char* what;
        const char* entry;
        uint32_t offset;
        uint16_t frequencyUnits;
        uint16_t offsetUnits;
        uint8_t grid625;  // byte 21 bits 7-6
        const char* text;
    } cases[] = {
        {"12.5 kHz point with a 600 kHz offset: both in 6.25 kHz units", "145.0125", 600000, 23202,
         96, 0xC0, "145.0125"},
        {"6.25 kHz point snaps to the nearer 5 kHz point", "145.00625", 600000, 29001, 120, 0x00,
         "145.0050"},
        {"12.5 kHz point with a 5 kHz offset: only the frequency in 6.25 kHz units", "145.0125",
         5000, 23202, 1, 0x80, "145.0125"},
    };
    // 145.0125 MHz / 6.25 kHz = 23202 and 600 kHz / 6.25 kHz = 96, both whole, which gives 0xC0.
    // 145.00625 MHz lies 1.25 kHz above 145.005, so it becomes 29001 units of 5 kHz, with 600 kHz
    // as 120. A 5 kHz offset is not a whole number of 6.25 kHz steps, so it stays 1 unit of 5 kHz
    // and only bit 7 is set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutChannel([&](ChannelRecord& r) {
            r.duplex = 2;
            r.offset = c.offset;
        });
        EXPECT_EQ(Run(CL_Mch_Freq, kChannel, Entry(c.entry)).text, c.text);
        // Shift binds tighter than |, so this reads low | high << 8, the little-endian 16-bit
        // value.
        EXPECT_EQ(context_.working.GetByte(kRecord) | context_.working.GetByte(kRecord + 1) << 8,
                  c.frequencyUnits);
        EXPECT_EQ(context_.working.GetByte(kRecord + 2) | context_.working.GetByte(kRecord + 3)
                                                              << 8,
                  c.offsetUnits);
        EXPECT_EQ(context_.working.GetByte(kRecord + 21) & 0xC0, c.grid625);
    }
}

// A column is dimmed when the channel's other fields leave it unused. For example, reverse needs
// duplex, tone frequency needs tone mode 1 on an analog channel, and the digital code needs code
// squelch (2) rather than call-sign squelch (1).
TEST_F(DispatcherTest, ColumnsThatDoNotApplyAreDimmed) {
    using Prepare = void (*)(ChannelRecord&);
    struct Case {
        const char* what;
        int32_t logic;
        Prepare prepare;
        bool dimmed;
    } cases[] = {
        {"reverse without duplex", CL_Mch_Dup_Reverse, [](ChannelRecord&) {}, true},
        {"reverse with duplex", CL_Mch_Dup_Reverse, [](ChannelRecord& r) { r.duplex = 2; }, false},
        {"offset without duplex", CL_Mch_Offset_Freq, [](ChannelRecord&) {}, true},
        {"tone mode on a digital channel", CL_Mch_Tone, [](ChannelRecord& r) { r.digital = 1; },
         true},
        {"tone frequency with tone", CL_Mch_TONE_Freq, [](ChannelRecord& r) { r.toneMode = 1; },
         false},
        {"tone frequency with tone squelch", CL_Mch_TONE_Freq,
         [](ChannelRecord& r) { r.toneMode = 2; }, true},
        {"tone frequency on a digital channel", CL_Mch_TONE_Freq,
         [](ChannelRecord& r) {
             r.toneMode = 1;
             r.digital = 1;
         },
         true},
        {"squelch frequency with tone squelch", CL_Mch_TSQL_Freq,
         [](ChannelRecord& r) { r.toneMode = 2; }, false},
        {"DTCS with tone", CL_Mch_DTCS, [](ChannelRecord& r) { r.toneMode = 1; }, true},
        {"DTCS polarity with DTCS", CL_Mch_DTCS_Polarity, [](ChannelRecord& r) { r.toneMode = 3; },
         false},
        {"digital squelch on an analog channel", CL_Mch_Digital_SQL, [](ChannelRecord&) {}, true},
        {"digital code with call-sign squelch", CL_Mch_Digital_Code,
         [](ChannelRecord& r) {
             r.digital = 1;
             r.digitalSquelch = 1;
         },
         true},
        {"digital code with code squelch", CL_Mch_Digital_Code,
         [](ChannelRecord& r) {
             r.digital = 1;
             r.digitalSquelch = 2;
         },
         false},
        {"call sign on an analog channel", CL_Mch_DRpt1_Callsign, [](ChannelRecord&) {}, true},
        {"scramble bytes without the digital scrambler", CL_Mch_DScramble_Key,
         [](ChannelRecord& r) { r.digital = 1; }, true},
        {"scramble bytes with the digital scrambler", CL_Mch_DScramble_Key,
         [](ChannelRecord& r) {
             r.digital = 1;
             r.digitalScrambler = 1;
         },
         false},
        {"scramble code without the scrambler", CL_Mch_Scramble_Code, [](ChannelRecord&) {}, true},
        {"pager channel without DTMF", CL_Mch_PGR_Ch, [](ChannelRecord&) {}, true},
        {"pager channel with pager", CL_Mch_PGR_Ch, [](ChannelRecord& r) { r.dtmfMode = 1; },
         false},
        {"frequency is never dimmed", CL_Mch_Freq, [](ChannelRecord& r) { r.digital = 1; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutChannel(c.prepare);
        RecordingCanvas canvas;
        Run(c.logic, kChannel, Paint(), &canvas);
        // RecordingCanvas keeps the text colour the paint chose: kDimmedTextColour for a dimmed
        // cell and 0 otherwise.
        EXPECT_EQ(canvas.textColour, c.dimmed ? kDimmedTextColour : 0u);
    }
}

// On an empty channel every column tried paints blank except the channel number. Input to a column
// other than the frequency comes back redirected: logic becomes CL_Mch_Freq, move is 1, and the
// key is handed back in replayKey. The column's own handler is never reached.
TEST_F(DispatcherTest, AnEmptyChannelIsBlankAndSendsTypingToItsFrequency) {
    const int empty = 12;
    // The test relies on channel 12 being empty in the default image; the assertion stops it early
    // if that changes.
    ASSERT_EQ(Channel(empty).inUse, 0) << "channel 12 of a default image is empty";

    struct Case {
        const char* what;
        int32_t logic;
        Input input;
        const char* text;
        int move;
        int replayKey;
        int32_t logicOut;
    } cases[] = {
        {"a column paints blank", CL_Mch_Dup, Paint(), "", 1, 0, CL_Mch_Freq},
        {"a digit in a column goes to the frequency", CL_Mch_Dup, Key('5'), "", 1, '5',
         CL_Mch_Freq},
        {"Enter in the name goes to the frequency", CL_Mch_Name, Key(kKeyEnter), "", 1, kKeyEnter,
         CL_Mch_Freq},
        {"the frequency itself paints blank", CL_Mch_Freq, Paint(), "", 0, 0, CL_Mch_Freq},
        {"the channel number still shows", CL_Misc_ChNo_0Base, Paint(), "12", 0, 0,
         CL_Misc_ChNo_0Base},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing selections before each case lets the check below catch a list opened by the
        // column's own logic.
        host_.selections.clear();
        const CellRequest r = Run(c.logic, empty, c.input);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.move, c.move);
        // A paint has no key to replay, so replayKey is 0. The frequency column needs no move, so
        // move is 0 there.
        EXPECT_EQ(r.replayKey, c.replayKey);
        EXPECT_EQ(r.logic, c.logicOut);
        EXPECT_EQ(r.index, empty);
        EXPECT_TRUE(host_.selections.empty()) << "the column's own logic must not run";
    }

    // The replayed digit starts the frequency editor with that digit.
    const CellRequest typed = Run(CL_Mch_Freq, empty, Key('1'));
    // The replayed digit opens the inline editor with that digit as its text, the caret after it,
    // and exactly one edit recorded.
    EXPECT_EQ(result_, kOutInlineEdit);
    EXPECT_EQ(typed.text, "1");
    EXPECT_EQ(typed.selStart, 1);
    ASSERT_EQ(host_.edits.size(), 1u);
}

// Typing a frequency into an empty channel builds the record from the default image's band record.
// The test plants three marker values there and decodes the same band record. It then expects the
// stored channel to equal that record except for kind, index, frequency, skip and both 6.25 kHz
// flags.
TEST_F(DispatcherTest, ANewChannelTakesTheBandDefaultsOfTheDefaultImage) {
    struct Case {
        const char* what;
        int model;
        int index;
        const char* entry;
        int32_t bandAddress;
        uint32_t frequency;
        uint8_t skip;
    } cases[] = {
        {"a VHF channel", 0, 12, "145.5", kBandRecord1Address, 145500000, 0},
        {"a scan edge is skipped", 0, 200, "146", kBandRecord1Address, 146000000, 1},
        {"a UHF channel takes the second band record", 1, 12, "435", kBandRecord2Address, 435000000,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseModel(c.model, 1);
        // Settings only the default image's band record holds.
        context_.defaults.SetByte(c.bandAddress + kBandToneIndex, 21);
        context_.defaults.SetByte(c.bandAddress + kBandDtcsIndex, 55);
        context_.defaults.SetByte(c.bandAddress + kBandTuningStep, 6);
        ChannelRecord band;
        DecodeRecord(context_.defaults, band, kKindBandRecord,
                     c.bandAddress == kBandRecord1Address ? 0 : 1);
        ASSERT_EQ(Channel(c.index).inUse, 0);

        // The entry is taken directly and returns kOutNone; the record is then compared field by
        // field through operator==.
        EXPECT_EQ(Run(CL_Mch_Freq, c.index, Entry(c.entry)).out, kOutNone);

        ChannelRecord expected = band;
        expected.kind = ChannelKindForModel(c.model);
        expected.index = c.index;
        expected.rxFrequency = c.frequency;
        // Index 200 lies in the scan-edge block, 200-205 by the popup test's ranges, and there the
        // new record is created with skip set.
        expected.skip = c.skip;
        expected.rxStep625 = 0;
        expected.offsetStep625 = 0;
        ChannelRecord stored = Channel(c.index);
        EXPECT_EQ(stored, expected);
        // toneIndex is also checked on its own, so a failure shows directly whether the planted
        // value 21 was taken over.
        EXPECT_EQ(stored.toneIndex, 21);
    }
}

// The call channel has no skip or bank field. Both columns paint "---" for every input tried,
// return kOutNone, open no list or editor, and leave the flag byte as it was read.
TEST_F(DispatcherTest, TheCallChannelHasNoSkipAndNoBank) {
    const uint8_t flag = context_.working.GetByte(kFlagBase + kCallChannelIndex);
    for (const int32_t logic : {CL_Mch_Scan_Skip, CL_Mch_Bank_Group}) {
        for (const Input& input : {Paint(), Key(kKeySpace), Key(kKeyEnter), Entry("A")}) {
            // The trace names the logic and the input's key, so a failure identifies which of the
            // eight combinations went wrong.
            SCOPED_TRACE(CellLogicName(logic).toStdString() + " key " + std::to_string(input.key));
            EXPECT_EQ(Run(logic, kCallChannelIndex, input).text, "---");
            EXPECT_EQ(result_, kOutNone);
        }
    }
    EXPECT_EQ(context_.working.GetByte(kFlagBase + kCallChannelIndex), flag);
    EXPECT_TRUE(host_.selections.empty());
    EXPECT_TRUE(host_.edits.empty());
    // Its other columns work as on any channel.
    EXPECT_FALSE(Run(CL_Mch_Freq, kCallChannelIndex, Paint()).text.isEmpty());
}

// The frequency cell carries kMarkWarning when the receive frequency lies outside the transmit
// band of the destination chosen in UseModel. Destination 32 is the transceiver not set up, and no
// warning is marked for it.
TEST_F(DispatcherTest, FrequencyMarksFollowTheBandCheck) {
    struct Case {
        const char* what;
        int destination;
        uint32_t frequency;
        uint8_t marks;
    } cases[] = {
        {"inside the transmit band", 1, 145000000, 0},
        {"outside the transmit band warns", 1, 155000000, kMarkWarning},
        {"a transceiver not set up never warns", 32, 155000000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseModel(0, c.destination);
        PutChannel([&](ChannelRecord& r) { r.rxFrequency = c.frequency; });
        EXPECT_EQ(Run(CL_Mch_Freq, kChannel, Paint()).marks, c.marks);
    }
}

// (A channel record cannot hold 1000 MHz or more, so the error list stays empty with this
// image layout; the band checks' own tests cover the error rule.)
TEST_F(DispatcherTest, TheCheckListNamesTheSheetsWithErrorsAndWarnings) {
    // RunCheckList's entries are compared byte for byte, so these expected strings, including
    // their trailing numbers, must match exactly.
    const QByteArray channels = "[St_ColCut]GI_Sheet_MemoryCH,0,0";
    const QByteArray edges = "[St_ColCut]GI_Sheet_ScanEdge,1";
    const QByteArray call = "[St_ColCut]GI_Sheet_CallCh,2";
    using Sheets = QList<QByteArray>;
    struct Record {
        int index;
        uint32_t frequency;
        uint8_t inUse;
    };
    // Each case sets the destination and the EXP flag, then rewrites the listed records with their
    // in-use flag and receive frequency. It expects the lists of sheets with errors and with
    // warnings, each sheet named once.
    struct Case {
        const char* what;
        int destination;
        bool exp;
        std::vector<Record> records;
        Sheets errors, warnings;
    } cases[] = {
        {"the default image is clean", 1, false, {}, {}, {}},
        {"a channel outside the bands warns on the channel sheet",
         1,
         false,
         {{199, 155000000, 1}},
         {},
         {channels}},
        {"... unless the transceiver receives there (EXP flag)",
         1,
         true,
         {{199, 155000000, 1}},
         {},
         {}},
        {"two channels, one sheet",
         1,
         false,
         {{0, 155000000, 1}, {7, 156000000, 1}},
         {},
         {channels}},
        {"each range marks its own sheet",
         1,
         false,
         {{205, 160000000, 1}, {206, 155000000, 1}},
         {},
         {edges, call}},
        {"a record not in use is never checked", 1, false, {{3, 155000000, 0}}, {}, {}},
        {"a transceiver not set up never warns", 32, false, {{3, 155000000, 1}}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseModel(0, c.destination);
        context_.setup.exp = c.exp;
        for (const Record& record : c.records) {
            ChannelRecord r = Channel(record.index);
            r.inUse = record.inUse;
            r.rxFrequency = record.frequency;
            // EncodeRecord writes the changed record back into the working image, where
            // RunCheckList reads it.
            EncodeRecord(context_.working, r);
        }
        const CheckListResult result = dispatcher_.RunCheckList();
        EXPECT_EQ(result.errorSheets, c.errors);
        EXPECT_EQ(result.warningSheets, c.warnings);
    }
}

// A popup command is handed to the editor as one run carrying the command, the cell index, and the
// first and last index of the block holding it. The blocks are channels 0-199, scan edges 200-205
// and the call channel 206. The cell logic does not run, so the request text stays empty.
TEST_F(DispatcherTest, PopupCommandsAreRoutedAndSkipTheCellLogic) {
    PutChannel([](ChannelRecord&) {});
    struct Case {
        const char* what;
        int32_t command;
        int32_t index;
        int32_t blockFirst, blockLast;
    } cases[] = {
        {"copy in the channels", CL_PMenu_Copy, kChannel, 0, 199},
        {"insert among the scan edges", CL_PMenu_Insert, 203, 200, 205},
        {"clear on the call channel", CL_PMenu_Clear, 206, 206, 206},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // runs is cleared before each case so the size check sees only this dispatch.
        context_.editor.runs.clear();
        cell_.category = CT_Conv;
        cell_.cellLogic = CL_Mch_Dup;
        cell_.index = c.index;
        CellRequest request;
        request.cell = &cell_;
        request.grid = &host_;
        request.command = c.command;
        dispatcher_.Dispatch(request, false);
        ASSERT_EQ(context_.editor.runs.size(), 1u);
        EXPECT_EQ(context_.editor.runs[0].command, c.command);
        EXPECT_EQ(context_.editor.runs[0].index, c.index);
        EXPECT_EQ(context_.editor.runs[0].blockFirst, c.blockFirst);
        EXPECT_EQ(context_.editor.runs[0].blockLast, c.blockLast);
        EXPECT_TRUE(request.text.isEmpty());
    }

    // Help names the cell logic, and whether the cell is a scan edge's (topics of their own).
    for (const int32_t index : {kChannel, 203}) {
        // Help records the cell logic and whether the index belongs to a scan edge. kChannel and
        // 203 therefore give the same logic, first with false and then with true.
        cell_.index = index;
        CellRequest help;
        help.cell = &cell_;
        help.command = CL_PMenu_Help;
        dispatcher_.Dispatch(help, false);
    }
    EXPECT_EQ(context_.help.shown, (std::vector<int32_t>{CL_Mch_Dup, CL_Mch_Dup}));
    EXPECT_EQ(context_.help.scanEdges, (std::vector<bool>{false, true}));

    // Edit is Enter: the duplex list opens on the current value.
    cell_.index = kChannel;
    // CL_PMenu_Edit acts as Enter. The duplex column opens its selection list on the current value
    // 0 and returns kOutDialog.
    CellRequest edit;
    edit.cell = &cell_;
    edit.grid = &host_;
    edit.command = CL_PMenu_Edit;
    EXPECT_EQ(dispatcher_.Dispatch(edit, false), kOutDialog);
    ASSERT_EQ(host_.selections.size(), 1u);
    EXPECT_EQ(host_.selections[0].list, "GI_Sheet_Sel_Mch_Dup");
    EXPECT_EQ(host_.selections[0].currentValue, 0);
}

// With notify set, Dispatch calls the request's refresh callback with the bits to repaint. A key
// other than kKeyNone counts as a user action and restarts the settle timer and runs the modified
// test once each; a paint does neither.
TEST_F(DispatcherTest, RefreshSettleTimerAndModifiedTestFollowUserActions) {
    PutChannel([](ChannelRecord&) {});
    std::vector<int32_t> refreshes;
    const auto dispatch = [&](int32_t logic, int key, bool notify) {
        cell_.category = CT_Conv;
        cell_.cellLogic = logic;
        cell_.index = kChannel;
        CellRequest request;
        request.cell = &cell_;
        request.grid = &host_;
        request.key = key;
        // The callback only records the bits. It runs inside Dispatch while both request and
        // refreshes are alive.
        request.refresh = [&](const CellRequest&, int32_t bits) { refreshes.push_back(bits); };
        dispatcher_.Dispatch(request, notify);
    };

    dispatch(CL_Mch_Dup, kKeyNone, true);
    // A channel handler asks for the same cell and its index to be refreshed, while the
    // channel-number logic below asks only for the same cell.
    EXPECT_EQ(refreshes, std::vector<int32_t>{kRefreshSameCell | kRefreshIndex});
    EXPECT_EQ(context_.settleRestarts, 0) << "a paint is no user action";
    EXPECT_EQ(context_.modifiedTests, 0);

    // Without notify the callback is never called, yet the space key still counts as a user
    // action.
    dispatch(CL_Mch_Dup, kKeySpace, false);
    EXPECT_EQ(refreshes.size(), 1u) << "no refresh without notify";
    EXPECT_EQ(context_.settleRestarts, 1);
    EXPECT_EQ(context_.modifiedTests, 1);

    dispatch(CL_Misc_ChNo_0Base, kKeyExecute, true);
    EXPECT_EQ(refreshes.back(), kRefreshSameCell) << "not a channel handler";
    EXPECT_EQ(context_.settleRestarts, 2);
}

// List and marking cells paint their caption, and channel numbers paint the index from 0 or plus
// one. A logic with no handler paints its own number followed by " *Yet*", and that includes a
// value five past CL_None.
TEST_F(DispatcherTest, OtherCellLogicsShowTheirTextOrTheirNumber) {
    struct Case {
        const char* what;
        int32_t category;
        int32_t logic;
        int32_t index;
        const char* text;
    } cases[] = {
        {"a list cell shows its caption", CT_Null, Flex0, 0, "caption"},
        {"a marking cell shows its caption", CT_Null, CL_FlexMarking, 0, "caption"},
        {"no logic, no text", CT_Null, CL_Null, 0, ""},
        {"channel number from 0", CT_Conv, CL_Misc_ChNo_0Base, 7, "7"},
        {"channel number from 1", CT_Null, CL_Misc_ChNo_1Base, 7, "8"},
        {"a logic without a handler yet", CT_Func, CL_Mch_No, 0, "96 *Yet*"},
        {"a maintenance cell logic", CT_Func, CL_Debug_Info_ANI, 0, "62 *Yet*"},
        {"beyond the list", CT_Func, CL_None + 5, 0, "211 *Yet*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The category argument lets these rows use CT_Null and CT_Func cells instead of the
        // CT_Conv channel cells.
        EXPECT_EQ(Run(c.logic, c.index, Paint(), nullptr, c.category).text, c.text);
    }
}

// For CT_Func cells, the command logics tried are offered to the controller and other logics are
// not. itemState starts stale at 0xFF, so each case shows the dispatcher overwrites it. It becomes
// kItemDisabled for a query of a known command, and 0 after a run or when the controller does not
// know the command.
TEST_F(DispatcherTest, CommandsGoToTheControllerBeforeTheirNumberIsShown) {
    struct Case {
        const char* what;
        int32_t logic;
        int key;
        bool offered;
        uint8_t itemState;
        const char* text;
    } cases[] = {
        {"a known command's query answers its state", CL_Menu_File_New, kKeyNone, true,
         kItemDisabled, ""},
        {"a known command runs on Enter, state cleared", CL_Menu_File_New, kKeyExecute, true, 0,
         ""},
        {"a command the controller does not know", CL_Help_About, kKeyNone, true, 0, "24 *Yet*"},
        {"the last maintenance command is offered too", CL_Menu_Debug_EeWindow, kKeyNone, true, 0,
         "30 *Yet*"},
        {"other cell logics are never offered", CL_EeDebugWin_Adr, kKeyNone, false, 0, "   0"},
        {"a sheet call is the controller's", CallSheet, kKeyExecute, true, 0, "48 *Yet*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // commands is cleared before each case so the comparison sees only this dispatch's offer.
        context_.commands.clear();
        cell_.category = CT_Func;
        cell_.cellLogic = c.logic;
        cell_.index = 0;
        CellRequest request;
        request.cell = &cell_;
        request.key = c.key;
        request.itemState = 0xFF;  // a stale answer of an earlier query
        dispatcher_.Dispatch(request, false);
        EXPECT_EQ(context_.commands,
                  c.offered ? std::vector<int32_t>{c.logic} : std::vector<int32_t>{});
        // A known command leaves the text empty; an unknown or unoffered one falls through to the
        // cell logic's own text.
        EXPECT_EQ(request.itemState, c.itemState);
        EXPECT_EQ(request.text, c.text);
    }
}

// With a canvas, a pillar logic fills one rectangle from the cell's top left in kPillarColour. It
// is 40 pixels wide, 14 high for the quarter pillars and 20 for the separators.
TEST_F(DispatcherTest, PillarsFillTheirShareOfTheCell) {
    struct Case {
        int32_t logic;
        int height;
    } cases[] = {
        {CL_Misc_QuarterPillar, 14},
        {CL_Misc_QuarterPillar_Dtmf, 14},
        {CL_Misc_SeparatorPillar_Digital, 20},
        {CL_Misc_SeparatorPillar_MyCallSign, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CellLogicName(c.logic).toStdString());
        RecordingCanvas canvas;
        Run(c.logic, 0, Paint(), &canvas, CT_Null);
        ASSERT_EQ(canvas.fills.size(), 1u);
        EXPECT_EQ(canvas.fills[0].rect, QRect(0, 0, 40, c.height));
        EXPECT_EQ(canvas.fills[0].colour, kPillarColour);
    }
    // Without a canvas (export, printing of texts) a pillar is only an empty cell.
    EXPECT_EQ(Run(CL_Misc_QuarterPillar, 0, Paint(), nullptr, CT_Null).text, "");
}

// Category 5 is not one the dispatcher handles, so Run ends the process with exit code 3 after
// printing the message. EXPECT_EXIT runs the statement in a child process, so the test binary
// carries on.
TEST_F(DispatcherTest, AnUnknownCategoryEndsTheProgram) {
    EXPECT_EXIT(Run(CL_Mch_Freq, 0, Paint(), nullptr, 5), ::testing::ExitedWithCode(3),
                "Unknown Cell Category\\.");
}

}  // namespace
