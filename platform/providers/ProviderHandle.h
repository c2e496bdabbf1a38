#pragma once

#include "platform/providers/Element.h"
#include "platform/providers/Keys.h"
#include "platform/providers/Override.h"
#include "platform/providers/ProviderContainer.h"

#include <QString>
#include <QStringBuilder>

#include <any>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace vrex::providers {

// Kept providers live as long as their container; auto-dispose ones end when nothing watches or
// listens to them any more (checked at the end of the event-loop turn) and start afresh when
// watched again.
enum class Lifetime { Kept, AutoDispose };
inline constexpr Lifetime AutoDispose = Lifetime::AutoDispose;

// What a declaration holds: its debug name, lifetime and body. Its address is the provider's
// identity in every container.
template <typename Kind, typename... Args>
struct ProviderDefinition {
    QString name;
    Lifetime lifetime;
    typename Kind::template Body<Args...> body;
};

namespace detail {
template <typename T>
struct IsStringBuilder : std::false_type {};
template <typename A, typename B>
struct IsStringBuilder<QStringBuilder<A, B>> : std::true_type {};

// Catches the one body that compiles but reads freed memory: with QT_USE_QSTRINGBUILDER,
// `return a + b;` in a lambda returns a QStringBuilder that refers to temporaries already gone.
template <typename F, typename... Args>
constexpr void checkBody()
{
    if constexpr (std::is_invocable_v<F&, Ref&, const Args&...>) {
        static_assert(!IsStringBuilder<std::decay_t<std::invoke_result_t<F&, Ref&, const Args&...>>>::value,
                      "the body returns a QStringBuilder: give the lambda an explicit '-> QString' return type");
    }
}
}  // namespace detail

template <typename Inner, typename Select>
class Selected;
template <typename Inner>
class NotifierOf;
template <typename Inner>
class FutureOf;

// A provider, or one member of a family: what ref.watch, ref.read, ref.listen, container.read and
// the widget helpers take.
template <typename Kind, typename... Args>
class ProviderHandle {
public:
    using Definition = ProviderDefinition<Kind, Args...>;
    using Key = std::tuple<Args...>;
    using Result = typename Kind::State;
    using ElementType = typename Kind::Element;
    using Bound = typename Kind::Bound;

    static_assert(detail::usableKey<Key>(),
                  "family parameters need operator< (or a defaulted operator<=>), or qHash and ==");

    ProviderHandle(std::shared_ptr<const Definition> definition, Key key)
        : definition_(std::move(definition)), key_(std::move(key))
    {
    }

    QString name() const
    {
        if constexpr (sizeof...(Args) == 0) {
            return definition_->name;
        } else {
            return definition_->name + QLatin1Char('(') + detail::describeKey(key_) + QLatin1Char(')');
        }
    }
    const Key& key() const { return key_; }

    // Only the value parts of the state: ref.watch(p.select(...)) rebuilds only when the selected
    // part changes (==).
    template <typename F>
    Selected<ProviderHandle, F> select(F selector) const
    {
        return Selected<ProviderHandle, F>(*this, std::move(selector));
    }
    // The notifier object (its methods are the provider's commands).
    NotifierOf<ProviderHandle> notifier() const
        requires Kind::hasNotifier
    {
        return NotifierOf<ProviderHandle>(*this);
    }
    // The value as a coroutine result: awaits the current computation (rethrows its error).
    FutureOf<ProviderHandle> future() const
        requires Kind::isAsync
    {
        return FutureOf<ProviderHandle>(*this);
    }

    // Overrides this provider (or only this family member) in a container: a fixed value...
    template <typename V>
    Override overrideWithValue(V value) const
        requires requires(V v) { Kind::valueBound(std::move(v)); }
    {
        return overrideBound(Kind::valueBound(std::move(value)));
    }
    // ...or another body of the same shape.
    Override overrideWith(typename Kind::template Body<> body) const
    {
        return overrideBound(Kind::bind(body, std::tuple<>{}));
    }

    // ---- The protocol the container, Ref and adaptors use. ----

    std::shared_ptr<ElementType> elementIn(ProviderContainer& container) const
    {
        container.requireAlive();
        auto& table = container.template table<Key>(definition_.get());
        if (auto it = table.members.find(key_); it != table.members.end()) {
            return std::static_pointer_cast<ElementType>(it->second);
        }
        auto bound = std::make_shared<const Bound>(boundFor(container));
        auto element = std::make_shared<ElementType>(container, name(), definition_->lifetime == AutoDispose, bound);
        table.members.emplace(key_, element);
        container.mount(element, [&table, key = key_] { table.members.erase(key); });
        return element;
    }
    std::shared_ptr<ElementType> findIn(const ProviderContainer& container) const
    {
        const auto* table = static_cast<const ProviderContainer::Table<Key>*>(container.findTable(definition_.get()));
        if (!table) return nullptr;
        auto it = table->members.find(key_);
        return it == table->members.end() ? nullptr : std::static_pointer_cast<ElementType>(it->second);
    }

