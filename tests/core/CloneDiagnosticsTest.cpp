// What the controller tells when a port cannot be used or the transceiver does not answer, and
// the backup that every successful read leaves behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "ControllerFixture.h"
#include "ImageAssertions.h"
#include "SimulatedRadio.h"
#include "comm/CloneFrames.h"
#include "comm/ComPortDevices.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "core/CloneBackup.h"

namespace {

// The COM number every expected message names; with no device chosen it stands for /dev/ttyUSB23,
// as the default-name case spells out.
constexpr int kCom = 24;

class CloneDiagnosticsTest : public ControllerFixture<> {
protected:
    void SetUp() override {
        // Each test talks to the simulator process, so a build without it fails here at once
        // instead of timing out later.
        ASSERT_TRUE(QFileInfo::exists(SimulatorPath())) << "build tlr55-radiosim first";
        NewSettings();
        env_->comPort = kCom;
        // The stored destination matches the "--destination 17" the simulated radio is started
        // with, so the information check passes unless a fault is injected.
        env_->destinationCode = 17;
        StartController().BuildDocument();
    }

    // A clone command with no question asked before it.
    void Run(void (AppController::*command)()) {
        // Clearing the recorded questions first makes Shown() report what this command raised, not
        // a question left over from an earlier one.
        ui_.asked.clear();
        RunCloneCommand(command);
    }
    // Empty when the command asked nothing; otherwise only the last question counts.
    QString Shown() const { return ui_.asked.empty() ? QString() : ui_.asked.back().text; }

    SimulatedRadio radio_{dir_, kCom};
};

TEST_F(CloneDiagnosticsTest, AMissingDeviceSaysWhichDeviceAndWhoNamedIt) {
    // Where COM numbers are device names there is no mapping from a COM number to a device, so
    // there is nothing for the message to explain.
    if (ComPortDevices::ComNamesAreDevices()) {
        GTEST_SKIP() << "COM numbers are the devices here";
    }
    // A path inside the test's own folder that is never created, so it surely names no device.
    const QString missing = dir_.filePath("ttyNONE");
    const QByteArray variable = ComPortDevices::EnvironmentName(kCom).toLatin1();
    struct Case {
        QString chosen;       // the device chosen for the COM number
        QByteArray variable;  // TLR55_COM<n>
        QString device;       // the device the message names
        QString naming;       // how it says the device was named
        const char* what;
    } cases[] = {
        {missing,
         {},
         missing,
         "This device was chosen for COM 24.",
         "a device chosen in the dialog"},
        {{},
         missing.toLocal8Bit(),
         missing,
         "The environment variable TLR55_COM24 names this device.",
         "the environment"},
        {{},
         {},
         "/dev/ttyUSB23",
         "No device was chosen for COM 24, so it stands for /dev/ttyUSB23.",
         "the default name"},
    };
    // Each case sets both the dialog choice and the variable, so a value from one case cannot leak
    // into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComPortDevices::Instance().SetDevicePath(kCom, c.chosen);
        qputenv(variable.constData(), c.variable);
        // On a machine that really has /dev/ttyUSB23 the default case would reach a device, so it
        // is skipped.
        if (QFileInfo::exists(c.device)) {
            continue;  // a machine with that many USB serial adapters
        }
        Run(&AppController::CloneInformation);
        EXPECT_EQ(main_->LastCloneCode(), kCloneErrPort);
        EXPECT_EQ(Shown(), "Cannot access COM 24.\n\nThere is no device " + c.device + ". " +
                               c.naming +
                               "\nCheck that the cloning cable is plugged in, and choose its "
                               "device (COM Port > More... lists the serial ports of this "
                               "computer).");
    }
    // The variable is process-wide and would otherwise be seen by later tests.
    qunsetenv(variable.constData());
}

