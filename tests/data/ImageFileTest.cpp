/*
 * Tests the file form of an image, as written by WriteDocumentFile and read by ReadDocumentFile or
 * by an ImageFile given address ranges. A file is a header line of the model and sub code in hex,
 * then a '#' line with the image's comment, then records. Each record is a four-digit address, a
 * two-digit count and that many bytes in hex, and every line ends in CR LF. SetUp builds a
 * 12288-byte default image with bytes scattered beyond the radio area; ValidLines writes it and
 * returns its lines for a case to alter, WriteRaw stores the result, and Open reads it back into a
 * 0xEE-filled image. Each failure's return code is checked, and so is the fact that the failure
 * leaves the target unchanged.
 */
#include "data/ImageFile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>

#include "data/DefaultImageTable.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"

namespace {

// Together they make the header line "51700001": four hex digits of model, then four of sub code.
constexpr int kModel = 0x5170;
constexpr int kSub = 1;

// Differing addresses with both values, instead of a bare "false".
::testing::AssertionResult SameImage(const EepromImage& a, const EepromImage& b) {
    if (a.Size() != b.Size()) {
        return ::testing::AssertionFailure() << "sizes " << a.Size() << " and " << b.Size();
    }
    std::string diffs;
    int count = 0;
    for (int32_t i = 0; i < a.Size(); ++i) {
        // The count takes every differing byte, but only the first eight are listed, since the
        // increment runs only for a difference.
        if (a.GetByte(i) != b.GetByte(i) && ++count <= 8) {
            diffs +=
                QString::asprintf(" %04X: %02X/%02X", i, a.GetByte(i), b.GetByte(i)).toStdString();
        }
    }
    if (count == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << count << " bytes differ:" << diffs;
}

class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        gtex_.SetLineTable(MainGtexTable());
        // 12288 bytes is 0x3000, so a full file holds 768 sixteen-byte records; the loop sets
        // every seventh byte from 0x1B60 to a*13 kept to eight bits, e.g. 0x1B60 (7008) gets 91104
        // mod 256 = 0xE0.
        image_.Resize(12288);
        FillDefaultImage(image_, 0, 1);
        for (int32_t a = 0x1B60; a < 0x3000; a += 7) {
            image_.SetByte(a, uint8_t(a * 13));  // bytes beyond the radio area travel too
        }
    }

    QString Path(const char* name) const { return dir_.filePath(name); }