    Result readFrom(ProviderContainer& container) const { return elementIn(container)->current(); }
    Result watchFrom(ElementBase& dependent) const
    {
        auto element = elementIn(dependent.container());
        element->ensureFresh();
        element->addDependent(dependent, ElementBase::Trigger::StateChange);
        dependent.recordDependency(*element);
        return element->current();
    }
    template <typename OnChange>
    ListenHandle listenFrom(ProviderContainer& container, OnChange&& onChange, const ListenOptions& options,
                            bool keepsAlive) const
    {
        auto element = elementIn(container);
        element->ensureFresh();
        return element->addListener(detail::adaptListener<Result>(std::forward<OnChange>(onChange)), options.onError,
                                    options.fireImmediately, keepsAlive);
    }
    void invalidateIn(ProviderContainer& container) const
    {
        if (auto element = findIn(container)) element->invalidate();
    }
    bool existsIn(const ProviderContainer& container) const { return findIn(container) != nullptr; }

private:
    Bound boundFor(const ProviderContainer& container) const
    {
        if (const Override* o = container.findOverride(definition_.get(), &key_)) {
            if (o->isForMember() || sizeof...(Args) == 0) return std::any_cast<const Bound&>(o->body());
            return Kind::bind(std::any_cast<const typename Kind::template Body<Args...>&>(o->body()), key_);
        }
        return Kind::bind(definition_->body, key_);
    }
    Override overrideBound(Bound bound) const
    {
        if constexpr (sizeof...(Args) == 0) {
            return Override(definition_.get(), std::any(std::move(bound)));
        } else {
            return Override(definition_.get(), std::any(std::move(bound)),
                            [key = key_](const void* other) { return *static_cast<const Key*>(other) == key; });
        }
    }

    std::shared_ptr<const Definition> definition_;
    Key key_;
};

// A provider declared once, as a global constant:
//   inline const auto routeRepositoryProvider = Provider<std::shared_ptr<RouteRepository>>(
//       "routeRepositoryProvider", [](Ref& ref) { ... });
template <typename Kind>
class BasicProvider : public ProviderHandle<Kind> {
public:
    using Body = typename Kind::template Body<>;

    template <typename F>
        requires std::is_constructible_v<Body, F>
    BasicProvider(QString name, F body) : BasicProvider(std::move(name), Lifetime::Kept, std::move(body))
    {
    }
    template <typename F>
        requires std::is_constructible_v<Body, F>
    BasicProvider(QString name, Lifetime lifetime, F body)
        : ProviderHandle<Kind>(std::make_shared<const ProviderDefinition<Kind>>(
                                   ProviderDefinition<Kind>{std::move(name), lifetime, Body(std::move(body))}),
                               {})
    {
        detail::checkBody<F>();
    }
    // Notifier providers need no body: the notifier's build() is it.
    explicit BasicProvider(QString name, Lifetime lifetime = Lifetime::Kept)
        requires Kind::hasDefaultBody
        : BasicProvider(std::move(name), lifetime, Kind::template defaultBody<>())
    {
    }
};

// Providers keyed by parameters; calling the family with them gives the member:
//   inline const auto userByIdProvider = StreamProviderFamily<std::optional<AppUser>, QString>(
//       "userByIdProvider", AutoDispose, [](Ref& ref, const QString& uid) { ... });
//   ref.watch(userByIdProvider(uid));
template <typename Kind, typename... Args>
class BasicFamily {
public:
    using Body = typename Kind::template Body<Args...>;
    using Member = ProviderHandle<Kind, Args...>;
    using Definition = ProviderDefinition<Kind, Args...>;

    template <typename F>
        requires std::is_constructible_v<Body, F>
    BasicFamily(QString name, F body) : BasicFamily(std::move(name), Lifetime::Kept, std::move(body))
    {
    }
    template <typename F>
        requires std::is_constructible_v<Body, F>
    BasicFamily(QString name, Lifetime lifetime, F body)
        : definition_(std::make_shared<const Definition>(Definition{std::move(name), lifetime, Body(std::move(body))}))
    {
        detail::checkBody<F, Args...>();
    }
    explicit BasicFamily(QString name, Lifetime lifetime = Lifetime::Kept)
        requires Kind::hasDefaultBody
        : BasicFamily(std::move(name), lifetime, Kind::template defaultBody<Args...>())
    {
    }

