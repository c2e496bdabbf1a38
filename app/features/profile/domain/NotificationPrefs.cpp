/*
 * Reads the stored switches into sparse maps and answers lookups from them. An absent entry means
 * "not set", so it falls back to the default, and an empty value behaves as if the user had
 * changed nothing.
 */
#include "features/profile/domain/NotificationPrefs.h"

namespace vrex {

namespace {

QMap<QString, bool> notificationSwitchesIn(const firestore::ValueMap* data, const char* field, bool withAll)
{
    QMap<QString, bool> switches;
    const firestore::ValueMap* stored = data ? data->value(QString::fromLatin1(field)).toMap() : nullptr;
    // No document and a field that holds no map both end here, as no switches set.
    if (!stored) return switches;
    for (const auto& [name, value] : *stored) {
        // The master name is accepted only in the push map; under notify it is dropped as unknown.
        const bool known = notify::notifyKeyNamed(name).has_value() || (withAll && name == QLatin1String(notify::kPushAllName));
        // Values are not converted: a stored 1 or "true" is left out.
        if (const bool* on = value.getIf<bool>(); known && on) switches.insert(name, *on);
    }
    return switches;
}

}  // namespace

NotificationPrefs NotificationPrefs::fromDoc(const firestore::ValueMap* data)
{
    return NotificationPrefs{notificationSwitchesIn(data, "notify", false), notificationSwitchesIn(data, "push", true)};
}

QMap<QString, bool> NotificationPrefs::defaults()
{
    QMap<QString, bool> all;
    for (const notify::NotifyKindFacts& kind : notify::notifyKinds()) all.insert(QString::fromLatin1(kind.name), kind.defaultOn);
    return all;
}

QMap<QString, bool> NotificationPrefs::pushDefaults()
{
    QMap<QString, bool> all{{QString::fromLatin1(notify::kPushAllName), true}};
    for (const notify::NotifyKindFacts& kind : notify::notifyKinds()) all.insert(QString::fromLatin1(kind.name), kind.pushDefault);
    return all;
}

bool NotificationPrefs::inApp(notify::NotifyKey key) const
{
    const auto stored = notify.constFind(notify::notifyKeyName(key));
    // nullopt keeps "not stored" apart from "stored as off", so only the former takes the kind's
    // default.
    return notify::notifyInAppOn(key, stored == notify.constEnd() ? std::nullopt : std::optional<bool>(*stored));
}

bool NotificationPrefs::pushAll() const
{
    return push.value(QString::fromLatin1(notify::kPushAllName), true);
}

}  // namespace vrex
