#include "features/routes/domain/detail/RouteAttemptsLoop.h"

#include "core/utils/UncaughtErrors.h"
#include "platform/async/Completer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vrex {

// Shared by the loop and its running write, so either may end first.
struct RouteAttemptsLoop::State {
    Hooks hooks;
    std::optional<int> displayed;
    int pending = 0;
    bool flushing = false;
    bool ownerGone = false;
    // Sends waiting for the loop; only while it runs.
    std::vector<Completer<Settled>> idleWaiters;
};

RouteAttemptsLoop::RouteAttemptsLoop(Hooks hooks) : state_(std::make_shared<State>())
{
    state_->hooks = std::move(hooks);
}

RouteAttemptsLoop::~RouteAttemptsLoop()
{
    state_->ownerGone = true;
}

std::optional<int> RouteAttemptsLoop::displayedAttempts() const
{
    return state_->displayed;
}

int RouteAttemptsLoop::shownCount(int storedAttempts) const
{
    return state_->displayed.value_or(storedAttempts);
}

int RouteAttemptsLoop::pendingDelta() const
{
    return state_->pending;
}

bool RouteAttemptsLoop::isFlushing() const
{
    return state_->flushing;
}

int RouteAttemptsLoop::tap(int delta, int storedAttempts)
{
    State& state = *state_;
    const int base = state.displayed.value_or(storedAttempts);
    const int next = std::clamp(base + delta, 0, maxAttempts);
    if (next == base) return base;  // minus at 0, plus at 999
    state.displayed = next;
    state.pending += next - base;
    if (!state.flushing) startFlush(state_);
    return next;
}

void RouteAttemptsLoop::clearOnCancelledSend()
{
    state_->displayed.reset();
    state_->pending = 0;
}

QCoro::Task<RouteAttemptsLoop::Settled> RouteAttemptsLoop::awaitIdle()
{
    const std::shared_ptr<State> state = state_;
    if (!state->flushing && state->pending == 0) co_return Settled{};
    // Waiting before the loop starts: a write that ends at once still finds the waiter.
    const Completer<Settled> idle;
    state->idleWaiters.push_back(idle);
    if (!state->flushing) startFlush(state);
    Settled settled = co_await idle.future();
    co_return settled;
}

void RouteAttemptsLoop::startFlush(const std::shared_ptr<State>& state)
{
    state->flushing = true;
    runUnawaited(flush(state));
}

QCoro::Task<> RouteAttemptsLoop::flush(std::shared_ptr<State> state)
{
    std::exception_ptr failure;
    while (state->pending != 0) {
        const int delta = std::exchange(state->pending, 0);
        try {
            co_await state->hooks.write(delta);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // Only the failed delta leaves the card; taps made meanwhile stay shown and pending, for
            // the next write. A count cleared by a cancelled send meanwhile stays cleared.
            if (state->displayed) state->displayed = std::clamp(*state->displayed - delta, 0, maxAttempts);
            break;
        }
        if (delta > 0 && state->hooks.publish) {
            try {
                state->hooks.publish();
            } catch (...) {
                // Publishing a hidden route is a courtesy; its failure changes nothing here.
            }
        }
    }
    state->flushing = false;
    for (const Completer<Settled>& waiter : std::exchange(state->idleWaiters, {})) waiter.complete(Settled{failure});
    if (failure && !state->ownerGone && state->hooks.failed) state->hooks.failed(failure);
}

}  // namespace vrex
