// Files handed from a second copy of the program to the running one, and the files a command
// line names.
#include "core/FileHandover.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/AppSettings.h"

namespace {

// The handover is keyed by its lock path. Notes sent through it come back from Take in the order
// sent, and taking them deletes them, so a second Take is empty and the folder holds no files. The
// name with a space shows that a path passes through a note whole.
TEST(FileHandover, NotesArriveInOrderOnceAndAbsolute) {
    QTemporaryDir dir;
    const FileHandover handover(dir.filePath("s.lock"));
    EXPECT_TRUE(handover.Take().isEmpty());
    ASSERT_TRUE(handover.Send(dir.filePath("a.qcf")));
    ASSERT_TRUE(handover.Send(dir.filePath("b b.qcf")));
    EXPECT_EQ(handover.Take(), (QStringList{dir.filePath("a.qcf"), dir.filePath("b b.qcf")}));
    EXPECT_TRUE(handover.Take().isEmpty()) << "a note is taken once";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0) << "no note is left behind";

    // Another lock's notes are not ours.
    const FileHandover other(dir.filePath("other.lock"));
    // A handover on a different lock path in the same folder neither sees nor takes these notes.
    // Its own Take still returns the one note.
    ASSERT_TRUE(other.Send(dir.filePath("c.qcf")));
    EXPECT_TRUE(handover.Take().isEmpty());
    EXPECT_EQ(other.Take().size(), 1);
}

// FilesOf keeps an argument that names an existing file, whatever its name. It also keeps a
// missing file with the data extension, here in upper case. It drops slash options, Qt options
// with their values, plain words, and the first argument.
TEST(FileHandover, TheFilesOfACommandLine) {
    QTemporaryDir dir;
    QFile existing(dir.filePath("radio.dat"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    struct Case {
        const char* what;
        QStringList arguments;
        QStringList files;
    } cases[] = {
        {"no arguments", {"tlr55"}, {}},
        {"the program's options",
         {"tlr55", "/SETUP", "/Kestrel", QString::fromLatin1(AppSettings::AdjustArgument())},
         {}},
        {"a Qt option and its value", {"tlr55", "-platform", "offscreen"}, {}},
        {"an existing file of any name", {"tlr55", existing.fileName()}, {existing.fileName()}},
        {"a data file that does not exist (Open says so)",
         {"tlr55", dir.filePath("gone.QCF")},
         {dir.filePath("gone.QCF")}},
        {"a word that is no file", {"tlr55", "hello"}, {}},
        {"the program path itself is never a file to open", {existing.fileName()}, {}},
    };
    // SCOPED_TRACE puts the case's description on any failure inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FileHandover::FilesOf(c.arguments), c.files);
    }
}

}  // namespace
