/*
 * Drives CloneEngine's information, read and write operations in two ways. The first is against
 * FakeSerialLine, whose shared FakeLineState lets a test feed input bytes and inspect each write
 * and its time. The second is against the simulator process over a pseudo-terminal, which serves
 * one document file, saves its memory to another and reports what it saw in status lines. Every
 * operation is started with a Start call that is handed Outcome::Capture and an Outcome, and Await
 * then runs the event loop until that callback has fired. Simulator tests configure the engine
 * again before each operation and restart the simulator for each case, so every case begins from
 * the same served memory.
 */
#include "ImageAssertions.h"
#include "comm/CloneEngine.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "FakeSerialLine.h"
#include "RadioSimProcess.h"
#include "RunEvents.h"
#include "comm/CloneFrames.h"
#include "data/CloneRanges.h"
#include "data/DefaultImageTable.h"
#include "data/ImageFile.h"
#include "data/ImageMap.h"
#include "text/GtexDatabase.h"

// Readable QString values in failure messages.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

constexpr int kModelNumber = 0x5170;

const auto& kReadList = kCloneReadList;

// The write list the controller uses for a transceiver that needs no extension block.
const auto& kWriteListA = kCloneWriteListA;

// A short write that still ends with the model code, for the fault cases.
const AddressRange kShortWriteList[] = {{0x1368, 0x136A}, {0x1938, 0x193F}, {1, 0}};

// Four whole frames, a range of its own and the model code, for the read-back cases.
const AddressRange kReadBackWriteList[] = {
    {0x0000, 0x007F}, {0x0100, 0x011F}, {0x1938, 0x193F}, {1, 0}};

// What the completion callback was handed.
struct Outcome {
    bool done = false;
    int code = -1;
    int modelHigh = 0;
    int modelLow = 0;
    QByteArray information;
    EepromImage image;
    qint64 endedMs = 0;

    // A plain function taking a void* context, so it fits the engine's callback. It takes the
    // code, the identification, the information bytes and the image out of the report into fields
    // the test reads after the operation.
    static void Capture(void* context, CloneReport& r) {
        auto* self = static_cast<Outcome*>(context);
        self->done = true;
        self->code = r.code;
        self->modelHigh = r.modelHigh;
        self->modelLow = r.modelLow;
        self->information =
            QByteArray(reinterpret_cast<const char*>(r.information.Data()), r.information.Length());
        self->image.CopyFrom(r.image);
    }
};

// Runs the event loop until the operation ends; no operation may take longer than limitMs.
void Await(Outcome& outcome, int limitMs = 30000) {
    // RunEventsUntil returns at the limit even if the callback never fired; the assertion then
    // stops the test instead of letting it read an empty Outcome.
    RunEventsUntil([&] { return outcome.done; }, limitMs);
    ASSERT_TRUE(outcome.done) << "the operation did not end within " << limitMs << " ms";
}

// The engine set up as the clone operation controller sets it up for a normal-speed run.
void ConfigureNormalSpeed(CloneEngine& engine, int com) {
    engine.SetModel(kModelNumber, 0);
    engine.SetImageSize(kImageSize);
    engine.SetPort(com, "9600,N,8,1");
    engine.SetPauseAfterScript(200);
    engine.SetPauseAfterWriteRequest(200);
    engine.SetEchoCheck(true);
    engine.SetCountInEndFrame(true);
    engine.SetBlockSize(32);
    // Cases that expect no final answer shorten this wait, as the misbehaviour test does with 1500
    // ms.
    engine.SetFinalAnswerTimeout(10000);
}

// ... and for a high-speed run: the switch frame at 9600, then the exchange at 38400.
void ConfigureHighSpeed(CloneEngine& engine, int com) {
    ConfigureNormalSpeed(engine, com);
    // The script's parenthesised segment opens the port at 9600 before its bytes go out, with the
    // model and the value 1 each formatted as four hex digits. The later SetPort makes the
    // exchange after the script run at 38400.
    engine.SetScript(QString::asprintf("(9600,N,8,1)FEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFE "
                                       "EEEF E8 %04X%04X 0000 02 01 FD",
                                       kModelNumber, 1)
                         .toLatin1());
    engine.SetPreambleCount(12);
    engine.SetDataPreambles(0);
    engine.SetPort(com, "38400,N,8,1");
}

