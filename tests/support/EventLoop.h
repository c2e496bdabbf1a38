#pragma once

#include "tests/support/Printers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThreadPool>

#include <functional>

namespace vrex::testing {

// Runs the event loop until the condition holds or the deadline passes; answers the condition.
// This pumps events (channel deliveries, queued answers); it never sleeps to let time pass.
inline bool runUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Delivers everything already queued.
inline void drainEvents()
{
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Delivers everything already queued, and lets work already handed to the worker pool (a
// preferences file write, a decode) finish and deliver its answer, and what that starts in turn.
inline void drainEventsAndWorkers()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThreadPool::globalInstance()->waitForDone(5000);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace vrex::testing
