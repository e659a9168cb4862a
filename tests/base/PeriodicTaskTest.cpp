/*
 * Tests PeriodicTask objects made by CreatePeriodicTask, whose callback is a static Tick that gets
 * a context pointer and the task itself. Schedule sets the interval (negative stops, 0 still
 * runs), Stop makes the task idle, and RunEventsFor and RunEventsUntil run the Qt event loop so
 * that ticks happen. The tests check that no tick starts while the callback is still running, even
 * when the callback runs a nested loop. They also check that Dispose called from inside the
 * callback defers deletion until the callback has returned, while destroying a task outside its
 * callback deletes it at once.
 */
#include "base/PeriodicTask.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "RunEvents.h"

namespace {

struct Counter {
    int ticks = 0;
    // depth counts the Tick calls now on the stack and deepest keeps its maximum, so a deepest
    // above 1 means a tick re-entered the callback.
    int depth = 0;
    int deepest = 0;
    bool nestLoop = false;
    bool disposeSelf = false;
    // Points at the flag set by the task's destroyed signal; read only when disposeSelf is set.
    bool* destroyed = nullptr;

    static void Tick(void* context, PeriodicTask* task) {
        auto* self = static_cast<Counter*>(context);
        ++self->ticks;
        // Incremented before the comparison, so the first tick records 1.
        self->deepest = std::max(self->deepest, ++self->depth);
        if (self->nestLoop) {
            // A message loop inside the callback, as a message box would run it.
            RunEventsFor(30);
        }
        if (self->disposeSelf) {
            // Cleared first, so only the first tick disposes the task.
            self->disposeSelf = false;
            task->Dispose();
            // Dispose has returned while this callback still runs; the task must still exist.
            EXPECT_FALSE(*self->destroyed) << "deleted inside its own callback";
        }
        --self->depth;
    }
};

TEST(PeriodicTask, ScheduleAndStopSetTheIdleFlag) {
    struct Case {
        int interval;
        bool idle;
        const char* what;
    } cases[] = {
        {-1, true, "a negative interval stops"},
        {0, false, "0 runs as 1 ms"},
        {10, false, "a normal interval"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new task per case; each is destroyed at the end of its loop pass.
        PeriodicTaskPtr task = CreatePeriodicTask();
        task->Schedule(c.interval);
        EXPECT_EQ(task->Idle(), c.idle);
    }
}

TEST(PeriodicTask, TicksUntilStoppedAndNeverReentersItsCallback) {
    Counter counter;
    counter.nestLoop = true;
    PeriodicTaskPtr task = CreatePeriodicTask();
    task->SetCallback(&Counter::Tick, &counter);
    task->Schedule(1);
    RunEventsUntil([&] { return counter.ticks >= 3; });
    EXPECT_GE(counter.ticks, 3);
    // The nested 30 ms loop gives a 1 ms timer many chances to fire during a tick.
    EXPECT_EQ(counter.deepest, 1) << "a tick ran while the callback was still busy";
    task->Stop();
    EXPECT_TRUE(task->Idle());
    const int ticks = counter.ticks;
    // After Stop, 30 ms of event processing must add no tick.
    RunEventsFor(30);
    EXPECT_EQ(counter.ticks, ticks);
}

TEST(PeriodicTask, DisposedFromItsOwnCallbackGoesAwayOnTheNextTick) {
    bool destroyed = false;
    Counter counter;
    counter.disposeSelf = true;
    counter.destroyed = &destroyed;
    // Taken out of PeriodicTaskPtr, so only Dispose can end the task and the test sees it through
    // destroyed.
    PeriodicTask* task = CreatePeriodicTask().release();
    // The lambda captures destroyed by reference; it must outlive the task, which the
    // RunEventsUntil wait below ensures.
    QObject::connect(task, &QObject::destroyed, [&] { destroyed = true; });
    task->SetCallback(&Counter::Tick, &counter);
    task->Schedule(1);
    RunEventsUntil([&] { return destroyed; });
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(counter.ticks, 1) << "the callback was cleared by the disposal";
}

TEST(PeriodicTask, StoppedThenDisposedFromItsOwnCallbackIsStillDeferred) {
    // Stopping first makes the task idle; deleting it at once would free the object whose
    // callback is still running.
    bool destroyed = false;
    struct Context {
        bool* destroyed;
        bool sawAlive = false;
        static void Tick(void* c, PeriodicTask* task) {
            auto* self = static_cast<Context*>(c);
            // Schedule(-1) stops the task, which makes it idle, as ScheduleAndStopSetTheIdleFlag
            // shows.
            task->Schedule(-1);
            task->Dispose();
            // Read after Dispose returns: true means the task was not deleted while this callback
            // was running.
            self->sawAlive = !*self->destroyed;
        }
    } context{&destroyed};
    PeriodicTask* task = CreatePeriodicTask().release();
    QObject::connect(task, &QObject::destroyed, [&] { destroyed = true; });
    task->SetCallback(&Context::Tick, &context);
    task->Schedule(1);
    RunEventsUntil([&] { return destroyed; });
    EXPECT_TRUE(context.sawAlive);
    EXPECT_TRUE(destroyed);
}

TEST(PeriodicTask, OutsideItsCallbackATaskIsDeletedAtOnce) {
    // Also a scheduled one: waiting for its tick would leak it once no event loop runs.
    for (int interval : {-1, 10}) {
        SCOPED_TRACE(interval);
        bool destroyed = false;
        PeriodicTaskPtr task = CreatePeriodicTask();
        task->Schedule(interval);
        QObject::connect(task.get(), &QObject::destroyed, [&] { destroyed = true; });
        // Destroying through PeriodicTaskPtr outside any callback must emit destroyed before reset
        // returns.
        task.reset();
        EXPECT_TRUE(destroyed);
    }
}

}  // namespace
