// What tlr55-cli says when a command line, a file or a port is wrong: the tool's own words,
// naming the file or the option to use, never the libraries' internal names or the window's
// menus.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "CliRun.h"

namespace {

class CliMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(dir_.path()).mkdir("dir.qcf"));
        ASSERT_EQ(RunCli(dir_, {"new", "--model", "0", "--destination", "1", "a.qcf"}).exitCode, 0);
    }

    QTemporaryDir dir_;
};

TEST_F(CliMessagesTest, EachProblemIsToldInTheToolsOwnWords) {
    const QString portAdvice =
        "Check that the cloning cable is plugged in, and give its device with --device PATH (or "
        "its COM number with --port N).";
    struct Case {
        QStringList arguments;
        int exitCode;
        QString says;  // on stderr
        const char* what;
    } cases[] = {
        {{"export", "a.qcf", "--sheet", "nosuch"},
         64,
         "unknown sheet 'nosuch'; the sheets are:",
         "export of a sheet the tree does not have"},
        {{"import", "a.qcf", "a.csv", "-o", "out.qcf", "--sheet", "[St_ColCut]nosuch,1"},
         64,
         "unknown sheet '[St_ColCut]nosuch,1'",
         "import into one"},
        {{"print", "a.qcf", "--pdf", "out.pdf", "--sheet", "nosuch"},
         64,
         "unknown sheet 'nosuch'",
         "print of one"},
        {{"check", "dir.qcf"},
         1,
         "dir.qcf: cannot open the file: it is a directory\n",
         "a directory read as a data file"},
        {{"check", "missing.qcf"},
         1,
         "missing.qcf: cannot open the file: no such file\n",
         "a data file that is not there"},
        {{"new", "--model", "0", "--destination", "1", "dir.qcf"},
         1,
         "dir.qcf: cannot open the file: it is a directory\n",
         "a directory written as a data file"},
        {{"new", "--model", "0", "--destination", "1", "nofolder/out.qcf"},
         1,
         "nofolder/out.qcf: cannot open the file: no such folder\n",
         "a data file in a folder that is not there"},
        {{"export", "dir.qcf"},
         1,
         "dir.qcf: cannot open the file: it is a directory\n",
         "the data file of an export"},
        {{"write", "--device", "ttyNONE", "--destination", "1", "missing.qcf"},
         21,
         "missing.qcf: cannot open the file: no such file\n",
         "the data file of a write, before any port is opened"},
        {{"info", "--device", "ttyNONE"},
         40,
         "There is no device ttyNONE. This device was chosen for COM 1.\n" + portAdvice,
         "a missing device: the tool's options, not the window's menu"},
        {{"read", "--port", "3", "--device", "ttyNONE", "--destination", "1", "out.qcf"},
         40,
         "Cannot access COM 3.\n\nThere is no device ttyNONE. This device was chosen for "
         "COM 3.\n" +
             portAdvice,
         "... for any COM number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun r = RunCli(dir_, c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        // Nothing of the libraries' own log or of the window leaks into the messages.
        for (const char* foreign : {"GTEX", "ClonePort", "COM Port", "More...", "File error."}) {
            EXPECT_FALSE(r.err.contains(foreign)) << foreign << " in " << r.err.toStdString();
        }
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    for (const char* written : {"out.qcf", "out.pdf", "nofolder"}) {
        EXPECT_FALSE(QFile::exists(dir_.filePath(written))) << written;
    }
}

TEST_F(CliMessagesTest, AnUnknownSheetListsEverySheetOfTheTree) {
    const CliRun r = RunCli(dir_, {"export", "a.qcf", "--sheet", "GI_Sheet_MemoryCh"});
    EXPECT_EQ(r.exitCode, 64);
    // One line per sheet: the call to give and the caption of its tree node, the options'
    // sheets included whatever the settings say.
    for (const char* line : {"\n  [St_ColCut]GI_Sheet_MemoryCH,0,0   0 - 199\n",
                             "\n  [St_ColCut]GI_Sheet_ScanEdge,1     Program scan edge\n",
                             "\n  GI_Sheet_PGR_Memory                PGR Memory\n",
                             "\n  [St_ColCut]GI_Sheet_My_Callsign,3  My Call Sign\n",
                             "\n  [St_Common]GI_Sheet_Common,0       Common Setting\n"}) {
        EXPECT_TRUE(r.err.contains(line)) << line << " in " << r.err.toStdString();
    }
    // A call differs from a tree call only in its arguments: the sheet is known.
    EXPECT_EQ(
        RunCli(dir_, {"export", "a.qcf", "--sheet", "[St_ColCut]GI_Sheet_ScanEdge,1"}).exitCode, 0);
}

}  // namespace
