/*
 * Holds a provider's typed state and carries its changes to dependents and listeners. Builds come
 * in through performBuild, which compares the new result with the old one, and values from outside
 * through update; a real change from either goes to announce. That marks dependents stale at once,
 * while delivery to listeners is queued on the container. A queued delivery holds the element
 * weakly and carries its own previous and next values, so it reports the change as it was, even if
 * the state has moved on since.
 */
#pragma once

#include "platform/providers/ElementBase.h"
#include "platform/providers/Equality.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProvidersLogging.h"
#include "platform/providers/Ref.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace vrex::providers {

namespace detail {

inline void reportListenerError(const QString& provider, std::exception_ptr error)
{
    try {
        // An exception_ptr gives no access to what it holds; rethrowing it is how the message is
        // reached.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qCCritical(lcProviders) << "a listener of provider" << provider << "threw:" << e.what();
    } catch (...) {
        qCCritical(lcProviders) << "a listener of provider" << provider << "threw a non-standard exception";
    }
}

inline void reportUnhandledProviderError(const QString& provider, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qCWarning(lcProviders) << "provider" << provider << "failed and its listener has no onError:" << e.what();
    } catch (...) {
        qCWarning(lcProviders) << "provider" << provider << "failed with a non-standard exception";
    }
}

// Accepts onChange(previous, next) and onChange(next).
template <typename S, typename F>
std::function<void(const std::optional<S>&, const S&)> adaptListener(F&& f)
{
    // Tested first, so a callable that could take either form is given the previous value as well.
    if constexpr (std::is_invocable_v<F&, const std::optional<S>&, const S&>) {
        return std::forward<F>(f);
    } else {
        static_assert(std::is_invocable_v<F&, const S&>,
                      "a listener takes (const std::optional<S>& previous, const S& next) or (const S& next)");
        return [f = std::forward<F>(f)](const std::optional<S>&, const S& next) mutable { f(next); };
    }
}

}  // namespace detail

// An Element<S> may hold only records of this type with the same S, because forEachListener casts
// the base record to it without a check.
template <typename S>
struct ListenerRecord final : ListenerRecordBase {
    std::function<void(const std::optional<S>&, const S&)> onChange;
    std::function<void(std::exception_ptr)> onError;
};

// A provider's value of type S in one container: the value or the error of its last build, its
// listeners, and the delivery of its changes.
template <typename S>
class Element : public ElementBase {
public:
    using State = S;
    using ElementBase::ElementBase;

    // The current value, brought up to date first; rethrows the error of a failed build.
    const S& current()
    {
        // May run a build, and throws if this element is already building. The reference returned
        // below points into state_, so a later build or update changes what the caller sees
        // through it.
        ensureFresh();
        if (error_) std::rethrow_exception(error_);
        if (!state_) throw std::logic_error("provider " + name().toStdString() + " has no value");
        return *state_;
    }
    const std::optional<S>& rawState() const { return state_; }
    std::exception_ptr rawError() const { return error_; }

    // A new value from outside a build (a notifier, an async result, a stream event).
    void update(S next)
    {
        if (building_) {
            // Arrived synchronously inside the build (a stream that emits on listen): it becomes
            // the build's result, compared with the old value when the build ends.
            state_ = std::move(next);
            error_ = nullptr;
            return;
        }
        if (!isMounted()) return;
        // An equal value is dropped without telling anyone, except after an error: listeners last
        // heard of the failure, so even the same value as before is news.
        if (!error_ && state_ && sameValue(*state_, next)) return;
        const bool hadError = static_cast<bool>(error_);
        std::optional<S> previous = std::exchange(state_, std::move(next));
        // Cleared before announce, which chooses between error and value delivery by this field.
        error_ = nullptr;
        // After an error there is no previous value. (Reset in place: GCC 12 misreads a conditional
        // copy of an optional shared pointer as possibly uninitialised.)
        if (hadError) previous.reset();
        announce(previous, false);
        container().flushIfIdle();
    }

