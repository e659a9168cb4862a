// The CSV import of a sheet: an export reads back without changing a byte, edited fields go
// through the cells' converters, partial and reordered texts change only what they name, and
// every bad input is refused with its line and column and leaves the image alone.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <functional>
#include <memory>

#include "DataTestSupport.h"
#include "MainDatabase.h"
#include "data/CellDispatcher.h"
#include "data/CsvReader.h"
#include "data/DefaultImageTable.h"
#include "data/ImageMap.h"
#include "data/ImagePrep.h"
#include "data/SheetExport.h"
#include "data/SheetImport.h"
#include "text/SheetModel.h"

namespace {

// Call strings that CreateSheet uses to pick a sheet; the memory and call sheets are the ones
// later tests edit and decode as channel records.
constexpr char kMemorySheet[] = "[St_ColCut]GI_Sheet_MemoryCH,0,0";
constexpr char kScanEdgeSheet[] = "[St_ColCut]GI_Sheet_ScanEdge,1";
constexpr char kCallSheet[] = "[St_ColCut]GI_Sheet_CallCh,2";

// Destination code 1 with no option flags set, the base the other setups start from.
TransceiverSetup Plain(int model) {
    TransceiverSetup setup;
    setup.modelIndex = model;
    setup.destinationCode = 1;
    return setup;
}

// Every option a channel sheet has a column for.
TransceiverSetup AllOptions(int model) {
    TransceiverSetup setup = Plain(model);
    setup.optionCode = 3;
    setup.ani = setup.scrambler = setup.exp = setup.digital = setup.alc = setup.digitalScrambler =
        setup.digitalUnit = true;
    return setup;
}

TransceiverSetup Scrambler(int model) {
    TransceiverSetup setup = Plain(model);
    // Option code 4 with only the scrambler flag set.
    setup.optionCode = 4;
    setup.scrambler = true;
    return setup;
}

TransceiverSetup Pager(int model) {
    TransceiverSetup setup = Plain(model);
    // Option code 1 and no flags; kSheets uses it for the pager memory sheet.
    setup.optionCode = 1;
    return setup;
}

// Counts what the controller is told after an import.
class CountingContext : public ImageDispatchContext {
public:
    // The counters start at zero for each Document. Tests expect one settle restart and one
    // modified test after an accepted import, and none after a refused one.
    CountingContext() : ImageDispatchContext(MainDatabase()) {}
    void RestartSettleTimer() override { ++settleRestarts; }
    void TestModified() override { ++modifiedTests; }
    int settleRestarts = 0;
    int modifiedTests = 0;
};

// A document of one model and its default image, shown in one sheet.
class Document {
public:
    Document(const TransceiverSetup& setup, const char* call) {
        context_.setup = setup;
        context_.StartDefaultDocument();
        // The sheet list comes from the same setup the context holds, so the sheet's columns
        // follow the options chosen.
        sheet_ = CreateSheet(call, setup.Sheets(MainDatabase()));
        sheet_->Build();
    }