    Member operator()(Args... args) const { return Member(definition_, typename Member::Key(std::move(args)...)); }
    const QString& name() const { return definition_->name; }

    // Replaces the body of every member (a member's own override wins over this).
    Override overrideWith(Body body) const { return Override(definition_.get(), std::any(std::move(body))); }

    // invalidate on a family reaches every living member.
    void invalidateIn(ProviderContainer& container) const
    {
        if (const auto* table = container.findTable(definition_.get())) {
            for (const auto& element : table->elements()) element->invalidate();
        }
    }
    bool existsIn(const ProviderContainer& container) const
    {
        const auto* table = container.findTable(definition_.get());
        return table && !table->elements().empty();
    }

private:
    std::shared_ptr<const Definition> definition_;
};

// provider.select(f): the part f picks out of the value.
template <typename Inner, typename Select>
class Selected {
public:
    using Source = typename Inner::Result;
    using Result = std::decay_t<std::invoke_result_t<const Select&, const Source&>>;

    Selected(Inner inner, Select select) : inner_(std::move(inner)), select_(std::move(select)) {}

    Result readFrom(ProviderContainer& container) const { return select_(inner_.readFrom(container)); }

    Result watchFrom(ElementBase& dependent) const
    {
        auto element = inner_.elementIn(dependent.container());
        Result selected = select_(element->current());
        auto cache = std::make_shared<Result>(selected);
        std::weak_ptr<typename Inner::ElementType> weak = element;
        element->addDependent(dependent, ElementBase::Trigger::StateChange, [weak, cache, select = select_] {
            auto source = weak.lock();
            if (!source || source->rawError() || !source->rawState()) return true;
            Result now = select(*source->rawState());
            if (sameValue(*cache, now)) return false;
            *cache = std::move(now);
            return true;
        });
        dependent.recordDependency(*element);
        return selected;
    }

    template <typename OnChange>
    ListenHandle listenFrom(ProviderContainer& container, OnChange&& onChange, const ListenOptions& options,
                            bool keepsAlive) const
    {
        auto element = inner_.elementIn(container);
        element->ensureFresh();
        auto cache = std::make_shared<std::optional<Result>>();
        if (!element->rawError() && element->rawState()) *cache = select_(*element->rawState());
        auto callback = detail::adaptListener<Result>(std::forward<OnChange>(onChange));
        auto relay = [cache, callback, select = select_](const std::optional<Source>&, const Source& next) {
            Result now = select(next);
            if (*cache && sameValue(**cache, now)) return;
            std::optional<Result> previous = std::exchange(*cache, now);
            callback(previous, now);
        };
        ListenHandle handle = element->addListener(relay, options.onError, false, keepsAlive);
        if (options.fireImmediately && *cache) callback(std::nullopt, **cache);
        return handle;
    }

private:
    Inner inner_;
    Select select_;
};

// provider.notifier(): the notifier itself. Watching it rebuilds only when the provider builds a
// new notifier, not on its state changes.
template <typename Inner>
class NotifierOf {
public:
    using Result = decltype(std::declval<typename Inner::ElementType&>().notifier());

    explicit NotifierOf(Inner inner) : inner_(std::move(inner)) {}

    Result readFrom(ProviderContainer& container) const { return inner_.elementIn(container)->notifier(); }
    Result watchFrom(ElementBase& dependent) const
    {
        auto element = inner_.elementIn(dependent.container());
        element->ensureFresh();
        element->addDependent(dependent, ElementBase::Trigger::Rebuild);
        dependent.recordDependency(*element);
        return element->notifier();
    }

private:
    Inner inner_;
};

// provider.future(): the current computation as an awaitable; watching it rebuilds when a new
// computation starts or a stream delivers a new value.
template <typename Inner>
class FutureOf {
public:
    using Result = decltype(std::declval<typename Inner::ElementType&>().future());

    explicit FutureOf(Inner inner) : inner_(std::move(inner)) {}

    Result readFrom(ProviderContainer& container) const { return inner_.elementIn(container)->future(); }
    Result watchFrom(ElementBase& dependent) const
    {
        auto element = inner_.elementIn(dependent.container());
        element->ensureFresh();
        std::weak_ptr<typename Inner::ElementType> weak = element;
        auto seen = std::make_shared<quint64>(element->futureVersion());
        element->addDependent(dependent, ElementBase::Trigger::StateChange, [weak, seen] {
            auto source = weak.lock();
            if (!source) return true;
            return std::exchange(*seen, source->futureVersion()) != source->futureVersion();
        });
        dependent.recordDependency(*element);
        return element->future();
    }

private:
    Inner inner_;
};

}  // namespace vrex::providers
