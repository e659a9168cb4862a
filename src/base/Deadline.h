// Millisecond timing: the wrapping tick counter and Deadline, a countdown that stops itself
// once its time has passed (tests may replace the clock).
#pragma once

#include <cstdint>

/// The millisecond tick counter: monotonic, wraps around after 2^32 ms.
uint32_t MillisecondsNow();

/// A millisecond deadline: started with a duration, it reports the rest until it expires and
/// stops itself once the time has passed.
class Deadline {
public:
    void start(uint32_t ms);
    void stop() { running_ = false; }
    bool running() const { return running_; }
    /// 0 when not running; otherwise the time left, or 0 (and stopped) once it has expired.
    uint32_t remaining();

    /// Tests replace the clock; nullptr restores the real one.
    using Clock = uint32_t (*)();
    static void SetClock(Clock clock);
    /// False while a test's clock replaces the real one (waiting on it in real time is
    /// pointless then).
    static bool ClockIsReal();

private:
    uint32_t duration_ = 0;
    uint32_t startTick_ = 0;
    bool running_ = false;
};
