// CHIRP-format channel lists: files of the shapes users share read into the memory channels
// (checked through the texts the sheet shows), every kind of line that is skipped or only
// partly carried named in the report, the placement by Location or from a start channel, the
// refusals, and an export that reads back into the same channels.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>

#include "DataTestSupport.h"
#include "MainDatabase.h"
#include "data/CellDispatcher.h"
#include "data/ChirpCsv.h"
#include "data/ImageMap.h"
#include "data/ImagePrep.h"
#include "data/SheetExport.h"
#include "text/SheetModel.h"

// Texts and lists of them print as text in failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

constexpr char kFullHeading[] =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE";
// The column set of older versions: no RxDtcsCode, CrossMode, Power or DVCODE.
constexpr char kShortHeading[] =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,"
    "TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL";

// Counts what the controller is told after an import.
class CountingContext : public ImageDispatchContext {
public:
    // Each Document owns a fresh context, so both counters start at zero for every case. The tests
    // expect one restart and one modified test after an import that stores something. They expect
    // no modified test after a refused file or one whose lines were all skipped.
    CountingContext() : ImageDispatchContext(MainDatabase()) {}
    void RestartSettleTimer() override { ++settleRestarts; }
    void TestModified() override { ++modifiedTests; }
    int settleRestarts = 0;
    int modifiedTests = 0;
};

// A New document of one model (destination 1), normalised as a loaded file is.
class Document {
public:
    // Model and destination are put into the setup before StartDefaultDocument is called.
    // PrepareForOutput runs last, so the working image begins in the same normalised state as a
    // loaded file.
    explicit Document(int model) {
        context_.setup.modelIndex = model;
        context_.setup.destinationCode = 1;
        context_.StartDefaultDocument();
        Prepare();
    }

    CountingContext& Context() { return context_; }
    // The working image is returned by reference. The refusal test copies it before an import to
    // prove nothing changed, and FillEveryChannel encodes records straight into it.
    EepromImage& Image() { return context_.working; }
    // Normalises the working image against the defaults for the current model and destination. It
    // runs once at construction and again after FillEveryChannel writes records directly, so both
    // documents in a round trip are normalised the same way.
    void Prepare() {
        PrepareForOutput(context_.working, context_.defaults, context_.setup.modelIndex,
                         context_.setup.destinationCode);
    }

    // Imports with the file name "LIST.csv", which is why every report line begins "LIST.csv: ". A
    // start of nullopt places lines by their Location column; a number places them in turn from
    // that channel.
    ChirpImportResult Import(const QByteArray& csv, std::optional<int> start = std::nullopt) {
        return ImportChirpCsv(csv, context_, {QStringLiteral("LIST.csv"), start});
    }

    // The memory-channel sheet's export, as the command line writes it.
    QByteArray SheetCsv() {
        // A new sheet is created and built on each call, so the export reflects the image as it
        // stands now, including any import just done.
        std::unique_ptr<SheetModel> sheet =
            CreateSheet(kMemoryChannelSheet, context_.setup.Sheets(MainDatabase()));
        sheet->Build();
        CellDispatcher dispatcher(context_);
        // The whole memory-channel sheet as CSV. The round-trip test compares two documents by
        // this text rather than field by field.
        return ExportSheetCsv(*sheet, dispatcher);
    }

