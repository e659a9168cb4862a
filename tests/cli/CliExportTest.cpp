// tlr55-cli export: a sheet of a data file as CSV, run on the built tool.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <optional>

#include "data/ChannelRecord.h"
#include "data/Converters.h"
#include "data/DefaultImageTable.h"
#include "data/ImageFile.h"
#include "data/ImageMap.h"
#include "data/ImagePrep.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"

namespace {

using CsvRow = QList<QByteArray>;

// Reads RFC 4180 text strictly: fields may be quoted, quotes inside are doubled, every record
// ends in CR LF. Nothing when the text breaks these rules.
std::optional<QList<CsvRow>> ParseCsv(const QByteArray& text) {
    // Reads the text in one pass with i only moving forward: each turn of the outer loop starts a
    // new, empty field, takes an optional quoted part, then plain characters up to a comma or CR.
    // For example, a,"b""c" followed by CR LF gives one row with the fields a and b"c. Empty text
    // skips the loop and gives an empty list rather than nothing.
    QList<CsvRow> rows;
    CsvRow row;
    QByteArray field;
    qsizetype i = 0;
    while (i < text.size()) {
        // A quote counts as opening a quoted part only here, at the start of a field. Anywhere
        // else, the plain-character loop below rejects it.
        if (text[i] == '"') {
            ++i;
            // Inside quotes, commas, CR and LF are kept as data. That is how headings such as
            // "Operating\nFreq" reach the column map. Running off the end before the closing quote
            // means the field was never closed.
            for (;; ++i) {
                if (i >= text.size()) {
                    return std::nullopt;
                }
                if (text[i] == '"') {
                    // Two quotes in a row stand for one quote in the field, and the second one is
                    // skipped. A single quote closes the quoted part.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i];
            }
        }
        // Plain characters run until a comma or CR. A bare LF here means a line end without CR,
        // which is refused like a stray quote.
        while (i < text.size() && text[i] != ',' && text[i] != '\r') {
            if (text[i] == '"' || text[i] == '\n') {
                return std::nullopt;
            }
            field += text[i++];
        }
        if (i >= text.size()) {
            return std::nullopt;  // the last record lacks its CR LF
        }
        row += field;
        field.clear();
        // A comma ends the field but not the row. Continuing makes the next field go through the
        // quote check again.
        if (text[i] == ',') {
            ++i;
            continue;
        }
        // A CR must be followed by LF. A lone CR, or a CR as the last byte, rejects the whole
        // text.
        if (i + 1 >= text.size() || text[i + 1] != '\n') {
            return std::nullopt;
        }
        // The row is complete. The i += 2 steps over both CR and LF.
        rows += row;
        row.clear();
        i += 2;
    }
    return rows;
}

// An exported sheet: its rows, and the column of each column heading.
struct Sheet {
    // Stays -1 unless Export has read the process's status into it.
    int exitCode = -1;
    QString err;
    QList<CsvRow> rows;
    // Maps each heading text to its column index. Export fills it from the row that starts with
    // "CH", and it stays empty when the run failed or the output was not valid CSV.
    std::map<QByteArray, int> column;

    // The field under heading in the row whose first field is first.
    QByteArray At(const QByteArray& first, const QByteArray& heading) const {
        // A missing heading or row is reported with ADD_FAILURE, which does not stop the test, and
        // gives an empty field, so one bad lookup does not hide the other checks.
        const auto c = column.find(heading);
        if (c == column.end()) {
            ADD_FAILURE() << "no column " << heading.toStdString();
            return {};
        }
        for (const CsvRow& row : rows) {
            if (!row.isEmpty() && row[0] == first) {
                // QList::value gives an empty array for an index past the row's end, so a short
                // row reads as an empty field.
                return row.value(c->second);
            }
        }
        ADD_FAILURE() << "no row " << first.toStdString();
        return {};
    }
};

// Each test gets its own temporary directory, which holds both the data files it writes and the
// settings path handed to the tool.
class CliExportTest : public ::testing::Test {
protected:
    CliExportTest() {
        // An empty settings file of its own: destination 32, no options, unless told.
        settingsPath_ = dir_.filePath("settings.ini");
    }

    // Runs the built tool with "export" in front of the arguments. TLR55_SETTINGS is set to this
    // test's settings path; the first test's last check relies on this to find out whether the
    // tool wrote that file.
    Sheet Export(const QStringList& arguments) {
        QProcess cli;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TLR55_SETTINGS", settingsPath_);
        cli.setProcessEnvironment(environment);
        cli.start(TLR55_CLI_PATH, QStringList{"export"} + arguments);
        // Waits up to 20 seconds. On a timeout the expectation fails, but the status and output
        // are still read.
        EXPECT_TRUE(cli.waitForFinished(20000));
        Sheet sheet;
        sheet.exitCode = cli.exitCode();
        sheet.err = QString::fromLocal8Bit(cli.readAllStandardError());
        const QByteArray out = cli.readAllStandardOutput();
        // A refused run keeps its rows and column map empty. Refusal tests look only at exitCode
        // and err.
        if (sheet.exitCode != 0) {
            return sheet;
        }
        const std::optional<QList<CsvRow>> rows = ParseCsv(out);
        // Output that is not valid CSV fails here and shows its first 400 bytes. It leaves rows
        // empty, so later At calls also report failures.
        EXPECT_TRUE(rows.has_value()) << "not RFC 4180:\n" << out.left(400).toStdString();
        sheet.rows = rows.value_or(QList<CsvRow>{});
        // The column headings are the row that starts with "CH".
        for (const CsvRow& row : sheet.rows) {
            if (!row.isEmpty() && row[0] == "CH") {
                for (int c = 0; c < row.size(); ++c) {
                    sheet.column.emplace(row[c], c);
                }
            }
        }
        return sheet;
    }

    // A data file as New and Save As write it, after edit changed its image.
    template <typename Edit>
    QString WriteFile(const char* name, int model, int destination, Edit edit) {
        // Builds the default image for the model and destination and keeps a copy of it. The edit
        // is applied to the working image before PrepareForOutput compares it with the defaults,
        // so edited values pass through the same output step as everything else.
        GtexDatabase gtex;
        gtex.SetLineTable(MainGtexTable());
        EepromImage defaults(kImageSize);
        FillDefaultImage(defaults, model, destination);
        EepromImage working(kImageSize);
        working.CopyFrom(defaults);
        edit(working);
        PrepareForOutput(working, defaults, model, destination);
        const QString path = dir_.filePath(name);
        // The path is returned even when the write fails. The failed expectation is what reports
        // it.
        EXPECT_EQ(WriteDocumentFile(path, working, kModelNumber, kFileSubNumber, gtex), kFileOk);
        return path;
    }

    QString DefaultFile(int model, int destination) {
        // Every call writes to the same name, so a second call in one test replaces the first
        // file.
        return WriteFile("default.qcf", model, destination, [](EepromImage&) {});
    }

    QTemporaryDir dir_;
    QString settingsPath_;
};

TEST_F(CliExportTest, ADefaultFileShowsChannelZeroWithItsDefaults) {
    // Runs two model and destination pairs. The trace shows model * 100 + destination, for example
    // 1 * 100 + 5 = 105.
    for (const auto& [model, destination] : {std::pair{0, 1}, {1, 5}}) {
        SCOPED_TRACE(model * 100 + destination);
        const Sheet sheet = Export(
            {DefaultFile(model, destination), "--destination", QString::number(destination)});
        ASSERT_EQ(sheet.exitCode, 0) << sheet.err.toStdString();
        // The expected frequencies come from the same default table the file was filled from, so
        // the check follows that table instead of fixed numbers.
        const DefaultImageVariant& variant = DefaultImageVariantFor(model, destination);
        EXPECT_EQ(sheet.At("0", "Operating\nFreq"), FrequencyText(variant.startFrequency));
        EXPECT_EQ(sheet.At("0", "Offset\nFreq"), FrequencyText(variant.offset));
        EXPECT_EQ(sheet.At("0", "Tone"), "");
        EXPECT_EQ(sheet.At("0", "Tone\nFreq"), "88.5");
        EXPECT_EQ(sheet.At("0", "TSQL\nFreq"), "88.5");
        EXPECT_EQ(sheet.At("0", "DTCS"), "023");
        EXPECT_EQ(sheet.At("0", "DTCS\nPolarity"), "Both N");
        // An empty channel shows only its number.
        EXPECT_EQ(sheet.At("1", "Operating\nFreq"), "");
        // The last row is channel 199, so the sheet lists channels up to 199 even though they are
        // empty.
        EXPECT_EQ(sheet.rows.back().value(0), "199");
        // No --option-code or --flags are passed here, so the digital columns must be missing.
        EXPECT_EQ(sheet.column.count("Your"), 0u) << "digital columns are cut without the unit";
    }
    // Checked after both runs, because the settings path was never created by the test itself.
    EXPECT_FALSE(QFileInfo::exists(settingsPath_)) << "the export wrote the settings";
}

TEST_F(CliExportTest, AnEditedFileShowsItsValues) {
    const QString path = WriteFile("edited.qcf", 0, 1, [](EepromImage& image) {
        ChannelRecord r;
        // Starts from the decoded fields of record 0, sets index 5, and encodes, so the values are
        // read back from the row whose first field is "5".
        DecodeRecord(image, r, kKindModel0Channel, 0);
        r.index = 5;
        r.inUse = 1;
        r.rxFrequency = 145012500;
        r.duplex = 1;
        r.offset = 600000;
        r.toneMode = 2;
        r.tsqlIndex = 12;  // 100.0 Hz
        r.rfPower = 2;
        r.name = {'R', 'P', 'T', ',', '"'};  // survives only as a CSV-quoted field
        r.bank = 1;
        r.skip = 1;
        EncodeRecord(image, r);
    });
    const Sheet sheet = Export({path, "--destination", "1"});
    ASSERT_EQ(sheet.exitCode, 0) << sheet.err.toStdString();
    // Shows how each stored value is written out: 145012500 becomes "145.0125", duplex 1 becomes
    // "-DUP", offset 600000 becomes "  0.6000" with two leading spaces, tone mode 2 becomes
    // "TSQL", power 2 becomes "Mid" and bank 1 becomes "B".
    EXPECT_EQ(sheet.At("5", "Operating\nFreq"), "145.0125");
    EXPECT_EQ(sheet.At("5", "DUP"), "-DUP");
    EXPECT_EQ(sheet.At("5", "Offset\nFreq"), "  0.6000");
    EXPECT_EQ(sheet.At("5", "Tone"), "TSQL");
    EXPECT_EQ(sheet.At("5", "TSQL\nFreq"), "100.0");
    EXPECT_EQ(sheet.At("5", "RF\nPower"), "Mid");
    EXPECT_EQ(sheet.At("5", "Skip"), "Skip");
    EXPECT_EQ(sheet.At("5", "Bank"), "B");
    // The comma and the quote reach this field only if the tool quoted it and doubled the quote,
    // and ParseCsv undid both.
    EXPECT_EQ(sheet.At("5", "Name"), "RPT,\"");
}

TEST_F(CliExportTest, OptionsAndSheetsChooseWhatIsShown) {
    const QString path = DefaultFile(0, 1);
    // Option code 3 with the digital flag adds the "Your" column.
    const Sheet digital = Export({path, "--option-code", "3", "--flags", "digital,exp"});
    ASSERT_EQ(digital.exitCode, 0) << digital.err.toStdString();
    EXPECT_EQ(digital.column.count("Your"), 1u);
    // An empty call sign is shown as "C1: " followed by kCallSignLength spaces.
    EXPECT_EQ(digital.At("0", "Your"), "C1: " + QByteArray(kCallSignLength, ' '));

    const Sheet call = Export({path, "--sheet", "[St_ColCut]GI_Sheet_CallCh,2"});
    ASSERT_EQ(call.exitCode, 0) << call.err.toStdString();
    // In the call-channel sheet, the row "C" shows "---" for the skip and bank columns but still
    // has a frequency.
    EXPECT_EQ(call.At("C", "Skip"), "---");
    EXPECT_EQ(call.At("C", "Bank"), "---");
    EXPECT_FALSE(call.At("C", "Operating\nFreq").isEmpty());
}

// The settings sheets list one setting per row: its label, then its value. A group may be
// named like its first setting: the setting's row comes after the group's.
QByteArray ValueOf(const Sheet& sheet, const QByteArray& label) {
    // Searches from the last row backwards. When a group and its first setting share a label, this
    // returns the setting's row.
    for (auto row = sheet.rows.crbegin(); row != sheet.rows.crend(); ++row) {
        // Rows with fewer than two fields, such as headings, cannot hold a value and are passed
        // over.
        if (row->size() >= 2 && (*row)[0] == label) {
            return (*row)[1];
        }
    }
    ADD_FAILURE() << "no row " << label.toStdString();
    return {};
}

TEST_F(CliExportTest, SettingsAndListSheetsShowWhatTheFileHolds) {
    const QString path = WriteFile("settings.qcf", 0, 1, [](EepromImage& image) {
        image.SetByte(0x18E0, 3);  // beep level 3
        image.SetByte(0x18FB, 1);  // bank link on ...
        for (int bank = 0; bank < 10; ++bank) {
            image.SetByte(0x18FC + bank, bank == 0 ? 1 : 0);  // ... with bank A alone
        }
        image.SetByte(0x1912, 13);    // GPS sentences RMC and GSA
        image.SetByte(0x18F5, 201);   // ANI channel: scan edge 1A
        image.SetByte(0x1915, 0x2C);  // transmit wait 300
        image.SetByte(0x1916, 0x01);
        const QByteArray comment = "CLUB RIG, 2";
        image.WriteBlock(0x1920, reinterpret_cast<const uint8_t*>(comment.constData()),
                         static_cast<int32_t>(comment.size()));
        const uint8_t dtmf[] = {0x12, 0xEF};  // D1: 1 2 * #
        image.WriteBlock(0x14D0, dtmf, 2);
        image.SetByte(0x14DF, 4);
        image.SetByte(0x191D, 1);  // D1 in use
        const QByteArray repeater = "JR1WA  G";
        image.WriteBlock(0x16B0, reinterpret_cast<const uint8_t*>(repeater.constData()), 8);
        image.SetByte(0x15C2, 0x31);  // pager C1: 314, skipped
        image.SetByte(0x15C3, 0x48);
    });
    // Every export in this test uses the same destination, option code and flags, so the digital
    // sheets and columns are present.
    const QStringList unit = {"--destination",       "1", "--option-code", "3", "--flags",
                              "digital,digital-unit"};

    const Sheet common =
        Export(QStringList{path, "--sheet", "[St_Common]GI_Sheet_Common,0"} + unit);
    ASSERT_EQ(common.exitCode, 0) << common.err.toStdString();
    EXPECT_EQ(ValueOf(common, "Beep Level"), "3");
    EXPECT_EQ(ValueOf(common, "Bank Link"), "ON");
    // Ten bank positions with only A marked, plus a line break inside the value, which the CSV can
    // carry only in a quoted field.
    EXPECT_EQ(ValueOf(common, "Link Banks"), "A_________\n");
    EXPECT_EQ(ValueOf(common, "GPS Sentence"), "13: RMC, GSA");
    EXPECT_EQ(ValueOf(common, "Auto Repeater"), "R1 (Duplex Only)");
    // The comma inside the clone comment must come back as part of one value, not split it in two.
    EXPECT_EQ(ValueOf(common, "Clone Comment"), "CLUB RIG, 2");

    const Sheet maker = Export(QStringList{path, "--sheet", "GI_Sheet_Maker"} + unit);
    ASSERT_EQ(maker.exitCode, 0) << maker.err.toStdString();
    EXPECT_EQ(ValueOf(maker, "TX Wait Time"), "300");

    const Sheet dtmf = Export(QStringList{path, "--sheet", "GI_Sheet_DTMF_Autodial"} + unit);
    ASSERT_EQ(dtmf.exitCode, 0) << dtmf.err.toStdString();
    EXPECT_EQ(dtmf.At("D1", "DTMF Code"), "12*#");
    EXPECT_EQ(dtmf.At("D1", "S"), "S");
    EXPECT_EQ(dtmf.At("D0", "S"), "");

    const Sheet pager = Export(QStringList{path, "--sheet", "GI_Sheet_PGR_Memory"} + unit);
    ASSERT_EQ(pager.exitCode, 0) << pager.err.toStdString();
    EXPECT_EQ(pager.At("C1", "Code"), "314");
    EXPECT_EQ(pager.At("C1", "Skip"), "Skip");
    EXPECT_EQ(pager.At("C0", "Skip"), "---");

    const Sheet repeaters =
        Export(QStringList{path, "--sheet", "GI_Sheet_Repeater_Callsign"} + unit);
    ASSERT_EQ(repeaters.exitCode, 0) << repeaters.err.toStdString();
    EXPECT_EQ(repeaters.At("C2", "RPT1 Call Sign"), "JR1WA  G");
    EXPECT_EQ(repeaters.At("C2", "Gateway"), "ON");

    // Exporting only reads the file: no setting was corrected on the way.
    const Sheet again = Export(QStringList{path, "--sheet", "GI_Sheet_DTMF_Autodial"} + unit);
    // Compares the rows of two runs on the same file. A run that fails or any value that differs
    // makes the rows unequal.
    EXPECT_EQ(again.rows, dtmf.rows);
}

TEST_F(CliExportTest, WrongCommandLinesAndFilesAreRefused) {
    const QString path = DefaultFile(0, 1);
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* expected;
    } cases[] = {
        {{}, 64, "export takes one FILE"},
        {{path, "--model", "2"}, 64, "--model 0 to 1"},
        {{path, "--destination", "33"}, 64, "--destination 0 to 32"},
        {{path, "--flags", "digital,laser"}, 64, "unknown flag 'laser'"},
        {{dir_.filePath("missing.qcf")}, 1, "missing.qcf: cannot open the file: no such file"},
        {{path, "--sheet", "GI_Sheet_NoSuchSheet"}, 64, "unknown sheet 'GI_Sheet_NoSuchSheet'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // Each case is a separate process, so an earlier refusal cannot affect a later one.
        const Sheet sheet = Export(c.arguments);
        EXPECT_EQ(sheet.exitCode, c.exitCode);
        EXPECT_TRUE(sheet.err.contains(c.expected)) << sheet.err.toStdString();
    }
}

}  // namespace
