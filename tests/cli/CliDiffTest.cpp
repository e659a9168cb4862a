// tlr55-cli diff: two data files compared in the texts the window shows, run on the built tool.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <set>

#include "CliRun.h"
#include "data/ChannelRecord.h"
#include "data/DefaultImageTable.h"
#include "data/ImageFile.h"
#include "data/ImageMap.h"
#include "data/ImagePrep.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"

namespace {

class CliDiffTest : public ::testing::Test {
protected:
    // gtex_ exists before the constructor body runs, so the table is set before any test writes a
    // file.
    CliDiffTest() { gtex_.SetLineTable(MainGtexTable()); }

    // A data file as New, an edit and Save As leave it.
    template <typename Edit>
    QString Write(const char* name, int model, Edit edit) {
        // Destination 1 matches the --destination 1 that Diff appends.
        EepromImage defaults(kImageSize);
        FillDefaultImage(defaults, model, 1);
        EepromImage working = defaults;
        edit(working);
        // Normalised against the same defaults, as a save would leave the file.
        PrepareForOutput(working, defaults, model, 1);
        EXPECT_EQ(
            WriteDocumentFile(dir_.filePath(name), working, kModelNumber, kFileSubNumber, gtex_),
            kFileOk);
        // Returns the bare name, which the tests pass as diff's arguments and find again in its
        // messages.
        return name;
    }

    QString Default(const char* name, int model) {
        return Write(name, model, [](EepromImage&) {});
    }

    // The image of a file as the tool reads it.
    EepromImage Read(const QString& name) {
        EepromImage image(kImageSize);
        // The same model number and sub-number the files were written with.
        EXPECT_EQ(ReadDocumentFile(dir_.filePath(name), image, kModelNumber, kFileSubNumber, gtex_),
                  kFileOk);
        return image;
    }

    CliRun Diff(const QStringList& arguments) {
        // Appended last, after the files and any options a case adds.
        return RunCli(dir_, QStringList{"diff"} + arguments + QStringList{"--destination", "1"});
    }

