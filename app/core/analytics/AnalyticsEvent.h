#pragma once

#include "platform/firestore/Value.h"

#include <QString>

#include <concepts>
#include <cstdint>
#include <optional>
#include <variant>

namespace vrex {

// The number an event carries: an integer or a double, kept as the caller gave it.
class EventValue {
public:
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    EventValue(T v) : value_(static_cast<std::int64_t>(v))
    {
    }
    EventValue(double v) : value_(v) {}

    bool isInteger() const { return std::holds_alternative<std::int64_t>(value_); }
    double toDouble() const;
    firestore::Value toValue() const;

    friend bool operator==(const EventValue&, const EventValue&) = default;

private:
    std::variant<std::int64_t, double> value_;
};

// One recorded usage event. Its map form is what is uploaded and what is stored:
// {"n": name, "t": milliseconds since the epoch, "k": key (only when not empty), "v": value (only when set)}.
struct AnalyticsEvent {
    QString name;
    std::int64_t timeMs = 0;
    std::optional<QString> key;
    std::optional<EventValue> value;

    firestore::ValueMap toMap() const;
    // The event of a map form; none unless "n" is a text and "t" an integer. A "k" that is not a
    // text and a "v" that is not a number are left out.
    static std::optional<AnalyticsEvent> fromMap(const firestore::Value& value);

    friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;
};

}  // namespace vrex
