#pragma once

#include "platform/providers/Element.h"
#include "platform/providers/ProviderHandle.h"

#include <functional>
#include <memory>
#include <tuple>
#include <variant>

namespace vrex::providers {

// The value of a provider that has none: it is watched only to keep it (and what it does) alive.
// Always equal to itself, so its rebuilds never rebuild its dependents.
using NoValue = std::monostate;

template <typename T>
class ValueElement final : public Element<T> {
public:
    using Body = std::function<T(Ref&)>;

    ValueElement(ProviderContainer& container, QString name, bool autoDispose, std::shared_ptr<const Body> body)
        : Element<T>(container, std::move(name), autoDispose), body_(std::move(body))
    {
    }

protected:
    void buildState(const std::shared_ptr<Ref>& ref) override { this->setBuilt((*body_)(*ref)); }

private:
    std::shared_ptr<const Body> body_;
};

// A value computed from other providers; an exception in the body becomes its error, rethrown to
// whoever reads or watches it.
template <typename T>
struct ValueKind {
    using State = T;
    using Element = ValueElement<T>;
    using Bound = typename Element::Body;
    template <typename... Args>
    using Body = std::function<T(Ref&, const Args&...)>;
    static constexpr bool hasNotifier = false;
    static constexpr bool isAsync = false;
    static constexpr bool hasDefaultBody = false;

    template <typename... Args>
    static Bound bind(Body<Args...> body, std::tuple<Args...> key)
    {
        return [body = std::move(body), key = std::move(key)](Ref& ref) {
            return std::apply([&](const auto&... args) { return body(ref, args...); }, key);
        };
    }
    static Bound valueBound(T value)
    {
        return [value = std::move(value)](Ref&) { return value; };
    }
};

// inline const auto routeRepositoryProvider = Provider<std::shared_ptr<RouteRepository>>(
//     "routeRepositoryProvider", [](Ref& ref) { return std::make_shared<RouteRepositoryImpl>(...); });
template <typename T>
using Provider = BasicProvider<ValueKind<T>>;
template <typename T, typename... Args>
using ProviderFamily = BasicFamily<ValueKind<T>, Args...>;

}  // namespace vrex::providers
