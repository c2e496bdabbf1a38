#pragma once

#include "tests/support/DatabaseWaits.h"
#include "tests/support/Printers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThreadPool>
#include <QVariant>

#include <functional>

namespace vrex::testing {

// How long a wait by condition goes on before the test gives up: generous, since a loaded machine
// (builds and other tests beside this one) may be many times slower than a quiet one. A wait that
// is meant to come true never needs this long; one meant to run out says so with cameTrueWithin.
inline constexpr int kConditionWaitMs = 30000;

// Runs the event loop until the condition holds or the deadline passes; answers the condition.
// This pumps events (channel deliveries, queued answers); it never sleeps to let time pass.
inline bool runUntil(const std::function<bool()>& condition, int timeoutMs = kConditionWaitMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return condition();
        const DeliveringEvents delivering;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// A wait meant to run out: runs the event loop for `forMs` (short: the time in which the condition
// would have come true if it were going to) and answers whether it came true meanwhile.
inline bool cameTrueWithin(const std::function<bool()>& condition, int forMs)
{
    return runUntil(condition, forMs);
}

// Waits until the database threads have finished the work handed to them (their answers are then
// queued for this thread); answers how many jobs finished since the last wait. Nothing to wait for
// in programs without the document database.
inline int waitForDatabaseWork()
{
    const QVariant waiter = QCoreApplication::instance()->property("vrexWaitForDatabaseWork");
    if (!waiter.isValid()) return 0;
    return reinterpret_cast<int (*)(int)>(waiter.value<quintptr>())(5000);
}

// How many picture reads and downloads the app's image loader has under way (0 in programs
// without it, or before its first load).
inline int pictureLoadsUnderWay()
{
    const QVariant count = QCoreApplication::instance()->property("vrexImageLoadsUnderWay");
    if (!count.isValid()) return 0;
    return reinterpret_cast<int (*)()>(count.value<quintptr>())();
}

// Delivers everything already queued, and what the database's answers start in turn.
inline void drainEvents()
{
    const DeliveringEvents delivering;
    for (int i = 0; i < 100; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (waitForDatabaseWork() == 0 && i >= 4) break;
    }
}

// Delivers everything already queued, and lets work already handed to the worker pool (a
// preferences file write, a decode) finish and deliver its answer, and what that starts in turn.
inline void drainEventsAndWorkers()
{
    const DeliveringEvents delivering;
    for (int i = 0; i < 100; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThreadPool::globalInstance()->waitForDone(5000);
        if (waitForDatabaseWork() == 0 && i >= 4) break;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace vrex::testing
