/*
 * Simulates time with a millisecond counter and a queue of timers, both held in a shared Impl.
 * singleShot() and periodic() put timers in the queue, and advance() takes them out in order,
 * moving the counter to each due time before running its callback. Cancelling only marks a timer
 * inactive; its entry stays queued until advance() reaches and discards it. Handles refer to
 * timers weakly, so they may outlive the clock.
 */
#include "platform/clock/Clock.h"

#include <map>

namespace vrex::clock {

struct ManualClock::Timer {
    std::int64_t dueMs = 0;
    std::int64_t intervalMs = 0;  // 0 for a single shot
    Callback callback;
    bool active = true;
};

struct ManualClock::Impl {
    // The wall time at which nowMs was 0. now() adds nowMs to it, so moving the one counter moves
    // both clocks.
    QDateTime wallAtZero;
    std::int64_t nowMs = 0;
    std::uint64_t nextSequence = 0;
    // Ordered by due time, then by creation.
    std::map<std::pair<std::int64_t, std::uint64_t>, std::shared_ptr<Timer>> queue;

    void schedule(const std::shared_ptr<Timer>& timer)
    {
        // The sequence number keeps keys unique; without it, emplace() would drop a second timer
        // due in the same millisecond. A rescheduled periodic timer gets a new number and so goes
        // behind timers already queued for that time.
        queue.emplace(std::make_pair(timer->dueMs, nextSequence++), timer);
    }
};

namespace {

// Works through a weak_ptr<void> and two functions because Timer is a private type of ManualClock
// and cannot be named here.
class ManualTimerControl final : public TimerHandle::Control {
public:
    explicit ManualTimerControl(std::weak_ptr<void> timer, std::function<bool()> active,
                                std::function<void()> cancel)
        : timer_(std::move(timer)), active_(std::move(active)), cancel_(std::move(cancel))
    {
    }
    void cancel() override
    {
        if (!timer_.expired()) cancel_();
    }
    bool isActive() const override { return !timer_.expired() && active_(); }

private:
    std::weak_ptr<void> timer_;
    std::function<bool()> active_;
    std::function<void()> cancel_;
};

}  // namespace

ManualClock::ManualClock(QDateTime start) : impl_(std::make_shared<Impl>())
{
    impl_->wallAtZero = start.toUTC();
}

ManualClock::~ManualClock() = default;

QDateTime ManualClock::now() const
{
    return impl_->wallAtZero.addMSecs(impl_->nowMs);
}

std::int64_t ManualClock::monotonicMs() const
{
    return impl_->nowMs;
}

TimerHandle ManualClock::singleShot(std::chrono::milliseconds delay, Callback callback)
{
    auto timer = std::make_shared<Timer>();
    // A negative delay counts as zero. Such a timer does not fire here but at the next advance(),
    // even one of 0 ms.
    timer->dueMs = impl_->nowMs + std::max<std::int64_t>(0, delay.count());
    timer->callback = std::move(callback);
    impl_->schedule(timer);
    std::weak_ptr<Timer> weak = timer;
    return TimerHandle(std::make_shared<ManualTimerControl>(
        weak, [weak] { auto t = weak.lock(); return t && t->active; },
        [weak] { if (auto t = weak.lock()) t->active = false; }));
}

TimerHandle ManualClock::periodic(std::chrono::milliseconds interval, Callback callback)
{
    auto timer = std::make_shared<Timer>();
    // At least 1 ms, because an interval of 0 marks a single shot in advance().
    timer->intervalMs = std::max<std::int64_t>(1, interval.count());
    timer->dueMs = impl_->nowMs + timer->intervalMs;
    timer->callback = std::move(callback);
    impl_->schedule(timer);
    std::weak_ptr<Timer> weak = timer;
    return TimerHandle(std::make_shared<ManualTimerControl>(
        weak, [weak] { auto t = weak.lock(); return t && t->active; },
        [weak] { if (auto t = weak.lock()) t->active = false; }));
}

void ManualClock::advance(std::chrono::milliseconds by)
{
    // Keep the state alive even if a callback destroys this clock's last user.
    const std::shared_ptr<Impl> impl = impl_;
    const std::int64_t target = impl->nowMs + std::max<std::int64_t>(0, by.count());
    while (!impl->queue.empty()) {
        auto first = impl->queue.begin();
        if (first->first.first > target) break;
        std::shared_ptr<Timer> timer = first->second;
        // Removed before the callback runs, since the callback may add timers; for the same reason
        // the loop looks up the first entry afresh on each pass.
        impl->queue.erase(first);
        if (!timer->active) continue;
        // After a stall the due time may lie behind the counter, and time must not move back to
        // it.
        impl->nowMs = std::max(impl->nowMs, timer->dueMs);
        if (timer->intervalMs > 0) {
            // Intervals that passed while the thread was stalled are skipped, not fired in a burst.
            do {
                // With a 100 ms interval first due at 100 and a stall to 350, the due time moves
                // through 200 and 300 to 400, so the callback runs once. Rescheduling comes before
                // the callback, so a cancel from inside it also stops the next firing.
                timer->dueMs += timer->intervalMs;
            } while (timer->dueMs <= impl->nowMs);
            impl->schedule(timer);
        } else {
            timer->active = false;
        }
        Callback callback = timer->callback;
        callback();
    }
    impl->nowMs = target;
}

void ManualClock::stall(std::chrono::milliseconds by)
{
    impl_->nowMs += std::max<std::int64_t>(0, by.count());
}

void ManualClock::setNow(const QDateTime& now)
{
    // Subtracts the time already elapsed, which now() adds back: with nowMs at 5000, setting
    // 12:00:00 stores 11:59:55.
    impl_->wallAtZero = now.toUTC().addMSecs(-impl_->nowMs);
}

int ManualClock::pendingTimers() const
{
    int count = 0;
    for (const auto& [key, timer] : impl_->queue) {
        // Cancelled timers can still be in the queue, so its size would count too many.
        if (timer->active) ++count;
    }
    return count;
}

}  // namespace vrex::clock
