// tlr55-cli print: data files printed into PDF files without a display, read back with
// pdftotext as a person would read the paper.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <tuple>

#include "data/ChannelRecord.h"
#include "data/Converters.h"
#include "data/DefaultImageTable.h"
#include "data/ImageFile.h"
#include "data/ImageMap.h"
#include "data/ImagePrep.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"

namespace {

constexpr int kDestination = 1;

struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program and waits up to 60 seconds for it. A crash or kill gives exit code -1, so an
// abnormal end never passes for a status such as 0. Standard output is read as UTF-8, which is
// what pdftotext writes, and standard error as local 8-bit.
Finished Start(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    return Finished{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                    QString::fromUtf8(process.readAllStandardOutput()),
                    QString::fromLocal8Bit(process.readAllStandardError())};
}

// Channels are 12.5 kHz apart from 144 MHz. Index 0 gives 144000000 Hz and index 199 gives
// 146487500 Hz, so every value stays in the 14x MHz range that the page pattern's "14\d" prefix
// expects.
uint32_t ChannelFrequency(int index) {
    return 144000000 + 12500 * static_cast<uint32_t>(index);
}

// "N" followed by the index padded to three digits: 7 gives "N007" and 199 gives "N199", the shape
// that the name pattern's "N\d{3}" matches.
QByteArray ChannelName(int index) {
    return QByteArray("N") + QByteArray::number(index).rightJustified(3, '0');
}

class CliPrintTest : public ::testing::Test {
protected:
    // The settings lie in the test's own folder, so no print run reads or writes the user's
    // settings.
    CliPrintTest() { settingsPath_ = dir_.filePath("settings.ini"); }

    // Each call adds the "print" subcommand in front of the arguments and runs with the test's
    // settings.
    Finished Print(const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TLR55_SETTINGS", settingsPath_);
        // No display: the tool must not need one.
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        // With no display variables and no forced platform plugin, a run that needs a display
        // fails here instead of borrowing the desktop's.
        environment.remove("QT_QPA_PLATFORM");
        return Start(TLR55_CLI_PATH, QStringList{"print"} + arguments, environment);
    }

    // A file with all 200 channels in use, each with its own frequency and name.
    QString FullFile() {
        // WriteDocumentFile below takes this text database, loaded with the main line table.
        GtexDatabase gtex;
        gtex.SetLineTable(MainGtexTable());
        EepromImage defaults(kImageSize);
        // The defaults are model 0 at kDestination. The working image starts as a copy of them, so
        // everything the loop does not set keeps its default value.
        FillDefaultImage(defaults, 0, kDestination);
        EepromImage working(kImageSize);
        working.CopyFrom(defaults);
        for (int index = 0; index < kChannelCount; ++index) {
            ChannelRecord r;
            // Each pass decodes channel 0's record and then renumbers it. Every channel therefore
            // starts from channel 0's fields and differs only in index, use, frequency and name.
            DecodeRecord(working, r, kKindModel0Channel, 0);
            r.index = index;
            r.inUse = 1;
            r.rxFrequency = ChannelFrequency(index);
            const QByteArray name = ChannelName(index);
            // The name is cleared before the copy, so the bytes after the copied characters are
            // zero.
            r.name = {};
            std::copy(name.begin(), name.end(), r.name.begin());
            EncodeRecord(working, r);
        }
        // The image is normalised against the defaults before writing, as the application's output
        // path does.
        PrepareForOutput(working, defaults, 0, kDestination);
        const QString path = dir_.filePath("full.qcf");
        EXPECT_EQ(WriteDocumentFile(path, working, kModelNumber, kFileSubNumber, gtex), kFileOk);
        return path;
    }

    // The text of each page of a PDF file, as pdftotext extracts it.
    QStringList Pages(const QString& pdf) {
        // "-layout" keeps the columns where they stand on the page, and "-" sends the text to
        // standard output.
        const Finished text = Start("pdftotext", {"-layout", pdf, "-"});
        EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
        // pdftotext ends every page with a form feed, so the split leaves an empty last piece:
        // "A\fB\f" gives "A", "B", "". The check below drops that piece.
        QStringList pages = text.out.split(QChar('\f'));
        if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) {
            pages.removeLast();
        }
        return pages;
    }

    QTemporaryDir dir_;
    QString settingsPath_;
};

