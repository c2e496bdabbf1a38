#pragma once

#include "platform/async/Completer.h"
#include "platform/clock/Clock.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>

namespace vrex {

// How an awaited operation ended within its time limit.
struct Settlement {
    bool timedOut = false;
    std::exception_ptr error;  // set when it failed in time

    bool succeeded() const { return !timedOut && !error; }
};

namespace detail {

inline QCoro::Task<> settleInto(QCoro::Task<> task, Completer<Settlement> done)
{
    try {
        co_await task;
        done.complete(Settlement{});
    } catch (...) {
        done.complete(Settlement{false, std::current_exception()});
    }
}

}  // namespace detail

// Awaits the task for at most `limit` on the process's clock. A task still running when the limit
// passes goes on in the background; its outcome is then ignored.
inline QCoro::Task<Settlement> settleWithin(QCoro::Task<> task, std::chrono::milliseconds limit)
{
    Completer<Settlement> done;
    detail::settleInto(std::move(task), done);
    const clock::TimerHandle deadline =
        clock::Clock::current().singleShot(limit, [done] { done.complete(Settlement{true, nullptr}); });
    Settlement settlement = co_await done.future();
    co_return settlement;
}

}  // namespace vrex
