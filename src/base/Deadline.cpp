/*
 * Supplies the millisecond tick counter from a timer started on first use, lets tests swap the
 * clock through a function pointer, and runs Deadline's countdown against whichever clock is
 * current.
 */
#include "base/Deadline.h"

#include <QElapsedTimer>

namespace {
uint32_t RealClock() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<uint32_t>(timer.elapsed());
}
Deadline::Clock g_clock = &RealClock;
}  // namespace

bool Deadline::ClockIsReal() {
    return g_clock == &RealClock;
}

uint32_t MillisecondsNow() {
    return g_clock();
}

void Deadline::SetClock(Clock clock) {
    g_clock = clock != nullptr ? clock : &RealClock;
}

void Deadline::start(uint32_t ms) {
    duration_ = ms;
    startTick_ = MillisecondsNow();
    running_ = true;
}

uint32_t Deadline::remaining() {
    if (!running_) {
        return 0;
    }
    // Unsigned subtraction stays correct across the counter's wrap-around.
    const uint32_t elapsed = MillisecondsNow() - startTick_;
    // Example: start(100) at tick 4294967290, read at tick 50, gives elapsed 56 after the wrap, so
    // 44 remain.
    if (elapsed < duration_) {
        return duration_ - elapsed;
    }
    running_ = false;
    return 0;
}
