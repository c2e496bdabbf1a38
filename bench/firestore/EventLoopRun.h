// Awaiting a database task from a benchmark's plain code: the UI thread's event loop runs until the
// task has finished. Waiting blocks in the loop (no polling), so the main thread's CPU clock counts
// only the work done on it, also when the engine answers from another thread.
#pragma once

#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace vrex::bench {

// Runs the event loop until the condition holds.
inline void runEventsUntil(const std::function<bool()>& done)
{
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Runs the event loop until the task has finished; rethrows its failure.
template <typename T>
T runTask(QCoro::Task<T> task)
{
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    [](QCoro::Task<T> t, std::optional<T>& r, std::exception_ptr& e, bool& d) -> QCoro::Task<> {
        try {
            r = co_await t;
        } catch (...) {
            e = std::current_exception();
        }
        d = true;
    }(std::move(task), result, error, done);
    runEventsUntil([&done] { return done; });
    if (error) std::rethrow_exception(error);
    return std::move(*result);
}

inline void runTask(QCoro::Task<void> task)
{
    runTask([](QCoro::Task<void> t) -> QCoro::Task<bool> {
        co_await t;
        co_return true;
    }(std::move(task)));
}

}  // namespace vrex::bench
