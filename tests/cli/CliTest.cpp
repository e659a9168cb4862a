// Runs the built command-line tool on small files.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// One run of the tool: its exit code and everything it wrote to standard output and standard
// error, decoded with the local 8-bit encoding.
struct CliRun {
    int exitCode;
    QString out;
    QString err;
};

// Starts the tool at the path the build defines and waits up to 20 seconds. A run that does not
// finish is a non-fatal failure, and the result then holds whatever exit code and output QProcess
// has at that point.
CliRun Cli(const QStringList& arguments) {
    QProcess cli;
    cli.start(TLR55_CLI_PATH, arguments);
    EXPECT_TRUE(cli.waitForFinished(20000));
    return {cli.exitCode(), QString::fromLocal8Bit(cli.readAllStandardOutput()),
            QString::fromLocal8Bit(cli.readAllStandardError())};
}

// Each case names one piece of text that must appear in standard output and standard error joined,
// so it does not matter which stream the tool writes to. Every wrong command line here expects
// exit code 64.
TEST(CommandLineTool, HelpVersionAndWrongCommandLines) {
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* expected;
    } cases[] = {
        {{"--help"}, 0, "check FILE"},
        {{"--help"}, 0, "print FILE --pdf OUT"},
        {{"--help-all"}, 0, "print FILE --pdf OUT"},
        {{"--version"}, 0, "tlr55-cli " TLR55_VERSION},
        {{}, 64, "no command given"},
        {{"frobnicate"}, 64, "unknown command 'frobnicate'"},
        {{"check"}, 64, "check takes one FILE"},
        {{"new", "--model", "2", "--destination", "1", "x.qcf"}, 64, "--model 0 or 1"},
        {{"new", "--model", "0", "--destination", "33", "x.qcf"}, 64, "--destination 0 to 32"},
        {{"new", "--model", "0", "x.qcf"}, 64, "--destination 0 to 32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliRun r = Cli(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE((r.out + r.err).contains(c.expected)) << (r.out + r.err).toStdString();
    }
}

TEST(CommandLineTool, NewWritesAFileThatChecksOk) {
    QTemporaryDir dir;
    for (const auto& [model, destination] : {std::pair{0, 1}, {1, 5}, {1, 32}}) {
        // One number per case in the trace: model 1 with destination 32 shows as 132.
        SCOPED_TRACE(model * 100 + destination);
        const QString path = dir.filePath(QString("new%1-%2.qcf").arg(model).arg(destination));
        const CliRun made = Cli({"new", "--model", QString::number(model), "--destination",
                                 QString::number(destination), path});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Splitting on the newline alone leaves the carriage return of each CRLF line end in
        // place, which is why the expected lines end in \r.
        const QList<QByteArray> lines = f.readAll().split('\n');
        ASSERT_GT(lines.size(), 2);
        EXPECT_EQ(lines[0], "51700001\r");
        EXPECT_EQ(lines[1], "#\r") << "the default comment is all spaces";
        // Byte 1937 (model index) sits in the record of 1930, at digit 6 + 2 * 7.
        const QByteArray record1930 = lines[2 + 0x193];
        EXPECT_EQ(record1930.mid(6 + 14, 2), model == 0 ? "00" : "01");
        EXPECT_EQ(record1930.mid(6 + 16, 16), "3531373030303031") << "ASCII 51700001";

        const CliRun checked = Cli({"check", path});
        EXPECT_EQ(checked.exitCode, 0) << checked.err.toStdString();
        EXPECT_EQ(checked.out, "OK\n");
    }
}

TEST(CommandLineTool, CheckReportsTheFileErrorAndItsCode) {
    QTemporaryDir dir;
    const QString good = dir.filePath("good.qcf");
    ASSERT_EQ(Cli({"new", "--model", "0", "--destination", "2", good}).exitCode, 0);
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray content = f.readAll();
    // The last record begins with the text 2FF010; cutting the content just before it gives a file
    // that ends early.
    const int lastRecord = content.lastIndexOf("2FF010");

    struct Case {
        const char* name;
        QByteArray content;
        int code;
        const char* reason;
    } cases[] = {
        {"truncated.qcf", content.left(lastRecord), 7, "there is not enough data"},
        {"header.qcf", "5170000A\r\n" + content.mid(10), 6, "illegal data"},
        {"model.qcf", "51710001\r\n" + content.mid(10), 3, "illegal data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile out(dir.filePath(c.name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        out.close();
        const CliRun r = Cli({"check", out.fileName()});
        EXPECT_EQ(r.exitCode, c.code);
        EXPECT_EQ(r.err, QString("%1: %2\n").arg(out.fileName(), c.reason));
        EXPECT_TRUE(r.out.isEmpty());
    }
    // A path that does not exist gives exit code 1 with its own message instead of a file error
    // code.
    const CliRun missing = Cli({"check", dir.filePath("missing.qcf")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, dir.filePath("missing.qcf") + ": cannot open the file: no such file\n");
}

}  // namespace
