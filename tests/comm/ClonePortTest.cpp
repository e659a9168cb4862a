/*
 * Tests the serial clone port against a fake line whose state the test keeps through a shared
 * record. It covers parsing the settings string, refusing to reopen an open port, and a writer
 * that hands the line slices only once the transmit queue reports empty. It also covers a
 * write-error flag that Close clears, and the trace lines every send and receive poll leaves on
 * the event bus. TraceRecorder installs its own EventBus as the application instance for its
 * lifetime. Tests that set a device path in the ComPortDevices singleton clear it afterwards, so
 * later tests see the normal naming again.
 */
#include "base/Messages.h"
#include "comm/ClonePort.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "FakeSerialLine.h"
#include "RunEvents.h"
#include "base/EventBus.h"
#include "comm/ComPortDevices.h"

namespace {

// Collects the trace lines (message 22) while installed as the application's bus.
class TraceRecorder {
public:
    // Makes bus_ the global instance first and then registers Callback with this as context, so
    // anything sent through EventBus while the recorder lives reaches lines.
    TraceRecorder() {
        EventBus::SetInstance(&bus_);
        bus_.Register(&TraceRecorder::Callback, this);
    }
    // Clears the global instance instead of restoring an earlier one, so recorders must not be
    // nested; the open-failure test creates one per case, one after another.
    ~TraceRecorder() { EventBus::SetInstance(nullptr); }

    std::vector<QByteArray> lines;

private:
    // Static so it can be registered as a plain function with a context pointer; the context is
    // the recorder given to Register, and every other message type is ignored.
    static void Callback(void* context, const EventMessage& m) {
        if (m.type == kMsgTraceLine) {
            // The payload is kept as sent, including the trailing zero byte that the trace
            // expectations compare.
            static_cast<TraceRecorder*>(context)->lines.push_back(m.payload);
        }
    }
    EventBus bus_;
};

// Each test gets a fresh port that owns a FakeSerialLine, while line keeps the shared state so the
// test can script input, open results and busy polls and inspect writes after handing the device
// over.
class ClonePortTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeLineState> line = std::make_shared<FakeLineState>();
    // Must stay declared after line, because members are initialised in declaration order and the
    // fake needs the shared state when it is built.
    ClonePort port{std::make_unique<FakeSerialLine>(line)};
};

TEST(ClonePortSettings, ParsesTheSettingsString) {
    // stopBits holds a code rather than a count: 0 for "1", 1 for "1.5" and 2 for "2", as the
    // table shows.
    struct Case {
        const char* text;
        int baud;
        bool parityCheck;
        int byteSize;
        int stopBits;
    } cases[] = {
        {"9600,N,8,1", 9600, false, 8, 0},
        {"38400,N,8,1", 38400, false, 8, 0},
        {"9600,n,8,1", 9600, false, 8, 0},
        {"9600,O,7,2", 9600, true, 7, 2},  // odd and mark switch the check on
        {"9600,m,8,1", 9600, true, 8, 0},
        {"9600,E,8,1.5", 9600, false, 8, 1},  // even does not
        {"9600,N,12,1", 9600, false, 8, 0},   // data bits clamped to 4..8
        {"9600,N,2,1", 9600, false, 4, 0},
        {"9600,N,8,1.50", 9600, false, 8, 0},  // only exactly "1.5" and "2" count
        {"19200x,Nope", 19200, false, 4, 0},   // missing fields read as empty
        {"", 0, false, 4, 0},
    };
    // For example, "9600,N,2,1" gives byteSize 4 because 2 is below the clamp floor, and "" gives
    // baud 0 with the same floor.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SerialLineSettings s = ClonePort::ParseSettings(c.text);
        EXPECT_EQ(s.baudRate, c.baud);
        EXPECT_EQ(s.parityCheck, c.parityCheck);
        EXPECT_EQ(s.byteSize, c.byteSize);
        EXPECT_EQ(s.stopBits, c.stopBits);
    }
}

TEST_F(ClonePortTest, OpeningAnOpenPortFailsAndChangesNothing) {
    // The first Open configures the fake at 9600; the second must fail before touching the port
    // number, the stored settings or the fake's configured record.
    ASSERT_TRUE(port.Open(3, "9600,N,8,1"));
    EXPECT_FALSE(port.Open(4, "38400,O,7,2"));
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.PortNumber(), 3);
    EXPECT_EQ(port.LineSettings().baudRate, 9600);
    EXPECT_EQ(line->configured.baudRate, 9600);
}

