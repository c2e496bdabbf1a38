#pragma once

#include "platform/providers/AsyncElement.h"
#include "platform/providers/AsyncValue.h"
#include "platform/providers/Element.h"
#include "platform/providers/Errors.h"
#include "platform/providers/Ref.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace vrex::providers {

template <typename N>
class NotifierElement;
template <typename N>
class AsyncNotifierElement;

// What every notifier has: the Ref of its build, and whether that build is still current.
// A provider makes a new notifier object at every build; an older one is no longer mounted().
// Coroutine methods keep their notifier alive with
//   auto self = std::static_pointer_cast<MyNotifier>(shared_from_this());
class NotifierBase : public std::enable_shared_from_this<NotifierBase> {
public:
    virtual ~NotifierBase() = default;

    bool mounted() const { return ref_ && ref_->mounted(); }

protected:
    // Available from build() on; throws ProviderDisposedError once the build is over.
    const Ref& ref() const
    {
        if (!ref_) throw std::logic_error("a notifier's ref is used before its provider built it");
        return *ref_;
    }

private:
    template <typename>
    friend class NotifierElement;
    template <typename>
    friend class AsyncNotifierElement;

    void bindRef(std::shared_ptr<Ref> ref) { ref_ = std::move(ref); }

    std::shared_ptr<Ref> ref_;
};

// The state part of a notifier: the provider's value is the notifier's state. After its provider
// is disposed a notifier keeps its last state and setState only changes its own copy (nothing is
// notified), so a last write after disposal still works on the latest data.
template <typename S>
class NotifierState : public NotifierBase {
public:
    using State = S;

    // The current state; rethrows the error of a failed build. Not available inside build().
    const S& state() const
    {
        if (auto* element = boundElement()) {
            if (element->rawError()) std::rethrow_exception(element->rawError());
            if (element->rawState()) return *element->rawState();
        }
        if (detached_) return *detached_;
        throw std::logic_error("a notifier's state is read before build() returned it");
    }

protected:
    // Changes the state; listeners and dependents see it only when it differs (==) from the old.
    void setState(S next)
    {
        if (auto* element = boundElement()) {
            pushState(*element, std::move(next));
            return;
        }
        if (detached_) {
            detached_ = std::move(next);
            return;
        }
        throw std::logic_error("setState inside build(): return the initial state from build() instead");
    }

    // Calls onChange(previous, next) on every change of this provider's state, for this build;
    // unlike other listeners it does not keep the provider alive.
    template <typename OnChange>
    void listenSelf(OnChange&& onChange)
    {
        auto& element = static_cast<Element<S>&>(ref().current());
        element.addOwnSubscription(
            element.addListener(detail::adaptListener<S>(std::forward<OnChange>(onChange)), {}, false, false));
    }

    virtual void pushState(Element<S>& element, S next) { element.update(std::move(next)); }

private:
    template <typename>
    friend class NotifierElement;
    template <typename>
    friend class AsyncNotifierElement;

    Element<S>* boundElement() const
    {
        auto element = element_.lock();
        return element && element->isBuildCurrent(generation_) ? element.get() : nullptr;
    }
    void attach(std::weak_ptr<Element<S>> element, quint64 generation)
    {
        element_ = std::move(element);
        generation_ = generation;
    }
    void detach(const std::optional<S>& last)
    {
        if (last) detached_ = last;
        element_.reset();
    }

    std::weak_ptr<Element<S>> element_;
    quint64 generation_ = 0;
    std::optional<S> detached_;
};

// A state holder with methods. Subclass it, give it `S build()` (or `S build(const Key&...)` in a
// family) returning the initial state, and methods that call setState:
//
//   class ThemeModeNotifier : public StateNotifier<ThemeMode> {
//   public:
//       ThemeMode build() { ...; return ThemeMode::light; }
//       void toggle() { setState(state() == ThemeMode::dark ? ThemeMode::light : ThemeMode::dark); }
//   };
//   inline const auto themeModeProvider = NotifierProvider<ThemeModeNotifier>("themeModeProvider");
//
// build() may ref().watch other providers: when they change, the provider builds a new notifier.
template <typename S>
class StateNotifier : public NotifierState<S> {};

// A notifier whose state comes from a coroutine: `QCoro::Task<T> build()` gives the first value
// (loading until then); methods set AsyncValue<T> states.
template <typename T>
class AsyncNotifier : public NotifierState<AsyncValue<T>> {
public:
    // The current computation (the build's, or the last value set).
    QCoro::Task<T> future() const
    {
        auto element = std::static_pointer_cast<AsyncElement<T>>(this->ref().current().shared_from_this());
        return element->future();
    }

protected:
    void pushState(Element<AsyncValue<T>>& element, AsyncValue<T> next) override
    {
        static_cast<AsyncElement<T>&>(element).updateAsync(std::move(next));
    }
};

// The notifier of a StateProvider: a value anybody may set.
template <typename T>
class StateController : public StateNotifier<T> {
public:
    using StateNotifier<T>::setState;
    template <typename F>
    void update(F&& transform)
    {
        setState(std::forward<F>(transform)(this->state()));
    }
};

}  // namespace vrex::providers
