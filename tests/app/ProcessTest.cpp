// Runs the real programs: single instance, orderly shutdown, the command-line tool's shell.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "core/AppSettings.h"
#include "data/DefaultImageTable.h"
#include "data/EepromImage.h"
#include "data/ImageFile.h"
#include "data/ImageMap.h"
#include "data/ImagePrep.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"

namespace {

// How long a copy of the program may take to start (and a second copy to end), only so that a
// failing run does not wait forever: the waits end at the event they wait for, and a busy
// machine running the sanitized build may take seconds.
constexpr int kStartLimitMs = 30000;

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("QT_QPA_PLATFORM", "offscreen");
        env_.insert("TLR55_SETTINGS", dir_.filePath("settings.ini"));
    }
    void Start(QProcess& p, const QStringList& arguments = {}) {
        p.setProcessEnvironment(env_);
        p.start(TLR55_APP_PATH, arguments);
        ASSERT_TRUE(p.waitForStarted(5000));
    }
    QString SettingsFile() const { return dir_.filePath("settings.ini"); }

    // Settings of a radio that was set up before, so that the main window shows at start.
    void StoreSetUpRadio() {
        AppSettings settings(QStringList{"tlr55"}, QSize(1024, 768),
                             SettingsLocation{SettingsFile(), dir_.filePath("setup.lock")});
        settings.Defaults();
        settings.marker = AppSettings::kValidMarker;
        settings.destinationCode = 1;
        settings.setupDone = true;
    }
    // A data file of the default memory under name.
    QString DataFile(const QString& name) {
        GtexDatabase gtex;
        gtex.SetLineTable(MainGtexTable());
        EepromImage image(kImageSize);
        FillDefaultImage(image, 0, 1);
        EepromImage defaults;
        defaults.CopyFrom(image);
        PrepareForOutput(image, defaults, 0, 1);
        EXPECT_EQ(WriteDocumentFile(dir_.filePath(name), image, kModelNumber, kFileSubNumber, gtex),
                  kFileOk);
        return dir_.filePath(name);
    }
    // Waits until the running copy holds the lock; from then on SIGTERM closes it as the user
    // would (the program catches the signal before it takes the lock).
    void AwaitLock(QProcess& p) {
        QFile lock(SettingsFile() + ".instance");
        QElapsedTimer waited;
        waited.start();
        while (!lock.exists() && waited.elapsed() < kStartLimitMs) {
            p.waitForReadyRead(50);
        }
        ASSERT_TRUE(lock.exists());
    }
    // Ends the copy as the user would and returns the settings it wrote.
    void Close(QProcess& p) {
        p.waitForFinished(3000);  // time to build the window and open what it was given
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 0);
    }
    QString NewestRecentFile() const {
        return QSettings(SettingsFile(), QSettings::IniFormat)
            .value("Recent File List/Recent0")
            .toString();
    }

    QTemporaryDir dir_;
    QProcessEnvironment env_;
};

TEST_F(ProcessTest, HelpAndVersionAnswerWithoutADisplayOrSettings) {
    // No platform and no display: a program that built its window first would fail here.
    env_.remove("QT_QPA_PLATFORM");
    env_.remove("DISPLAY");
    env_.remove("WAYLAND_DISPLAY");
    struct Case {
        QStringList arguments;
        const char* expected;
    } cases[] = {
        {{"--version"}, "tlr55 " TLR55_VERSION "\n"},
        {{"-v"}, "tlr55 " TLR55_VERSION "\n"},
        {{"--help"}, "/setup"},
        {{"/setup", "-h"}, "Exit status:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess p;
        Start(p, c.arguments);
        ASSERT_TRUE(p.waitForFinished(kStartLimitMs));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardOutput()).contains(c.expected));
        EXPECT_FALSE(QFile::exists(SettingsFile())) << "it wrote settings";
    }
}