TEST_F(ClonePortTest, WriterHandsOverSlicesOnlyWhenTheTransmitQueueIsEmpty) {
    // After every write the fake reports a non-empty transmit queue for the next two polls, so the
    // port must poll at least twice more before it may hand over the next slice.
    line->busyPollsPerWrite = 2;
    ASSERT_TRUE(port.Open(1, "9600,N,8,1"));
    std::vector<uint8_t> bytes(3000);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i);
    }
    // 3000 bytes split as 1024 + 1024 + 952; the values wrap at 256, so the last byte, 2999, is
    // compared as a uint8_t, which is 183.
    port.Send(bytes.data(), 3000);
    // Send only queues the bytes; nothing reaches the line until the event loop runs, so all 3000
    // are still pending.
    EXPECT_EQ(port.OutputPending(), 3000);
    RunEventsUntil([&] { return port.OutputPending() == 0; });

    ASSERT_EQ(line->writes.size(), 3u);
    EXPECT_EQ(line->writes[0].size(), 1024u);
    EXPECT_EQ(line->writes[1].size(), 1024u);
    EXPECT_EQ(line->writes[2].size(), 952u);
    EXPECT_EQ(line->writes[2].back(), static_cast<uint8_t>(2999));
    // The fake sets this if Write arrives while busyPolls is still above zero.
    EXPECT_FALSE(line->wroteWhileBusy);
    // Besides waiting for an empty queue, successive slices must be at least 9 ms apart.
    for (size_t i = 1; i < line->writeTimesMs.size(); ++i) {
        EXPECT_GE(line->writeTimesMs[i] - line->writeTimesMs[i - 1], 9) << "slice " << i;
    }
    EXPECT_FALSE(port.WriteError());
}

TEST_F(ClonePortTest, ShortWriteSetsTheWriteErrorAndKeepsTheQueue) {
    // The fake takes at most 100 of the 300 bytes per write, so the first write comes back short.
    line->acceptLimit = 100;
    ASSERT_TRUE(port.Open(1, "9600,N,8,1"));
    const std::vector<uint8_t> bytes(300, 0x55);
    port.Send(bytes.data(), 300);
    RunEventsUntil([&] { return port.WriteError(); });
    EXPECT_TRUE(port.WriteError());
    // A short write leaves all 300 bytes queued, including the 100 the line did take.
    EXPECT_EQ(port.OutputPending(), 300);
    // Close is what resets both the error flag and the output queue.
    port.Close();
    EXPECT_FALSE(port.WriteError());
    EXPECT_EQ(port.OutputPending(), 0);
}

TEST_F(ClonePortTest, EverySendAndEveryReceivePollLeavesATraceLine) {
    TraceRecorder trace;
    // With the port closed, neither Send nor Receive touches the bus.
    port.Send(reinterpret_cast<const uint8_t*>("\xFE"), 1);  // closed: nothing at all
    uint8_t buffer[16];
    EXPECT_EQ(port.Receive(buffer, 16), 0);
    EXPECT_TRUE(trace.lines.empty());

    ASSERT_TRUE(port.Open(1, "9600,N,8,1"));
    const uint8_t bytes[] = {0xFE, 0x0A};
    port.Send(bytes, 2);
    // A receive poll with nothing waiting still leaves a trace line with the prefix and no bytes.
    EXPECT_EQ(port.Receive(buffer, 16), 0);
    line->input = {0xEF, 0xEE, 0xE6};
    // Only the two bytes asked for are read and traced; the third stays in the fake's input.
    EXPECT_EQ(port.Receive(buffer, 2), 2);
    ASSERT_EQ(trace.lines.size(), 3u);
    // Each line holds a direction prefix, each byte as two upper-case hex digits followed by a
    // space, and then a terminating zero byte carried in the payload.
    EXPECT_EQ(trace.lines[0], QByteArray("Pc-> FE 0A \0", 12));
    EXPECT_EQ(trace.lines[1], QByteArray("Tr-> \0", 6));
    EXPECT_EQ(trace.lines[2], QByteArray("Tr-> EF EE \0", 12));
}

