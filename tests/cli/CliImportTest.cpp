// tlr55-cli import: a sheet's CSV read back into a data file, run on the built tool; and
// export and import loading a file as Open does.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "data/ChannelRecord.h"
#include "data/DefaultImageTable.h"
#include "data/EepromImage.h"
#include "data/ImageFile.h"
#include "data/ImageMap.h"
#include "data/ImagePrep.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"

namespace {

// Option code 3 with all seven flags, so that every optional column is present in the sheets
// exported and imported with it.
const QStringList kAllOptions{"--option-code", "3", "--flags",
                              "ani,scrambler,exp,digital,alc,digital-scrambler,digital-unit"};

// Stdout is kept as raw bytes so that it can be saved and compared byte for byte. Stderr is
// decoded for its messages.
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

class CliImportTest : public ::testing::Test {
protected:
    // The line table is set once per fixture. Both WriteFile and ReadImage use it.
    CliImportTest() { gtex_.SetLineTable(MainGtexTable()); }

    // Unlike the export fixture, the subcommand is part of the arguments. The settings path points
    // into the temporary directory, and the wait is up to 20 seconds.
    CliRun Cli(const QStringList& arguments) {
        QProcess cli;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TLR55_SETTINGS", dir_.filePath("settings.ini"));
        cli.setProcessEnvironment(environment);
        cli.start(TLR55_CLI_PATH, arguments);
        EXPECT_TRUE(cli.waitForFinished(20000));
        return {cli.exitCode(), cli.readAllStandardOutput(),
                QString::fromLocal8Bit(cli.readAllStandardError())};
    }

    // A model 0 file for destination 1 with every record in use (frequencies and names that
    // differ per record), written with edit applied after the normalisation when raw is set.
    QString WriteFile(const char* name, bool raw = false, void (*edit)(EepromImage&) = nullptr) {
        EepromImage defaults(kImageSize);
        FillDefaultImage(defaults, 0, 1);
        EepromImage image(kImageSize);
        image.CopyFrom(defaults);
        // Fills every index from 0 through kCallChannelIndex. For index 17 this gives 144000000 +
        // 17 * 12500 = 144212500 and a name of 'C' plus 'A' + 17 = 'R', which is the "144.2125"
        // and "CR" the change test looks for.
        for (int index = 0; index <= kCallChannelIndex; ++index) {
            ChannelRecord r;
            DecodeRecord(image, r, kKindModel0Channel, index);
            r.inUse = 1;
            r.rxFrequency = 144000000 + index * 12500;
            // The modulo steps cycle the duplex, tone mode and bank values across records, so
            // every value shows up in the sheets.
            r.duplex = index % 3;
            r.toneMode = index % 4;
            r.bank = index % 11;
            r.name = {'C', static_cast<uint8_t>('A' + index % 26), ' ', ' ', ' '};
            EncodeRecord(image, r);
        }
        // With raw set, the image is written without PrepareForOutput, so values such as an
        // out-of-band frequency stay exactly as stored.
        if (!raw) {
            PrepareForOutput(image, defaults, 0, 1);
        }
        // The edit comes after normalisation, so nothing adjusts what it writes.
        if (edit != nullptr) {
            edit(image);
        }
        const QString path = dir_.filePath(name);
        EXPECT_EQ(WriteDocumentFile(path, image, kModelNumber, kFileSubNumber, gtex_), kFileOk);
        return path;
    }

    EepromImage ReadImage(const QString& path) {
        EepromImage image(kImageSize);
        EXPECT_EQ(ReadDocumentFile(path, image, kModelNumber, kFileSubNumber, gtex_), kFileOk);
        return image;
    }

