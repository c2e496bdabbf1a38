#pragma once

#include "tests/support/EventLoop.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace vrex::testing {

// A task started now whose outcome the test reads later, so it can move the clock or release a
// held write in between (awaitTask blocks until the end instead).
template <typename T>
class StartedTask {
public:
    explicit StartedTask(QCoro::Task<T> task) : state_(std::make_shared<State>())
    {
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
        }(std::move(task), state_);
    }

    bool isDone() const { return state_->done; }
    // Pumps events until the task ends; false when it has not ended by then.
    bool finish(int timeoutMs = kConditionWaitMs) const { return runUntil([s = state_] { return s->done; }, timeoutMs); }
    bool failed() const { return state_->error != nullptr; }
    std::exception_ptr error() const { return state_->error; }
    template <typename U = T, typename = std::enable_if_t<!std::is_void_v<U>>>
    const U& value() const
    {
        return *state_->value;
    }

private:
    struct State {
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
        std::exception_ptr error;
        bool done = false;
    };
    std::shared_ptr<State> state_;
};

}  // namespace vrex::testing