    // Saves image_ while no file may grow beyond limit bytes (runs in a death-test child).
    int WriteUnderFileSizeLimit(const QString& path, rlim_t limit) {
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, going past the limit makes the write return an error instead of
        // ending the process; soft and hard limits are both set to limit.
        const rlimit fileSize{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
        return WriteDocumentFile(path, image_, kModel, kSub, gtex_);
    }

    // The lines of a complete, valid file of image_ (LF ends), for cases to change.
    QList<QByteArray> ValidLines() {
        // EXPECT and not ASSERT, since gtest's ASSERT macros only compile in functions returning
        // void.
        EXPECT_EQ(WriteDocumentFile(Path("valid.qcf"), image_, kModel, kSub, gtex_), 0);
        QFile f(Path("valid.qcf"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = f.readAll().split('\n');
        // split leaves an empty element after the final LF, and each remaining line still ends in
        // its CR.
        lines.removeLast();  // after the final line end
        for (QByteArray& l : lines) {
            l.chop(1);  // CR
        }
        return lines;
    }

    void WriteRaw(const char* name, const QByteArray& content) {
        QFile f(Path(name));
        // An ASSERT here ends only this helper, not the calling test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // Reads a file the way the Open command does, into an image full of 0xEE.
    int Open(const char* name, EepromImage& target) {
        // Prefilling with 0xEE lets a test see that a failed read left the target untouched.
        target.Resize(12288);
        target.Fill(0xEE);
        return ReadDocumentFile(Path(name), target, kModel, kSub, gtex_);
    }

    QTemporaryDir dir_;
    GtexDatabase gtex_;
    EepromImage image_;
};

TEST_F(ImageFileTest, WritesTheExactLayout) {
    for (int i = 0; i < 16; ++i) {
        // The 16 comment bytes at 0x1920 are two leading spaces, "My radio ", 0x01, 0x7F and two
        // spaces.
        image_.SetByte(0x1920 + i, uint8_t("  My radio \x01\x7F  "[i]));
    }
    ASSERT_EQ(WriteDocumentFile(Path("a.qcf"), image_, kModel, kSub, gtex_), 0);
    QFile f(Path("a.qcf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray content = f.readAll();
    const QList<QByteArray> lines = content.split('\n');
    // Header, comment, one record per 16 bytes (12288 / 16 = 768), and the empty element after the
    // last LF.
    ASSERT_EQ(lines.size(), 2 + 768 + 1);
    EXPECT_EQ(lines[0], "51700001\r");
    EXPECT_EQ(lines[1], "#  My radio\r") << "leading blanks stay, others become spaces and go";
    EXPECT_TRUE(lines[2].startsWith("000010"));
    // Four address digits, two count digits and 32 data digits make 38, plus the CR.
    EXPECT_EQ(lines[2].size(), 38 + 1);
    EXPECT_TRUE(lines[3].startsWith("001010"));
    EXPECT_TRUE(lines[769].startsWith("2FF010"));
    EXPECT_TRUE(lines[770].isEmpty());
    // Both counts are 770, so every LF is preceded by a CR.
    EXPECT_EQ(content.count("\r\n"), 770);
    EXPECT_EQ(content.count('\n'), 770);
}

TEST_F(ImageFileTest, BlankCommentWritesTheHashAlone) {
    for (int i = 0; i < 16; ++i) {
        image_.SetByte(0x1920 + i, ' ');
    }
    EXPECT_EQ(CommentFromImage(image_), "");
    ASSERT_EQ(WriteDocumentFile(Path("a.qcf"), image_, kModel, kSub, gtex_), 0);
    QFile f(Path("a.qcf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Skips the header line.
    f.readLine();
    EXPECT_EQ(f.readLine(), "#\r\n");
}

TEST_F(ImageFileTest, RoundTripWithEitherLineEnd) {
    const QList<QByteArray> lines = ValidLines();
    struct Case {
        const char* name;
        const char* lineEnd;
    } cases[] = {{"crlf.qcf", "\r\n"}, {"lf.qcf", "\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same lines joined by CR LF or by LF alone must both read back to image_.
        WriteRaw(c.name, lines.join(c.lineEnd) + c.lineEnd);
        EepromImage read;
        ASSERT_EQ(Open(c.name, read), 0);
        EXPECT_TRUE(SameImage(read, image_));
    }
}

TEST_F(ImageFileTest, RecordsNeverCrossASixteenByteBoundary) {
    ImageFile file(gtex_);
    file.Attach(image_);
    file.SetHeader(kModel, kSub);
    // The list ends at {1, 0}, so 0x200-0x2FF is never written; 0x0005-0x0025 splits at each
    // 16-byte boundary into 0x0005-0x000F (0x0B bytes), 0x0010-0x001F (0x10) and 0x0020-0x0025
    // (6).
    const AddressRange ranges[] = {{0x0005, 0x0025}, {0x0100, 0x0100}, {1, 0}, {0x200, 0x2FF}};
    ASSERT_EQ(file.Write(Path("part.qcf"), ranges), 0);
    QFile f(Path("part.qcf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 2 + 4 + 1) << "the list ends at the first pair with last < first";
    EXPECT_TRUE(lines[2].startsWith("00050B"));
    EXPECT_TRUE(lines[3].startsWith("001010"));
    EXPECT_TRUE(lines[4].startsWith("002006"));
    EXPECT_TRUE(lines[5].startsWith("010001"));

    // Read back over zeros with the same ranges: exactly covered.
    EepromImage read(12288);
    ImageFile reader(gtex_);
    reader.Attach(read);
    reader.SetHeader(kModel, kSub);
    // The same ranges are exactly covered, so Read returns 0; 0x0004 lay outside them and keeps
    // its zero.
    ASSERT_EQ(reader.Read(Path("part.qcf"), ranges), 0);
    EXPECT_EQ(read.GetByte(0x0005), image_.GetByte(0x0005));
    EXPECT_EQ(read.GetByte(0x0004), 0);
}

TEST_F(ImageFileTest, HeaderCases) {
    // Only exactly eight hex digits are accepted. A bad digit, nine or seven digits, an empty line
    // or a leading blank give 6; another model gives 3 and another sub code gives 4.
    struct Case {
        QByteArray header;
        int code;
    } cases[] = {
        {"51700001", 0}, {"5170000A", 6}, {"517000001", 6}, {"5170001", 6},
        {"51710001", 3}, {"51700002", 4}, {"", 6},          {" 51700001", 6},
    };
    QList<QByteArray> lines = ValidLines();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header.toStdString());
        lines[0] = c.header;
        WriteRaw("h.qcf", lines.join("\r\n") + "\r\n");
        EepromImage read;
        EXPECT_EQ(Open("h.qcf", read), c.code);
        if (c.code != 0) {
            EXPECT_EQ(read.GetByte(0), 0xEE) << "a failed open changes nothing";
        }
    }
    WriteRaw("empty.qcf", "");
    EepromImage read;
    EXPECT_EQ(Open("empty.qcf", read), 6);
    WriteRaw("headeronly.qcf", "51700001");
    EXPECT_EQ(Open("headeronly.qcf", read), 6) << "a header needs its line end";
}

TEST_F(ImageFileTest, RecordCases) {
    struct Case {
        std::function<void(QList<QByteArray>&)> change;
        bool finalLineEnd;
        int code;
        const char* what;
    } cases[] = {
        {[](auto&) {}, true, 0, "valid"},
        {[](auto& l) {
             // Comment lines may sit before the first record or among the records.
             l.insert(2, "#Comment=x");
             l.insert(50, "#MapRev=3");
         },
         true, 0, "comment lines anywhere are skipped"},
        {[](auto& l) { l.insert(3, "#" + QByteArray(5000, 'c')); }, true, 0,
         "a very long comment line is skipped whole"},
        {[](auto& l) { l[5] = l[5].toLower(); }, true, 0, "lower-case hex digits"},
        {[](auto& l) { l.append(l[2]); }, true, 0, "overlapping records: the later one wins"},
        {[](auto&) {}, false, 6, "the last record without a line end loses a digit"},
        {[](auto& l) { l.insert(10, ""); }, true, 6, "a blank line"},
        {[](auto& l) { l[4] = "00001012"; }, true, 6, "the count does not match the length"},
        {[](auto& l) { l[4] = l[4].left(7); }, true, 6, "shorter than 8 characters"},
        {[](auto& l) { l[4][10] = 'G'; }, true, 6, "a character that is not a hex digit"},
        {[](auto& l) { l[4][10] = ' '; }, true, 6, "a blank inside a record"},
        {[](auto& l) { l.append("0000FF" + QByteArray(512, '0')); }, true, 6,
         "517 characters is too long"},
        {[](auto& l) {
             // Address 0x2FFF with two bytes reaches 0x3000, one past the 12288-byte image, which
             // gives 8.
             l.append(
                 "2FFF02"
                 "ABCD");
         },
         true, 8, "a record past the image's end"},
        {[](auto& l) {
             l.append(
                 "FFFF01"
                 "00");
         },
         true, 8, "an address outside the image"},
        {[](auto& l) { l.removeLast(); }, true, 7, "the last record missing"},
        {[](auto& l) { l[2 + 0x193] = "193010" + QByteArray(32, '0'); }, true, 8,
         "a wrong model code in the image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts again from a freshly written valid file.
        QList<QByteArray> lines = ValidLines();
        c.change(lines);
        // With finalLineEnd false the last CR LF is dropped, and the last record then fails with
        // 6.
        WriteRaw("r.qcf", lines.join("\r\n") + (c.finalLineEnd ? "\r\n" : ""));
        EepromImage read;
        EXPECT_EQ(Open("r.qcf", read), c.code);
        if (c.code == 0) {
            EXPECT_TRUE(SameImage(read, image_));
        } else {
            // A failed read leaves the 0xEE fill; only byte 0 is checked.
            EXPECT_EQ(read.GetByte(0), 0xEE);
            EXPECT_FALSE(ImageFile(gtex_).FileErrorText(c.code).isEmpty())
                << "every failure has a message";
        }
    }
}

TEST_F(ImageFileTest, FailedReadRestoresTheAttachedImage) {
    QList<QByteArray> lines = ValidLines();
    lines.insert(5, "0000040102");  // changes the image, then a bad record follows
    lines.insert(6, "zz");
    WriteRaw("bad.qcf", lines.join("\n") + "\n");
    EepromImage target(12288);
    // The attached image holds 0x33 throughout; after Read fails with 6 it must match a fresh
    // all-0x33 image byte for byte.
    target.Fill(0x33);
    ImageFile file(gtex_);
    file.Attach(target);
    file.SetHeader(kModel, kSub);
    EXPECT_EQ(file.Read(Path("bad.qcf")), 6);
    EepromImage expected(12288);
    expected.Fill(0x33);
    EXPECT_TRUE(SameImage(target, expected));
}

TEST_F(ImageFileTest, CoverageOutsideTheNeededRangesIsData) {
    const QList<QByteArray> lines = ValidLines();
    WriteRaw("full.qcf", lines.join("\n") + "\n");
    EepromImage read(12288);
    ImageFile file(gtex_);
    file.Attach(read);
    file.SetHeader(kModel, kSub);
    // Only 0x0000-0x193F is needed here, so the full file's records beyond it give 8 rather than
    // being ignored.
    const AddressRange radioArea[] = {{0x0000, 0x193F}, {1, 0}};
    EXPECT_EQ(file.Read(Path("full.qcf"), radioArea), 8);
    ImageFile unread(gtex_);
    EXPECT_EQ(unread.CheckCoverage(radioArea), 7) << "nothing attached, nothing loaded";
}

TEST_F(ImageFileTest, FileErrorMessages) {
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {1, "Cannot open the file."},
        {2, "Cannot access the file."},
        {3, "Illegal data."},
        {4, "Illegal data."},
        {5, "Incompatible data."},
        {6, "Illegal data."},
        {7, "There is not enough data."},
        {8, "Illegal data."},
        {9, "Please update to the latest version."},
    };
    ImageFile file(gtex_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Each code from 1 to 9 gives "File error." and a blank line before its text; codes 3, 4,
        // 6 and 8 share "Illegal data.".
        EXPECT_EQ(file.FileErrorText(c.code), QString("File error.\n\n") + c.text);
    }
    // Codes outside 1-9, success included, have no message.
    EXPECT_TRUE(file.FileErrorText(0).isEmpty());
    EXPECT_TRUE(file.FileErrorText(10).isEmpty());
    EXPECT_TRUE(file.FileErrorText(-1).isEmpty());
}

TEST_F(ImageFileTest, CannotOpenGivesCode1AndChangesNothing) {
    EepromImage read;
    EXPECT_EQ(Open("missing.qcf", read), 1);
    // A write into a folder that does not exist also gives 1, and it creates no file.
    EXPECT_EQ(WriteDocumentFile(Path("no/such/folder/a.qcf"), image_, kModel, kSub, gtex_), 1);
    EXPECT_FALSE(QFile::exists(Path("no/such/folder/a.qcf")));
}

TEST_F(ImageFileTest, FailedWriteLeavesTheOldFileAsItWas) {
    const QByteArray old = "51700001\r\n#old\r\n000001AA\r\n";
    // EXPECT_EXIT runs the write in a child process, so the file-size limit and the ignored signal
    // never reach this test. The child exits with the write's return code, which must be 2, and a
    // full file is far longer than 1000 bytes.
    WriteRaw("keep.qcf", old);
    // A file-size limit makes the write fail half way, as a full disk would.
    EXPECT_EXIT(std::_Exit(WriteUnderFileSizeLimit(Path("keep.qcf"), 1000)),
                ::testing::ExitedWithCode(2), "");
    QFile f(Path("keep.qcf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The old file keeps its exact bytes and is the only file in the folder.
    EXPECT_EQ(f.readAll(), old);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"keep.qcf"})
        << "no temporary file is left behind";
}

}  // namespace
