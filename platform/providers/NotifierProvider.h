/*
 * Connects notifier classes to the provider machinery: a kind turns a body and a family key into a
 * NotifierBound, and an element runs that pair at every build, first make, then build. Each build
 * gets a fresh notifier, bound to the build's Ref and attached to the element so that its state
 * calls reach the stored value. When the build ends, stopBuild detaches the notifier with a copy
 * of the last state. Synchronous and coroutine notifiers differ mainly in when they are attached
 * and in where a failure ends up.
 */
#pragma once

#include "platform/providers/AsyncElement.h"
#include "platform/providers/Notifier.h"
#include "platform/providers/ProviderHandle.h"

#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>

namespace vrex::providers {

// How a notifier provider makes and builds its notifier (R: the build's result).
template <typename N, typename R>
struct NotifierBound {
    // Runs at every build and must return a new object each time, because the element ties the
    // result to a single build's Ref and generation.
    std::function<std::shared_ptr<N>()> make;
    std::function<R(N&, Ref&)> build;
};

template <typename N>
class NotifierElement final : public Element<typename N::State> {
public:
    using S = typename N::State;
    using Body = NotifierBound<N, S>;

    NotifierElement(ProviderContainer& container, QString name, bool autoDispose, std::shared_ptr<const Body> body)
        : Element<S>(container, std::move(name), autoDispose), body_(std::move(body))
    {
    }

    std::shared_ptr<N> notifier()
    {
        this->ensureFresh();
        // A build() that throws still leaves notifier_ set, so the caller then gets the object and
        // can set a state through it; the error is thrown here only when there is no object at
        // all.
        if (!notifier_) std::rethrow_exception(this->rawError());
        return notifier_;
    }

protected:
    void buildState(const std::shared_ptr<Ref>& ref) override
    {
        // Dependents watching through .notifier() need to hear of the new object even if the new
        // state equals the old one.
        this->markInstanceChanged();
        notifier_ = body_->make();
        notifier_->bindRef(ref);
        std::exception_ptr failure;
        try {
            // The Ref is already bound, so build() can watch other providers, but the notifier is
            // not attached yet: state() and setState() inside build() throw, as there is no state
            // to read or replace.
            this->setBuilt(body_->build(*notifier_, *ref));
        } catch (...) {
            failure = std::current_exception();
        }
        // Attached also after a failed build, so that a command can set a state that recovers.
        notifier_->attach(std::static_pointer_cast<Element<S>>(this->shared_from_this()), this->generation());
        if (failure) std::rethrow_exception(failure);
    }
    void stopBuild() override
    {
        // Code that still holds the old notifier goes on with this copy of the state; its later
        // writes no longer reach the element.
        if (notifier_) notifier_->detach(this->rawState());
    }

private:
    std::shared_ptr<const Body> body_;
    std::shared_ptr<N> notifier_;
};

template <typename N>
class AsyncNotifierElement final : public AsyncElement<typename N::State::value_type> {
public:
    using T = typename N::State::value_type;
    using Body = NotifierBound<N, QCoro::Task<T>>;

    AsyncNotifierElement(ProviderContainer& container, QString name, bool autoDispose, std::shared_ptr<const Body> body)
        : AsyncElement<T>(container, std::move(name), autoDispose), body_(std::move(body))
    {
    }