TEST_F(ClonePortTest, FlushInputDiscardsWhatArrivedOneByteAtATime) {
    TraceRecorder trace;
    ASSERT_TRUE(port.Open(1, "9600,N,8,1"));
    line->input = {1, 2, 3};
    // FlushInput reads one byte per poll until a poll finds nothing, and each of those polls is
    // traced.
    port.FlushInput();
    EXPECT_EQ(port.InputWaiting(), 0);
    EXPECT_EQ(trace.lines.size(), 4u) << "three bytes and the empty poll that ends the flush";
}

TEST_F(ClonePortTest, OpenFailuresSayWhyInTheTrace) {
    struct Case {
        PortOpenError error;
        const char* word;
    } cases[] = {
        {PortOpenError::NotFound, "no such device"},
        {PortOpenError::PermissionDenied, "permission denied"},
        {PortOpenError::Busy, "in use"},
    };
    // The singleton path is what the trace names; the fake ignores the path and returns
    // openResult.
    ComPortDevices::Instance().SetDevicePath(7, QStringLiteral("/dev/ttyFAKE7"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TraceRecorder trace;
        line->openResult = c.error;
        EXPECT_FALSE(port.Open(7, "9600,N,8,1"));
        EXPECT_EQ(port.LastOpenError(), c.error);
        ASSERT_EQ(trace.lines.size(), 1u);
        // For Busy, for instance, the line must contain "COM7 /dev/ttyFAKE7: in use".
        EXPECT_TRUE(trace.lines[0].contains("COM7 /dev/ttyFAKE7: " + QByteArray(c.word)))
            << trace.lines[0].constData();
    }
    // An empty path drops the user choice, so later tests fall back to the environment or the
    // default name.
    ComPortDevices::Instance().SetDevicePath(7, {});
}

// A default-constructed port uses the real serial line, opened against files in a temporary
// directory.
TEST(ClonePortDevice, MissingAndForbiddenDevicesAreToldApart) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("ttyNONE"));
    ComPortDevices::Instance().SetDevicePath(8, missing);
    ClonePort port;
    EXPECT_FALSE(port.Open(8, "9600,N,8,1"));
    EXPECT_EQ(port.LastOpenError(), PortOpenError::NotFound);

    QFile forbidden(dir.filePath(QStringLiteral("ttyLOCKED")));
    ASSERT_TRUE(forbidden.open(QIODevice::WriteOnly));
    forbidden.close();
    // Removing every permission makes the open fail with permission denied for an ordinary user.
    forbidden.setPermissions(QFileDevice::Permissions());
    ComPortDevices::Instance().SetDevicePath(8, forbidden.fileName());
    EXPECT_FALSE(port.Open(8, "9600,N,8,1"));
    if (geteuid() != 0) {
        EXPECT_EQ(port.LastOpenError(), PortOpenError::PermissionDenied);
    }  // root may open it: it then fails as "not a terminal"
    EXPECT_FALSE(port.IsOpen());
    ComPortDevices::Instance().SetDevicePath(8, {});
}

// DeviceName prefers a path set with SetDevicePath, then the TLR55_COM<n> environment variable,
// then /dev/ttyUSB<n-1>. A local ComPortDevices is used so the singleton is not disturbed.
TEST(ComPortDevices, UserChoiceBeatsEnvironmentBeatsDefault) {
    ComPortDevices naming;
    const QByteArray variable = ComPortDevices::EnvironmentName(5).toLatin1();
    EXPECT_EQ(variable, "TLR55_COM5");
    qunsetenv(variable.constData());
    // COM5 maps to ttyUSB4 because the default index is the port number minus one.
    EXPECT_EQ(naming.DeviceName(5), QStringLiteral("/dev/ttyUSB4"));
    qputenv(variable.constData(), "/dev/pts/77");
    EXPECT_EQ(naming.DeviceName(5), QStringLiteral("/dev/pts/77"));
    naming.SetDevicePath(5, QStringLiteral("/dev/ttyACM0"));
    EXPECT_EQ(naming.DeviceName(5), QStringLiteral("/dev/ttyACM0"));
    EXPECT_EQ(naming.DeviceName(6), QStringLiteral("/dev/ttyUSB5")) << "other numbers unaffected";
    // Clearing the user choice with an empty path falls back to the environment variable.
    naming.SetDevicePath(5, {});
    EXPECT_EQ(naming.DeviceName(5), QStringLiteral("/dev/pts/77"));
    // Unset so that other tests see the default name again.
    qunsetenv(variable.constData());
}

}  // namespace