    QByteArray Contents(const QString& path) {
        QFile file(path);
        // If the file cannot be opened, the expectation fails and an empty array is returned, so
        // the caller's comparison fails too.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    // The QFile is destroyed on return, which closes and flushes it before the tool reads the
    // path.
    QString Save(const char* name, const QByteArray& text) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    QTemporaryDir dir_;
    GtexDatabase gtex_;
};

TEST_F(CliImportTest, AnUnchangedExportImportsIntoAByteIdenticalFile) {
    const QString file = WriteFile("full.qcf");
    // Each sheet is exported and then imported with the same options, so the columns match. The
    // import must give a file identical to the original.
    for (const char* sheet : {"[St_ColCut]GI_Sheet_MemoryCH,0,0", "[St_ColCut]GI_Sheet_ScanEdge,1",
                              "[St_ColCut]GI_Sheet_CallCh,2"}) {
        SCOPED_TRACE(sheet);
        const QStringList options =
            QStringList{"--destination", "1", "--sheet", sheet} + kAllOptions;
        const CliRun exported = Cli(QStringList{"export", file} + QStringList(options));
        ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
        // sheet.csv and copy.qcf are overwritten on each turn of the loop.
        const QString csv = Save("sheet.csv", exported.out);
        const QString out = dir_.filePath("copy.qcf");
        const CliRun imported =
            Cli(QStringList{"import", file, csv, "-o", out} + QStringList(options));
        ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
        EXPECT_EQ(Contents(out), Contents(file));
    }
}

TEST_F(CliImportTest, OneFrequencyAndOneNameChangeExactlyTheirBytes) {
    const QString file = WriteFile("full.qcf");
    const CliRun exported = Cli({"export", file, "--destination", "1"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    QByteArray csv = exported.out;
    // Channel 17: 144.2125 MHz, name "CR".
    ASSERT_TRUE(csv.contains("\r\n17,144.2125,"));
    // The CR LF and channel number in front make this change affect only channel 17's frequency
    // field.
    csv.replace("\r\n17,144.2125,", "\r\n17,145.2125,");
    // Names repeat every 26 records, so the search for ",CR," starts at channel 17's row. It stops
    // at that row's name field and not at another "CR".
    ASSERT_TRUE(csv.contains(",CR,") && csv.indexOf(",CR,") > csv.indexOf("\r\n17,"));
    const qsizetype at = csv.indexOf(",CR,", csv.indexOf("\r\n17,"));
    // Replaces the 4 bytes of ",CR," with the 5 bytes of ",NEW,". The CSV grows by one byte.
    csv.replace(at, 4, ",NEW,");
    const QString out = dir_.filePath("changed.qcf");
    const CliRun imported =
        Cli({"import", file, Save("changed.csv", csv), "-o", out, "--destination", "1"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // One frequency and one name make two cells, and the report must count no more than that.
    EXPECT_EQ(imported.out, "2 cell(s) entered\n");

    // The expected image is the original with the same two changes applied through the record
    // codec, with the name padded to five characters. Every byte is then compared, so any other
    // change fails and shows its address in hex.
    EepromImage expected = ReadImage(file);
    ChannelRecord r;
    DecodeRecord(expected, r, kKindModel0Channel, 17);
    r.rxFrequency = 145212500;
    r.name = {'N', 'E', 'W', ' ', ' '};
    EncodeRecord(expected, r);
    const EepromImage actual = ReadImage(out);
    for (int32_t address = 0; address < kImageSize; ++address) {
        EXPECT_EQ(actual.GetByte(address), expected.GetByte(address))
            << "address 0x" << std::hex << address;
    }
}

TEST_F(CliImportTest, ExportShowsAFileAsOpenLeavesIt) {
    // A stored 180 MHz is clamped into the band by Open; the CLI shows the same.
    const QString file = WriteFile("raw.qcf", true, [](EepromImage& image) {
        ChannelRecord r;
        DecodeRecord(image, r, kKindModel0Channel, 3);
        r.rxFrequency = 180000000;
        EncodeRecord(image, r);
    });
    const CliRun exported = Cli({"export", file, "--destination", "1"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    EXPECT_TRUE(exported.out.contains("\r\n3,174.0000,")) << exported.out.left(800).toStdString();
}

TEST_F(CliImportTest, RefusalsHaveTheirExitStatusAndWriteNothing) {
    const QString file = WriteFile("full.qcf");
    const QString out = dir_.filePath("out.qcf");
    // good.csv is valid, so the cases that use it fail only for the reason they name.
    const QString good = Save("good.csv", "CH,Name\r\n1,X\r\n");
    struct Case {
        const char* what;
        QStringList arguments;
        int exitCode;
        const char* error;
    } cases[] = {
        {"a bad field",
         {"import", file, Save("bad.csv", "CH,Name\r\n1,OK\r\n2,A#\r\n"), "-o", out},
         11,
         "bad.csv: line 3, column Name: \"A#\" cannot be stored as it is"},
        {"no CSV file",
         {"import", file, dir_.filePath("missing.csv"), "-o", out},
         10,
         "missing.csv"},
        {"a CSV file over 1 MB",
         {"import", file, Save("big.csv", QByteArray(1024 * 1024 + 1, '\n')), "-o", out},
         10,
         "larger than 1 MB"},
        {"no data file",
         {"import", dir_.filePath("missing.qcf"), good, "-o", out},
         1,
         "missing.qcf: cannot open the file: no such file"},
        {"no output", {"import", file, good}, 64, "import needs -o OUT"},
        {"one file only", {"import", file, "-o", out}, 64, "import takes one FILE"},
        {"a wrong option",
         {"import", file, good, "-o", out, "--model", "3"},
         64,
         "import needs --model 0 to 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun run = Cli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.error))) << run.err.toStdString();
        // out is never removed between cases, so any case that wrote it would also fail every case
        // after it.
        EXPECT_FALSE(QFile::exists(out));
    }
    // In place, a refused text leaves the file as it was.
    const QByteArray before = Contents(file);
    // Reuses bad.csv from the first case and writes back onto the input file. The file's bytes
    // must not change.
    const CliRun run = Cli({"import", file, dir_.filePath("bad.csv"), "-o", file});
    EXPECT_EQ(run.exitCode, 11);
    EXPECT_EQ(Contents(file), before);
}

// import --format chirp: the report on stderr, the counts on stdout, the exit status by what
// was imported; export --format chirp reads back into a new file with the same channels.
TEST_F(CliImportTest, ChirpListsGoIntoTheMemoryChannelsAndComeBackOut) {
    const QString file = dir_.filePath("new.qcf");
    // The starting file comes from the tool's own "new" command.
    ASSERT_EQ(Cli({"new", "--model", "0", "--destination", "1", file}).exitCode, 0);
    // A semicolon-separated list with decimal commas. The Location 12 line can be stored, but the
    // AM line cannot.
    const QString list = Save("LIST.csv",
                              "Location;Name;Frequency;Duplex;Offset;Tone;rToneFreq;Mode;Power\r\n"
                              "12;Rpt;145,6125;-;0,6;Tone;103,5;NFM;Low\r\n"
                              "13;Air;144,39;;;;;AM;\r\n");
    const QString out = dir_.filePath("out.qcf");
    struct Case {
        const char* what;
        QStringList arguments;
        int exitCode;
        const char* out;
        QStringList err;
    } cases[] = {
        {"by Location",
         {"import", file, list, "--format", "chirp", "-o", out},
         0,
         "1 channel(s) imported, 1 line(s) skipped or not placed\n",
         {"LIST.csv: read as UTF-8, semicolon-separated with decimal commas, CR LF line ends",
          "LIST.csv: line 3 (Location 13): skipped: Mode AM cannot be stored"}},
        {"from a start channel",
         {"import", file, list, "--format", "chirp", "--start", "199", "-o", out},
         0,
         "1 channel(s) imported, 1 line(s) skipped or not placed\n",
         {"LIST.csv: read as UTF-8, semicolon-separated with decimal commas, CR LF line ends",
          "LIST.csv: line 3 (Location 13): skipped: Mode AM cannot be stored"}},
        {"nothing to import",
         {"import", file, Save("air.csv", "Location,Frequency\n1,121.5\n"), "--format", "chirp",
          "-o", out},
         13,
         "",
         {"air.csv: read as UTF-8, comma-separated, LF line ends",
          "air.csv: line 2 (Location 1): skipped: 121.5000 MHz is outside 136.0000-174.0000",
          "air.csv: no line could be imported; nothing written"}},
        {"not CSV",
         {"import", file, Save("bad.csv", "Location,Frequency\n1,\"1\n"), "--format", "chirp", "-o",
          out},
         11,
         "",
         {"bad.csv: line 2: the quoted field that starts here is not closed"}},
        {"a list without --format chirp is no sheet",
         {"import", file, list, "-o", out},
         11,
         "",
         {QStringLiteral("%1: there is no heading line with the column \"CH\"").arg(list),
          QStringLiteral("%1: a CHIRP-format list: import it with --format chirp").arg(list)}},
        {"a start beyond the channels",
         {"import", file, list, "--format", "chirp", "--start", "200", "-o", out},
         64,
         "",
         {"tlr55-cli: import needs --start 0 to 199", "Try 'tlr55-cli --help'."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // out is removed before each case, so the existence check below reflects only this run.
        QFile::remove(out);
        const CliRun run = Cli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out.toStdString(), c.out);
        // Stderr is trimmed and compared with the expected lines joined by line breaks, so every
        // message must match in text and order.
        EXPECT_EQ(run.err.trimmed().toStdString(), c.err.join('\n').toStdString());
        // The output file must exist exactly when the run succeeded.
        EXPECT_EQ(QFile::exists(out), c.exitCode == 0);
    }
    // The start channel's run again: its line is in channel 199.
    ASSERT_EQ(Cli(cases[1].arguments).exitCode, 0);
    const EepromImage image = ReadImage(out);
    ChannelRecord r;
    DecodeRecord(image, r, kKindModel0Channel, 199);
    EXPECT_EQ(r.rxFrequency, 145612500u);
    EXPECT_EQ(r.duplex, 1);

    // Out again and into a new file: the same memory-channel sheet.
    ASSERT_EQ(Cli({"import", file, list, "--format", "chirp", "-o", out}).exitCode, 0);
    const CliRun chirp = Cli({"export", out, "--format", "chirp"});
    ASSERT_EQ(chirp.exitCode, 0) << chirp.err.toStdString();
    // The CHIRP export is comma-separated, unlike the semicolon list it was made from.
    EXPECT_TRUE(chirp.out.startsWith("Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq"));
    const QString copy = dir_.filePath("copy.qcf");
    // Imports the CHIRP export into a copy of the new file, then compares the default sheets of
    // both. Channel 12 must show 145.6125, -DUP and "  0.6000" in both.
    ASSERT_EQ(
        Cli({"import", file, Save("out.csv", chirp.out), "--format", "chirp", "-o", copy}).exitCode,
        0);
    const CliRun sheet = Cli({"export", out});
    ASSERT_EQ(sheet.exitCode, 0);
    EXPECT_TRUE(sheet.out.contains("\r\n12,145.6125,-DUP,,  0.6000,")) << sheet.out.toStdString();
    EXPECT_EQ(Cli({"export", copy}).out, sheet.out);
}

}  // namespace