    // The texts the sheet shows on a channel's line, every column after the channel number,
    // separated by '|': what a person sees there.
    std::string Line(int channel) {
        // As in SheetCsv, the sheet is rebuilt on every call, so a line read after an import shows
        // the imported values.
        std::unique_ptr<SheetModel> sheet =
            CreateSheet(kMemoryChannelSheet, context_.setup.Sheets(MainDatabase()));
        sheet->Build();
        CellDispatcher dispatcher(context_);
        const SheetTexts texts = ShownTexts(*sheet, dispatcher);
        for (const std::vector<QByteArray>& row : texts.texts) {
            // The first text of a row is the channel number in decimal. For example, channel 7
            // matches the row whose first cell is "7".
            if (row.front() == QByteArray::number(channel)) {
                QStringList fields;
                // Starts at column 1 to leave out the channel number. Each text is trimmed, so
                // cell padding does not enter the comparison, and a name such as " URO" reads as
                // "URO".
                for (std::size_t c = 1; c < row.size(); ++c) {
                    fields += QString::fromLatin1(row[c]).trimmed();
                }
                return fields.join(QLatin1Char('|')).toStdString();
            }
        }
        // A non-fatal failure, so the other channels of the case are still checked. The empty
        // string returned then also fails the caller's comparison.
        ADD_FAILURE() << "no line for channel " << channel;
        return {};
    }

private:
    CountingContext context_;
};

// The sheet's columns, for reading the lines above: Operating Freq|DUP|DUP Reverse|Offset Freq|
// TX Inhibit|TS|RF Power|Tone|Tone Freq|TSQL Freq|DTCS|DTCS Polarity|Mode|Name|Skip|Bank
constexpr char kEmptyLine[] = "|||||||||||||||";

// Appends the line end after every line, the last included. For example, Lines({"a", "b"}) gives
// "a\r\nb\r\n", and with "\n" it gives "a\nb\n".
QByteArray Lines(std::initializer_list<const char*> lines, const char* end = "\r\n") {
    QByteArray text;
    for (const char* line : lines) {
        text += QByteArray(line) + end;
    }
    return text;
}

// One file shape per case. It gives the form the reader should report, the expected sheet lines of
// chosen channels, and every report line after the first "read as" line.
struct ShapeCase {
    const char* what;
    int model;
    QByteArray csv;
    const char* form;                  // how the text was read
    std::map<int, const char*> lines;  // channel: the sheet's line afterwards
    QStringList notes;                 // the report after its first line
};

