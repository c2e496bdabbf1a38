#pragma once

#include <QString>

#include <any>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace vrex::router {

// The in-memory object a navigation hands to the next page (an entity already loaded, a text).
// Any copyable value converts into an Extra; the page asks for the type it understands:
//     if (const auto* wall = state.extra.as<WallEntity>()) ...
class Extra {
public:
    Extra() = default;
    template <typename T, typename = std::enable_if_t<!std::is_same_v<std::decay_t<T>, Extra>>>
    Extra(T&& value) : value_(std::make_shared<const std::any>(std::forward<T>(value)))
    {
    }
    // A string literal is kept as text, so as<QString>() finds it.
    Extra(const char* text) : value_(std::make_shared<const std::any>(QString::fromUtf8(text))) {}

    bool hasValue() const { return value_ && value_->has_value(); }
    // The value when it is a T, else nullptr.
    template <typename T>
    const T* as() const
    {
        return value_ ? std::any_cast<T>(value_.get()) : nullptr;
    }

private:
    std::shared_ptr<const std::any> value_;
};

// The value a route was popped with, when it is a T.
template <typename T>
std::optional<T> resultAs(const std::any& result)
{
    if (const T* value = std::any_cast<T>(&result)) return *value;
    return std::nullopt;
}

}  // namespace vrex::router
