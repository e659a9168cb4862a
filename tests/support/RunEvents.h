#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

/// Runs the application's events until done() holds or limitMs passed, whichever comes first;
/// done() is looked at after every event and at least every 5 ms. Windows closed with
/// deleteLater() are deleted meanwhile, as the application's own loop deletes them (a nested
/// event loop would keep them until it returned).
template <typename Done>
void RunEventsUntil(Done done, int limitMs = 5000) {
    const QDeadlineTimer deadline(limitMs);
    QTimer wake;  // the wait for more events ends at least this often
    wake.start(5);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

/// Runs the event loop for ms milliseconds, deleting what was closed with deleteLater().
inline void RunEventsFor(int ms) {
    RunEventsUntil([] { return false; }, ms);
}

/// Runs the event loop until condition holds (for at most limitMs), then checks it as
/// ASSERT_TRUE does, a message streamed after it included. Unlike QTRY_VERIFY, which returns
/// quietly outside a QTest run, a condition that never comes fails the test.
#define ASSERT_EVENTUALLY(condition, limitMs)                                               \
    switch (0)                                                                              \
    case 0:                                                                                 \
    default:                                                                                \
        if (RunEventsUntil([&] { return static_cast<bool>(condition); }, limitMs); false) { \
        } else                                                                              \
            ASSERT_TRUE(condition)

/// The same for two values that must become equal.
#define ASSERT_EVENTUALLY_EQ(actual, expected, limitMs)                               \
    switch (0)                                                                        \
    case 0:                                                                           \
    default:                                                                          \
        if (RunEventsUntil([&] { return (actual) == (expected); }, limitMs); false) { \
        } else                                                                        \
            ASSERT_EQ(actual, expected)
