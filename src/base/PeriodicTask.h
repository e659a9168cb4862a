// PeriodicTask, a timer that calls a callback every few milliseconds through the event loop,
// and the owning pointer that disposes of it safely, even from inside its own callback.
#pragma once

#include <QBasicTimer>
#include <QObject>
#include <memory>

class PeriodicTask;

/// What a task calls on every tick: callback(user data, task).
using PeriodicTaskCallback = void (*)(void* context, PeriodicTask* task);

/// A message-driven periodic timer with a callback, delivered through the event loop of the
/// thread that created it. A tick that finds the callback still running (a message loop inside
/// the callback) does nothing. Always created on the heap and ended through dispose(), which
/// may be called from inside the task's own callback: the task then deletes itself on its next
/// tick instead of at once.
class PeriodicTask : public QObject {
public:
    PeriodicTask() { ++existing_; }
    PeriodicTask(const PeriodicTask&) = delete;
    PeriodicTask& operator=(const PeriodicTask&) = delete;

    void SetCallback(PeriodicTaskCallback callback, void* context);
    /// interval < 0 stops the timer; otherwise it runs every max(interval, 1) ms.
    void Schedule(int interval);
    /// Clears the callback and stops.
    void Stop();
    /// Deletes the task at once, except from inside its own callback: then the deletion waits
    /// for its next tick.
    void Dispose();

    /// How many tasks exist; a program that ended its operations has none left over.
    static int Existing() { return existing_; }

    bool Idle() const { return idle_; }
    bool Busy() const { return busy_; }
    int Interval() const { return interval_; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    ~PeriodicTask() override { --existing_; }
    void Tick();

    PeriodicTaskCallback callback_ = nullptr;
    void* context_ = nullptr;
    int interval_ = 0;
    bool busy_ = false;
    bool deletePending_ = false;
    bool idle_ = true;
    QBasicTimer timer_;
    static inline int existing_ = 0;  // tasks live in the thread of the event loop only
};

/// Ownership of a task: the owner's end disposes of it (deferred while it runs).
struct PeriodicTaskDisposer {
    void operator()(PeriodicTask* task) const { task->Dispose(); }
};
using PeriodicTaskPtr = std::unique_ptr<PeriodicTask, PeriodicTaskDisposer>;

/// A new stopped task without a callback.
inline PeriodicTaskPtr CreatePeriodicTask() {
    return PeriodicTaskPtr(new PeriodicTask);
}