    ListenHandle addListener(std::function<void(const std::optional<S>&, const S&)> onChange,
                             std::function<void(std::exception_ptr)> onError, bool fireImmediately, bool keepsAlive)
    {
        auto record = std::make_shared<ListenerRecord<S>>();
        record->onChange = std::move(onChange);
        record->onError = std::move(onError);
        record->keepsAlive = keepsAlive;
        // Keeps out changes that were queued before the listener came. With 7 stored here,
        // forEachListener skips a delivery numbered 7 and lets number 8 through.
        record->sinceChange = container().changeNumber();
        addListenerRecord(record);
        ListenHandle handle(weak_from_this(), record);
        // Called directly, not through the queue, so the callback runs before the caller has the
        // handle. With neither a value nor an error, nothing is delivered.
        if (fireImmediately) {
            if (error_) {
                deliverError(*record, error_);
            } else if (state_) {
                deliverChange(*record, std::nullopt, *state_);
            }
        }
        return handle;
    }

protected:
    // The kind's part of a build: set the initial state with setBuilt (or throw).
    virtual void buildState(const std::shared_ptr<Ref>& ref) = 0;

    void setBuilt(S state)
    {
        state_ = std::move(state);
        error_ = nullptr;
    }
    // Leaves state_ alone: the last good value stays behind the error, where rawState() still
    // shows it while current() throws.
    void setBuiltError(std::exception_ptr error) { error_ = std::move(error); }
    // Set by kinds whose build makes a new object that .notifier() hands out.
    void markInstanceChanged() { instanceChanged_ = true; }

private:
    void performBuild(const std::shared_ptr<Ref>& ref) final
    {
        std::optional<S> previous = state_;
        const std::exception_ptr previousError = error_;
        const bool first = !built_;
        instanceChanged_ = false;
        try {
            buildState(ref);
        } catch (...) {
            error_ = std::current_exception();
        }
        built_ = true;
        // The first result is not announced; a listener that wants it asks for fireImmediately.
        if (first) return;
        bool changed;
        // Exception pointers compare by identity. Two failures that threw separate exception
        // objects count as a change even if their messages match, and so does any step between
        // error and value.
        if (error_ || previousError) {
            changed = error_ != previousError;
        } else {
            changed = !previous || !state_ || !sameValue(*previous, *state_);
        }
        if (previousError) previous.reset();
        if (changed || instanceChanged_) announce(previous, instanceChanged_, changed);
    }

    // A build can make a new instance and yet an equal state. Then stateChanged is false:
    // dependents with a Rebuild edge are marked, but listeners hear nothing.
    void announce(const std::optional<S>& previous, bool instanceChanged, bool stateChanged = true)
    {
        markDependents(stateChanged, instanceChanged);
        if (!stateChanged || !hasListeners()) return;
        const quint64 change = container().nextChangeNumber();
        std::weak_ptr<ElementBase> weak = weak_from_this();
        if (error_) {
            container().enqueue([weak, change, error = error_] {
                if (auto self = std::static_pointer_cast<Element>(weak.lock())) self->deliverErrorToAll(change, error);
            });
        } else {
            container().enqueue([weak, change, previous, next = *state_] {
                if (auto self = std::static_pointer_cast<Element>(weak.lock())) self->deliverToAll(change, previous, next);
            });
        }
    }

    template <typename Visit>
    void forEachListener(quint64 change, Visit visit)
    {
        // A callback may add or remove listeners, which would invalidate iterators into
        // listeners_. The copy keeps the loop valid and the records alive; the active check then
        // skips a listener that an earlier callback closed.
        const auto listeners = listeners_;
        for (const auto& base : listeners) {
            if (!base->active || base->sinceChange >= change) continue;
            visit(static_cast<ListenerRecord<S>&>(*base));
        }
    }
    void deliverToAll(quint64 change, const std::optional<S>& previous, const S& next)
    {
        // The element may have been disposed between queueing and delivery.
        if (!isMounted()) return;
        forEachListener(change, [&](ListenerRecord<S>& r) { deliverChange(r, previous, next); });
    }
    void deliverErrorToAll(quint64 change, std::exception_ptr error)
    {
        if (!isMounted()) return;
        forEachListener(change, [&](ListenerRecord<S>& r) { deliverError(r, error); });
    }
    void deliverChange(ListenerRecord<S>& record, const std::optional<S>& previous, const S& next)
    {
        // Caught for each listener, so one that throws doesn't keep the change from the rest.
        try {
            record.onChange(previous, next);
        } catch (...) {
            detail::reportListenerError(name(), std::current_exception());
        }
    }
    void deliverError(ListenerRecord<S>& record, std::exception_ptr error)
    {
        if (!record.onError) {
            detail::reportUnhandledProviderError(name(), error);
            return;
        }
        try {
            record.onError(error);
        } catch (...) {
            detail::reportListenerError(name(), std::current_exception());
        }
    }

    std::optional<S> state_;
    std::exception_ptr error_;
    bool built_ = false;
    bool instanceChanged_ = false;
};

}  // namespace vrex::providers
