#pragma once

#include "core/network/ChaosMonkeyConfig.h"
#include "platform/async/Stream.h"
#include "platform/async/Timeout.h"
#include "platform/clock/Clock.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <type_traits>

namespace vrex {

// The fault injector the repositories' calls pass through. Switched off (the build sets none of its
// settings) both guards are exact pass-throughs. Switched on, each guarded call is held back by a
// random latency (plus a back-off that doubles with every injected failure in a row, up to the
// maximum), then fails with the packet-loss share as a database failure standing for one of the
// configured HTTP statuses; connection probes fail with the probe-failure share.
class ChaosMonkey {
public:
    explicit ChaosMonkey(ChaosMonkeyConfig config, std::uint64_t seed = std::random_device{}());

    // The process's injector with the build's configuration, made on first use.
    static ChaosMonkey& instance();

    const ChaosMonkeyConfig& config() const { return config_; }
    bool isEnabled() const { return config_.enabled; }

    // Runs the operation (once) and completes with its result or its error. The operation is kept
    // until its task ends, so a coroutine lambda's captures stay valid while it runs.
    template <typename T>
    QCoro::Task<T> guardFuture(std::function<QCoro::Task<T>()> operation)
    {
        if (!config_.enabled) return passThrough<T>(std::move(operation));
        return injectInto<T>(std::move(operation));
    }

    // A stream that, once listened to, calls the operation and forwards its events, errors and end.
    template <typename T>
    Stream<T> guardStream(std::function<Stream<T>()> operation)
    {
        if (!config_.enabled) {
            return Stream<T>([operation](std::shared_ptr<StreamSink<T>> sink) {
                return forward(operation(), sink);
            });
        }
        return Stream<T>([this, operation](std::shared_ptr<StreamSink<T>> sink) {
            const Attempt attempt = nextAttempt();
            auto subscription = std::make_shared<StreamSubscription>();
            auto start = std::make_shared<clock::TimerHandle>(
                clock::Clock::current().singleShot(attempt.delay, [operation, sink, subscription, attempt] {
                    if (sink->isClosed()) return;
                    if (attempt.failure) sink->addError(attempt.failure);
                    *subscription = StreamSubscription(forward(operation(), sink));
                }));
            return std::function<void()>([start, subscription] {
                start->cancel();
                subscription->cancel();
            });
        });
    }

    // Whether a connection probe is to fail now (never while switched off).
    bool probeFails();

private:
    struct Attempt {
        std::chrono::milliseconds delay{0};
        std::exception_ptr failure;  // none: the call goes through
    };

    // Draws the latency and whether this call fails; keeps the run of failures for the back-off.
    Attempt nextAttempt();

    template <typename T>
    static QCoro::Task<T> passThrough(std::function<QCoro::Task<T>()> operation)
    {
        if constexpr (std::is_void_v<T>) {
            co_await operation();
        } else {
            T value = co_await operation();
            co_return value;
        }
    }

    template <typename T>
    QCoro::Task<T> injectInto(std::function<QCoro::Task<T>()> operation)
    {
        const Attempt attempt = nextAttempt();
        co_await delayFor(attempt.delay);
        if (attempt.failure) std::rethrow_exception(attempt.failure);
        if constexpr (std::is_void_v<T>) {
            co_await operation();
        } else {
            T value = co_await operation();
            co_return value;
        }
    }

    template <typename T>
    static std::function<void()> forward(const Stream<T>& from, std::shared_ptr<StreamSink<T>> sink)
    {
        auto subscription = std::make_shared<StreamSubscription>(from.listen(
            [sink](const T& value) { sink->add(value); }, [sink](std::exception_ptr error) { sink->addError(error); },
            [sink] { sink->close(); }));
        return [subscription] { subscription->cancel(); };
    }

    ChaosMonkeyConfig config_;
    std::mt19937_64 random_;
    int failuresInARow_ = 0;
};

}  // namespace vrex
