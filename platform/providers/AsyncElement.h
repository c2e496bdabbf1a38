#pragma once

#include "platform/async/Completer.h"
#include "platform/async/StreamAwait.h"
#include "platform/providers/AsyncValue.h"
#include "platform/providers/Element.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vrex::providers {

// The element of every asynchronous kind (future, stream, async notifier): its state is an
// AsyncValue<T>, and .future() hands out the current computation as an awaitable.
//
// The future stays the same while a computation is pending (a rebuild before it completed is
// awaited by the same future); a new one starts when a computation starts after the last one
// completed, or when a further value arrives (the next event of a stream, a notifier's setState).
template <typename T>
class AsyncElement : public Element<AsyncValue<T>> {
public:
    using Element<AsyncValue<T>>::Element;

    QCoro::Task<T> future()
    {
        this->ensureFresh();
        if (!completer_) completer_.emplace();
        return copyOfShared(completer_->future());
    }
    quint64 futureVersion() const { return futureVersion_; }

    // A value set from outside the build (an async notifier's setState).
    void updateAsync(AsyncValue<T> value)
    {
        settleFuture(value);
        this->update(std::move(value));
    }

    // The result of the build with this generation; dropped when that build is over.
    void settle(quint64 generation, AsyncValue<T> value)
    {
        if (!this->isBuildCurrent(generation)) return;
        settleFuture(value);
        if (value.hasError()) {
            if (const auto& current = this->rawState()) value = value.withPrevious(*current);
        }
        this->update(std::move(value));
    }

    // A stream ended: a future still waiting for its first value fails (nothing will come).
    void streamEnded(quint64 generation)
    {
        if (!this->isBuildCurrent(generation) || !completer_ || completer_->isCompleted()) return;
        completer_->completeError(std::make_exception_ptr(NoElement()));
    }

protected:
    // The state a new build starts from: loading, keeping the last value.
    AsyncValue<T> startLoading()
    {
        if (!completer_ || completer_->isCompleted()) {
            completer_.emplace();
            ++futureVersion_;
        }
        auto loading = AsyncValue<T>::loading();
        if (const auto& previous = this->rawState()) loading = loading.withPrevious(*previous, this->isRefreshBuild());
        return loading;
    }

private:
    void settleFuture(const AsyncValue<T>& value)
    {
        if (value.isLoading()) return;
        if (!completer_ || completer_->isCompleted()) {
            completer_.emplace();
            ++futureVersion_;
        }
        if (value.hasError()) {
            completer_->completeError(value.error());
        } else {
            completer_->complete(value.sharedValue());
        }
    }

    // The value is the state's own: a future nobody awaits costs no copy.
    std::optional<Completer<std::shared_ptr<const T>>> completer_;
    quint64 futureVersion_ = 0;

private:
    static QCoro::Task<T> copyOfShared(QCoro::Task<std::shared_ptr<const T>> shared)
    {
        const std::shared_ptr<const T> value = co_await shared;
        co_return *value;
    }
};

namespace detail {

// Awaits a build's coroutine and settles its element, unless that build is over by then. keep
// holds what the coroutine refers to (its Ref, its body with the family key, a notifier) until
// it has finished.
template <typename T>
QCoro::Task<> settleWhenDone(std::weak_ptr<AsyncElement<T>> element, quint64 generation, std::vector<std::shared_ptr<const void>> keep,
                             QCoro::Task<T> task)
{
    std::optional<T> value;
    std::exception_ptr error;
    try {
        value.emplace(co_await task);
    } catch (...) {
        error = std::current_exception();
    }
    keep.clear();
    auto target = element.lock();
    if (!target) co_return;
    if (error) {
        target->settle(generation, AsyncValue<T>::error(error));
    } else {
        target->settle(generation, AsyncValue<T>::data(std::move(*value)));
    }
}

}  // namespace detail

}  // namespace vrex::providers
