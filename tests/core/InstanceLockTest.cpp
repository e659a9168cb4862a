// One running copy per user: where the lock and its notes live, and which locks and notes are
// obeyed. Cases that need a file of another user run only as root and say so when skipped.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "core/AppSettings.h"
#include "core/FileHandover.h"
#include "core/PrivateFolder.h"

namespace {

// The owner and group GiveToNobody sets. It belongs to a user other than the one running the
// tests.
constexpr uid_t kNobody = 65534;

// Makes a folder with the given mode (umask aside) and returns its path.
QString Folder(const QString& path, mode_t mode) {
    // chmod after mkpath sets the exact mode whatever the umask. Failures of either call are not
    // checked here.
    QDir().mkpath(path);
    ::chmod(QFile::encodeName(path).constData(), mode);
    return path;
}

void GiveToNobody(const QString& path) {
    // lchown changes the owner of a link itself rather than of its target. Changing the owner
    // needs root.
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
}

QString Own() {
    // The name PrivateLockFolder makes under the temporary folder, from the effective uid. For uid
    // 1000 it is "/tlr55-1000".
    return QStringLiteral("/tlr55-%1").arg(::geteuid());
}

// PrivateLockFolder uses the runtime folder only when it exists with mode 0700. Otherwise it makes
// temp + Own() with mode 0700. It returns an empty path when that name already exists open to
// everybody, or as a link.
TEST(InstanceLock, TheFolderIsTheUsersOwn) {
    QTemporaryDir dir;
    struct Case {
        const char* what;
        std::function<void(const QString& runtime, const QString& temp)> prepare;
        bool useRuntime;
        bool usePrivateTemp;  // else: no private folder at all
    } cases[] = {
        {"a private runtime folder", [](const QString& r, const QString&) { Folder(r, 0700); },
         true, false},
        {"no runtime folder: one of the user's own in the temporary folder",
         [](const QString&, const QString&) {}, false, true},
        {"a runtime folder others can enter is not used",
         [](const QString& r, const QString&) { Folder(r, 0755); }, false, true},
        {"a folder of that name open to everybody is not used",
         [](const QString&, const QString& t) { Folder(t + Own(), 0777); }, false, false},
        {"a link planted under that name is not followed",
         [](const QString&, const QString& t) {
             Folder(t + "/elsewhere", 0700);
             QFile::link(t + "/elsewhere", t + Own());
         },
         false, false},
    };
    // n gives each case its own runtime and temporary folder, so no case sees another's leftovers.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString runtime = dir.filePath(QString("run%1").arg(n));
        // Mode 01777 makes the temporary folder writable by all with the sticky bit set.
        const QString temp = Folder(dir.filePath(QString("tmp%1").arg(n++)), 01777);
        c.prepare(runtime, temp);
        const QString folder = PrivateLockFolder(runtime, temp);
        if (c.useRuntime) {
            EXPECT_EQ(folder, runtime);
        } else if (c.usePrivateTemp) {
            EXPECT_EQ(folder, temp + Own());
            EXPECT_TRUE(IsOwnFolder(folder, true)) << "made with mode 0700";
        } else {
            EXPECT_TRUE(folder.isEmpty()) << folder.toStdString();
        }
    }
}

TEST(InstanceLock, AFolderOfAnotherUserIsNotUsed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "making a folder of another user needs root";
    }
    QTemporaryDir dir;
    const QString temp = Folder(dir.filePath("tmp"), 01777);
    // The planted folder has the right mode and name, so only its owner makes it unusable.
    const QString planted = Folder(temp + Own(), 0700);
    GiveToNobody(planted);
    EXPECT_TRUE(PrivateLockFolder(QString(), temp).isEmpty());
}

// A second copy on the same lock obeys a live first copy's lock, and only that.
class LockObedience : public ::testing::Test {
protected:
    // Builds a second AppSettings on the same settings file and lock path. firstInstance tells
    // whether it got the lock.
    bool StartsAsFirst() {
        AppSettings copy({"tlr55"}, QSize(1024, 768), {dir_.filePath("s.ini"), lockPath_});
        return copy.firstInstance;
    }
    void WriteLock(const QByteArray& content) {
        QFile lock(lockPath_);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(content);
        // The file is closed and reopened only to back-date its modification time by 60 seconds.
        lock.close();
        // Old enough not to be one another copy is writing right now.
        ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
        ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                     QFileDevice::FileModificationTime));
    }

    QTemporaryDir dir_;
    QString lockPath_ = dir_.filePath("s.lock");
};

TEST_F(LockObedience, ALiveCopysLockIsObeyed) {
    // first keeps the lock held for the whole test.
    AppSettings first({"tlr55"}, QSize(1024, 768), {dir_.filePath("s.ini"), lockPath_});
    ASSERT_TRUE(first.firstInstance);
    EXPECT_FALSE(StartsAsFirst());
}

TEST_F(LockObedience, AnUnreadableLockIsNotObeyed) {
    WriteLock("garbage");
    EXPECT_TRUE(StartsAsFirst());
    // The copy took over the unreadable lock and released it when it was destroyed, so no lock
    // file remains.
    EXPECT_FALSE(QFile::exists(lockPath_)) << "the copy took the lock and gave it back";
}

TEST_F(LockObedience, ALockOfAnotherUserIsNotObeyed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "making a file of another user needs root";
    }
    // Names a live process of this program's name, as a planted lock would.
    {
        // A lock this process holds names a live process of this program. Its copy would be obeyed
        // if ownership were not checked. Leaving the block releases the original, but the copy
        // stays at lockPath_.
        QLockFile live(dir_.filePath("live.lock"));
        ASSERT_TRUE(live.tryLock(0));
        ASSERT_TRUE(QFile::copy(dir_.filePath("live.lock"), lockPath_));
    }
    GiveToNobody(lockPath_);
    EXPECT_TRUE(StartsAsFirst());
}

TEST(InstanceLock, NotesAreTakenOnlyFromTheUsersOwnFolder) {
    QTemporaryDir dir;
    const QString shared = Folder(dir.filePath("shared"), 01777);
    // In a folder anybody can write to, Send still writes the note, but Take returns nothing from
    // it.
    const FileHandover open(shared + "/s.lock");
    ASSERT_TRUE(open.Send(dir.filePath("planted.qcf")));
    EXPECT_TRUE(open.Take().isEmpty()) << "a folder anybody can write to";

    if (::geteuid() != 0) {
        GTEST_SKIP() << "making a note of another user needs root";
    }
    const QString own = Folder(dir.filePath("own"), 0700);
    const FileHandover handover(own + "/s.lock");
    ASSERT_TRUE(handover.Send(dir.filePath("planted.qcf")));
    // Every note in the private folder is given away, so only their owner differs from the user's
    // own notes.
    for (const QString& note : QDir(own).entryList(QDir::Files)) {
        GiveToNobody(own + "/" + note);
    }
    EXPECT_TRUE(handover.Take().isEmpty()) << "a note of another user";
}

}  // namespace
