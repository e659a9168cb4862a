/*
 * Tests the clone manager against a simulated transceiver process: how many progress cells light
 * up, the error text for each code, the messages and progress a run produces, the code each
 * injected fault ends in, and the line speed each operation uses. The fixture wires one
 * CloneOperation to a line table, an event bus logged by MessageLog, a fake progress view and the
 * controller's information and image checks. Each test starts the simulator on COM 3, starts an
 * operation with Outcome::Capture as its completion callback, and pumps events in Await until that
 * callback has run.
 */
#include "MessageLog.h"
#include "core/CloneOperation.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>
#include <vector>

#include "RadioSimProcess.h"
#include "RunEvents.h"
#include "base/EventBus.h"
#include "comm/CloneFrames.h"
#include "core/CloneRules.h"
#include "data/ImageMap.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"

namespace {

constexpr int kModelNumber = 0x5170;

// Every row fits lit = data * 33 / expected, rounded down: 196 * 33 = 6468 reaches 6464 and lights
// one cell, 195 * 33 = 6435 does not, and 6269 * 33 = 206877 gives 32. An expected size of zero
// lights nothing.
TEST(CloneProgress, LitCellsGrowWithTheData) {
    struct Case {
        int data;
        int expected;
        int lit;
        const char* what;
    } cases[] = {
        {0, 6464, 0, "nothing yet"},
        {195, 6464, 0, "just short of the first cell"},
        {196, 6464, 1, "the first cell of a full read"},
        {6268, 6464, 31, "just short of the last cell"},
        {6269, 6464, 32, "every cell lit at 32/33 of the data"},
        {6464, 6464, 33, "the end lights no more than every cell"},
        {100, 0, 0, "nothing expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CloneProgressLitCells(c.data, c.expected), c.lit);
    }
}

// Records what the manager asked its view to show.
struct FakeProgressView : CloneProgressView {
    void ShowProgress() override { events.push_back(-1); }
    void PaintProgress(int lit) override { events.push_back(lit); }
    void HideProgress() override { events.push_back(-2); }
    // -1 and -2 can never be cell counts, so one list keeps the order of showing, painting and
    // hiding.
    std::vector<int> events;  // -1 shown, -2 hidden, else the lit cells painted
};

// What the completion callback was handed.
struct Outcome {
    bool done = false;
    int code = -1;
    // A plain function with a context pointer, matching the manager's callback type; done is what
    // Await waits on.
    static void Capture(void* context, CloneReport& r) {
        auto* self = static_cast<Outcome*>(context);
        self->done = true;
        self->code = r.code;
    }
};

class CloneOperationTest : public ::testing::Test {
protected:
    static constexpr int kCom = 3;

    void SetUp() override {
        gtex.SetLineTable(MainGtexTable());
        bus.Register(&MessageLog::Callback, &log);
        man.SetModel(kModelNumber, 0);
        man.SetImageSize(kImageSize);
        man.SetProgressView(&view);
        // The controller's checks, with destination 1 stored.
        man.SetInformationHook(
            [](void* context, CloneReport& r) {
                // Model number, stored destination 1 and the fixture's information record, the
                // same checks the controller makes after an information run.
                r.code = CheckCloneInformation(r, kModelNumber, 1, 1, false,
                                               static_cast<CloneOperationTest*>(context)->information);
            },
            this);
        man.SetReadHook([](void*, CloneReport& r) { r.code = CheckCloneImage(r.image); }, nullptr);
    }
    void TearDown() override {
        bus.Unregister(&MessageLog::Callback, &log);
        // Undoes the device path the no-transceiver case sets, so COM 3 goes back to its default
        // device for the next test.
        ComPortDevices::Instance().SetDevicePath(kCom, {});
    }

    void StartSim(QStringList arguments) {
        // Every simulator run answers with destination 1, the destination the information hook
        // expects.
        ASSERT_TRUE(sim.Start(QStringList{"--destination", "1"} + arguments));
    }

    void Await(Outcome& outcome, int limitMs = 15000) {
        RunEventsUntil([&] { return outcome.done; }, limitMs);
        // Gives a clear failure when the run never called back, instead of going on to check an
        // unset outcome.
        ASSERT_TRUE(outcome.done) << "the operation did not end within " << limitMs << " ms";
    }

    QTemporaryDir dir;
    GtexDatabase gtex;
    EventBus bus;
    int32_t comPort = kCom;
    int32_t highSpeed = 0;
    // Declared after the members it is given, so they exist when it is built. The manager keeps
    // using comPort and highSpeed: LineSpeedPerOperation changes highSpeed after construction and
    // AdjustMode sets it.
    CloneOperation man{gtex, bus, comPort, highSpeed};
    FakeProgressView view;
    MessageLog log;
    RadioInformation information;
    RadioSimProcess sim{kCom};
};

TEST_F(CloneOperationTest, ErrorTextsJoinTheHeadlineAndTheLinesToCheck) {
    const QString port = "Check the following:\n - The COM port settings.\n";
    const QString cable = " - Cloning cable connections.\n - transceiver power is ON.";
    const QString software =
        " - Appropriate cloning software for the transceiver is being used.\n"
        " - The revision number of the transceiver.";
    struct Case {
        int code;
        QString text;
    } cases[] = {
        {0, ""},
        {2, "Cannot access COM 3.\n\n" + port + cable},
        {6, "Illegal data.\n\n" + port + cable},
        {10, "Cannot write cloning data.\n\nCheck the following:\n" + cable},
        {11, "Illegal information.\n\n" + port + cable + "\n" + software},
        {13,
         "Transceiver version does not match.\n\nThe transceiver cannot be programmed with the "
         "current setting.\nPlease run the 'Initial Setup' again."},
        {14, "Connected transceiver is not compatible model.\n\nCheck the following:\n" + software},
        {16, "Please update to the latest version.\n\n"},
        {17, "Cannot Clone.\n\n" + port + cable},
        {42, "Cannot Clone.\n\n" + port + cable},  // no text of its own
    };
    // Codes 17 and 42 both get the generic "Cannot Clone." text, and code 0 gets no text at all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(man.ErrorText(c.code).toStdString(), c.text.toStdString());
    }
}

TEST_F(CloneOperationTest, AReadShowsProgressAndAnnouncesItsEnd) {
    StartSim({});
    Outcome info;
    ASSERT_TRUE(man.StartInformation(&Outcome::Capture, &info));
    // A second start while the first is still running is refused and changes nothing.
    EXPECT_FALSE(man.StartInformation(&Outcome::Capture, &info)) << "busy";
    Await(info);
    ASSERT_EQ(info.code, kCloneOk);
    EXPECT_TRUE(view.events.empty()) << "an information operation shows no progress";
    EXPECT_EQ(log.types,
              (std::vector<int>{kMsgOperationStarted, kMsgProgressClosed, kMsgOperationEnded}));

    log.types.clear();
    Outcome read;
    ASSERT_TRUE(man.StartRead(kCloneReadList, &Outcome::Capture, &read));
    // The read list's expected data size, the same 6464 the progress cases use as a full read.
    EXPECT_EQ(man.ExpectedDataBytes(), 6464);
    EXPECT_TRUE(man.ProgressShown());
    Await(read);
    ASSERT_EQ(read.code, kCloneOk);
    EXPECT_EQ(log.types, (std::vector<int>{kMsgProgressClosed, kMsgOperationEnded}))
        << "a read starts without message 36";
    // One success flag per logged message after the start, both 1 for a good read.
    EXPECT_EQ(log.success, (std::vector<intptr_t>{1, 1}));
    ASSERT_GE(view.events.size(), 2u);
    EXPECT_EQ(view.events.front(), -1);
    EXPECT_EQ(view.events.back(), -2);
    EXPECT_FALSE(man.ProgressShown());
    int last = 0;
    // The first and last events are show and hide; only the paints between them are checked.
    for (size_t i = 1; i + 1 < view.events.size(); ++i) {
        EXPECT_GE(view.events[i], last) << "the bar never goes back";
        last = view.events[i];
    }
}

TEST_F(CloneOperationTest, EveryFailureHasItsCodeAndMessage) {
    enum Op { Information, Read, Write };
    struct Case {
        const char* fault;  // nullptr: no transceiver at all
        Op op;
        int code;
        const char* headline;
    } cases[] = {
        {nullptr, Information, kCloneErrPort, "Cannot access COM 3."},
        {"no-echo", Information, kCloneErrEcho, "Cannot access COM port."},
        {"wrong-echo:3", Information, kCloneErrEcho, "Cannot access COM port."},
        {"silent", Information, kCloneErrNoAnswer, "No answer from transceiver."},
        {"bad-id", Information, kCloneErrIllegal, "Illegal data."},
        {"wrong-sub", Information, kCloneErrModel,
         "Connected transceiver is not compatible model."},
        {"short-info", Information, kCloneErrInformation, "Illegal information."},
        {"bad-checksum:5", Read, kCloneErrIllegal, "Illegal data."},
        {"lower-hex:1", Read, kCloneErrIllegal, "Illegal data."},
        {"missing-frame:7", Read, kCloneErrNotEnough, "There is not enough data."},
        {"extra-address", Read, kCloneErrOverflow, "Data overflow."},
        {"wrong-count", Read, kCloneErrCounter, "Data counter error."},
        {"hangup:20", Read, kCloneErrNoAnswer, "No answer from transceiver."},
        {"stray", Read, kCloneOk, nullptr},
        {"extra-fe", Read, kCloneOk, nullptr},
        {"wrong-ack", Write, kCloneErrWrite, "Cannot write cloning data."},
        {"no-ack", Write, kCloneErrNoAnswer, "No answer from transceiver."},
    };
    EepromImage image(kImageSize);
    // The write image carries only the model code text; every other byte stays as the image was
    // built.
    for (int i = 0; i < kModelCodeSize; ++i) {
        image.SetByte(kModelCodeAddress + i, static_cast<uint8_t>(kModelCodeText[i]));
    }
    // Two short ranges keep the write quick; the last entry, whose start lies past its end,
    // follows them.
    const AddressRange shortList[] = {{0x1368, 0x136A}, {0x1938, 0x193F}, {1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault != nullptr ? c.fault : "no transceiver");
        // Each case gets a fresh simulator, so a fault cannot carry over into the next case.
        sim.Stop();
        if (c.fault != nullptr) {
            StartSim({"--fault", c.fault});
        } else {
            // Pointing COM 3 at a file that does not exist gives the port error without any
            // simulator.
            ComPortDevices::Instance().SetDevicePath(kCom, dir.filePath("nothing"));
        }
        log.success.clear();
        Outcome outcome;
        switch (c.op) {
            case Information:
                ASSERT_TRUE(man.StartInformation(&Outcome::Capture, &outcome));
                break;
            case Read:
                ASSERT_TRUE(man.StartRead(kCloneReadList, &Outcome::Capture, &outcome));
                break;
            case Write:
                ASSERT_TRUE(man.StartWrite(image, shortList, &Outcome::Capture, &outcome));
                break;
        }
        Await(outcome);
        EXPECT_EQ(outcome.code, c.code);
        // Exactly one success flag is logged per run: 1 for a clean outcome, 0 for any failure.
        EXPECT_EQ(log.success, std::vector<intptr_t>{c.code == kCloneOk ? 1 : 0});
        // Stray bytes and an extra frame start are put up with, so these runs end cleanly and have
        // no headline.
        if (c.headline == nullptr) {
            continue;
        }
        const QString text = man.ErrorText(outcome.code);
        EXPECT_TRUE(text.startsWith(QString(c.headline) + "\n\n")) << text.toStdString();
    }
}

TEST_F(CloneOperationTest, LineSpeedPerOperation) {
    StartSim({});
    Outcome info;

    // High speed: the information still runs at 9600 without a script; the read plays the
    // switch at 9600 and talks at 38400.
    highSpeed = 1;
    ASSERT_TRUE(man.StartInformation(&Outcome::Capture, &info));
    Await(info);
    ASSERT_EQ(info.code, kCloneOk);
    // Each status line gives the simulator's speed when the frame arrived and whether a speed
    // switch had already taken effect.
    EXPECT_EQ(sim.FindStatus("REQUEST E0"), "REQUEST E0 baud=9600 switched=0");
    EXPECT_TRUE(sim.FindStatus("SWITCH").isEmpty());
    Outcome read;
    ASSERT_TRUE(man.StartRead(kCloneReadList, &Outcome::Capture, &read));
    Await(read);
    ASSERT_EQ(read.code, kCloneOk);
    EXPECT_EQ(sim.FindStatus("SWITCH"), "SWITCH 38400 baud=9600 switched=0");
    EXPECT_EQ(sim.FindStatus("REQUEST E2"), "REQUEST E2 baud=38400 switched=1");

    // Adjust mode: the information plays the adjust frame and runs at 38400, whatever the
    // switch said before.
    sim.Stop();
    StartSim({});
    highSpeed = 0;
    // Adjust mode turns high speed on through the shared setting and raises the flag.
    man.AdjustMode();
    EXPECT_EQ(highSpeed, 1);
    EXPECT_TRUE(man.AdjustFlag());
    Outcome adjusted;
    ASSERT_TRUE(man.StartInformation(&Outcome::Capture, &adjusted));
    Await(adjusted);
    ASSERT_EQ(adjusted.code, kCloneOk);
    EXPECT_EQ(sim.FindStatus("ADJUST"), "ADJUST baud=9600 switched=0");
    // The adjust frame goes at 9600, and the request after it already runs at 38400.
    EXPECT_EQ(sim.FindStatus("REQUEST E0"), "REQUEST E0 baud=38400 switched=1");
}

}  // namespace
