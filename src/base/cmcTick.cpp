/*
 * Provides a millisecond tick counter that reads through a replaceable clock function, and a
 * countdown, cmcTick, that measures its remaining time against that counter. SetClock with nullptr
 * puts the real clock back.
 */
#include "base/cmcTick.h"

#include <QElapsedTimer>

namespace {
uint32_t RealClock() {
    // Started once, on the first read, so ticks count from that first call.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<uint32_t>(timer.elapsed());
}
cmcTick::Clock g_clock = &RealClock;
}  // namespace

bool cmcTick::ClockIsReal() {
    return g_clock == &RealClock;
}

uint32_t cmcTickNow() {
    return g_clock();
}

void cmcTick::SetClock(Clock clock) {
    g_clock = clock != nullptr ? clock : &RealClock;
}

void cmcTick::start(uint32_t ms) {
    duration_ = ms;
    startTick_ = cmcTickNow();
    running_ = true;
}

uint32_t cmcTick::remaining() {
    if (!running_) {
        return 0;
    }
    // Unsigned subtraction stays correct across the counter's wrap-around.
    const uint32_t elapsed = cmcTickNow() - startTick_;
    if (elapsed < duration_) {
        return duration_ - elapsed;
    }
    // Once the duration has passed, the countdown stops itself, so later calls return 0 without
    // reading the clock.
    running_ = false;
    return 0;
}
