#pragma once

#include <concepts>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace vrex::providers {

namespace detail {

// Whether == really works on T. std::vector, std::optional and friends declare == for any element
// type, so std::equality_comparable alone would accept a vector of incomparable values and then
// fail to compile; look inside them.
template <typename T>
struct Comparable : std::bool_constant<std::equality_comparable<T>> {};
template <typename T, typename A>
struct Comparable<std::vector<T, A>> : Comparable<T> {};
template <typename T>
struct Comparable<std::optional<T>> : Comparable<T> {};
template <typename A, typename B>
struct Comparable<std::pair<A, B>> : std::bool_constant<Comparable<A>::value && Comparable<B>::value> {};
template <typename... Ts>
struct Comparable<std::tuple<Ts...>> : std::bool_constant<(Comparable<Ts>::value && ...)> {};
template <typename... Ts>
struct Comparable<std::variant<Ts...>> : std::bool_constant<(Comparable<Ts>::value && ...)> {};
template <typename K, typename V, typename C, typename A>
struct Comparable<std::map<K, V, C, A>> : std::bool_constant<Comparable<K>::value && Comparable<V>::value> {};
template <typename K, typename C, typename A>
struct Comparable<std::set<K, C, A>> : Comparable<K> {};

}  // namespace detail

// Whether two values are the same for change detection. Types without a working == always count as
// changed: a dependent then rebuilds on every update, which is correct, only less frugal.
template <typename T>
bool sameValue(const T& a, const T& b)
{
    if constexpr (detail::Comparable<T>::value) {
        return a == b;
    } else {
        return false;
    }
}

}  // namespace vrex::providers
