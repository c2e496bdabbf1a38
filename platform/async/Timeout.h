#pragma once

#include "platform/async/Completer.h"
#include "platform/clock/Clock.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace vrex {

// The time given to an awaited operation ran out first.
class TimeoutError : public std::runtime_error {
public:
    explicit TimeoutError(std::chrono::milliseconds limit)
        : std::runtime_error("no result within " + std::to_string(limit.count()) + " ms"), limit_(limit)
    {
    }
    std::chrono::milliseconds limit() const { return limit_; }

private:
    std::chrono::milliseconds limit_;
};

// What happens to an operation's failure that arrives after its waiter gave up.
using LateErrorHandler = std::function<void(std::exception_ptr)>;

namespace detail {

template <typename T>
struct TimeoutRace {
    Completer<T> result;
    bool timedOut = false;
    LateErrorHandler onLateError;
};

// Runs detached: QCoro frees a finished coroutine whose task was dropped, so the operation goes on
// however long it takes, and only its outcome's destination depends on who won.
template <typename T>
QCoro::Task<> awaitForRace(QCoro::Task<T> task, std::shared_ptr<TimeoutRace<T>> race)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            race->result.complete();
        } else {
            T value = co_await task;
            race->result.complete(std::move(value));
        }
    } catch (...) {
        if (!race->timedOut) {
            race->result.completeError(std::current_exception());
        } else if (race->onLateError) {
            try {
                race->onLateError(std::current_exception());
            } catch (...) {
                // A handler of a late failure has nobody left to tell.
            }
        }
    }
}

}  // namespace detail

// Awaits the (already started) task for at most `limit` on the app's clock and throws TimeoutError
// when the time runs out first. The task is not cancelled: it runs to its end in the background,
// where a later failure goes to `onLateError` (and is dropped without one).
template <typename T>
QCoro::Task<T> withTimeout(QCoro::Task<T> task, std::chrono::milliseconds limit, LateErrorHandler onLateError = {})
{
    auto race = std::make_shared<detail::TimeoutRace<T>>();
    race->onLateError = std::move(onLateError);
    detail::awaitForRace<T>(std::move(task), race);
    clock::TimerHandle deadline = clock::Clock::current().singleShot(limit, [race, limit] {
        if (race->result.isCompleted()) return;
        race->timedOut = true;
        race->result.completeError(std::make_exception_ptr(TimeoutError(limit)));
    });
    const Completer<T> result = race->result;
    if constexpr (std::is_void_v<T>) {
        co_await result.future();
    } else {
        T value = co_await result.future();
        co_return value;
    }
}

// Resumes the awaiting coroutine after `duration` on the app's clock.
inline QCoro::Task<> delayFor(std::chrono::milliseconds duration)
{
    const Completer<void> done;
    clock::TimerHandle timer = clock::Clock::current().singleShot(duration, [done] { done.complete(); });
    co_await done.future();
}

}  // namespace vrex