// An image whose every byte tells its address apart, with the model code in place.
EepromImage PatternImage(uint8_t seed) {
    // FillDefaultImage puts the defaults, model code included, into the image. The loop then
    // overwrites every address below the model code with a*7 + (a >> 8) + seed; for example, seed
    // 0x11 at address 0x100 gives 0x712, stored as 0x12.
    EepromImage image(kImageSize);
    FillDefaultImage(image, 0, 0);
    for (int32_t a = 0; a < kModelCodeAddress; ++a) {
        image.SetByte(a, static_cast<uint8_t>(a * 7 + (a >> 8) + seed));
    }
    return image;
}

// The address of the n-th byte (1-based) a write of ranges sends: the engine sends the list in
// order, each range from its first address up.
int32_t NthWrittenAddress(std::span<const AddressRange> ranges, int n) {
    // Walks the ranges, subtracting each one's size from n until n falls inside a range. With
    // kReadBackWriteList, n = 129 passes the first 128-byte range, leaves n = 1 and returns
    // 0x0100.
    for (const AddressRange& r : ranges) {
        if (IsRangeListEnd(r)) {
            break;
        }
        if (n <= r.last - r.first + 1) {
            return r.first + n - 1;
        }
        n -= r.last - r.first + 1;
    }
    // Reaching the {1, 0} marker or the end of the list means n was larger than the number of
    // bytes the list names.
    ADD_FAILURE() << "the list names fewer bytes";
    return -1;
}

// --- The sequencer against a device under the test's control --------------------------------

class CloneEngineFakeLineTest : public ::testing::Test {
protected:
    void SetUp() override { engine.SetPort(1, "9600,N,8,1"); }

    // Shared between the test and the FakeSerialLine the engine owns: the test puts bytes into
    // input and reads back writes, writeTimesMs and the configured settings.
    std::shared_ptr<FakeLineState> line = std::make_shared<FakeLineState>();
    CloneEngine engine{std::make_unique<FakeSerialLine>(line)};
    Outcome outcome;
};

// The port open is made to fail, yet the first operation counts as busy until the event loop
// delivers that failure. The three later starts are therefore refused, and their Outcome never
// sees a callback.
TEST_F(CloneEngineFakeLineTest, AnOperationWhileAnotherRunsIsRefused) {
    line->openResult = PortOpenError::NotFound;
    const EepromImage image(kImageSize);
    ASSERT_TRUE(engine.StartInformation(&Outcome::Capture, &outcome));
    EXPECT_TRUE(engine.Busy());
    Outcome other;
    EXPECT_FALSE(engine.StartInformation(&Outcome::Capture, &other));
    EXPECT_FALSE(engine.StartRead(kReadList, &Outcome::Capture, &other));
    EXPECT_FALSE(engine.StartWrite(image, kReadList, &Outcome::Capture, &other));
    Await(outcome);
    EXPECT_EQ(outcome.code, kCloneErrPort);
    EXPECT_FALSE(other.done);
    EXPECT_FALSE(engine.Busy());
}