#ifdef Q_OS_UNIX
TEST_F(CloneDiagnosticsTest, ADeviceInUseIsToldApartFromTheOtherFailures) {
    ASSERT_TRUE(radio_.Start(RadioMemory(0, 17), {"--destination", "17"}));
    // Another holder of the device, as a second program would hold it.
    const int holder = ::open(radio_.Device().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    // The exclusive, non-blocking lock is what a second program holding the port would have; the
    // read below must report it as in use, not as missing.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    Run(&AppController::CloneRead);
    EXPECT_EQ(main_->LastCloneCode(), kCloneErrPort);
    EXPECT_TRUE(Shown().startsWith("Cannot access COM 24.\n\n" + radio_.Device() +
                                   " is in use by another program"))
        << Shown().toStdString();
    EXPECT_TRUE(
        Shown().endsWith("Close that program (another copy of TL-R55 or tlr55-cli, a "
                         "terminal program) and try again."));
    ::close(holder);

    // Once the holder is closed the same port works, so the in-use report came from the lock
    // alone.
    Run(&AppController::CloneInformation);
    EXPECT_EQ(main_->LastCloneOutcome(), AppController::CloneOutcome::kSucceeded)
        << "free again: " << Shown().toStdString();
}
#endif

TEST_F(CloneDiagnosticsTest, NoAnswerGetsItsAdviceOnlyWhereTheCableWasHeard) {
    struct Case {
        const char* fault;
        void (AppController::*command)();
        int code;
        bool advice;
        const char* what;
    } cases[] = {
        {"silent", &AppController::CloneInformation, kCloneErrNoAnswer, true,
         "the echo came, the transceiver never answered"},
        {"hangup:20", &AppController::CloneRead, kCloneErrNoAnswer, false,
         "the transceiver answered, then stopped: the general checks"},
        {"no-echo", &AppController::CloneInformation, kCloneErrEcho, false,
         "no echo: the cable is not heard either"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(radio_.Start(RadioMemory(0, 17), {"--destination", "17", "--fault", c.fault}));
        Run(c.command);
        EXPECT_EQ(main_->LastCloneCode(), c.code);
        // The headline is the part of the general error text before the first blank line; the
        // advice replaces only what follows it.
        const QString headline = main_->Cloning().ErrorText(c.code).section("\n\n", 0, 0);
        // Only "silent" gets the cable advice: there the echo proved the cable is there. After a
        // hangup the radio had answered, and with no echo the cable itself is in doubt, so both
        // show the general checks unchanged.
        if (c.advice) {
            EXPECT_EQ(Shown(), headline + "\n\nThe cloning cable on COM 24 (" + radio_.Device() +
                                   ") is there, but the transceiver did not answer.\nCheck that "
                                   "the transceiver is switched on and in clone mode, and that "
                                   "the cable is plugged into it firmly.");
        } else {
            EXPECT_EQ(Shown(), main_->Cloning().ErrorText(c.code));
        }
    }
}

TEST_F(CloneDiagnosticsTest, EveryReadLeavesABackupAndTheFolderKeepsTheNewestFifty) {
    const QString folder = dir_.filePath("data/backups");
    main_->SetBackupFolder(folder);
    ASSERT_TRUE(QDir().mkpath(folder));
    // Older backups, and files of the user's own that happen to lie there.
    for (int i = 0; i < 55; ++i) {
        // Zero-padded minutes 00 to 54 make name order match age order. With 55 old backups plus
        // the new one there are 56, so keeping fifty removes six: minutes 00 to 05.
        QFile old(QDir(folder).filePath(
            QString("RT-A20_2020-01-01_00-%1-00.qcf").arg(i, 2, 10, QLatin1Char('0'))));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    }
    // Neither file has a date-stamped backup name, so both must survive the pruning even though
    // the second starts with a model prefix.
    for (const char* own : {"mine.qcf", "RT-A20_before-the-trip.qcf"}) {
        QFile file(QDir(folder).filePath(own));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    ASSERT_TRUE(radio_.Start(
        RadioMemory(1, 17), {"--model", "1", "--destination", "17", "--fault", "missing-frame:7"}));
    Run(&AppController::CloneRead);
    // The read fails on the injected missing frame, so no backup path is recorded.
    EXPECT_TRUE(main_->LastBackupPath().isEmpty()) << "a failed read keeps nothing";

    ASSERT_TRUE(radio_.Start(RadioMemory(1, 17), {"--model", "1", "--destination", "17"}));
    Run(&AppController::CloneRead);
    ASSERT_EQ(main_->LastCloneOutcome(), AppController::CloneOutcome::kSucceeded);
    const QString backup = main_->LastBackupPath();
    ASSERT_FALSE(backup.isEmpty());
    EXPECT_EQ(QFileInfo(backup).dir().path(), folder);
    // The new backup is named RT-B20 while the old ones are RT-A20, yet six RT-A20 files go, so
    // pruning counts backups of every model together.
    EXPECT_TRUE(QFileInfo(backup).fileName().contains(
        QRegularExpression("^RT-B20_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.qcf$")))
        << backup.toStdString();
    // The transceiver's memory as it came, not the normalised document.
    EepromImage kept(kImageSize);
    // Compares the stored bytes with the simulator's memory from 0x0000 to 0x193F, so the backup
    // holds the raw read.
    ASSERT_EQ(ReadDocumentFile(backup, kept, kSimulatedModelNumber, 1, gtex_), kFileOk);
    EXPECT_TRUE(SameBytes(radio_.Memory(), kept, 0x0000, 0x193F));

    const QStringList left = QDir(folder).entryList(QDir::Files, QDir::Name);
    // 50 date-stamped backups, the new one included, plus the two files of the user's own.
    EXPECT_EQ(left.size(), 52) << left.join(' ').toStdString();
    EXPECT_TRUE(left.contains("mine.qcf"));
    EXPECT_TRUE(left.contains("RT-A20_before-the-trip.qcf"));
    EXPECT_FALSE(left.contains("RT-A20_2020-01-01_00-05-00.qcf")) << "the six oldest went";
    EXPECT_TRUE(left.contains("RT-A20_2020-01-01_00-06-00.qcf"));

    // A second read within the same second gets a name of its own.
    main_->ResetModified();
    Run(&AppController::CloneRead);
    ASSERT_EQ(main_->LastCloneOutcome(), AppController::CloneOutcome::kSucceeded);
    // A new name for the second backup, while the first file still exists, so nothing was
    // overwritten.
    EXPECT_NE(main_->LastBackupPath(), backup);
    EXPECT_TRUE(QFileInfo::exists(backup));
}

TEST(CloneBackupFolder, IsTheApplicationsDataFolderWhoeverAsks) {
    const QString name = QCoreApplication::applicationName();
    const QString folder = CloneBackupFolder();
    EXPECT_TRUE(folder.endsWith("/Arvi/TL-R55/backups")) << folder.toStdString();
    // Asking for the folder must not change the application name as a side effect.
    EXPECT_EQ(QCoreApplication::applicationName(), name) << "the program keeps its own name";
}

}  // namespace
