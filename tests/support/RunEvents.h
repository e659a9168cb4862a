#pragma once

#include <QEventLoop>
#include <QTimer>

/// Runs the event loop until done() holds or limitMs passed, whichever comes first. The loop
/// sleeps between events; done() is looked at every 5 ms.
template <typename Done>
void RunEventsUntil(Done done, int limitMs = 5000) {
    if (done()) {
        return;
    }
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done()) {
            loop.quit();
        }
    });
    check.start(5);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    loop.exec();
}

/// Runs the event loop for ms milliseconds.
inline void RunEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
