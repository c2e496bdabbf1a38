#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vrex {

// The future of a Completer whose every producer handle was dropped before it completed.
class BrokenPromise : public std::runtime_error {
public:
    BrokenPromise() : std::runtime_error("the result was abandoned before it was completed") {}
};

namespace detail {

template <typename T>
struct CompleterState {
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::optional<Stored> value;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiters;

    bool done() const { return value.has_value() || error; }

    void resumeWaiters()
    {
        // Waiters continue in a later turn of the event loop, never inside complete() itself,
        // so the code that completes is not re-entered by what awaited it.
        for (auto handle : std::exchange(waiters, {})) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); },
                                      Qt::QueuedConnection);
        }
    }
};

template <typename T>
struct CompleterAwaiter {
    std::shared_ptr<CompleterState<T>> state;
    bool await_ready() const noexcept { return state->done(); }
    void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
    T await_resume()
    {
        if (state->error) std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<T>) return *state->value;
    }
};

// Completes the state with BrokenPromise when the last producer handle goes away unfinished.
template <typename T>
struct CompleterProducer {
    explicit CompleterProducer(std::shared_ptr<CompleterState<T>> s) : state(std::move(s)) {}
    CompleterProducer(const CompleterProducer&) = delete;
    CompleterProducer& operator=(const CompleterProducer&) = delete;
    std::shared_ptr<CompleterState<T>> state;
    ~CompleterProducer()
    {
        if (!state->done()) {
            state->error = std::make_exception_ptr(BrokenPromise());
            state->resumeWaiters();
        }
    }
};

}  // namespace detail

// Produces a result later and hands it to every coroutine that awaits future(). Copies share the
// result; the first completion wins and later ones are ignored.
template <typename T>
class Completer {
public:
    Completer()
        : state_(std::make_shared<detail::CompleterState<T>>()),
          producer_(std::make_shared<detail::CompleterProducer<T>>(state_))
    {
    }

    template <typename U = T, typename = std::enable_if_t<!std::is_void_v<U>>>
    void complete(U value) const
    {
        if (state_->done()) return;
        state_->value.emplace(std::move(value));  // emplace: a T that is itself an empty optional still completes
        state_->resumeWaiters();
    }
    template <typename U = T, typename = std::enable_if_t<std::is_void_v<U>>>
    void complete() const
    {
        if (state_->done()) return;
        state_->value = true;
        state_->resumeWaiters();
    }
    void completeError(std::exception_ptr error) const
    {
        if (state_->done()) return;
        state_->error = error;
        state_->resumeWaiters();
    }
    bool isCompleted() const { return state_->done(); }

    // Awaits the result; a completion with an error rethrows it here.
    QCoro::Task<T> future() const { return awaitResult(state_); }

private:
    static QCoro::Task<T> awaitResult(std::shared_ptr<detail::CompleterState<T>> state)
    {
        // A named awaiter: g++ 12 destroys a temporary awaiter in "co_return co_await" twice.
        detail::CompleterAwaiter<T> awaiter{std::move(state)};
        if constexpr (std::is_void_v<T>) {
            co_await awaiter;
        } else {
            T value = co_await awaiter;
            co_return value;
        }
    }

    std::shared_ptr<detail::CompleterState<T>> state_;
    std::shared_ptr<detail::CompleterProducer<T>> producer_;
};

}  // namespace vrex