    QTemporaryDir dir_;
    GtexDatabase gtex_;
};

// Channel 17 in use on frequency with a duplex offset and a name (Hz; blank-padded).
void Channel17(EepromImage& image, uint32_t frequency, uint32_t offset, QByteArray name) {
    ChannelRecord r;
    // The stored record is decoded first, so fields not set here keep their values.
    DecodeRecord(image, r, kKindModel0Channel, 17);
    r.index = 17;
    r.inUse = 1;
    r.rxFrequency = frequency;
    r.duplex = 1;
    r.offset = offset;
    r.bank = kBankNone;
    // resize pads the name with blanks up to the record's name size and cuts a longer one to that
    // size.
    name.resize(static_cast<qsizetype>(r.name.size()), ' ');
    std::copy(name.begin(), name.end(), r.name.begin());
    EncodeRecord(image, r);
}

TEST_F(CliDiffTest, EachChangeIsOneLineInTreeOrderAndEqualFilesPrintNone) {
    // The same image twice, written apart: equal by content, not by name.
    const QString same = Default("same.qcf", 0);
    // Two files written apart from the same defaults; diff must report them equal.
    const QString again = Default("again.qcf", 0);
    const QString before = Write(
        "before.qcf", 0, [](EepromImage& image) { Channel17(image, 146520000, 600000, "A"); });
    const QString after = Write("after.qcf", 0, [](EepromImage& image) {
        Channel17(image, 147000000, 5000000, "B,\"Q\"");  // a name that CSV must quote
        image.SetByte(kCommonBase, 1);                    // beep level 1, from 3
        image.SetByte(0x1915, 0x2C);                      // transmit wait 300 (Maker Reserved) ...
        image.SetByte(0x1916, 0x01);
        image.SetByte(0x136B, 0xA5);  // ... and bytes no sheet shows, one across a 16-byte row
        // Each of 0x144E-0x1451 gets its own low address byte (4E, 4F, 50, 51); the 16-byte row
        // boundary at 0x1450 splits them into two lines.
        for (int32_t address = 0x144E; address <= 0x1451; ++address) {
            image.SetByte(address, static_cast<uint8_t>(address));
        }
    });
    // Status 0 for equal files and 1 for differing ones. In CSV the name B,"Q" has its quotes
    // doubled and the whole field quoted because of the comma.
    const struct {
        QStringList arguments;
        int exitCode;
        const char* out;
    } cases[] = {
        // Equal files print nothing; CSV prints its heading alone.
        {{same, again}, 0, ""},
        {{same, again, "--csv"}, 0, "Sheet,Row,Column,Old,New\r\n"},
        {{before, after},
         1,
         "Memory CH / 0 - 199: 17, Operating Freq: 146.5200 -> 147.0000\n"
         "Memory CH / 0 - 199: 17, Offset Freq:   0.6000 ->   5.0000\n"
         "Memory CH / 0 - 199: 17, Name: A -> B,\"Q\"\n"
         "Common Setting: Beep Level: 3 -> 1\n"
         "Maker Reserved: TX Wait Time: 200 -> 300\n"
         "Other data: 0x136B-0x136B: 00 -> A5\n"
         "Other data: 0x144E-0x144F: 0000 -> 4E4F\n"
         "Other data: 0x1450-0x1451: 0000 -> 5051\n"},
        {{before, after, "--csv"},
         1,
         "Sheet,Row,Column,Old,New\r\n"
         "Memory CH / 0 - 199,17,Operating Freq,146.5200,147.0000\r\n"
         "Memory CH / 0 - 199,17,Offset Freq,  0.6000,  5.0000\r\n"
         "Memory CH / 0 - 199,17,Name,A,\"B,\"\"Q\"\"\"\r\n"
         "Common Setting,Beep Level,,3,1\r\n"
         "Maker Reserved,TX Wait Time,,200,300\r\n"
         "Other data,0x136B-0x136B,,00,A5\r\n"
         "Other data,0x144E-0x144F,,0000,4E4F\r\n"
         "Other data,0x1450-0x1451,,0000,5051\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliRun r = Diff(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_EQ(r.out.toStdString(), c.out);
        // Files of one model print nothing on stderr.
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(CliDiffTest, FilesOfDifferentModelsAreComparedByteByByte) {
    const QString a = Default("a.qcf", 0);
    const QString b = Default("b.qcf", 1);
    const CliRun r = Diff({a, b});
    // Different models still differ (status 1) and add a notice on stderr.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              "tlr55-cli: a.qcf and b.qcf are of different models; only their bytes are "
              "compared\n");

    // The lines cover exactly the differing bytes, each with both sides' values.
    const EepromImage before = Read(a);
    const EepromImage after = Read(b);
    // Captures the first and last address of a run and its old and new bytes in hex.
    const QRegularExpression line(
        "^Other data: 0x([0-9A-F]{4})-0x([0-9A-F]{4}): ([0-9A-F]+) -> "
        "([0-9A-F]+)$");
    std::set<int32_t> listed;
    for (const QString& text : r.out.split('\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = line.match(text);
        ASSERT_TRUE(m.hasMatch()) << text.toStdString();
        const int32_t first = m.captured(1).toInt(nullptr, 16);
        const int32_t last = m.captured(2).toInt(nullptr, 16);
        // Equal quotients by 16 mean the run stays inside one 16-byte row.
        EXPECT_EQ(first / 16, last / 16) << text.toStdString() << ": a run crosses a row";
        QByteArray oldBytes;
        QByteArray newBytes;
        for (int32_t address = first; address <= last; ++address) {
            listed.insert(address);
            oldBytes += static_cast<char>(before.GetByte(address));
            newBytes += static_cast<char>(after.GetByte(address));
        }
        EXPECT_EQ(m.captured(3), oldBytes.toHex().toUpper()) << text.toStdString();
        EXPECT_EQ(m.captured(4), newBytes.toHex().toUpper()) << text.toStdString();
    }
    // Both directions: every differing byte is listed, and no equal byte is.
    for (int32_t address = 0; address < kImageSize; ++address) {
        EXPECT_EQ(listed.count(address) == 1, before.GetByte(address) != after.GetByte(address))
            << "address 0x" << std::hex << address;
    }

    // With a model given, both are shown in that model's words.
    const CliRun asModel0 = Diff({a, b, "--model", "0"});
    EXPECT_EQ(asModel0.exitCode, 1);
    EXPECT_EQ(asModel0.err, "");
    EXPECT_TRUE(asModel0.out.startsWith("Memory CH / 0 - 199: 0, Operating Freq: "))
        << asModel0.out.toStdString();
}

TEST_F(CliDiffTest, UnreadableFilesAndWrongCommandLinesHaveTheirStatus) {
    const QString a = Default("a.qcf", 0);
    QFile junk(dir_.filePath("junk.qcf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a data file\n");
    junk.close();
    // A directory with a data file's name, for the "it is a dir" case.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.qcf"));
    const struct {
        QStringList arguments;
        int exitCode;
        const char* err;
    } cases[] = {
        // 20 + the data-file error code, and the line names the file, old or new.
        {{"missing.qcf", a}, 20 + kFileErrOpen, "missing.qcf: cannot open the file: no such file"},
        {{a, "folder.qcf"}, 20 + kFileErrOpen, "folder.qcf: cannot open the file: it is a dir"},
        {{a, "junk.qcf"}, 20 + kFileErrFormat, "junk.qcf: illegal data"},
        {{a}, 64, "diff takes two files, OLD and NEW"},
        {{a, a, "--model", "2"}, 64, "diff needs --model 0 to 1"},
        {{a, a, "--option-code", "8"}, 64, "diff needs --option-code 0 to 7"},
        {{a, a, "--flags", "digital,laser"}, 64, "unknown flag 'laser'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliRun r = Diff(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(CliDiffTest, HelpDescribesDiffAndItsSheets) {
    const CliRun r = RunCli(dir_, {"--help"});
    EXPECT_EQ(r.exitCode, 0);
    // Fragments of the help text covering the command line, both output forms and the exit
    // statuses.
    for (const char* text : {"diff OLD NEW [--csv]", "Other data: 0x1A30-0x1A37: OLDHEX -> NEWHEX",
                             "Reserved, whose bytes the command line shows nowhere else",
                             "Sheet,Row,Column,Old,New", "21-29 a data-file error"}) {
        EXPECT_TRUE(r.out.contains(text)) << text;
    }
}

}  // namespace
