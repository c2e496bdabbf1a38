/*
 * Supplies real time and timers, and holds the process-wide choice of clock. Clock::current()
 * reads an atomic pointer and falls back to the SystemClock singleton when it is null. Each timer
 * is a QTimer owned by the control behind its handle, so it fires only while the thread that
 * created it runs an event loop.
 */
#include "platform/clock/Clock.h"
#include "platform/clock/ClockInstalls.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <QtGlobal>

#include <ctime>

#include <atomic>

namespace vrex::clock {

namespace {

std::atomic<Clock*> installedClock{nullptr};
std::atomic<std::uint64_t> installs{0};

class QtTimerControl final : public TimerHandle::Control {
public:
    QtTimerControl(std::chrono::milliseconds delay, bool repeat, Clock::Callback callback)
        : timer_(new QTimer)
    {
        timer_->setSingleShot(!repeat);
        // Qt's default coarse timers may be off by about five percent of the interval.
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, timer_, [callback = std::move(callback)] { callback(); });
        timer_->start(delay);
    }
    ~QtTimerControl() override { cancel(); }

    void cancel() override
    {
        // Makes a repeated cancel harmless: the handle cancels explicitly, and the control's
        // destructor then does so again.
        if (!timer_) return;
        timer_->stop();
        // A callback may drop its own handle while it runs: delete the timer later, not under it.
        timer_->deleteLater();
        timer_ = nullptr;
    }
    bool isActive() const override { return timer_ && timer_->isActive(); }

private:
    QTimer* timer_;
};

}  // namespace

Clock& Clock::current()
{
    Clock* clock = installedClock.load();
    return clock ? *clock : SystemClock::instance();
}

void Clock::install(Clock* clock)
{
    installedClock.store(clock);
    // Counted after the pointer is stored, so whoever sees the new count also sees that change of
    // clock. Removing a clock with nullptr counts as well.
    installs.fetch_add(1);
}

std::uint64_t clockInstalls()
{
    return installs.load();
}

SystemClock& SystemClock::instance()
{
    static SystemClock clock;
    return clock;
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

std::int64_t SystemClock::monotonicMs() const
{
    // Starts at the first call, so values count from then and only differences between them mean
    // anything.
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

TimerHandle SystemClock::singleShot(std::chrono::milliseconds delay, Callback callback)
{
    return TimerHandle(std::make_shared<QtTimerControl>(delay, false, std::move(callback)));
}

TimerHandle SystemClock::periodic(std::chrono::milliseconds interval, Callback callback)
{
    return TimerHandle(std::make_shared<QtTimerControl>(interval, true, std::move(callback)));
}

void settleLocalTimeZone()
{
    // A TZ that is already set to something is respected; an empty one is treated like an unset
    // one.
    if (!qEnvironmentVariableIsEmpty("TZ")) return;
    if (!QFileInfo::exists(QStringLiteral("/etc/localtime"))) return;
    qputenv("TZ", ":/etc/localtime");
    tzset();
}

}  // namespace vrex::clock
