/*
 * Converts a usage event to its keyed map and back; a map without a text name and an integer time
 * yields no event.
 */
#include "core/analytics/AnalyticsEvent.h"

namespace vrex {

double EventValue::toDouble() const
{
    return std::visit([](auto v) { return static_cast<double>(v); }, value_);
}

firestore::Value EventValue::toValue() const
{
    // The visit passes on the type held, so an integer 3 leaves as an integer and 2.5 as a double.
    return std::visit([](auto v) { return firestore::Value(v); }, value_);
}

firestore::ValueMap AnalyticsEvent::toMap() const
{
    firestore::ValueMap map{{QStringLiteral("n"), name}, {QStringLiteral("t"), timeMs}};
    if (key && !key->isEmpty()) map.insert(QStringLiteral("k"), *key);
    if (value) map.insert(QStringLiteral("v"), value->toValue());
    return map;
}

std::optional<AnalyticsEvent> AnalyticsEvent::fromMap(const firestore::Value& value)
{
    const firestore::ValueMap* map = value.toMap();
    if (!map) return std::nullopt;
    const auto* name = map->value(QStringLiteral("n")).getIf<QString>();
    const auto* time = map->value(QStringLiteral("t")).getIf<std::int64_t>();
    // A time held as a double is turned down here too, because the lookup asks for the integer
    // type itself.
    if (!name || !time) return std::nullopt;

    AnalyticsEvent event{*name, *time, std::nullopt, std::nullopt};
    if (const auto* key = map->value(QStringLiteral("k")).getIf<QString>()) event.key = *key;
    const firestore::Value& v = map->value(QStringLiteral("v"));
    if (const auto* i = v.getIf<std::int64_t>()) event.value = EventValue(*i);
    if (const auto* d = v.getIf<double>()) event.value = EventValue(*d);
    return event;
}

}  // namespace vrex
