// tlr55-cli when the port cannot be used: each cause the system tells has its message and its
// exit status; and the backup a read leaves in the data folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "SimulatedRadio.h"

namespace {

constexpr int kCom = 27;

struct CliRun {
    int exitCode;
    QString out;
    QString err;
};

class CliPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFileInfo::exists(SimulatorPath())) << "build tlr55-radiosim first";
    }

    // program: the tool, or a wrapper that runs it (as another user).
    CliRun Run(const QStringList& arguments, const QString& program = TLR55_CLI_PATH) {
        QProcess cli;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TLR55_SETTINGS", dir_.filePath("cli.ini"));
        environment.insert("XDG_DATA_HOME", dir_.filePath("data"));
        cli.setProcessEnvironment(environment);
        cli.start(program, arguments);
        EXPECT_TRUE(cli.waitForFinished(60000));
        return {cli.exitCode(), QString::fromLocal8Bit(cli.readAllStandardOutput()),
                QString::fromLocal8Bit(cli.readAllStandardError())};
    }

    QTemporaryDir dir_;
    SimulatedRadio radio_{dir_, kCom};
};

#ifdef Q_OS_UNIX
TEST_F(CliPortTest, EachPortProblemHasItsMessageAndStatus) {
    ASSERT_TRUE(radio_.Start(RadioMemory(0, 3), {"--destination", "3"}));
    const QString missing = dir_.filePath("ttyNONE");
    // A restarted simulator may get another pseudo-terminal than the one before (another
    // program may have taken the number meanwhile): the device is looked up for each case.
    struct Case {
        bool simulated;     // the simulator's device, else a path that does not exist
        QStringList radio;  // simulator options, restarted for the case
        bool hold;          // another process holds the device
        int exitCode;
        QString message;  // %1 stands for the device
        const char* what;
    } cases[] = {
        {false,
         {},
         false,
         40,
         "Cannot access COM 1.\n\nThere is no device %1.",
         "a path that does not exist"},
        {true,
         {},
         true,
         42,
         "%1 is in use by another program",
         "a port held open by another process"},
        {true,
         {"--fault", "silent"},
         false,
         5,
         "No answer from transceiver.\n\nThe cloning cable on COM 1 (%1) is there, but the "
         "transceiver did not answer.\nCheck that the transceiver is switched on and in clone "
         "mode",
         "the cable answers, the transceiver does not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.radio.isEmpty()) {
            ASSERT_TRUE(
                radio_.Start(RadioMemory(0, 3), QStringList{"--destination", "3"} + c.radio));
        }
        const QString device = c.simulated ? radio_.Device() : missing;
        int holder = -1;
        if (c.hold) {
            holder = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
            ASSERT_GE(holder, 0);
            ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
        }
        const CliRun r = Run({"info", "--device", device, "--destination", "3"});
        if (holder >= 0) {
            ::close(holder);
        }
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message.arg(device))) << r.err.toStdString();
    }
    // The codes are documented where the user looks.
    const CliRun help = Run({"--help"});
    for (const char* line : {"40  the port's device does not exist", "41  permission denied",
                             "42  the device is in use by another program"}) {
        EXPECT_TRUE(help.out.contains(line)) << line;
    }
}

TEST_F(CliPortTest, PermissionDeniedNamesTheGroupThatMayUseTheDevice) {
    // The device lies where any user may look; only its owner and group may open it.
    QTemporaryDir open;
    QFile::setPermissions(open.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                           QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther);
    const QString device = open.filePath("ttyLOCKED");
    QFile file(device);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QStringList command = {"info", "--device", device, "--destination", "3"};
    QString program = TLR55_CLI_PATH;
    QString groupName;
    if (::geteuid() == 0) {
        // root opens anything: the tool runs as "nobody", the device belongs to a group of
        // its own that "nobody" is not in.
        const struct group* dialout = ::getgrnam("dialout");
        if (dialout == nullptr || QStandardPaths::findExecutable("setpriv").isEmpty()) {
            GTEST_SKIP() << "running as root without setpriv or the dialout group: cannot test "
                            "a user without permission";
        }
        groupName = "dialout";
        ASSERT_EQ(::chown(device.toLocal8Bit().constData(), 0, dialout->gr_gid), 0);
        ASSERT_EQ(::chmod(device.toLocal8Bit().constData(), 0660), 0);
        program = QStandardPaths::findExecutable("setpriv");
        command =
            QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--", TLR55_CLI_PATH} +
            command;
    } else {
        ASSERT_EQ(::chmod(device.toLocal8Bit().constData(), 0), 0);
    }
    const CliRun r = Run(command, program);
    if (r.exitCode == 127 || r.err.contains("setpriv:")) {
        GTEST_SKIP() << "cannot run the tool as another user: " << r.err.toStdString();
    }
    EXPECT_EQ(r.exitCode, 41) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Cannot access COM 1.\n\nYou may not open " + device +
                               " (permission denied)."))
        << r.err.toStdString();
    if (!groupName.isEmpty()) {
        EXPECT_TRUE(
            r.err.contains("The device belongs to the group \"dialout\": only its "
                           "members may use it."))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("sudo usermod -aG dialout $USER"));
        EXPECT_TRUE(r.err.contains("log out and log in again"));
    }
}
#endif

TEST_F(CliPortTest, ReadKeepsABackupInTheDataFolder) {
    ASSERT_TRUE(radio_.Start(RadioMemory(1, 3), {"--model", "1", "--destination", "3"}));
    const QString out = dir_.filePath("read.qcf");
    const CliRun r = Run({"read", "--device", radio_.Device(), "--destination", "3", out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QDir backups(dir_.filePath("data/Arvi/TL-R55/backups"));
    const QStringList kept = backups.entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1) << r.err.toStdString();
    EXPECT_TRUE(kept[0].startsWith("RT-B20_")) << kept[0].toStdString();
    EXPECT_TRUE(r.err.contains("also kept as " + backups.filePath(kept[0]))) << r.err.toStdString();
}

}  // namespace