    std::shared_ptr<N> notifier()
    {
        this->ensureFresh();
        if (!notifier_) std::rethrow_exception(this->rawError());
        return notifier_;
    }

protected:
    void buildState(const std::shared_ptr<Ref>& ref) override
    {
        this->markInstanceChanged();
        // The loading state is stored before the notifier is attached and build() starts, so
        // unlike in NotifierElement, state() and setState() already work inside build().
        this->setBuilt(this->startLoading());
        const quint64 generation = this->generation();
        auto self = std::static_pointer_cast<AsyncNotifierElement>(this->shared_from_this());
        notifier_ = body_->make();
        notifier_->bindRef(ref);
        notifier_->attach(std::static_pointer_cast<Element<AsyncValue<T>>>(self), generation);
        try {
            QCoro::Task<T> task = body_->build(*notifier_, *ref);
            // A suspended build() coroutine does not keep its surroundings alive by itself: it
            // uses the notifier as its this, and parameters taken by reference point into the key
            // stored in body_'s closure. These owners therefore go along with the task, while the
            // element is passed weakly, so that a pending task does not hold it.
            detail::settleWhenDone<T>(std::weak_ptr<AsyncElement<T>>(self), generation,
                                      {ref, body_, notifier_}, std::move(task));
        } catch (...) {
            // Reached when build() throws before it has returned a task. The failure becomes an
            // error state instead of leaving buildState as an exception.
            this->settle(generation, AsyncValue<T>::error(std::current_exception()));
        }
    }
    void stopBuild() override
    {
        if (notifier_) notifier_->detach(this->rawState());
    }

private:
    std::shared_ptr<const Body> body_;
    std::shared_ptr<N> notifier_;
};

namespace detail {
template <typename S>
struct AsyncValueOf {
    using type = void;
};
template <typename T>
struct AsyncValueOf<AsyncValue<T>> {
    using type = T;
};
// The state type alone does not decide. A StateNotifier<AsyncValue<int>> gives T = int but does
// not derive from AsyncNotifier<int>, so it counts as synchronous and its build() returns the
// AsyncValue itself.
template <typename N>
constexpr bool isAsyncNotifier()
{
    using T = typename AsyncValueOf<typename N::State>::type;
    if constexpr (std::is_void_v<T>) {
        return false;
    } else {
        return std::is_base_of_v<AsyncNotifier<T>, N>;
    }
}
}  // namespace detail

// A notifier class N (a StateNotifier<S> or an AsyncNotifier<T>) behind a provider: watching gives
// its state, .notifier() the object. Its build(...) receives the family parameters.
template <typename N>
struct NotifierKind {
    static constexpr bool isAsync = detail::isAsyncNotifier<N>();
    using State = typename N::State;
    using Element = std::conditional_t<isAsync, AsyncNotifierElement<N>, NotifierElement<N>>;
    using Bound = typename Element::Body;
    // The body of a notifier provider is how to make the notifier (overrideWith replaces it by a
    // fake); its build() is the rest.
    template <typename... Args>
    using Body = std::function<std::shared_ptr<N>()>;
    static constexpr bool hasNotifier = true;
    static constexpr bool hasDefaultBody = true;

    template <typename... Args>
    static Body<Args...> defaultBody()
    {
        return [] { return std::make_shared<N>(); };
    }
    // The key lives in the build closure, so every rebuild passes the same parameters to a new
    // notifier: the key ("w1", 2) always ends in notifier.build("w1", 2). The Ref is ignored
    // because the notifier already has it from bindRef.
    template <typename... Args>
    static Bound bind(Body<Args...> make, std::tuple<Args...> key)
    {
        return Bound{std::move(make), [key = std::move(key)](N& notifier, Ref&) {
                         return std::apply([&](const auto&... args) { return notifier.build(args...); }, key);
                     }};
    }
};

// A mutable value: its initial value comes from the body, and anybody may set it through
// .notifier(), a StateController<T>.
template <typename T>
struct StateKind {
    using State = T;
    using Element = NotifierElement<StateController<T>>;
    using Bound = typename Element::Body;
    template <typename... Args>
    using Body = std::function<T(Ref&, const Args&...)>;
    static constexpr bool hasNotifier = true;
    static constexpr bool isAsync = false;
    static constexpr bool hasDefaultBody = false;

    // The initial body receives the Ref and may watch other providers. When one of them changes,
    // the rebuild runs the body again, and its result replaces a value set through the controller
    // in the meantime.
    template <typename... Args>
    static Bound bind(Body<Args...> initial, std::tuple<Args...> key)
    {
        return Bound{[] { return std::make_shared<StateController<T>>(); },
                     [initial = std::move(initial), key = std::move(key)](StateController<T>&, Ref& ref) {
                         return std::apply([&](const auto&... args) { return initial(ref, args...); }, key);
                     }};
    }
    static Bound valueBound(T value)
    {
        // Returns a copy and keeps the captured value, so each rebuild starts from it again.
        return Bound{[] { return std::make_shared<StateController<T>>(); },
                     [value = std::move(value)](StateController<T>&, Ref&) { return value; }};
    }
};

// inline const auto themeModeProvider = NotifierProvider<ThemeModeNotifier>("themeModeProvider");
// inline const auto scorecardSyncProvider =
//     NotifierProviderFamily<ScorecardSyncNotifier, ClimberAttemptsArgs>("scorecardSyncProvider", AutoDispose);
template <typename N>
using NotifierProvider = BasicProvider<NotifierKind<N>>;
template <typename N, typename... Args>
using NotifierProviderFamily = BasicFamily<NotifierKind<N>, Args...>;

// inline const auto currentTabIndexProvider = StateProvider<int>("currentTabIndexProvider", [](Ref&) { return 0; });
// ref.read(currentTabIndexProvider.notifier())->setState(3);
template <typename T>
using StateProvider = BasicProvider<StateKind<T>>;
template <typename T, typename... Args>
using StateProviderFamily = BasicFamily<StateKind<T>, Args...>;

}  // namespace vrex::providers