    EepromImage& Image() { return context_.working; }
    CountingContext& Context() { return context_; }
    // Normalised as Open leaves a loaded file.
    void Prepare() {
        PrepareForOutput(context_.working, context_.defaults, context_.setup.modelIndex,
                         context_.setup.destinationCode);
    }
    // Decodes the record at index with the record kind of the document's model, lets the caller
    // change it and writes it back with EncodeRecord.
    void Edit(int index, const std::function<void(ChannelRecord&)>& edit) {
        ChannelRecord r;
        DecodeRecord(context_.working, r, ChannelKindForModel(context_.setup.modelIndex), index);
        edit(r);
        EncodeRecord(context_.working, r);
    }
    QByteArray Export() {
        CellDispatcher dispatcher(context_);
        return ExportSheetCsv(*sheet_, dispatcher);
    }
    // The import writes into the context's working image and reports through the CountingContext
    // overrides, which the counters then show.
    SheetImportResult Import(const QByteArray& csv) {
        return ImportSheetCsv(csv, *sheet_, context_);
    }

private:
    CountingContext context_;
    std::unique_ptr<SheetModel> sheet_;
};

// An exported CSV opened for editing: fields by row label and column caption.
class CsvText {
public:
    // A parse error fails the test without stopping it; whatever records the table holds are kept.
    explicit CsvText(const QByteArray& csv) {
        const CsvTable table = ReadCsv(csv);
        EXPECT_TRUE(table.error.isEmpty()) << table.error.toStdString();
        for (const CsvRecord& record : table.records) {
            lines_.push_back(record.fields);
        }
    }
    int Heading() const {
        for (int i = 0; i < lines_.size(); ++i) {
            if (lines_[i].value(0) == QLatin1String("CH")) {
                return i;
            }
        }
        ADD_FAILURE() << "no heading line";
        return 0;
    }
    // Finds the column by its exact caption in the heading line and the row by the first field of
    // any line. It returns a reference, so assigning to the result edits the text in place.
    // Captions must be given as the export writes them, with their line breaks.
    QString& At(const QString& label, const QString& caption) {
        const int column = static_cast<int>(lines_[Heading()].indexOf(caption));
        EXPECT_GE(column, 0) << caption.toStdString();
        for (QStringList& line : lines_) {
            if (line.value(0) == label) {
                return line[column];
            }
        }
        ADD_FAILURE() << "no row " << label.toStdString();
        return lines_[0][0];
    }
    QList<QStringList>& Lines() { return lines_; }
    // Writes each field through CsvField and ends every line with CR LF, the form the export
    // itself uses.
    QByteArray Text() const {
        QByteArray text;
        for (const QStringList& line : lines_) {
            QByteArrayList fields;
            for (const QString& field : line) {
                fields += CsvField(field.toUtf8());
            }
            text += fields.join(',') + "\r\n";
        }
        return text;
    }

private:
    QList<QStringList> lines_;
};

// Every record of the sheet's kind in use, with arbitrary bytes in every field, normalised
// as a loaded file is: whatever the bytes, the sheet must read back as it was written.
void FillEveryRecord(Document& document, uint32_t seed) {
    // Seeding makes each image reproducible, so a failing seed can be rerun.
    ByteNoise noise(seed);
    // Noise covers every byte from the first channel record through the end of the call channel
    // record, so every field holds arbitrary values, not only the ones set below.
    for (int32_t address = kChannelBase; address < kCallChannelBase + kRecordSize; ++address) {
        document.Image().SetByte(address, noise.Next());
    }
    // Inclusive bound: the call channel is marked in use along with every record before it.
    for (int index = 0; index <= kCallChannelIndex; ++index) {
        document.Edit(index, [&](ChannelRecord& r) {
            r.inUse = 1;
            // Frequencies anywhere from below to above both bands, on and off the grid.
            r.rxFrequency = 100000000u + (noise.Next() << 16 | noise.Next() << 8) * 7u;
        });
    }
    // Normalising last means the image compared later is the one a loaded file would give.
    document.Prepare();
}

struct SheetCase {
    const char* what;
    const char* call;
    TransceiverSetup setup;
};

// The sheets an export writes and an import reads.
const SheetCase kSheets[] = {
    {"memory channels", kMemorySheet, Plain(0)},
    {"memory channels, RT-B20", kMemorySheet, Plain(1)},
    {"memory channels with the digital unit", kMemorySheet, AllOptions(0)},
    {"memory channels with the scrambler", kMemorySheet, Scrambler(1)},
    {"scan edges", kScanEdgeSheet, AllOptions(0)},
    {"call channel", kCallSheet, AllOptions(1)},
    {"common settings", "[St_Common]GI_Sheet_Common,0", AllOptions(0)},
    {"common settings, RT-B20 with the scrambler", "[St_Common]GI_Sheet_Common,0", Scrambler(1)},
    {"maker reserved", "GI_Sheet_Maker", AllOptions(0)},
    {"DTMF autodial", "GI_Sheet_DTMF_Autodial", AllOptions(0)},
    {"pager memory", "GI_Sheet_PGR_Memory", Pager(0)},
    {"my call signs", "[St_ColCut]GI_Sheet_My_Callsign,3", AllOptions(0)},
    {"your call signs", "GI_Sheet_You_Callsign", AllOptions(0)},
    {"repeater call signs", "GI_Sheet_Repeater_Callsign", AllOptions(1)},
    {"TX messages", "GI_Sheet_Tx_Message", AllOptions(0)},
};

// Seed 0 checks the default image and seeds 1 and 2 noisy ones. Each is imported twice, once as
// exported and once resaved, and must still match the copy taken before.
TEST(SheetImportTest, AnUnchangedExportReadsBackWithoutChangingAByte) {
    for (const SheetCase& c : kSheets) {
        for (uint32_t seed : {0u, 1u, 2u}) {
            SCOPED_TRACE(::testing::Message() << c.what << ", image " << seed);
            Document document(c.setup, c.call);
            if (seed == 0) {
                document.Prepare();  // the default image
            } else {
                FillEveryRecord(document, seed);
            }
            EepromImage before;
            before.CopyFrom(document.Image());
            const QByteArray csv = document.Export();
            const SheetImportResult result = document.Import(csv);
            ASSERT_TRUE(result.ok) << result.error.toStdString();
            // Text identical to the export counts as no entered cells.
            EXPECT_EQ(result.enteredCells, 0);
            EXPECT_TRUE(ImagesMatch(before, document.Image()));
            // The same text as a spreadsheet saves it: LF, a byte-order mark, all quoted.
            CsvText edited(csv);
            QByteArray resaved = "\xEF\xBB\xBF";
            for (const QStringList& line : edited.Lines()) {
                QStringList quoted;
                // The field is taken by value so doubling its quotes leaves the parsed lines
                // alone; every field is quoted, so a"b becomes "a""b".
                for (QString field : line) {
                    quoted += QLatin1Char('"') +
                              field.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
                              QLatin1Char('"');
                }
                // Lines end in LF alone, not the CR LF the export writes.
                resaved += quoted.join(QLatin1Char(',')).toUtf8() + '\n';
            }
            const SheetImportResult again = document.Import(resaved);
            ASSERT_TRUE(again.ok) << again.error.toStdString();
            EXPECT_TRUE(ImagesMatch(before, document.Image()));
        }
    }
}

// A spreadsheet that writes decimal commas saves the export with semicolons, "146,0100", in
// Windows-1252 with LF line ends: it still reads back without changing a byte, and each number
// counts as unchanged.
TEST(SheetImportTest, ASemicolonCopyWithDecimalCommasReadsBackWithoutChangingAByte) {
    // Matches a plain decimal with a point, an optional minus and padding, such as "  5.0000";
    // other fields keep any point they hold.
    static const QRegularExpression number(QStringLiteral("^\\s*-?\\d+\\.\\d+\\s*$"));
    for (const SheetCase& c : kSheets) {
        SCOPED_TRACE(c.what);
        Document document(c.setup, c.call);
        FillEveryRecord(document, 5);
        EepromImage before;
        before.CopyFrom(document.Image());
        CsvText edited(document.Export());
        QByteArray resaved;
        int commas = 0;
        for (const QStringList& line : edited.Lines()) {
            QStringList fields;
            for (QString field : line) {
                if (number.match(field).hasMatch()) {
                    field.replace(QLatin1Char('.'), QLatin1Char(','));
                    ++commas;
                }
                // With semicolons as separators a decimal comma needs no quotes. Only a semicolon,
                // a line break or a quote forces them, as in a two-line caption.
                const bool quoted = field.contains(QLatin1Char(';')) ||
                                    field.contains(QLatin1Char('\n')) ||
                                    field.contains(QLatin1Char('"'));
                fields += quoted ? QLatin1Char('"') +
                                       field.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
                                       QLatin1Char('"')
                                 : field;
            }
            // Fields are written as single-byte text rather than UTF-8.
            resaved += fields.join(QLatin1Char(';')).toLatin1() + '\n';
        }
        const SheetImportResult result = document.Import(resaved);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        // The separator is detected from the text, and a number written with a comma must still
        // count as unchanged.
        EXPECT_EQ(result.form.separator, ';');
        EXPECT_EQ(result.enteredCells, 0) << commas << " numbers with a decimal comma";
        EXPECT_TRUE(ImagesMatch(before, document.Image()));
    }
}

// Channel 1 in use (146.0000 MHz, +DUP, named OLD), the rest as the default data has them,
// normalised as a loaded file is.
void UseChannelOne(Document& document) {
    document.Edit(1, [](ChannelRecord& r) {
        r.inUse = 1;
        r.rxFrequency = 146000000;
        r.duplex = 2;
        // The name fills all five characters, padded with spaces.
        r.name = {'O', 'L', 'D', ' ', ' '};
    });
    document.Prepare();
}

struct EditCase {
    const char* what;
    const char* label;    // the row
    const char* caption;  // the column heading as the export writes it
    const char* text;     // what the CSV says
    const char* shown;    // what the sheet shows afterwards
};

TEST(SheetImportTest, EditedFieldsGoThroughTheCellsConverters) {
    // Each case changes one field of a fresh export and reads the cell back through a new export.
    // 180 MHz is clamped to 174.0000, 146.013 is snapped to 146.0125, the offset is shown padded,
    // and a tone of 88.4 becomes the nearest listed 88.5.
    const EditCase cases[] = {
        {"a frequency", "0", "Operating\nFreq", "145.5", "145.5000"},
        {"a frequency above the band is clamped", "0", "Operating\nFreq", "180", "174.0000"},
        {"a frequency off the grid is snapped", "0", "Operating\nFreq", "146.013", "146.0125"},
        {"an offset", "0", "Offset\nFreq", "5", "  5.0000"},
        {"a choice", "0", "DUP", "+DUP", "+DUP"},
        {"a choice in other letter case", "0", "Bank", "c", "C"},
        {"a choice that shows nothing", "1", "DUP", "", ""},
        {"a list that takes a number picks the nearest", "0", "Tone\nFreq", "88.4", "88.5"},
        {"a name is upper-cased", "0", "Name", "home", "HOME"},
        {"an empty field clears a name", "1", "Name", "", ""},
        {"an empty field leaves a number as it is", "1", "Operating\nFreq", "", "146.0000"},
        {"a frequency makes an empty channel", "7", "Operating\nFreq", "147.0", "147.0000"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        Document document(Plain(0), kMemorySheet);
        UseChannelOne(document);
        CsvText csv(document.Export());
        csv.At(c.label, c.caption) = QString::fromLatin1(c.text);
        const SheetImportResult result = document.Import(csv.Text());
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        // One edited field gives one entered cell, and the controller is told once for the whole
        // import.
        EXPECT_EQ(result.enteredCells, 1);
        EXPECT_EQ(CsvText(document.Export()).At(c.label, c.caption), QLatin1String(c.shown));
        EXPECT_EQ(document.Context().settleRestarts, 1);
        EXPECT_EQ(document.Context().modifiedTests, 1);
    }
}

TEST(SheetImportTest, ANewChannelTakesTheOtherFieldsOfItsLine) {
    // The frequency comes after the other columns, as a reordered sheet may have it.
    Document document(Plain(0), kMemorySheet);
    // The caption Operating Freq, with a space, matches the export's two-line caption. The DUP and
    // Name fields come before the frequency on the line, yet they still land in channel 9 once the
    // frequency puts it in use.
    const SheetImportResult result =
        document.Import("CH,DUP,Name,Operating Freq\r\n9,-DUP,rpt,145.6\r\n");
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    ChannelRecord r;
    DecodeRecord(document.Image(), r, kKindModel0Channel, 9);
    EXPECT_EQ(r.inUse, 1);
    EXPECT_EQ(r.rxFrequency, 145600000u);
    // -DUP is stored as duplex 1, and the name is upper-cased and padded to five characters.
    EXPECT_EQ(r.duplex, 1);
    EXPECT_EQ(std::string(r.name.begin(), r.name.end()), "RPT  ");
}

// An empty channel's line as the export writes it (its number and nothing else) empties a
// channel in use; without the frequency column an empty field changes only its own cell.
TEST(SheetImportTest, AnEmptyChannelLineEmptiesTheChannel) {
    struct Case {
        const char* what;
        int line;  // the channel whose line is made empty; -1: the text below
        const char* text;
        bool inUse;  // channel 1 afterwards
    };
    // An all-empty line empties the channel only when the frequency column is present. Where only
    // the frequency is blanked and other fields are filled, the number is kept instead.
    const Case cases[] = {
        {"the export's line of an empty channel over one in use", 1, nullptr, false},
        {"over an empty channel it changes nothing", 7, nullptr, true},
        {"no frequency column: only the name is cleared", -1, "CH,Name\r\n1,\r\n", true},
        {"a frequency column and nothing else", -1, "CH,Operating Freq\r\n1,\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document document(Plain(0), kMemorySheet);
        UseChannelOne(document);
        // A null text means the line is built from the export below.
        QByteArray text = c.text != nullptr ? QByteArray(c.text) : QByteArray();
        if (c.line >= 0) {
            CsvText csv(document.Export());
            for (QStringList& line : csv.Lines()) {
                if (line.value(0) == QString::number(c.line)) {
                    // Field 0, the channel number, stays; every other field on the line is
                    // cleared.
                    for (int f = 1; f < line.size(); ++f) {
                        line[f].clear();
                    }
                }
            }
            text = csv.Text();
        }
        const SheetImportResult result = document.Import(text);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        ChannelRecord r;
        DecodeRecord(document.Image(), r, kKindModel0Channel, 1);
        EXPECT_EQ(r.inUse != 0, c.inUse);
        CsvText after(document.Export());
        if (!c.inUse) {
            EXPECT_EQ(after.At("1", "Operating\nFreq"), "");
            EXPECT_GT(result.enteredCells, 1) << "every cell of the line that changed counts";
        } else if (c.line == 7) {
            EXPECT_EQ(result.enteredCells, 0);
        } else {
            EXPECT_EQ(after.At("1", "Name"), "");
            EXPECT_EQ(after.At("1", "Operating\nFreq"), "146.0000");
        }
    }
}

TEST(SheetImportTest, APartialReorderedTextChangesOnlyWhatItNames) {
    Document document(Plain(0), kMemorySheet);
    // Every record is filled and normalised first, so any stray write would change noise bytes the
    // final comparison sees.
    FillEveryRecord(document, 7);
    EepromImage before;
    before.CopyFrom(document.Image());
    // Two rows, three columns in another order, the group line left out, the line breaks of
    // the captions written as spaces.
    const SheetImportResult result = document.Import(
        "Name,CH,Operating Freq\r\n"
        "abc,12,\r\n"
        ",150,\"146.5\"\r\n");
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    ChannelRecord r12;
    ChannelRecord r150;
    // Row 12's empty frequency field leaves its number, and row 150's empty name clears it; both
    // records are restored below before the comparison.
    DecodeRecord(document.Image(), r12, kKindModel0Channel, 12);
    DecodeRecord(document.Image(), r150, kKindModel0Channel, 150);
    EXPECT_EQ(std::string(r12.name.begin(), r12.name.end()), "ABC  ");
    EXPECT_EQ(r150.rxFrequency, 146500000u);
    // Everything else is as it was: undo the two edits and compare the whole image.
    document.Edit(12, [&](ChannelRecord& r) { DecodeRecord(before, r, kKindModel0Channel, 12); });
    document.Edit(150, [&](ChannelRecord& r) { DecodeRecord(before, r, kKindModel0Channel, 150); });
    EXPECT_TRUE(ImagesMatch(before, document.Image()));
}

TEST(SheetImportTest, SharedCaptionsAreToldApartByTheirGroup) {
    // "Mode" is the digital mode, the digital scrambler's mode and the channel's mode.
    struct Case {
        const char* what;
        QByteArray csv;
    } cases[] = {
        {"full names in any order", "CH,Mode,Scrambler Mode,Digital Mode\r\n0,FM-N,ON,ON\r\n"},
        {"the export's group line",
         ",Digital,,Scrambler,\r\nCH,Mode,DSQL,Mode,Mode\r\n"
         "0,ON,,ON,FM-N\r\n"},
    };
    // FM-N must reach the channel's narrow flag and each ON its own flag. This must hold whether
    // the shared Mode captions are told apart by full names or by the group line above them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document document(AllOptions(0), kMemorySheet);
        document.Prepare();
        const SheetImportResult result = document.Import(c.csv);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        ChannelRecord r;
        DecodeRecord(document.Image(), r, kKindModel0Channel, 0);
        EXPECT_EQ(r.narrow, 1);
        EXPECT_EQ(r.digital, 1);
        EXPECT_EQ(r.digitalScrambler, 1);
    }
}

struct BadCase {
    const char* what;
    const char* call;
    TransceiverSetup setup;
    QByteArray csv;
    const char* error;  // the whole error text, or its start
};

TEST(SheetImportTest, BadInputIsRefusedNamingLineAndColumnAndChangesNothing) {
    // Line numbers count physical lines, so a quoted caption holding a line break moves the next
    // two records to the third and fourth lines. The byte read as Windows-1252 appears in the
    // message re-encoded as UTF-8. The oversized text is one byte past kCsvMaxBytes.
    const BadCase cases[] = {
        {"not a number", kMemorySheet, Plain(0), "CH,Operating Freq\n0,146.0x\n",
         "line 2, column Operating Freq: \"146.0x\" is not a frequency"},
        {"a caption's line break counts as a line", kMemorySheet, Plain(0),
         "CH,\"Operating\nFreq\"\n0,147\n1,?\n",
         "line 4, column Operating Freq: \"?\" is not a frequency"},
        {"an error after good lines", kMemorySheet, Plain(0), "CH,Offset Freq\n0,1\n0x,2\n",
         "line 3, column CH: \"0x\" is not a row of this sheet"},
        {"not a choice", kMemorySheet, Plain(0), "CH,DUP\n0,+X\n",
         "line 2, column DUP: \"+X\" is not one of the choices of this column"},
        {"a character a name cannot hold", kMemorySheet, Plain(0), "CH,Name\n0,AB#\n",
         "line 2, column Name: \"AB#\" cannot be stored as it is, the cell would show \"AB\""},
        {"a name too long", kMemorySheet, Plain(0), "CH,Name\n0,ABCDEFG\n",
         "line 2, column Name: \"ABCDEFG\" cannot be stored as it is"},
        {"a hex byte", kMemorySheet, AllOptions(0), "CH,Scrambler Code\n0,1G\n",
         "line 2, column Scrambler Code: \"1G\" is not a hexadecimal byte"},
        {"a field of an empty channel", kMemorySheet, Plain(0), "CH,DUP\n7,-DUP\n",
         "line 2, column DUP: \"-DUP\" cannot be entered into an empty channel"},
        {"an unknown row", kMemorySheet, Plain(0), "CH,Operating Freq\n250,146\n",
         "line 2, column CH: \"250\" is not a row of this sheet"},
        {"a row twice", kMemorySheet, Plain(0), "CH,Name\n0,A\n0,B\n",
         "line 3, column CH: the row \"0\" was given before, on line 2"},
        {"a line without its row", kMemorySheet, Plain(0), "CH,Name\n,A\n",
         "line 2, column CH: the line names no row"},
        {"more fields than columns", kMemorySheet, Plain(0), "CH,Name\n0,A,B\n",
         "line 2: more fields than the sheet has columns"},
        {"an unknown column", kMemorySheet, Plain(0), "CH,Frequncy\n",
         "line 1: \"Frequncy\" is not a column"},
        {"a column twice", kMemorySheet, Plain(0), "CH,DUP,Dup\n",
         "line 1: the column \"DUP\" is there twice"},
        {"no heading", kMemorySheet, Plain(0), "Name\nA\n",
         "there is no heading line with the column \"CH\""},
        {"a read-only cell", kCallSheet, AllOptions(0), "CH,Skip\nC,Skip\n",
         "line 2, column Skip: \"Skip\" cannot be changed, the cell shows \"---\""},
        {"a character no cell shows", kMemorySheet, Plain(0), "CH,Name\n0,\xE2\x82\xAC\n",
         "line 2, column Name: \"\xE2\x82\xAC\" holds the character"},
        {"broken quoting", kMemorySheet, Plain(0), "CH,Name\n0,\"AB\n", "line 2: the quoted field"},
        {"neither UTF-8 nor Windows-1252", kMemorySheet, Plain(0), "CH,Name\n0,\x81\n",
         "line 2: the text is neither UTF-8 nor Windows-1252"},
        {"Windows-1252 text read, but a name cannot hold its letter", kMemorySheet, Plain(0),
         "CH,Name\n0,Caf\xE9\n",
         "line 2, column Name: \"Caf\xC3\xA9\" cannot be stored as it is, the cell would show "
         "\"CAF\""},
        {"too large", kMemorySheet, Plain(0), QByteArray(kCsvMaxBytes + 1, '\n'),
         "the file is larger than 1 MB"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh, normalised document, so the copy taken before is the
        // image an import must leave alone.
        Document document(c.setup, c.call);
        document.Prepare();
        EepromImage before;
        before.CopyFrom(document.Image());
        const SheetImportResult result = document.Import(c.csv);
        EXPECT_FALSE(result.ok);
        // Only the start must match, so an expected text may be just the first part of a longer
        // message.
        EXPECT_TRUE(result.error.startsWith(QString::fromUtf8(c.error)))
            << result.error.toStdString();
        // A refused import leaves every byte and sends no notification, even when earlier lines
        // were valid, as in the case whose error is on the third line.
        EXPECT_TRUE(ImagesMatch(before, document.Image()));
        EXPECT_EQ(document.Context().settleRestarts, 0);
        EXPECT_EQ(document.Context().modifiedTests, 0);
    }
}

}  // namespace