TEST_F(CloneEngineFakeLineTest, EchoMustCatchUpBeforeTheOperationGoesOn) {
    engine.SetEchoCheck(true);
    engine.SetScript("(9600,N,8,1)0102030405060708090A0B0C");
    ASSERT_TRUE(engine.StartInformation(&Outcome::Capture, &outcome));
    // The twelve script bytes go out as one write once the settings segment has opened the port.
    RunEventsUntil([&] { return !line->writes.empty(); });
    ASSERT_EQ(line->writes.size(), 1u);
    ASSERT_EQ(line->writes[0], (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(line->configured.baudRate, 9600) << "the settings segment opened the port";

    // Only ten of the twelve bytes are fed back as echo, so the echo check has not caught up yet.
    line->input.assign(line->writes[0].begin(), line->writes[0].begin() + 10);
    RunEventsUntil([&] { return line->input.empty(); });
    EXPECT_TRUE(line->input.empty()) << "the ten echoed bytes were consumed";
    RunEventsFor(3 * CloneEngine::kStepMs);  // a few more steps: the engine must not go on
    EXPECT_EQ(engine.CurrentState(), CloneEngine::kScript) << "waits for the last two";

    // The last two arrive; from now on every byte comes back, but nothing answers.
    line->echo = true;
    // The last two echoed bytes let the script finish. The information request is then the second
    // write, and because nothing replies the operation ends with kCloneErrNoAnswer.
    line->input.assign(line->writes[0].begin() + 10, line->writes[0].end());
    Await(outcome);
    EXPECT_EQ(outcome.code, kCloneErrNoAnswer);
    ASSERT_EQ(line->writes.size(), 2u) << "the information request followed";
    // The deadline starts at the step that queues the request; the port's writer sends it up
    // to a step later, so the time measured from the write may fall short by that much.
    EXPECT_GE(outcome.endedMs = line->clock.elapsed() - line->writeTimesMs[1],
              1000 - 2 * CloneEngine::kStepMs)
        << "ended before the inactivity time-out";
}

// With acceptLimit set to 3 on the fake line, the engine's output is refused, and the information
// operation ends with kCloneErrDriver.
TEST_F(CloneEngineFakeLineTest, RefusedOutputEndsWithCode17) {
    line->echo = true;
    line->acceptLimit = 3;
    engine.SetEchoCheck(true);
    ASSERT_TRUE(engine.StartInformation(&Outcome::Capture, &outcome));
    Await(outcome);
    EXPECT_EQ(outcome.code, kCloneErrDriver);
}

TEST(CloneEngineDeathTest, AWriteRangeOutsideTheImageIsAProgramDefect) {
    // Bytes from outside the image would go to the transceiver as whatever the frame held.
    CloneEngine engine;
    const EepromImage image(0x100);
    // 0x00F0 to 0x0100 reaches one address past the 0x100-byte image, so StartWrite ends the
    // process with code 3.
    const AddressRange ranges[] = {{0x00F0, 0x0100}, {1, 0}};
    EXPECT_EXIT(engine.StartWrite(image, ranges, &Outcome::Capture, nullptr),
                ::testing::ExitedWithCode(3), "outside the image");
}

// --- The engine against the simulator over a pseudo-terminal ------------------------------

class CloneEngineSimTest : public ::testing::Test {
protected:
    // The port number both the engine and the simulator process use.
    static constexpr int kCom = 11;

    // The simulator serves memoryFile, a document holding PatternImage(0x11), and writes its
    // memory to savedFile through --save; reading savedFile back shows what a write stored.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        memoryFile = dir.filePath(QStringLiteral("radio.qcf"));
        savedFile = dir.filePath(QStringLiteral("saved.qcf"));
        memory = PatternImage(0x11);
        ASSERT_EQ(WriteDocumentFile(memoryFile, memory, kModelNumber, 1, gtex), kFileOk);
    }

    // Starts the simulator serving memoryFile, with more arguments.
    void StartSim(QStringList more = {}) {
        ASSERT_TRUE(sim.Start(QStringList{"--image", memoryFile, "--save", savedFile} + more));
    }

    EepromImage SavedMemory() {
        EepromImage saved(kImageSize);
        EXPECT_EQ(ReadDocumentFile(savedFile, saved, kModelNumber, 1, gtex), kFileOk);
        return saved;
    }

    QTemporaryDir dir;
    QString memoryFile;
    QString savedFile;
    EepromImage memory;
    GtexDatabase gtex;
    RadioSimProcess sim{kCom};
    CloneEngine engine;
    Outcome outcome;
};

// The simulator's options set the comment, model, destination, option code and flags that the
// information reply carries. The reply is 28 bytes, starting with the 16-byte comment padded with
// spaces.
TEST_F(CloneEngineSimTest, InformationAtNormalSpeed) {
    StartSim({"--model", "1", "--destination", "17", "--option-code", "3", "--flags",
              "ani,digital-unit", "--comment", "HELLO"});
    ConfigureNormalSpeed(engine, kCom);
    ASSERT_TRUE(engine.StartInformation(&Outcome::Capture, &outcome));
    Await(outcome);
    ASSERT_EQ(outcome.code, kCloneOk);
    EXPECT_EQ(outcome.modelHigh, 0x5170);
    EXPECT_EQ(outcome.modelLow, 0x0001);
    ASSERT_EQ(outcome.information.size(), 28);
    EXPECT_EQ(outcome.information.left(16), QByteArray("HELLO           "));
    EXPECT_EQ(uint8_t(outcome.information[16]), 0x10 | 0x20 | 0x01) << "model 1, destination 17";
    EXPECT_EQ(outcome.information[17], 3);
    EXPECT_EQ(outcome.information[18], 0x04);
    EXPECT_EQ(outcome.information[19], 0x08);
    EXPECT_EQ(outcome.information.mid(20), QByteArray("207J3.00"));
    // The status line for request E0 records the baud rate the simulator heard the request at.
    EXPECT_TRUE(sim.FindStatus("REQUEST E0").contains("baud=9600"));
}

TEST_F(CloneEngineSimTest, FullReadAndListAWriteAtBothSpeeds) {
    struct Case {
        bool highSpeed;
        const char* what;
    } cases[] = {{false, "9600 baud"}, {true, "high speed: 38400 baud after the switch"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case restarts the simulator and deletes savedFile, so the status lines and the
        // saved file come only from this case.
        sim.Stop();
        QFile::remove(savedFile);
        StartSim();
        c.highSpeed ? ConfigureHighSpeed(engine, kCom) : ConfigureNormalSpeed(engine, kCom);

        Outcome read;
        ASSERT_TRUE(engine.StartRead(kReadList, &Outcome::Capture, &read));
        Await(read);
        ASSERT_EQ(read.code, kCloneOk);
        EXPECT_TRUE(SameBytes(memory, read.image, 0x0000, 0x193F));
        // The read list covers 0x0000 to 0x193F, which is 0x1940 = 6464 bytes, or 202 frames at 32
        // bytes each.
        EXPECT_EQ(engine.DataBytes(), 0x1940);
        EXPECT_EQ(engine.FrameCount(), 202);

        const EepromImage written = PatternImage(0x5A);
        c.highSpeed ? ConfigureHighSpeed(engine, kCom) : ConfigureNormalSpeed(engine, kCom);
        Outcome write;
        ASSERT_TRUE(engine.StartWrite(written, kWriteListA, &Outcome::Capture, &write));
        Await(write);
        ASSERT_EQ(write.code, kCloneOk);

        const QString baud = c.highSpeed ? "baud=38400 switched=1" : "baud=9600 switched=0";
        EXPECT_TRUE(sim.FindStatus("REQUEST E2").endsWith(baud))
            << sim.FindStatus("REQUEST E2").toStdString();
        EXPECT_TRUE(sim.FindStatus("REQUEST E3").endsWith(baud))
            << sim.FindStatus("REQUEST E3").toStdString();
        EXPECT_EQ(sim.FindStatus("SWITCH").isEmpty(), !c.highSpeed);
        if (c.highSpeed) {
            EXPECT_TRUE(sim.FindStatus("SWITCH").contains("baud=9600"))
                << "the switch frame goes out at 9600: " << sim.FindStatus("SWITCH").toStdString();
        }
        // 150 + 5 + 2 + 1 + 7 + 1 + 2 + 8 + 1 + 3 + 3 + 3 + 3 + 6 + 6 + 2 + 1 + 1 frames;
        // 0000-193F less the 61 addresses no write list names
        EXPECT_EQ(sim.FindStatus("WRITTEN"), "WRITTEN frames=205 bytes=6403 ok=1");
        ASSERT_FALSE(sim.FindStatus("SAVED").isEmpty());

        const EepromImage saved = SavedMemory();
        int32_t from = 0;
        // Between ranges the saved memory must still match the served pattern, and inside each
        // range it must match the written image; from moves to the address after each range.
        for (const AddressRange& r : kWriteListA) {
            if (IsRangeListEnd(r)) {
                break;
            }
            EXPECT_TRUE(SameBytes(memory, saved, from, r.first - 1)) << "outside the list";
            EXPECT_TRUE(SameBytes(written, saved, r.first, r.last)) << "range " << r.first;
            from = r.last + 1;
        }
    }
}

TEST_F(CloneEngineSimTest, AScriptThatCannotOpenThePortEndsWithCode2) {
    StartSim();
    ConfigureHighSpeed(engine, kCom);
    // The engine's port becomes kCom + 1, which is mapped to a path that does not exist in the
    // temporary directory, so opening it for the script fails with kCloneErrPort.
    engine.SetScript("(9600,N,8,1)FEFE(38400,N,8,1)FEFE");
    ComPortDevices::Instance().SetDevicePath(kCom + 1, dir.filePath(QStringLiteral("nothing")));
    engine.SetPort(kCom + 1, "38400,N,8,1");
    ASSERT_TRUE(engine.StartInformation(&Outcome::Capture, &outcome));
    Await(outcome);
    EXPECT_EQ(outcome.code, kCloneErrPort);
    EXPECT_TRUE(engine.Script().isEmpty()) << "the rest of the script was discarded";
    // The device mapping belongs to a single shared instance, so it is cleared for the tests that
    // follow.
    ComPortDevices::Instance().SetDevicePath(kCom + 1, {});
}

TEST_F(CloneEngineSimTest, ASettingsScriptReopensAt38400) {
    StartSim();
    ConfigureNormalSpeed(engine, kCom);
    // A script holding only a settings segment reopens the port at 38400, yet the information
    // exchange afterwards runs at the operation's own 9600.
    engine.SetScript("(38400,N,8,1)");
    ASSERT_TRUE(engine.StartInformation(&Outcome::Capture, &outcome));
    Await(outcome);
    EXPECT_EQ(outcome.code, kCloneOk);
    EXPECT_TRUE(engine.Script().isEmpty());
    EXPECT_TRUE(sim.FindStatus("REQUEST E0").contains("baud=9600"))
        << "the protocol runs with the operation's own settings";
}

TEST_F(CloneEngineSimTest, EveryMisbehaviourEndsWithItsResultCode) {
    enum Op { Information, Read, Write };
    struct Case {
        const char* fault;
        Op op;
        int code;
        const char* what;
    } cases[] = {
        {"no-echo", Information, kCloneErrEcho, "the echo never comes"},
        {"wrong-echo:3", Information, kCloneErrEcho, "the third echoed byte differs"},
        {"silent", Information, kCloneErrNoAnswer, "echo, then nothing"},
        {"bad-id", Information, kCloneErrIllegal, "identification not packed BCD"},
        {"wrong-sub", Information, kCloneOk, "sub-number 2 is for the controller to judge"},
        {"short-info", Information, kCloneOk, "27 information bytes likewise"},
        {"stray", Read, kCloneOk, "stray bytes between the frames"},
        {"extra-fe", Read, kCloneOk, "more 0xFE in front of every frame"},
        {"bad-checksum:5", Read, kCloneErrIllegal, "checksum error in frame 5"},
        {"lower-hex:1", Read, kCloneErrIllegal, "lower-case hex in frame 1"},
        {"missing-frame:7", Read, kCloneErrNotEnough, "frame 7 left out"},
        {"extra-address", Read, kCloneErrOverflow, "a frame at 1940"},
        {"wrong-count", Read, kCloneErrCounter, "end frame count one too high"},
        {"hangup:20", Read, kCloneErrNoAnswer, "the line goes dead after frame 20"},
        {"no-ack", Write, kCloneErrNoAnswer, "no acknowledgement"},
        {"wrong-ack", Write, kCloneErrWrite, "FE EF EE E6 00 00"},
    };
    const EepromImage image = PatternImage(0x22);
    // Each case runs on a fresh simulator started with one --fault option, and no case may take
    // longer than 10 seconds.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + ": " + c.what);
        sim.Stop();
        StartSim({"--fault", c.fault});
        ConfigureNormalSpeed(engine, kCom);
        engine.SetFinalAnswerTimeout(1500);  // keeps the no-ack case short
        Outcome result;
        switch (c.op) {
            case Information:
                ASSERT_TRUE(engine.StartInformation(&Outcome::Capture, &result));
                break;
            case Read:
                ASSERT_TRUE(engine.StartRead(kReadList, &Outcome::Capture, &result));
                break;
            case Write:
                ASSERT_TRUE(engine.StartWrite(image, kShortWriteList, &Outcome::Capture, &result));
                break;
        }
        Await(result, 10000);
        EXPECT_EQ(result.code, c.code);
        // These two faults still end with kCloneOk, so the odd values have to reach the Outcome:
        // sub-number 2 in modelLow, and 27 information bytes.
        if (std::string(c.fault) == "wrong-sub") {
            EXPECT_EQ(result.modelLow, 2);
        } else if (std::string(c.fault) == "short-info") {
            EXPECT_EQ(result.information.size(), 27);
        } else if (c.op == Read && c.code == kCloneOk) {
            EXPECT_TRUE(SameBytes(memory, result.image, 0x0000, 0x193F));
        }
    }
}

TEST_F(CloneEngineSimTest, ReadsAfterAWriteAnswerWhatTheWriteStored) {
    struct Case {
        const char* fault;  // nullptr: none
        int readCode;       // of every read and information read after the write
        int corruptByte;    // 1-based in the order written; 0: every byte stored as sent
        bool askAgain;      // a second read and an information read follow the first read
        const char* what;
    } cases[] = {
        {nullptr, kCloneOk, 0, true, "the written memory, as often as asked"},
        {"corrupt-write", kCloneOk, 1, false, "the first written byte, N left out"},
        {"corrupt-write:64", kCloneOk, 64, false, "the last byte of the second frame"},
        {"corrupt-write:129", kCloneOk, 129, false, "the first byte of the second range"},
        {"corrupt-write:160", kCloneOk, 160, false, "the last byte before the model code"},
        {"silent-after-write", kCloneErrNoAnswer, 0, true, "the write answered, nothing after"},
    };
    const EepromImage written = PatternImage(0x5A);
    EepromImage stored;  // a faultless write: the listed ranges from written, the rest untouched
    stored.CopyFrom(memory);
    for (const AddressRange& r : kReadBackWriteList) {
        if (IsRangeListEnd(r)) {
            break;
        }
        for (int32_t a = r.first; a <= r.last; ++a) {
            stored.SetByte(a, written.GetByte(a));
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fault != nullptr ? c.fault : "no fault") + ": " + c.what);
        // A fresh simulator per case serves the original memory again, so each write starts from
        // the same state.
        sim.Stop();
        QFile::remove(savedFile);
        StartSim(c.fault != nullptr ? QStringList{"--fault", c.fault} : QStringList{});
        ConfigureNormalSpeed(engine, kCom);
        Outcome write;
        ASSERT_TRUE(engine.StartWrite(written, kReadBackWriteList, &Outcome::Capture, &write));
        Await(write);
        ASSERT_EQ(write.code, kCloneOk) << "the write itself is acknowledged";

        EepromImage expected;
        expected.CopyFrom(stored);
        QString corrupted;
        // The simulator stores the chosen byte inverted and reports its address. For corruptByte
        // 64 that address is 0x003F, the last byte of the second 32-byte frame.
        if (c.corruptByte > 0) {
            const int32_t a = NthWrittenAddress(kReadBackWriteList, c.corruptByte);
            expected.SetByte(a, static_cast<uint8_t>(written.GetByte(a) ^ 0xFF));
            corrupted = QString::asprintf("CORRUPTED address=0x%04X", a);
        }
        // Cases with askAgain read twice, to show that the stored memory answers the same each
        // time it is read.
        for (int pass = 1; pass <= (c.askAgain ? 2 : 1); ++pass) {
            SCOPED_TRACE("read " + std::to_string(pass));
            ConfigureNormalSpeed(engine, kCom);
            Outcome read;
            ASSERT_TRUE(engine.StartRead(kReadList, &Outcome::Capture, &read));
            Await(read, 10000);
            EXPECT_EQ(read.code, c.readCode);
            if (read.code == kCloneOk) {
                EXPECT_TRUE(SameBytes(expected, read.image, 0x0000, 0x193F));
            }
        }
        if (c.askAgain) {
            ConfigureNormalSpeed(engine, kCom);
            Outcome information;
            ASSERT_TRUE(engine.StartInformation(&Outcome::Capture, &information));
            Await(information, 10000);
            EXPECT_EQ(information.code, c.readCode) << "information after the write";
        }

        // A read request must have been heard, SENT appears only when the read was answered, and
        // CORRUPTED names the inverted address or is empty.
        EXPECT_FALSE(sim.FindStatus("REQUEST E2").isEmpty()) << "the same process heard the read";
        EXPECT_EQ(sim.FindStatus("SENT").isEmpty(), c.readCode != kCloneOk);
        EXPECT_EQ(sim.FindStatus("CORRUPTED"), corrupted);
        EXPECT_TRUE(SameBytes(expected, SavedMemory(), 0x0000, 0x193F))
            << "--save keeps what the write stored";
    }
}

}  // namespace