TEST_F(CliPrintTest, TheMemorySheetPrintsEveryChannelOnPagesThatRepeatTheFixedCells) {
    const QString pdf = dir_.filePath("memory.pdf");
    const Finished run =
        Print({FullFile(), "--pdf", pdf, "--destination", QString::number(kDestination)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList pages = Pages(pdf);
    // Too few pages would mean the sheet was not split into bands of rows and bands of columns.
    ASSERT_GE(pages.size(), 4) << "200 channels on A4 need several row bands and column bands";

    // A line of a page: the channel number of the fixed column, then the band's first cells.
    const QRegularExpression frequencyLine("^\\s*(\\d+)\\s+(14\\d\\.\\d{4})\\b",
                                           QRegularExpression::MultilineOption);
    const QRegularExpression nameLine("^\\s*(\\d+)\\s+FM\\s+(N\\d{3})\\b",
                                      QRegularExpression::MultilineOption);
    // The maps are keyed by channel number. A channel seen on two pages overwrites its entry, so
    // the sizes checked below count distinct channels.
    std::map<int, QString> frequencies;
    std::map<int, QString> names;
    int frequencyPages = 0;
    int namePages = 0;
    for (int n = 0; n < pages.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "page " << n + 1 << ":\n" << pages[n].toStdString());
        const QString& page = pages[n];
        EXPECT_TRUE(page.contains("Memory CH")) << "the sheet title on every page";
        EXPECT_TRUE(page.contains("TL-R55 Rev.1.1"));
        EXPECT_TRUE(page.contains("Arvi Inc."));
        EXPECT_TRUE(page.contains(
            QRegularExpression(QStringLiteral("\\b%1\\s*/\\s*%2\\b").arg(n + 1).arg(pages.size()))))
            << "the page number";
        // The fixed rows: the headings of the page's columns.
        EXPECT_TRUE(page.contains(QRegularExpression("\\bCH\\b")));
        bool anyLine = false;
        // The two patterns each stand for one column band. Each pattern has the map its matches go
        // into and a heading word that must appear on every page where it matches.
        for (auto [pattern, found, headings] :
             {std::tuple{&frequencyLine, &frequencies, "Operating"},
              std::tuple{&nameLine, &names, "Name"}}) {
            bool onPage = false;
            for (auto m = pattern->globalMatch(page); m.hasNext();) {
                const QRegularExpressionMatch line = m.next();
                (*found)[line.captured(1).toInt()] = line.captured(2);
                onPage = true;
            }
            if (onPage) {
                EXPECT_TRUE(page.contains(headings)) << "the fixed rows repeat";
            }
            anyLine = anyLine || onPage;
        }
        // Each page has at least one kind of line (checked below). A sum equal to the page count
        // therefore means that no page holds both bands.
        frequencyPages += page.contains(frequencyLine) ? 1 : 0;
        namePages += page.contains(nameLine) ? 1 : 0;
        EXPECT_TRUE(anyLine) << "every page shows channel lines beside their numbers";
    }
    EXPECT_GE(frequencyPages, 2) << "row bands";
    EXPECT_GE(namePages, 2);
    EXPECT_EQ(frequencyPages + namePages, pages.size()) << "two column bands";
    // Every channel, each value beside the number of its own channel.
    ASSERT_EQ(frequencies.size(), static_cast<std::size_t>(kChannelCount));
    ASSERT_EQ(names.size(), static_cast<std::size_t>(kChannelCount));
    for (int index = 0; index < kChannelCount; ++index) {
        SCOPED_TRACE(index);
        // The expected text comes from the application's own frequency formatter, so the paper
        // shows what the converters produce.
        EXPECT_EQ(frequencies[index], QString::fromLatin1(FrequencyText(ChannelFrequency(index))));
        EXPECT_EQ(names[index], QString::fromLatin1(ChannelName(index)));
    }
}

TEST_F(CliPrintTest, AllPrintsEverySheetOfTheTreeExceptTheUnprintable) {
    const QString file = FullFile();
    struct Case {
        QStringList options;
        QStringList titles;  // the printable sheets of the tree, in tree order
        const char* shows;
    };
    // The option code and the flags add sheets to the tree. The expected titles show which sheets
    // appear for each choice.
    const Case cases[] = {
        {{},
         {"Memory CH", "Program scan edge", "CALL CH", "DTMF Autodial", "Common Setting"},
         "the tree without options"},
        {{"--option-code", "1"},
         {"Memory CH", "Program scan edge", "CALL CH", "DTMF Autodial", "PGR Memory",
          "Common Setting"},
         "the pager memory with the DTMF decoder"},
        {{"--option-code", "3", "--flags", "digital,digital-unit"},
         {"Memory CH", "Program scan edge", "CALL CH", "DTMF Autodial", "My Call Sign",
          "Your Call Sign", "Repeater Call Sign", "TX Message", "Common Setting"},
         "the call-sign branch and the TX message with the digital unit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        // Every case writes to the same PDF path, so each run overwrites the file of the case
        // before it.
        const QString pdf = dir_.filePath("all.pdf");
        const Finished run = Print(QStringList{file, "--pdf", pdf, "--all", "--destination",
                                               QString::number(kDestination)} +
                                   c.options);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QStringList pages = Pages(pdf);
        // Each page's title, in order; every printable sheet one or more pages.
        QStringList titles;
        for (const QString& page : pages) {
            // A title is the text before the first gap of two or more spaces. Consecutive pages
            // with the same title count once, so a sheet spanning pages appears once, while a
            // sheet printed again later would show up twice and fail the comparison.
            const QString title = page.trimmed().section(QRegularExpression("\\s{2,}"), 0, 0);
            if (titles.isEmpty() || titles.back() != title) {
                titles.push_back(title);
            }
            EXPECT_FALSE(page.contains("Cloning Software")) << "the title page is not printable";
        }
        EXPECT_EQ(titles, c.titles);
    }
}

TEST_F(CliPrintTest, RefusalsWriteNoFile) {
    const QString file = FullFile();
    const QString pdf = dir_.filePath("refused.pdf");
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* shows;
    };
    // Each refusal has its own status: 64 for bad options, 12 for a sheet that cannot be printed,
    // 2 for a PDF that cannot be written and 1 for a data file that cannot be opened.
    const Case cases[] = {
        {{file}, 64, "no --pdf"},
        {{file, "--pdf", pdf, "--all", "--sheet", "GI_Sheet_Common"}, 64, "--all and --sheet"},
        {{file, "--pdf", pdf, "--sheet", "GI_Sheet_TopPage"}, 12, "a sheet that is not printable"},
        {{file, "--pdf", dir_.filePath("missing/out.pdf")}, 2, "a PDF file that cannot be written"},
        {{dir_.filePath("missing.qcf"), "--pdf", pdf}, 1, "a data file that cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        const Finished run = Print(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        // This checks only the shared PDF path. The case aimed at the missing folder shows instead
        // through its exit status.
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
}

}  // namespace
