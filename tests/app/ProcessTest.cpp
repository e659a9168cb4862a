// Runs the real programs: single instance, orderly shutdown, the command-line tool's shell.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <csignal>

namespace {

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

    QTemporaryDir dir_;
    QProcessEnvironment env_;
};

TEST_F(ProcessTest, SecondCopyExitsAtOnceAndTheFirstKeepsRunning) {
    QProcess first;
    Start(first);
    // The first copy holds the lock once its event loop runs.
    QFile lock(SettingsFile() + ".instance");
    QElapsedTimer waited;
    waited.start();
    while (!lock.exists() && waited.elapsed() < 10000) {
        first.waitForReadyRead(50);
    }
    ASSERT_TRUE(lock.exists());
    ASSERT_FALSE(first.waitForFinished(500)) << first.readAllStandardError().toStdString();

    QProcess second;
    Start(second);
    EXPECT_TRUE(second.waitForFinished(1000));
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
    ASSERT_FALSE(app.waitForFinished(1500));
    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(10000));
    QSettings stored(SettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(stored.value("Setup/ModelType").toInt(), 0);
}

}  // namespace
