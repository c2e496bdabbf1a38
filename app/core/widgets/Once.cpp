/*
 * Awaits a guarded task, reports its exception if it throws, and clears busy before onChange runs.
 */
#include "core/widgets/Once.h"

namespace vrex {

QCoro::Task<> Once::follow(std::shared_ptr<State> state, QCoro::Task<> task, std::function<void()> onChange)
{
    try {
        co_await std::move(task);
    } catch (...) {
        reportUncaughtError(std::current_exception());
    }
    state->busy = false;
    if (onChange) onChange();
}

}  // namespace vrex
