#include "features/routes/presentation/detail/RouteCopiedState.h"

namespace vrex {

RouteCopiedState::RouteCopiedState(std::function<void()> onChange, std::function<bool()> stillShown,
                                   std::chrono::milliseconds hold)
    : onChange_(std::move(onChange)), stillShown_(std::move(stillShown)), hold_(hold)
{
}

void RouteCopiedState::copied()
{
    timer_.cancel();
    const bool was = on_;
    on_ = true;
    // The callback lives in the timer, which this object owns: it never outlives it.
    timer_ = clock::Clock::current().singleShot(hold_, [this] {
        if (stillShown_ && !stillShown_()) return;
        on_ = false;
        if (onChange_) onChange_();
    });
    if (!was && onChange_) onChange_();
}

}  // namespace vrex
