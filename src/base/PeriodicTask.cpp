#include "base/PeriodicTask.h"

#include <QTimerEvent>
#include <algorithm>

void PeriodicTask::SetCallback(PeriodicTaskCallback callback, void* context) {
    callback_ = callback;
    context_ = context;
}

void PeriodicTask::Schedule(int interval) {
    interval_ = interval;
    if (interval < 0) {
        timer_.stop();
    } else {
        // The engine's 10 ms steps and the writer's 1 ms retries want the precise timer; the
        // intervals are still requests, not guarantees.
        timer_.start(std::max(interval, 1), Qt::PreciseTimer, this);
    }
    idle_ = !timer_.isActive();
}

void PeriodicTask::Stop() {
    callback_ = nullptr;
    context_ = nullptr;
    Schedule(-1);
}

void PeriodicTask::Dispose() {
    // A task disposed of from inside its own callback is never deleted at once, even when the
    // callback stopped it first: the callback is still running on this object. Outside its
    // callback nothing runs on it, so even a scheduled task goes at once (waiting for a tick
    // would leak it when no event loop runs any more, as at the end of the program).
    if (!busy_) {
        delete this;
        return;
    }
    Stop();
    deletePending_ = true;
    Schedule(1);
}

void PeriodicTask::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer_.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    Tick();
}

void PeriodicTask::Tick() {
    if (deletePending_) {
        // The timer system copes with a receiver that goes away inside its own timer event.
        delete this;
        return;
    }
    if (busy_ || callback_ == nullptr) {
        return;
    }
    busy_ = true;
    callback_(context_, this);
    busy_ = false;
}
