// The clone engine on arbitrary bytes arriving on the line after its request, through a fake
// serial device, with the engine stepped directly and a clock that moves on every reading.
// Built three times: the information state (TLR55_FUZZ_INFO), the read state
// (TLR55_FUZZ_READ) and the acknowledgement state of a write (TLR55_FUZZ_ACK).
//
// Invariants:
// - the operation always ends (no hang) and reports exactly once;
// - a read that succeeds stored exactly the read list, and nothing outside it;
// - nothing outside the buffers and the image is touched (AddressSanitizer).
#include <QCoreApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "FakeSerialLine.h"
#include "base/Deadline.h"
#include "comm/CloneEngine.h"
#include "comm/CloneFrames.h"
#include "data/ImageMap.h"

namespace {

#if defined(TLR55_FUZZ_READ)
constexpr AddressRange kReadList[] = {{0x0000, 0x193F}, {1, 0}};
#elif !defined(TLR55_FUZZ_INFO)
constexpr AddressRange kSmallWrite[] = {{0x0000, 0x003F}, {0x1360, 0x1367}, {1, 0}};
#endif
// Far more steps than any time-out needs with the clock moving a few ms per reading.
constexpr int kStepLimit = 200000;

uint32_t g_now = 0;
uint32_t FakeClock() {
    return g_now += 10;
}

struct Outcome {
    int calls = 0;
    int code = -1;
    int mode = 0;
    bool receivedExactly = false;
    bool outsideUntouched = true;

    static void Capture(void* context, CloneReport& r) {
        auto* o = static_cast<Outcome*>(context);
        ++o->calls;
        o->code = r.code;
        o->mode = r.mode;
        if (r.mode == kCloneModeRead) {
            bool exact = true;
            for (int32_t a = 0; a < kImageSize; ++a) {
                const bool marked = a / 8 < r.receivedMap.Length() &&
                                    ((r.receivedMap.Data()[a / 8] >> (a % 8)) & 1) != 0;
                exact = exact && marked == (a <= 0x193F);
                if (a > 0x193F && r.image.InRange(a) && r.image.GetByte(a) != 0) {
                    o->outsideUntouched = false;
                }
            }
            o->receivedExactly = exact;
        }
    }
};

// True once the engine has written the frame after which the fuzzed bytes arrive.
bool RequestSent(const FakeLineState& line, uint8_t command) {
    if (line.writes.empty()) {
        return false;
    }
    const std::vector<uint8_t>& last = line.writes.back();
    for (size_t i = 0; i + 2 < last.size(); ++i) {
        if (last[i] == kAddressRadio && last[i + 1] == kAddressPc && last[i + 2] == command) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    Deadline::SetClock(&FakeClock);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto line = std::make_shared<FakeLineState>();
    line->echo = true;  // the cable returns every byte the computer sends
    CloneEngine engine(std::make_unique<FakeSerialLine>(line));
    engine.SetModel(kModelNumber, 0);
    engine.SetImageSize(kImageSize);
    engine.SetPort(1, "9600,N,8,1");
    engine.SetEchoCheck(true);
    engine.SetCountInEndFrame(true);
    engine.SetBlockSize(32);
    engine.SetFinalAnswerTimeout(10000);

    Outcome outcome;
#if defined(TLR55_FUZZ_INFO)
    const uint8_t trigger = kCmdInformationRequest;
    const bool started = engine.StartInformation(&Outcome::Capture, &outcome);
#elif defined(TLR55_FUZZ_READ)
    const uint8_t trigger = kCmdReadRequest;
    const bool started = engine.StartRead(kReadList, &Outcome::Capture, &outcome);
#else
    const uint8_t trigger = kCmdEnd;
    EepromImage image(kImageSize);
    const bool started = engine.StartWrite(image, kSmallWrite, &Outcome::Capture, &outcome);
#endif
    if (!started) {
        std::abort();
    }
    bool injected = false;
    for (int step = 0; step < kStepLimit && engine.Busy(); ++step) {
        engine.RunOneStep();
        if (!injected && RequestSent(*line, trigger)) {
            line->input.insert(line->input.end(), data, data + size);
            injected = true;
        }
    }
    // TLR55_FUZZ_VERBOSE=1 prints how each input ended, for reproducing a case by hand.
    static const bool verbose = qEnvironmentVariableIsSet("TLR55_FUZZ_VERBOSE");
    if (verbose) {
        std::fprintf(stderr, "injected=%d writes=%zu busy=%d calls=%d code=%d\n", injected,
                     line->writes.size(), engine.Busy(), outcome.calls, outcome.code);
    }
    if (engine.Busy() || outcome.calls != 1) {
        std::abort();  // hung, or reported more or less than once
    }
    if (outcome.mode == kCloneModeRead && outcome.code == kCloneOk &&
        (!outcome.receivedExactly || !outcome.outsideUntouched)) {
        std::abort();  // a read reported success without exactly the read list
    }
    return 0;
}
