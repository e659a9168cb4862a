#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <memory>

#include "base/EventBus.h"
#include "comm/CloneEngine.h"
#include "comm/ComPortDevices.h"
#include "core/CloneRules.h"
#include "data/DefaultImageTable.h"
#include "data/ImageMap.h"

// A full clone read and a full list-A write through a pseudo-terminal against tlr55-radiosim
// pacing its output at the line's baud rate. The transceiver echoes every byte, so everything
// on the wire comes back to the engine: the wire time is the bytes received × 10 bit times.
// The bound adds the fixed waits of an operation: the 200 ms pause after the script, the
// 200 ms pause after a write request and the 100 ms settling wait after every port open.
// Reported: wall time, the bound, and wall / bound (the goal is at most 1.05).

namespace {

constexpr int kCom = 42;
const auto& kReadList = kCloneReadList;
const auto& kWriteListA = kCloneWriteListA;

void EnsureApplication() {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "tlr55-bench";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
}

// Adds up the wire time of everything received, at the speed the port had at the time.
struct WireClock {
    const CloneEngine* engine = nullptr;
    double seconds = 0;
    int64_t bytes = 0;

    static void Trace(void* context, const EventMessage& m) {
        auto* self = static_cast<WireClock*>(context);
        if (m.type != 22 || !m.payload.startsWith("Tr-> ")) {
            return;
        }
        const int count = static_cast<int>((m.payload.size() - 6) / 3);  // "XX " each, then \0
        self->bytes += count;
        self->seconds += count * 10.0 / self->engine->Port().LineSettings().baudRate;
    }
};

struct Done {
    bool done = false;
    int code = -1;
    static void Capture(void* context, CloneReport& r) {
        auto* self = static_cast<Done*>(context);
        self->done = true;
        self->code = r.code;
    }
};

void BM_CloneThroughPacedSimulator(benchmark::State& state) {
    EnsureApplication();
    const bool write = state.range(0) != 0;
    const bool highSpeed = state.range(1) == 38400;

    QProcess sim;
    sim.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/tlr55-radiosim"));
    sim.setArguments({QStringLiteral("--pace")});
    sim.start();
    sim.waitForReadyRead(10000);
    const QByteArray ready = sim.readLine().trimmed();
    if (!ready.startsWith("READY ")) {
        state.SkipWithError("tlr55-radiosim did not start");
        return;
    }
    ComPortDevices::Instance().SetDevicePath(kCom, QString::fromLocal8Bit(ready.mid(6)));

    EventBus bus;
    EventBus::SetInstance(&bus);
    CloneEngine engine;
    WireClock wire{&engine};
    bus.Register(&WireClock::Trace, &wire);
    EepromImage image(kImageSize);
    FillDefaultImage(image, 0, 0);

    double wall = 0;
    double bound = 0;
    for (auto _ : state) {
        engine.SetModel(kModelNumber, 0);
        engine.SetImageSize(kImageSize);
        engine.SetPauseAfterScript(200);
        engine.SetPauseAfterWriteRequest(200);
        engine.SetEchoCheck(true);
        engine.SetCountInEndFrame(true);
        engine.SetBlockSize(32);
        engine.SetFinalAnswerTimeout(10000);
        if (highSpeed) {
            engine.SetScript(
                "(9600,N,8,1)FEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFE EEEF E8 51700001 0000 02 01 "
                "FD");
            engine.SetPreambleCount(12);
            engine.SetPort(kCom, "38400,N,8,1");
        } else {
            engine.SetPort(kCom, "9600,N,8,1");
        }
        wire.seconds = 0;
        wire.bytes = 0;
        Done done;
        QElapsedTimer took;
        took.start();
        const bool started = write ? engine.StartWrite(image, kWriteListA, &Done::Capture, &done)
                                   : engine.StartRead(kReadList, &Done::Capture, &done);
        if (started) {
            // Sleeps between events; the engine's own 10 ms task wakes it.
            QEventLoop loop;
            QTimer check;
            QObject::connect(&check, &QTimer::timeout, [&] {
                if (done.done) {
                    loop.quit();
                }
            });
            check.start(5);
            QTimer::singleShot(120000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        wall = took.nsecsElapsed() / 1e9;
        state.SetIterationTime(wall);
        if (done.code != 0) {
            state.SkipWithError("the clone operation failed");
            break;
        }
        const int opens = highSpeed ? 2 : 1;
        bound = wire.seconds + 0.2 + (write ? 0.2 : 0) + 0.1 * opens;
    }
    state.counters["wire_bytes"] = static_cast<double>(wire.bytes);
    state.counters["wire_s"] = wire.seconds;
    state.counters["bound_s"] = bound;
    state.counters["wall_s"] = wall;
    state.counters["wall_per_bound"] = bound > 0 ? wall / bound : 0;

    EventBus::SetInstance(nullptr);
    ComPortDevices::Instance().SetDevicePath(kCom, {});
    sim.terminate();
    sim.waitForFinished(3000);
}

// Arguments: write (0 read, 1 write), line speed of the exchange.
BENCHMARK(BM_CloneThroughPacedSimulator)
    ->ArgNames({"write", "baud"})
    ->Args({0, 9600})
    ->Args({0, 38400})
    ->Args({1, 9600})
    ->Args({1, 38400})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
