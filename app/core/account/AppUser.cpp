/*
 * Turns a stored users document into an AppUser and gives that value its equality, its hash and
 * its online check. fromMap reads each field through fieldOf and a tolerant parser, so a field of
 * the wrong type falls back instead of failing the whole record. The current time comes from the
 * app's clock, both for unreadable dates and for the online check. A new field has to be added to
 * fromMap, operator== and qHash together.
 */
#include "core/account/AppUser.h"

#include "app/l10n/AppLocalizations.h"

#include "core/localization/AppStrings.h"
#include "core/utils/FsParse.h"
#include "platform/clock/Clock.h"

#include <QHash>

namespace vrex {

namespace {

const firestore::Value& fieldOf(const firestore::ValueMap& map, const char* key)
{
    return map.value(QString::fromLatin1(key));
}

std::optional<QDateTime> optionalUserDate(const firestore::Value& value)
{
    // Only a null gives none. A value that is present but unreadable, such as the number 5, goes
    // on to readUserDate and becomes the current time.
    if (value.isNull()) return std::nullopt;
    return readUserDate(value);
}

size_t hashOfList(const QStringList& list, size_t seed)
{
    // The running seed feeds each step, so the order of the entries counts; an empty list returns
    // the seed unchanged.
    for (const QString& entry : list) seed = qHashMulti(seed, entry);
    return seed;
}

}  // namespace

QDateTime readUserDate(const firestore::Value& value)
{
    if (const auto* dateTime = value.getIf<QDateTime>()) return *dateTime;
    if (const auto* timestamp = value.getIf<firestore::Timestamp>()) return timestamp->toDateTime().toLocalTime();
    if (const auto* text = value.getIf<QString>()) {
        // A text ending in "Z" gives a UTC date-time and one without an offset a local one; a text
        // that does not parse falls through to the clock below.
        const QDateTime parsed = QDateTime::fromString(text->trimmed(), Qt::ISODateWithMs);
        if (parsed.isValid()) return parsed;
    }
    return clock::Clock::current().now();
}

AppUser AppUser::fromMap(const firestore::ValueMap& map)
{
    AppUser user;
    user.uid = FsParse::string(fieldOf(map, "uid"));
    user.email = FsParse::string(fieldOf(map, "email"));
    std::optional<QString> name = FsParse::personNameOrNull(fieldOf(map, "displayName"));
    // The trim only tests for blankness; a name that passes keeps the spacing the parser returned.
    user.displayName = name && !name->trimmed().isEmpty() ? *name : AppStrings::current()->roleClimber();
    user.photoUrl = FsParse::nonEmpty(fieldOf(map, "photoUrl"));
    user.createdAt = readUserDate(fieldOf(map, "createdAt"));
    user.bio = FsParse::stringOrNull(fieldOf(map, "bio"));
    user.phoneNumber = FsParse::stringOrNull(fieldOf(map, "phoneNumber"));
    user.telegram = FsParse::stringOrNull(fieldOf(map, "telegram"));
    user.instagram = FsParse::stringOrNull(fieldOf(map, "instagram"));
    user.facebook = FsParse::stringOrNull(fieldOf(map, "facebook"));
    user.website = FsParse::stringOrNull(fieldOf(map, "website"));
    user.otherContact = FsParse::stringOrNull(fieldOf(map, "otherContact"));
    // Blank links are skipped without leaving a gap: with only climbProfile2 filled, its link is
    // entry 0, so a position in the list does not tell which key it came from.
    for (const char* key : {"climbProfile1", "climbProfile2", "climbProfile3"}) {
        if (auto link = FsParse::nonEmpty(fieldOf(map, key))) user.climbProfiles.append(*link);
    }
    user.trainingDurationSeconds = FsParse::intOrNull(fieldOf(map, "trainingDurationSeconds"));
    user.completedTrainings = FsParse::intOrNull(fieldOf(map, "completedTrainings"));
    // A value that is not a boolean leaves the field at none, which currentlyOnline treats as
    // offline.
    if (const bool* online = fieldOf(map, "isOnline").getIf<bool>()) user.isOnline = *online;
    user.lastSeenAt = optionalUserDate(fieldOf(map, "lastSeenAt"));
    user.supportTierId = FsParse::stringOrNull(fieldOf(map, "supportTierId"));
    user.supportTierCents = FsParse::intOrNull(fieldOf(map, "supportTierCents"));
    user.supportTierUpdatedAt = optionalUserDate(fieldOf(map, "supportTierUpdatedAt"));
    user.supportBadgeIds = FsParse::stringList(fieldOf(map, "supportBadgeIds"));
    return user;
}

QString AppUser::firstName() const
{
    const qsizetype space = displayName.indexOf(QLatin1Char(' '));
    // "Ann Lee" gives "Ann", and a name without a space is returned whole.
    return space < 0 ? displayName : displayName.left(space);
}

bool AppUser::currentlyOnline() const { return currentlyOnline(clock::Clock::current().now()); }

bool AppUser::currentlyOnline(const QDateTime& now) const
{
    if (isOnline != std::optional<bool>(true) || !lastSeenAt) return false;
    // Whole seconds, so 119.9 s ago is still online; a time in the future counts as just now.
    return lastSeenAt->secsTo(now) < 120;
}

bool AppUser::operator==(const AppUser& other) const
{
    // QDateTime compares moments, so the same instant held in UTC and in local time counts as
    // equal.
    return uid == other.uid && email == other.email && displayName == other.displayName &&
           photoUrl == other.photoUrl && createdAt == other.createdAt && bio == other.bio &&
           phoneNumber == other.phoneNumber && telegram == other.telegram && instagram == other.instagram &&
           facebook == other.facebook && website == other.website && otherContact == other.otherContact &&
           climbProfiles == other.climbProfiles && trainingDurationSeconds == other.trainingDurationSeconds &&
           completedTrainings == other.completedTrainings && isOnline == other.isOnline &&
           lastSeenAt == other.lastSeenAt && supportTierId == other.supportTierId &&
           supportTierCents == other.supportTierCents && supportTierUpdatedAt == other.supportTierUpdatedAt &&
           supportBadgeIds == other.supportBadgeIds;
}

size_t qHash(const AppUser& user, size_t seed)
{
    // None and an empty text give the same contribution here. That is allowed, because a hash need
    // only agree for equal records; operator== still tells them apart.
    const auto optionalText = [](const std::optional<QString>& v) { return v.value_or(QString()); };
    // The shift by one keeps a stored 0 (hashed as 1) apart from none (hashed as 0).
    const auto optionalNumber = [](const std::optional<std::int64_t>& v) { return v ? *v + 1 : 0; };
    const auto optionalDate = [](const std::optional<QDateTime>& v) { return v ? v->toMSecsSinceEpoch() : -1; };
    // Dates go in as milliseconds since the epoch, which matches operator==: equal moments in
    // different time zones must hash alike.
    seed = qHashMulti(seed, user.uid, user.email, user.displayName, user.photoUrl.has_value(),
                      optionalText(user.photoUrl), user.createdAt.toMSecsSinceEpoch(), optionalText(user.bio),
                      optionalText(user.phoneNumber), optionalText(user.telegram), optionalText(user.instagram),
                      optionalText(user.facebook), optionalText(user.website), optionalText(user.otherContact));
    seed = hashOfList(user.climbProfiles, seed);
    seed = qHashMulti(seed, optionalNumber(user.trainingDurationSeconds), optionalNumber(user.completedTrainings),
                      user.isOnline ? (*user.isOnline ? 2 : 1) : 0, optionalDate(user.lastSeenAt),
                      optionalText(user.supportTierId), optionalNumber(user.supportTierCents),
                      optionalDate(user.supportTierUpdatedAt));
    return hashOfList(user.supportBadgeIds, seed);
}

}  // namespace vrex
