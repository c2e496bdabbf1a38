#pragma once

#include "core/utils/UncaughtErrors.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <type_traits>

namespace vrex {

namespace detail {
// Actions that can be empty: a std::function or a function pointer (a lambda never is).
template <typename T>
struct MaybeEmptyAction : std::is_pointer<T> {};
template <typename Signature>
struct MaybeEmptyAction<std::function<Signature>> : std::true_type {};
}  // namespace detail

// Lets one asynchronous action of a button run at a time. Each button state owns one:
//
//     saveButton->setOnTap(once_.wrap([this]() -> QCoro::Task<> { co_await save(); },
//                                     [self = QPointer(this)] { if (self) self->update(); }));
//
// An action that returns a task makes the guard busy until the task completes (with a value or an
// error); activations meanwhile do nothing, and onChange is called when busy turns on and again
// when it turns off. An action that returns nothing runs and leaves the guard as it was. The
// guard outlives nothing: a task that completes after the Once is gone only ends. An error the
// task lets through goes to the uncaught-error handler.
class Once {
public:
    bool busy() const { return state_->busy; }

    template <typename Action>
    std::function<void()> wrap(Action action, std::function<void()> onChange = {}) const
    {
        if constexpr (detail::MaybeEmptyAction<Action>::value) {
            if (!static_cast<bool>(action)) return {};
        }
        using Result = std::invoke_result_t<Action&>;
        return [state = state_, action = std::move(action), onChange = std::move(onChange)]() mutable {
            if (state->busy) return;
            if constexpr (std::is_same_v<Result, QCoro::Task<>>) {
                QCoro::Task<> task;
                try {
                    task = action();
                } catch (...) {
                    reportUncaughtError(std::current_exception());
                    return;
                }
                state->busy = true;
                if (onChange) onChange();
                follow(state, std::move(task), onChange);
            } else {
                action();
            }
        };
    }
    std::function<void()> wrap(std::nullptr_t, std::function<void()> = {}) const { return {}; }

private:
    struct State {
        bool busy = false;
    };
    static QCoro::Task<> follow(std::shared_ptr<State> state, QCoro::Task<> task, std::function<void()> onChange);

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace vrex
