#pragma once

#include "tests/support/EventLoop.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace vrex::testing {

class AwaitTimedOut : public std::runtime_error {
public:
    AwaitTimedOut() : std::runtime_error("the awaited task did not finish in time") {}
};

// Runs the event loop until the task finishes; returns its value or rethrows its exception.
// (QCoro's own waitFor never returns when the task throws.)
template <typename T>
T awaitTask(QCoro::Task<T> task, int timeoutMs = kConditionWaitMs)
{
    struct State {
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
        std::exception_ptr error;
        bool done = false;
    };
    auto state = std::make_shared<State>();
    [](QCoro::Task<T> t, std::shared_ptr<State> s) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await t;
                s->value = true;
            } else {
                s->value = co_await t;
            }
        } catch (...) {
            s->error = std::current_exception();
        }
        s->done = true;
    }(std::move(task), state);
    if (!runUntil([&] { return state->done; }, timeoutMs)) throw AwaitTimedOut();
    if (state->error) std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>) return std::move(*state->value);
}

}  // namespace vrex::testing
