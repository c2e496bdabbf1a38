/*
 * Decides at compile time how a family finds its members by their parameters, and turns those
 * parameters into text for debug names. Ordered looks inside pairs, tuples, optionals and vectors;
 * its answer picks the container in KeyMap and is also the first thing usableKey asks, so the two
 * agree on when a key needs hashing. The text is for display and takes no part in lookup.
 */
#pragma once

#include <QDebug>
#include <QHash>
#include <QString>
#include <QStringList>

#include <concepts>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

// Family keys: a member is found by its parameters, compared with < when they have it (QString,
// numbers, std::pair, std::tuple, a small struct with a defaulted operator<=>), else hashed with
// qHash and compared with ==.
namespace vrex::providers::detail {

template <typename T>
struct Ordered : std::bool_constant<std::totally_ordered<T>> {};
template <typename A, typename B>
struct Ordered<std::pair<A, B>> : std::bool_constant<Ordered<A>::value && Ordered<B>::value> {};
template <typename... Ts>
struct Ordered<std::tuple<Ts...>> : std::bool_constant<(Ordered<Ts>::value && ...)> {};
template <typename T>
struct Ordered<std::optional<T>> : Ordered<T> {};
template <typename T, typename A>
struct Ordered<std::vector<T, A>> : Ordered<T> {};

template <typename T>
concept QtHashable = requires(const T& v) {
    { qHash(v, size_t(0)) } -> std::convertible_to<size_t>;
    { v == v } -> std::convertible_to<bool>;
};

template <typename Key>
struct TupleHasher;
template <typename... Ts>
struct TupleHasher<std::tuple<Ts...>> {
    size_t operator()(const std::tuple<Ts...>& key) const
    {
        // The seed is fixed so that equal keys hash alike at every lookup, as std::unordered_map
        // requires.
        return std::apply([](const auto&... v) { return qHashMulti(0, v...); }, key);
    }
};

template <typename Key>
constexpr bool usableKey()
{
    if constexpr (Ordered<Key>::value) {
        return true;
    } else {
        // An unordered key must be a std::tuple: another type does not match the lambda's
        // parameter and fails to compile instead of giving false. A tuple<int, P>, where P has
        // only qHash and ==, is not Ordered but passes here, since int and P are both hashable.
        return []<typename... Ts>(std::type_identity<std::tuple<Ts...>>) {
            return (QtHashable<Ts> && ...);
        }(std::type_identity<Key>{});
    }
}

template <typename Key, typename V>
using KeyMap = std::conditional_t<Ordered<Key>::value, std::map<Key, V>, std::unordered_map<Key, V, TupleHasher<Key>>>;

// A parameter as it appears in a provider's debug name.
template <typename T>
QString describeKeyPart(const T& v)
{
    if constexpr (std::is_convertible_v<const T&, QString>) {
        return QString(v);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return QString::number(v);
    } else if constexpr (requires(QDebug d, const T& x) { d << x; }) {
        QString out;
        QDebug(&out).noquote().nospace() << v;
        return out;
    } else {
        // Parts that cannot be printed share this mark, so two different members may show the same
        // name.
        return QStringLiteral("…");
    }
}

template <typename... Ts>
QString describeKey(const std::tuple<Ts...>& key)
{
    QStringList parts;
    std::apply([&](const auto&... v) { (parts.append(describeKeyPart(v)), ...); }, key);
    return parts.join(QStringLiteral(", "));
}

}  // namespace vrex::providers::detail