TEST_F(ProcessTest, SecondCopyExitsAtOnceAndTheFirstKeepsRunning) {
    QProcess first;
    Start(first);
    AwaitLock(first);
    const QFile lock(SettingsFile() + ".instance");
    ASSERT_FALSE(first.waitForFinished(500)) << first.readAllStandardError().toStdString();

    QProcess second;
    Start(second);
    // It ends by itself (one that showed a window would run until closed); how soon depends on
    // the machine's load, so the limit only keeps a failing run from waiting forever.
    EXPECT_TRUE(second.waitForFinished(kStartLimitMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(SettingsFile())) << "the second copy wrote settings";
    EXPECT_EQ(first.state(), QProcess::Running);

    // Closing the first one (SIGTERM closes the window as the user would) writes the
    // settings of the first instance.
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    QSettings stored(SettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(stored.value("Global/BBT").toInt(), 753951);
    EXPECT_GT(stored.value("Window Position/Width").toInt(), 0);
    EXPECT_FALSE(lock.exists());
}

TEST_F(ProcessTest, StoredModelOutOfRangeIsWrittenBackAsZero) {
    {
        QSettings s(SettingsFile(), QSettings::IniFormat);
        s.setValue("Global/BBT", 753951);
        s.setValue("Global/ComPort", 1);
        s.setValue("Global/ComSpeedHigh", 0);
        s.setValue("View Option/FontSize Percentage", 100);
        s.setValue("View Option/Toolbar Visible", 1);
        for (const char* k : {"Left", "Top", "Width", "Height", "SplitterV"}) {
            s.setValue(QString("Window Position/") + k, 300);
        }
        s.setValue("Recent File List/Recent0", "");
        s.setValue("Setup/ModelType", 2);
        s.setValue("Setup/Etc Data", 0);
    }
    QProcess app;
    Start(app);
    AwaitLock(app);
    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(10000));
    QSettings stored(SettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(stored.value("Setup/ModelType").toInt(), 0);
}

TEST_F(ProcessTest, AFileOnTheCommandLineIsOpenedAtStart) {
    StoreSetUpRadio();
    const QString file = DataFile("start.qcf");
    QProcess app;
    Start(app, {file});
    AwaitLock(app);
    Close(app);
    EXPECT_EQ(NewestRecentFile(), file) << "opened as Open does, so it became the newest file";
}

TEST_F(ProcessTest, ASecondCopyHandsItsFileToTheRunningOne) {
    StoreSetUpRadio();
    const QString file = DataFile("handed.qcf");
    QProcess first;
    Start(first);
    AwaitLock(first);

    QProcess second;
    Start(second, {file});
    ASSERT_TRUE(second.waitForFinished(kStartLimitMs));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    Close(first);
    EXPECT_EQ(NewestRecentFile(), file);
}


TEST_F(ProcessTest, TwoUsersWithoutARuntimeFolderEachRunTheirOwnCopy) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "starting a copy as another user needs root";
    }
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    const passwd* nobody = ::getpwnam("nobody");
    if (setpriv.isEmpty() || nobody == nullptr) {
        GTEST_SKIP() << "needs setpriv and the user nobody";
    }
    const QStringList asNobody{QString("--reuid=%1").arg(nobody->pw_uid),
                               QString("--regid=%1").arg(nobody->pw_gid), "--clear-groups", "--"};
    if (QProcess::execute(setpriv, asNobody + QStringList{"test", "-x", TLR55_APP_PATH}) != 0) {
        GTEST_SKIP() << "the user nobody cannot reach " << TLR55_APP_PATH
                     << " (a folder on the way is closed to others)";
    }
    // A shared temporary folder as /tmp is, and a home of each user's own.
    ::chmod(QFile::encodeName(dir_.path()).constData(), 0711);
    const QString shared = dir_.filePath("tmp");
    QDir().mkpath(shared);
    ::chmod(QFile::encodeName(shared).constData(), 01777);
    auto environment = [&](const QString& home) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_RUNTIME_DIR", "TLR55_SETTINGS", "TLR55_INSTANCE_LOCK"}) {
            env.remove(name);
        }
        QDir().mkpath(home);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TMPDIR", shared);
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/config");
        return env;
    };
    const QString lockName = "Arvi TL-R55 APP Exclusive Mutex.lock";
    auto awaitLock = [&](QProcess& p, uid_t uid) {
        const QString lock = QString("%1/tlr55-%2/%3").arg(shared).arg(uid).arg(lockName);
        p.waitForStarted(5000);
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(lock) && p.state() == QProcess::Running &&
               waited.elapsed() < kStartLimitMs) {
            p.waitForFinished(50);
        }
        return QFile::exists(lock);
    };

    QProcess root;
    root.setProcessEnvironment(environment(dir_.filePath("root")));
    root.start(TLR55_APP_PATH, {});
    ASSERT_TRUE(awaitLock(root, 0)) << root.readAllStandardError().toStdString();

    const QString home = dir_.filePath("nobody");
    QProcess other;
    other.setProcessEnvironment(environment(home));
    ASSERT_EQ(::chown(QFile::encodeName(home).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    other.start(setpriv, asNobody + QStringList{TLR55_APP_PATH});
    EXPECT_TRUE(awaitLock(other, nobody->pw_uid))
        << "the second user's copy ended: " << other.readAllStandardError().toStdString();
    EXPECT_EQ(other.state(), QProcess::Running);
    EXPECT_EQ(root.state(), QProcess::Running);

    for (QProcess* p : {&other, &root}) {
        if (p->state() == QProcess::Running) {
            ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
            EXPECT_TRUE(p->waitForFinished(10000));
        }
    }
}

}  // namespace