TEST(ChirpCsvTest, ReadsTheShapesOfFilesUsersShare) {
    // Notable cases: "Simplex" is cut to five letters and shown uppercase as "SIMPL". The
    // reordered file shows Tone Freq 141.3 but TSQL Freq 88.5 and DTCS 023, because channel 0,
    // though in use before, is rebuilt with defaults for the columns the file lacks. é and €
    // become spaces, which the trimmed line drops.
    const ShapeCase cases[] = {
        {"every column, as the current version writes it",
         0,
         Lines(
             {kFullHeading,
              "0,Simplex,146.520000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,High,,,,,",
              "1,RPT1,147.000000,+,0.600000,Tone,100.0,88.5,023,NN,023,Tone->Tone,FM,5.00,,"
              "High,,,,,",
              "5,W1AW,145.230000,-,0.600000,TSQL,88.5,123.0,023,NN,023,Tone->Tone,NFM,12.50,S,"
              "Low,,,,,",
              "9,DCS,146.940000,-,0.600000,DTCS,88.5,88.5,754,RN,754,Tone->Tone,FM,25.00,,Mid,,,,"
              ","}),
         "UTF-8, comma-separated, CR LF line ends",
         {{0, "146.5200|||0.6000|Enable|5k|High||88.5|88.5|023|Both N|FM|SIMPL||"},
          {1, "147.0000|+DUP||0.6000|Enable|5k|High|Tone|100.0|88.5|023|Both N|FM|RPT1||"},
          {5, "145.2300|-DUP||0.6000|Enable|12.5k|Low|TSQL|88.5|123.0|023|Both N|FM-N|W1AW|Skip|"},
          {9, "146.9400|-DUP||0.6000|Enable|25k|Mid|DTCS|88.5|88.5|754|TR-RN|FM|DCS||"},
          {2, kEmptyLine}},
         {"LIST.csv: 1 name was cut to 5 characters"}},
        {"the short column set of older versions, LF line ends",
         0,
         Lines({kShortHeading,
                "3,Net,146.550000,,0.600000,,88.5,88.5,023,NN,NFM,5.00,,Sunday 8pm,,,"},
               "\n"),
         "UTF-8, comma-separated, LF line ends",
         {{3, "146.5500|||0.6000|Enable|5k|High||88.5|88.5|023|Both N|FM-N|NET||"}},
         {"LIST.csv: the column Comment is not carried (1 line has a value)"}},
        {"columns reordered and some left out; a channel in use is made afresh",
         0,
         Lines({"Frequency,Location,Name,Tone,rToneFreq,Duplex,Offset",
                "147.300000,0,Club,Tone,141.3,+,0.600000"}),
         "UTF-8, comma-separated, CR LF line ends",
         {{0, "147.3000|+DUP||0.6000|Enable|5k|High|Tone|141.3|88.5|023|Both N|FM|CLUB||"}},
         {}},
        {"semicolons with decimal commas and a byte-order mark, RT-B20",
         1,
         "\xEF\xBB\xBF" +
             Lines({"Location;Name;Frequency;Duplex;Offset;Tone;rToneFreq;cToneFreq;DtcsCode;"
                    "DtcsPolarity;Mode;TStep;Skip;Power",
                    "7;UHF;446,006250;;0,000000;TSQL;67,0;77,0;023;NN;NFM;6,25;;0,5W",
                    "8;Repeat;439,250000;-;7,600000;;88,5;88,5;023;NN;FM;12,50;;5,0W"}),
         "UTF-8 with a byte-order mark, semicolon-separated with decimal commas, CR LF line ends",
         {{7, "446.0050|||5.0000|Enable|5k|Low|TSQL|67.0|77.0|023|Both N|FM-N|UHF||"},
          {8, "439.2500|-DUP||7.6000|Enable|12.5k|High||88.5|88.5|023|Both N|FM|REPEA||"}},
         {"LIST.csv: line 2 (Location 7): 446.00625 MHz is stored as 446.0050 MHz",
          "LIST.csv: line 2 (Location 7): TStep 6,25 is stored as 5k",
          "LIST.csv: 1 name was cut to 5 characters"}},
        {"Windows-1252 names",
         0,
         Lines({kShortHeading, "4,Caf\xE9,145.500000,,0.600000,,88.5,88.5,023,NN,FM,5.00,,,,,",
                "6,\x80uro,145.550000,,0.600000,,88.5,88.5,023,NN,FM,5.00,,,,,"}),
         "Windows-1252, comma-separated, CR LF line ends",
         {{4, "145.5000|||0.6000|Enable|5k|High||88.5|88.5|023|Both N|FM|CAF||"},
          {6, "145.5500|||0.6000|Enable|5k|High||88.5|88.5|023|Both N|FM|URO||"}},
         {"LIST.csv: 2 names held characters the radio does not have; they became spaces"}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A New document per case, so channel contents and the context's counters never carry over
        // between cases.
        Document document(c.model);
        // Channel 0 in use beforehand: an imported line replaces it as a whole.
        const ChirpImportResult result = document.Import(c.csv);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        // The detected form must match the case, and the first report line must repeat it after
        // "read as".
        EXPECT_EQ(result.form.Describe(), QLatin1String(c.form));
        ASSERT_FALSE(result.report.isEmpty());
        EXPECT_EQ(result.report.front(), QStringLiteral("LIST.csv: read as ") + c.form);
        EXPECT_EQ(result.report.mid(1), c.notes);
        // No line in these cases is skipped. Values changed on the way, such as a snapped
        // frequency or a cut name, appear only as notes.
        EXPECT_EQ(result.skipped, 0);
        for (const auto& [channel, line] : c.lines) {
            EXPECT_EQ(document.Line(channel), line) << "channel " << channel;
        }
        // Exactly one settle restart and one modified test per import, however many lines it
        // stored.
        EXPECT_EQ(document.Context().settleRestarts, 1);
        EXPECT_EQ(document.Context().modifiedTests, 1);
    }
}

struct LineCase {
    const char* what;
    const char* line;    // a data line under the full heading (so it is line 2)
    const char* report;  // the report line about it, after "LIST.csv: line 2 (Location 7): "
    const char* shown;   // the sheet's line of channel 7 afterwards (kEmptyLine: skipped)
};

TEST(ChirpCsvTest, ReportsEveryLineSkippedOrPartlyCarried) {
    // Worked values: a split to 141.92 from 146.52 is 4.6000 MHz below, so it becomes -DUP with
    // offset 4.6000. 69.4 Hz is not in the tone list, so the nearest, 69.3, is stored. Watts map
    // at 1.5 W and above to Mid, below 1.5 W to Low, and 4 W to High. "off" inhibits transmitting.
    const LineCase cases[] = {
        {"a frequency outside the band", "7,,446.000000,,,,,,,,,,FM,,,,,,,,",
         "skipped: 446.0000 MHz is outside 136.0000-174.0000", kEmptyLine},
        {"a frequency that is no number", "7,,146.5x,,,,,,,,,,FM,,,,,,,,",
         "skipped: Frequency \"146.5x\" is not a number", kEmptyLine},
        {"no frequency", "7,ABC,,,,,,,,,,,FM,,,,,,,,", "skipped: the line has no Frequency",
         kEmptyLine},
        {"a mode the radio does not have", "7,,146.520000,,,,,,,,,,AM,,,,,,,,",
         "skipped: Mode AM cannot be stored", kEmptyLine},
        {"digital voice", "7,,146.520000,,,,,,,,,,DV,,,,,,,,", "skipped: Mode DV cannot be stored",
         kEmptyLine},
        {"a split beyond 20 MHz", "7,,146.520000,split,440.000000,,,,,,,,FM,,,,,,,,",
         "skipped: split to 440.0000 MHz is more than 20.0000 MHz away from 146.5200 MHz",
         kEmptyLine},
        {"an offset beyond 20 MHz", "7,,146.520000,+,25.000000,,,,,,,,FM,,,,,,,,",
         "skipped: an offset of 25.0000 MHz is more than 20.0000 MHz", kEmptyLine},
        {"an unknown duplex", "7,,146.520000,x,0.600000,,,,,,,,FM,,,,,,,,",
         "skipped: Duplex \"x\" is not +, -, split or off", kEmptyLine},
        {"an offset that is no number", "7,,146.520000,-,abc,,,,,,,,FM,,,,,,,,",
         "skipped: Offset \"abc\" is not a frequency", kEmptyLine},
        {"a location beyond the channels", "7x,,146.520000,,,,,,,,,,FM,,,,,,,,", nullptr,
         kEmptyLine},
        {"off the channel grid: snapped as typing would", "7,,146.513000,,,,,,,,,,FM,,,,,,,,",
         "146.5130 MHz is stored as 146.5125 MHz",
         "146.5125|||0.6000|Enable|5k|High||88.5|88.5|023|Both N|FM|||"},
        {"a split within 20 MHz is a duplex offset",
         "7,,146.520000,split,141.920000,,,,,,,,FM,,,,,,,,", nullptr,
         "146.5200|-DUP||4.6000|Enable|5k|High||88.5|88.5|023|Both N|FM|||"},
        {"off inhibits transmitting", "7,,146.520000,off,0.000000,,,,,,,,FM,,,,,,,,", nullptr,
         "146.5200|||0.6000|Inhibit|5k|High||88.5|88.5|023|Both N|FM|||"},
        {"a reversed tone squelch is imported without a tone",
         "7,,146.520000,,,TSQL-R,88.5,100.0,023,NN,023,Tone->Tone,FM,,,,,,,,",
         "Tone TSQL-R cannot be stored: imported without a tone",
         "146.5200|||0.6000|Enable|5k|High||88.5|100.0|023|Both N|FM|||"},
        {"a cross tone", "7,,146.520000,,,Cross,88.5,88.5,023,NN,031,DTCS->DTCS,FM,,,,,,,,",
         "Tone Cross cannot be stored: imported without a tone",
         "146.5200|||0.6000|Enable|5k|High||88.5|88.5|023|Both N|FM|||"},
        {"a reversed DTCS", "7,,146.520000,,,DTCS-R,88.5,88.5,023,NN,023,Tone->Tone,FM,,,,,,,,",
         "Tone DTCS-R cannot be stored: imported without a tone",
         "146.5200|||0.6000|Enable|5k|High||88.5|88.5|023|Both N|FM|||"},
        {"a tone the list does not hold takes the nearest",
         "7,,146.520000,,,Tone,69.4,88.5,023,NN,023,Tone->Tone,FM,,,,,,,,",
         "rToneFreq 69.4 is stored as 69.3",
         "146.5200|||0.6000|Enable|5k|High|Tone|69.3|88.5|023|Both N|FM|||"},
        {"a DTCS code the list does not hold takes the nearest",
         "7,,146.520000,,,DTCS,88.5,88.5,024,RR,024,Tone->Tone,FM,,,,,,,,",
         "DtcsCode 024 is stored as 023",
         "146.5200|||0.6000|Enable|5k|High|DTCS|88.5|88.5|023|Both R|FM|||"},
        {"an unknown DTCS polarity",
         "7,,146.520000,,,DTCS,88.5,88.5,023,XY,023,Tone->Tone,FM,,,,,,,,",
         "DtcsPolarity \"XY\" is not NN, NR, RN or RR; not carried",
         "146.5200|||0.6000|Enable|5k|High|DTCS|88.5|88.5|023|Both N|FM|||"},
        {"a step the radio does not have takes the nearest",
         "7,,146.520000,,,,,,,,,,FM,100.00,,,,,,,", "TStep 100.00 is stored as 50k",
         "146.5200|||0.6000|Enable|50k|High||88.5|88.5|023|Both N|FM|||"},
        {"a preferred channel", "7,,146.520000,,,,,,,,,,FM,,P,,,,,,",
         "Skip P is not carried: this radio has no preferred channels",
         "146.5200|||0.6000|Enable|5k|High||88.5|88.5|023|Both N|FM|||"},
        {"a power the radio does not know", "7,,146.520000,,,,,,,,,,FM,,,Turbo,,,,,",
         "Power \"Turbo\" is not a level or watts; not carried",
         "146.5200|||0.6000|Enable|5k|High||88.5|88.5|023|Both N|FM|||"},
        {"watts: 1.5 W is the middle power", "7,,146.520000,,,,,,,,,,FM,,,1.5W,,,,,", nullptr,
         "146.5200|||0.6000|Enable|5k|Mid||88.5|88.5|023|Both N|FM|||"},
        {"watts: below 1.5 W is low", "7,,146.520000,,,,,,,,,,FM,,,1.4W,,,,,", nullptr,
         "146.5200|||0.6000|Enable|5k|Low||88.5|88.5|023|Both N|FM|||"},
        {"watts: 4 W is high", "7,,146.520000,,,,,,,,,,FM,,,4W,,,,,", nullptr,
         "146.5200|||0.6000|Enable|5k|High||88.5|88.5|023|Both N|FM|||"},
        {"a name with characters the cell turns", "7,a(b)c!,146.520000,,,,,,,,,,FM,,,,,,,,",
         nullptr, "146.5200|||0.6000|Enable|5k|High||88.5|88.5|023|Both N|FM|A(B)C||"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        Document document(0);
        const ChirpImportResult result = document.Import(Lines({kFullHeading, c.line}));
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        // The Location is the first comma-separated field of the line, for example "7" or "7x".
        const QString location = QString::fromLatin1(c.line).section(QLatin1Char(','), 0, 0);
        QStringList expected;
        if (c.report != nullptr) {
            expected += QStringLiteral("LIST.csv: line 2 (Location %1): %2")
                            .arg(location, QString::fromLatin1(c.report));
        } else if (location != QLatin1String("7")) {
            expected += QStringLiteral(
                "LIST.csv: line 2 (Location 7x): skipped: Location 7x is not a memory channel "
                "(0-199)");
        }
        // Whether the line was skipped is taken from the expected sheet line alone: an empty
        // channel 7 means it was.
        const bool skipped = QLatin1String(c.shown) == QLatin1String(kEmptyLine);
        EXPECT_EQ(result.report.mid(1).filter(QStringLiteral("line 2")), expected);
        EXPECT_EQ(result.imported, skipped ? 0 : 1);
        EXPECT_EQ(result.skipped, skipped ? 1 : 0);
        EXPECT_EQ(document.Line(7), c.shown);
        // A file that imports nothing changes nothing and tells nobody it did.
        EXPECT_EQ(document.Context().modifiedTests, skipped ? 0 : 1);
    }
}

TEST(ChirpCsvTest, PlacesLinesByLocationOrFromAStartChannel) {
    const QByteArray csv = Lines({"Location,Frequency,Name", "10,146.52,A", "250,146.54,B",
                                  "10,146.56,C", "3,146.58,D", "11,446.00,E", "12,146.60,F"});
    struct Case {
        const char* what;
        std::optional<int> start;
        // An empty name stands for a channel left empty. The first case keeps channel 11 empty.
        // The second case keeps 10 and 3 empty, because lines placed from a start channel ignore
        // their Location.
        std::map<int, const char*> names;  // channel: its name afterwards ("" empty channel)
        QStringList notes;
    } cases[] = {
        {"by Location: others reported, the first of two kept",
         std::nullopt,
         {{10, "A"}, {3, "D"}, {12, "F"}, {11, ""}},
         {"LIST.csv: line 3 (Location 250): skipped: Location 250 is not a memory channel "
          "(0-199)",
          "LIST.csv: line 4 (Location 10): skipped: channel 10 was imported from line 2 already",
          "LIST.csv: line 6 (Location 11): skipped: 446.0000 MHz is outside 136.0000-174.0000"}},
        {"from channel 197: a skipped line uses no channel, the last ones find none",
         197,
         {{197, "A"}, {198, "B"}, {199, "C"}, {10, ""}, {3, ""}},
         {"LIST.csv: line 5 (Location 3): not placed: no channel is left after 199",
          "LIST.csv: line 6 (Location 11): skipped: 446.0000 MHz is outside 136.0000-174.0000",
          "LIST.csv: line 7 (Location 12): not placed: no channel is left after 199"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document document(0);
        const ChirpImportResult result = document.Import(csv, c.start);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.report.mid(1), c.notes);
        // The names map counts the channels listed, not those imported. Case one lists 4 with one
        // empty, giving 3 (A, D, F). Case two lists 5 with two empty, giving 3 (A, B, C at
        // 197-199). "Not placed" lines count as skipped, so both cases skip 3.
        EXPECT_EQ(result.imported, static_cast<int>(c.names.size()) - (c.start ? 2 : 1));
        EXPECT_EQ(result.skipped, 3);
        for (const auto& [channel, name] : c.names) {
            // Field 13 of the shown line is the Name column: Operating Freq is field 0 and Name
            // follows Mode at 12.
            EXPECT_EQ(QString::fromStdString(document.Line(channel))
                          .section(QLatin1Char('|'), 13, 13)
                          .toStdString(),
                      name)
                << "channel " << channel;
        }
    }
}

TEST(ChirpCsvTest, RefusesATextItCannotReadAndChangesNothing) {
    struct Case {
        const char* what;
        QByteArray csv;
        std::optional<int> start;
        const char* error;
    } cases[] = {
        {"broken quoting names its line",
         Lines({"Location,Frequency,Name", "0,146.52,A", "1,146.54,\"B"}), std::nullopt,
         "line 3: the quoted field that starts here is not closed"},
        {"no Frequency column", Lines({"Location,Name", "0,A"}), std::nullopt,
         "line 1: there is no Frequency column"},
        {"no Location column and no start channel", Lines({"Name,Frequency", "A,146.52"}),
         std::nullopt, "line 1: there is no Location column; give the channel the lines start at"},
        {"a column twice", Lines({"Location,Frequency,Name,name", "0,146.52,A,B"}), std::nullopt,
         "line 1: the column Name is there twice"},
        {"bytes neither UTF-8 nor Windows-1252", Lines({"Location,Frequency", "0,146.5\x81"}),
         std::nullopt, "line 2: the text is neither UTF-8 nor Windows-1252"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document document(0);
        EepromImage before;
        // The image is copied before the import, so the comparison after it proves a refused file
        // writes nothing at all.
        before.CopyFrom(document.Image());
        const ChirpImportResult result = document.Import(c.csv, c.start);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, QLatin1String(c.error));
        EXPECT_TRUE(ImagesMatch(before, document.Image()));
        EXPECT_EQ(document.Context().modifiedTests, 0);
    }
    // Without a Location column a start channel places the lines.
    Document document(0);
    // The same heading that is refused without a start channel is accepted once start 40 is given,
    // and its single line lands on channel 40.
    const ChirpImportResult placed = document.Import(Lines({"Name,Frequency", "A,146.52"}), 40);
    ASSERT_TRUE(placed.ok) << placed.error.toStdString();
    EXPECT_EQ(QString::fromStdString(document.Line(40)).section(QLatin1Char('|'), 13, 13), "A");
}

// The accepted cases all name both Location and Frequency in the heading, with or without a
// byte-order mark or semicolons. The refused ones lack one of the two names or are empty.
TEST(ChirpCsvTest, RecognisesTheHeadingOfTheFormat) {
    const struct {
        QByteArray text;
        bool chirp;
    } cases[] = {
        {Lines({kFullHeading, "0,A,146.52"}), true},
        {"\xEF\xBB\xBFLocation;Name;Frequency;Duplex\r\n", true},
        {"Frequency,Location\n", true},
        {Lines({",Frequency,,", "CH,Operating Freq"}), false},
        {"Location,Name\n", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsChirpCsv(c.text), c.chirp) << c.text.toStdString();
    }
}

// Channel i of a full file: every column the format carries set, in turn, to each of its
// values; the columns it does not carry as a new channel has them.
void FillEveryChannel(Document& document, int model) {
    // The model's band record from the defaults serves as the template, so fields the CSV format
    // does not carry hold the values a new channel gets and survive the round trip unchanged.
    EepromImage& image = document.Image();
    ChannelRecord band;
    DecodeRecord(document.Context().defaults, band, kKindBandRecord, model);
    // Every channel stays inside the band. Model 0 at i = 198 reaches 144 MHz + 198 × 25 kHz =
    // 148.95 MHz. Model 1 at i = 198 reaches 434.95 MHz.
    const uint32_t base = model == 1 ? 430000000u : 144000000u;
    for (int i = 0; i <= 199; ++i) {
        ChannelRecord r = band;
        r.kind = ChannelKindForModel(model);
        r.index = i;
        r.inUse = 1;
        r.skip = 0;
        r.bank = 10;
        // On the 5 kHz and the 12.5 kHz grid.
        r.rxFrequency = base + static_cast<uint32_t>(i) * (i % 2 == 0 ? 25000u : 12500u);
        r.duplex = static_cast<uint8_t>(i % 3);
        if (r.duplex != 0) {
            // Since i stays at or below 199, i % 200 equals i, so offsets run from 0.1 MHz to 20
            // MHz. At i = 199 this is 20,000,000 Hz, exactly the 20 MHz limit, which the import
            // must still accept.
            r.offset = 100000u * static_cast<uint32_t>(1 + i % 200);
        }
        // A channel that may not transmit has no duplex: the format says only "off".
        r.txInhibit = r.duplex == 0 && i % 4 == 0 ? 0 : 1;
        // Each field cycles through its full range of indexes: tone mode 0-3, tone and tone
        // squelch 0-49, DTCS 0-103, polarity 0-3, step 0-7 and power 0-2.
        r.toneMode = static_cast<uint8_t>(i % 4);
        r.toneIndex = static_cast<uint8_t>(i % 50);
        r.tsqlIndex = static_cast<uint8_t>((i * 7) % 50);
        r.dtcsIndex = static_cast<uint8_t>((i * 3) % 104);
        r.dtcsPolarity = static_cast<uint8_t>(i % 4);
        r.narrow = static_cast<uint8_t>(i % 2);
        r.tuningStep = static_cast<uint8_t>(i % 8);
        // Every fifth channel is skipped, which overrides the 0 set above.
        r.skip = static_cast<uint8_t>(i % 5 == 0);
        r.rfPower = static_cast<uint8_t>(i % 3);
        // Five-character names cycle every five channels and include the punctuation the cell
        // accepts, plus an all-blank name.
        const char* names[] = {"ABC  ", "R(1)+", "W1AW ", "*/:=-", "     "};
        for (int k = 0; k < 5; ++k) {
            r.name[k] = static_cast<uint8_t>(names[i % 5][k]);
        }
        EncodeRecord(image, r);
    }
    // Records were written straight into the image, so the image is normalised again, as a loaded
    // file would be.
    document.Prepare();
}

TEST(ChirpCsvTest, AnExportReadsBackIntoTheSameChannels) {
    for (int model : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << "model " << model);
        Document full(model);
        FillEveryChannel(full, model);
        int channels = 0;
        // The count of exported channels comes back through the pointer, and here it is all 200
        // memory channels.
        const QByteArray chirp = ExportChirpCsv(full.Context(), &channels);
        EXPECT_EQ(channels, 200);
        EXPECT_TRUE(IsChirpCsv(chirp));

        Document fresh(model);
        const ChirpImportResult result = fresh.Import(chirp);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.imported, 200);
        // An empty note list means every value of every channel was carried without snapping or
        // cutting.
        EXPECT_EQ(result.report.mid(1), QStringList()) << "nothing lost on the way";
        // The documents are compared by the text of their sheets, so any column that differs after
        // the round trip shows up in the failure.
        EXPECT_EQ(fresh.SheetCsv(), full.SheetCsv());
    }
}

TEST(ChirpCsvTest, ExportWritesTheFormatsWords) {
    Document document(0);
    ASSERT_TRUE(document
                    .Import(Lines({"Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,"
                                   "cToneFreq,DtcsCode,DtcsPolarity,Mode,TStep,Skip,Power",
                                   "5,Rpt,145.0125,-,0.6,TSQL,100.0,103.5,131,NR,NFM,12.5,S,Low",
                                   "6,Quiet,146.52,off,0,,88.5,88.5,023,NN,FM,25,,Mid"}))
                    .ok);
    // Splitting on '\n' leaves the '\r' at the end of each line. The CR LF after the last line
    // leaves a final empty element, which is why there are 5 parts: heading, channel 0, channels 5
    // and 6, and "".
    const QList<QByteArray> lines = ExportChirpCsv(document.Context()).split('\n');
    // The New document's channel 0, then the two above; CR LF line ends.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QByteArray(kFullHeading) + "\r");
    // Names come back uppercase. Frequencies are written with six decimals. RxDtcsCode repeats
    // DtcsCode and CrossMode is always Tone->Tone here. The step 12.5 is written as 12.50.
    EXPECT_EQ(lines[2],
              "5,RPT,145.012500,-,0.600000,TSQL,100.0,103.5,131,NR,131,Tone->Tone,NFM,12.50,S,"
              "Low,,,,,\r");
    EXPECT_EQ(lines[3],
              "6,QUIET,146.520000,off,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,FM,25.00,,Mid,,,,,"
              "\r");
    EXPECT_EQ(lines[4], "");
}

}  // namespace
