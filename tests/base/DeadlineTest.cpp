/*
 * Tests Deadline against FakeClock, which each test installs so that setting g_now decides the
 * tick a deadline starts at and is read at; the table covers partial countdown, exact expiry and
 * the unsigned wrap of the counter.
 */
#include "base/Deadline.h"

#include <gtest/gtest.h>

namespace {

// The only time source while the fixture runs; each case sets it once before start() and once
// before reading.
uint32_t g_now = 0;
uint32_t FakeClock() {
    return g_now;
}

class DeadlineTest : public ::testing::Test {
protected:
    void SetUp() override { Deadline::SetClock(&FakeClock); }
    // Passing nullptr means FakeClock and g_now stay installed in no later test.
    void TearDown() override { Deadline::SetClock(nullptr); }
};

TEST_F(DeadlineTest, CountsDownAndStopsItselfOnExpiry) {
    // Wrap-around worked through: from 0xFFFFFF80 to 0x10 the unsigned difference is 0x90 (144)
    // ticks, leaving 250 - 144 = 106; to 0x100 it is 0x180 (384), more than 250, so 0 and no
    // longer running.
    struct Case {
        uint32_t start;
        uint32_t later;
        uint32_t expected;
        bool stillRunning;
        const char* what;
    } cases[] = {
        {1000, 1000, 250, true, "nothing elapsed yet"},
        {1000, 1100, 150, true, "part of the time elapsed"},
        {1000, 1250, 0, false, "exactly the duration: expired"},
        {0xFFFFFF80u, 0x00000010u, 250 - 0x90, true, "the tick counter wrapped around"},
        {0xFFFFFF80u, 0x00000100u, 0, false, "expired across the wrap-around"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh Deadline per case, so a case that expired cannot leave the next one stopped.
        Deadline tick;
        g_now = c.start;
        tick.start(250);
        g_now = c.later;
        EXPECT_EQ(tick.remaining(), c.expected);
        EXPECT_EQ(tick.running(), c.stillRunning);
    }
}

TEST_F(DeadlineTest, NotStartedReportsZero) {
    Deadline tick;
    EXPECT_FALSE(tick.running());
    EXPECT_EQ(tick.remaining(), 0u);
}

}  // namespace
