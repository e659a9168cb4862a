// gtexgen must carry every byte of a .gtex file into the program unchanged. The fixture
// data/roundtrip.gtex holds the bytes a careless generator gets wrong; its lines are spelled
// out again below so that a mismatch names the line and the first differing byte.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "text/GtexLineTable.h"

const GtexLineTable& RoundTripGtexTable();

namespace {

std::vector<std::string> ExpectedRoundTripLines() {
    std::string longLine;
    for (int i = 0; i < 1000; ++i) {
        longLine +=
            "12\"\\?\xE9"
            "345";
    }
    return {
        "#RoundTrip",
        // Quotes, and a backslash as the last byte of a line.
        "\"quoted\" and \\back\\slash\\",
        // Every trigraph, "??/" last: translated, it would splice the next line in.
        "?\?= ?\?' ?\?( ?\?) ?\?! ?\?< ?\?> ?\?- ?\?/",
        // Bytes >= 0x80 and a control byte, each followed by digits that a hexadecimal or a
        // short octal escape would swallow.
        "\xB5\xE9"
        "123 \x01"
        "7 \xFF\x80\x7F"
        "0",
        // A double-byte character whose second byte is a backslash, before an 'n'.
        "\x83\\n \x83\\",
        "CL_Mch_Freq\tIDH011001",
        "",
        "/* not a comment */ // nor this",
        "trailing spaces  ",
        "#",
        // 9000 bytes mixing escapes: longer than the reader's cut and split into many pieces.
        longLine,
        "#End_Of_Ovl",
    };
}

TEST(GtexGenTest, EveryByteOfTheFixtureSurvivesGeneration) {
    const std::vector<std::string> expected = ExpectedRoundTripLines();
    const GtexLineTable& table = RoundTripGtexTable();
    ASSERT_EQ(table.count, static_cast<int>(expected.size()));
    for (int i = 0; i < table.count; ++i) {
        const std::string actual(table.lines[i]);
        const std::string& wanted = expected[static_cast<std::size_t>(i)];
        if (actual == wanted) {
            continue;
        }
        std::size_t at = 0;
        while (at < actual.size() && at < wanted.size() && actual[at] == wanted[at]) {
            ++at;
        }
        ADD_FAILURE() << "line " << i << " differs at byte " << at << ": generated length "
                      << actual.size() << " byte 0x" << std::hex
                      << (at < actual.size() ? int(static_cast<unsigned char>(actual[at])) : -1)
                      << ", file length " << std::dec << wanted.size() << " byte 0x" << std::hex
                      << (at < wanted.size() ? int(static_cast<unsigned char>(wanted[at])) : -1);
    }
}

// A file saved with CRLF line ends would give every key a hidden '\r' and make every lookup
// fail at run time; the build must stop instead.
TEST(GtexGenTest, RefusesBytesThatCannotBeLinesOfTheTable) {
    struct Case {
        const char* what;
        QByteArray content;
        const char* message;
    };
    const Case cases[] = {
        {"CRLF line ends", QByteArray("#Key\r\nvalue\r\n"), "1: carriage return"},
        {"NUL byte", QByteArray("#Key\nva\0ue\n", 11), "2: NUL byte"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString input = dir.filePath("bad.gtex");
        const QString output = dir.filePath("bad.cpp");
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();

        QProcess gtexgen;
        gtexgen.start(TLR55_GTEXGEN, {"--table", "BadTable", input, output});
        ASSERT_TRUE(gtexgen.waitForFinished());
        EXPECT_EQ(gtexgen.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(gtexgen.exitCode(), 1);
        EXPECT_TRUE(gtexgen.readAllStandardError().contains(c.message));
        EXPECT_FALSE(QFile::exists(output));
    }
}

}  // namespace
