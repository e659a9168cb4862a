// tlr55-radiosim's command line: --help and --version answer and end, --version before a
// version number still names the firmware version, and a wrong command line ends with 2.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "RadioSimProcess.h"

namespace {

TEST(RadioSimCommandLineTest, AnswersOrStartsAsTheArgumentsSay) {
    if (RadioSimProcess::DefaultProgram().isEmpty()) {
        GTEST_SKIP() << "built without tlr55-radiosim";
    }
    QTemporaryDir dir;
    const QString link = dir.filePath("radio");
    struct Case {
        QStringList arguments;
        bool starts;            // reports READY and serves until SIGTERM
        int exitCode;           // when it does not start
        const char* expected;   // in what it prints (stdout and stderr)
    } cases[] = {
        {{"--version"}, false, 0, "tlr55-radiosim " TLR55_VERSION "\n"},
        {{"--link", link, "--version", "--pace"}, false, 0, "tlr55-radiosim " TLR55_VERSION},
        {{"--help"}, false, 0, "--firmware-version d.dd"},
        {{"--link", link, "--version", "2.10"}, true, 0, "READY"},
        {{"--link", link, "--firmware-version", "2.10"}, true, 0, "READY"},
        {{"--firmware-version"}, false, 2, "--firmware-version needs a value"},
        {{"--frobnicate", "1"}, false, 2, "unknown option --frobnicate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess sim;
        sim.setStandardInputFile(QProcess::nullDevice());
        sim.start(RadioSimProcess::DefaultProgram(), c.arguments);
        ASSERT_TRUE(sim.waitForStarted(10000));
        if (c.starts) {
            ASSERT_TRUE(sim.waitForReadyRead(10000));
            EXPECT_TRUE(sim.readLine().startsWith(c.expected));
            sim.terminate();
            ASSERT_TRUE(sim.waitForFinished(5000));
            EXPECT_EQ(sim.exitCode(), 0);
            continue;
        }
        ASSERT_TRUE(sim.waitForFinished(10000));
        EXPECT_EQ(sim.exitCode(), c.exitCode);
        const QString printed =
            QString::fromLocal8Bit(sim.readAllStandardOutput() + sim.readAllStandardError());
        EXPECT_TRUE(printed.contains(QLatin1String(c.expected))) << printed.toStdString();
        EXPECT_FALSE(printed.startsWith(QLatin1String("READY"))) << "it started serving";
    }
}

}  // namespace
