#pragma once

#include "core/utils/UncaughtErrors.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace vrex {

// Ends a coroutine whose owner was destroyed while it waited in whileAlive. The coroutine unwinds
// with it (its locals destroyed, nothing after the wait run); reportUncaughtError, and so
// runUnawaited and Once, drop it silently. Not a std::exception, so that handlers of failures
// never take it for one; a catch-all between the wait and the coroutine's top lets it through
// first: `catch (const OwnerGone&) { throw; }`.
struct OwnerGone {};

// The one guard of a coroutine a widget (any QObject) starts: awaits `task` as a plain co_await
// would (the coroutine and what the task refers to stay until it ends), then gives its value or
// rethrows its error while `owner` lives. When `owner` was destroyed meanwhile (or is null), the
// coroutine ends there with OwnerGone, so nothing after the wait touches what is gone; the value
// is dropped, and a failure is what the coroutine would have let through: it goes to the
// uncaught-error handler.
//
//     QCoro::Task<> FollowButton::toggle()
//     {
//         const bool yes = co_await whileAlive(this, showVrexConfirm(this, ...));
//         asking_ = false;   // only reached while the button is there
//
// Failures the widget expects are handled inside the awaited task (`failureOf`, `orNothing`, or a
// small coroutine of its own), so that they stay handled when they arrive after the owner.
template <typename T>
QCoro::Task<T> whileAlive(const QObject* owner, QCoro::Task<T> task)
{
    const QPointer<const QObject> alive(owner);
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr failure;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
        } else {
            T result = co_await task;
            value.emplace(std::move(result));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive) {
        if (failure) reportUncaughtError(failure);
        throw OwnerGone();
    }
    if (failure) std::rethrow_exception(failure);
    if constexpr (std::is_void_v<T>) {
        co_return;
    } else {
        co_return T(std::move(*value));
    }
}

// How a task failed; empty (false) when it completed.
struct TaskFailure {
    std::exception_ptr error;
    explicit operator bool() const { return error != nullptr; }
};

// The task's failure: for work whose failure the widget only tells.
template <typename T>
QCoro::Task<TaskFailure> failureOf(QCoro::Task<T> task)
{
    try {
        co_await task;
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        co_return TaskFailure{std::current_exception()};
    }
    co_return TaskFailure();
}

// The task's value, or nothing when it fails: for work whose failure the widget takes as no result.
template <typename T>
QCoro::Task<std::optional<T>> orNothing(QCoro::Task<T> task)
{
    try {
        T value = co_await task;
        co_return std::optional<T>(std::move(value));
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
    }
    co_return std::optional<T>();
}

}  // namespace vrex
