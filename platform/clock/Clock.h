#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

namespace vrex::clock {

// Cancels its timer when destroyed or when cancel() is called. Move-only.
class TimerHandle {
public:
    struct Control {
        virtual ~Control() = default;
        virtual void cancel() = 0;
        virtual bool isActive() const = 0;
    };

    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<Control> control) : control_(std::move(control)) {}
    TimerHandle(TimerHandle&&) noexcept = default;
    TimerHandle& operator=(TimerHandle&& other) noexcept
    {
        if (this != &other) {
            cancel();
            control_ = std::move(other.control_);
        }
        return *this;
    }
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;
    ~TimerHandle() { cancel(); }

    void cancel()
    {
        if (control_) control_->cancel();
        control_.reset();
    }
    bool isActive() const { return control_ && control_->isActive(); }

private:
    std::shared_ptr<Control> control_;
};

// The one source of time and timers. Code that waits or reads the time asks a Clock, so tests
// can install a ManualClock and move time forward instantly.
class Clock {
public:
    using Callback = std::function<void()>;

    virtual ~Clock() = default;

    // Wall-clock time in UTC.
    virtual QDateTime now() const = 0;
    // Milliseconds on a clock that never goes backwards.
    virtual std::int64_t monotonicMs() const = 0;

    // Runs the callback once after the delay, on the thread that asked, unless the handle is gone.
    virtual TimerHandle singleShot(std::chrono::milliseconds delay, Callback callback) = 0;
    // Runs the callback every interval until the handle is gone.
    virtual TimerHandle periodic(std::chrono::milliseconds interval, Callback callback) = 0;

    // The process's clock: the system clock unless a test installed another.
    static Clock& current();
    // Installs a clock for the whole process (nullptr restores the system clock). The caller keeps
    // ownership and must outlive its use.
    static void install(Clock* clock);
};

// Real time, timers on the Qt event loop.
class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    std::int64_t monotonicMs() const override;
    TimerHandle singleShot(std::chrono::milliseconds delay, Callback callback) override;
    TimerHandle periodic(std::chrono::milliseconds interval, Callback callback) override;

    static SystemClock& instance();
};

// Time that moves only when told: due timers fire in order of due time, then of creation.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));
    ~ManualClock() override;

    QDateTime now() const override;
    std::int64_t monotonicMs() const override;
    TimerHandle singleShot(std::chrono::milliseconds delay, Callback callback) override;
    TimerHandle periodic(std::chrono::milliseconds interval, Callback callback) override;

    // Moves time forward, firing every timer that falls due on the way.
    void advance(std::chrono::milliseconds by);
    // Moves time forward without firing anything, as when the thread is kept busy: timers that fell
    // due fire late, at the next advance(), and a periodic one fires once for all the intervals it
    // missed (as Qt's timers do).
    void stall(std::chrono::milliseconds by);
    // Sets the wall clock without moving the monotonic clock or firing timers (a clock change).
    void setNow(const QDateTime& now);
    // Timers still waiting.
    int pendingTimers() const;

private:
    struct Timer;
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

// Installs a clock for the lifetime of the guard.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) { Clock::install(&clock); }
    ~ScopedClock() { Clock::install(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

// Local time without a file check per conversion: the C library re-reads the system's time-zone
// file on every local-time conversion unless TZ names it, which made reading thousands of dated
// documents slow. When TZ is unset and /etc/localtime exists, points TZ at it once. (A change of the
// system's zone while the app runs is then seen at the next start.) Call before any thread starts.
void settleLocalTimeZone();

}  // namespace vrex::clock
