#pragma once

#include "platform/firestore/Value.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace vrex {

// One person in the application: the signed-in user (built from the sign-in profile, with only
// uid, email, displayName, photoUrl and createdAt) or any other user (read from users/{uid}).
// An immutable value: two records are equal when every field is, the lists entry by entry and in
// order, so streams that drop repeated values stay quiet when a document is read again unchanged.
struct AppUser {
    QString uid;
    QString email;
    QString displayName;
    std::optional<QString> photoUrl;
    QDateTime createdAt;
    std::optional<QString> bio;
    std::optional<QString> phoneNumber;
    std::optional<QString> telegram;
    std::optional<QString> instagram;
    std::optional<QString> facebook;
    std::optional<QString> website;
    std::optional<QString> otherContact;
    // The non-blank climbing-site profile links climbProfile1..3, trimmed, in key order.
    QStringList climbProfiles;
    std::optional<std::int64_t> trainingDurationSeconds;
    std::optional<std::int64_t> completedTrainings;
    std::optional<bool> isOnline;
    std::optional<QDateTime> lastSeenAt;
    std::optional<QString> supportTierId;
    std::optional<std::int64_t> supportTierCents;
    std::optional<QDateTime> supportTierUpdatedAt;
    QStringList supportBadgeIds;

    // The record of a users/{uid} document's fields; wrong types and missing keys take their
    // defaults, so it never fails. A blank name reads as the current catalogue's word for a
    // climber; dates that cannot be read (numbers included) read as the time of reading.
    static AppUser fromMap(const firestore::ValueMap& map);

    // The part of the name before its first space.
    QString firstName() const;
    // Online and seen less than two minutes ago, on the app's clock.
    bool currentlyOnline() const;
    bool currentlyOnline(const QDateTime& now) const;

    bool operator==(const AppUser& other) const;
};

// Combines the 21 fields in their declared order, each list by its entries in order.
size_t qHash(const AppUser& user, size_t seed = 0);

// A stored date as the user record reads it: a date-time unchanged, a timestamp as local time, an
// ISO 8601 text parsed; anything else (a number, a map, an unparsable text) the time of reading.
QDateTime readUserDate(const firestore::Value& value);

}  // namespace vrex
