#pragma once

#include "platform/async/Completer.h"
#include "platform/clock/Clock.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <optional>
#include <type_traits>

namespace vrex {

// What awaitWithin gives: the task's value (true for a task without one), or none (false) when
// the time ran out first.
template <typename T>
using WithinTime = std::conditional_t<std::is_void_v<T>, bool, std::optional<T>>;

namespace detail {

template <typename T>
QCoro::Task<> relayOutcome(QCoro::Task<T> task, Completer<WithinTime<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            outcome.complete(true);
        } else {
            T value = co_await task;
            outcome.complete(WithinTime<T>(std::move(value)));
        }
    } catch (...) {
        // Ignored once the time has run out: the caller has gone on without this task.
        outcome.completeError(std::current_exception());
    }
}

}  // namespace detail

// Waits for a started task at most `limit` on the app's clock. A task that finishes in time gives
// its value, one that fails in time rethrows its error, and one still running gives none (false):
// it goes on by itself, and what it ends with later is dropped. Used where a user or a sign-out must
// not wait for a database write that stays queued while the device is offline.
template <typename T>
QCoro::Task<WithinTime<T>> awaitWithin(QCoro::Task<T> task, std::chrono::milliseconds limit)
{
    Completer<WithinTime<T>> outcome;
    detail::relayOutcome<T>(std::move(task), outcome);
    clock::TimerHandle deadline = clock::Clock::current().singleShot(limit, [outcome] { outcome.complete(WithinTime<T>{}); });
    WithinTime<T> result = co_await outcome.future();
    co_return result;
}

}  // namespace vrex
