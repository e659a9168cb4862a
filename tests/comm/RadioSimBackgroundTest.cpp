// tlr55-radiosim started from a script: its standard input is no terminal (closed, a pipe, or
// /dev/null), and it serves until SIGTERM, then removes its link.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "RadioSimProcess.h"

namespace {

TEST(RadioSimBackgroundTest, RunsWithoutATerminalUntilSigterm) {
    if (RadioSimProcess::DefaultProgram().isEmpty()) {
        GTEST_SKIP() << "built without tlr55-radiosim";
    }
    struct Case {
        const char* what;
        bool nullInput;  // /dev/null as a service or "cmd &" in a script has; else a pipe
    } cases[] = {
        {"input from /dev/null", true},
        {"a pipe closed after the start", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString link = dir.filePath("radio");
        QProcess sim;
        if (c.nullInput) {
            sim.setStandardInputFile(QProcess::nullDevice());
        }
        sim.start(RadioSimProcess::DefaultProgram(), {"--link", link});
        ASSERT_TRUE(sim.waitForReadyRead(10000));
        EXPECT_EQ(sim.readLine().trimmed(), "READY " + link.toLocal8Bit());
        if (!c.nullInput) {
            sim.closeWriteChannel();
        }
        // End of input used to end it at once; now it keeps serving.
        EXPECT_FALSE(sim.waitForFinished(500));
        EXPECT_EQ(sim.state(), QProcess::Running);
        EXPECT_TRUE(QFileInfo(link).isSymLink() || QFileInfo::exists(link));

        sim.terminate();
        ASSERT_TRUE(sim.waitForFinished(5000));
        EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(sim.exitCode(), 0);
        EXPECT_FALSE(QFileInfo(link).isSymLink()) << "the link was left behind";
    }
}

}  // namespace
