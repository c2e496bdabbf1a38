/*
 * Reads stored meetup documents into Invite records and holds the conversions around them: names
 * of categories and visibilities, contact lists, ids with slots, day and time keys, and local
 * start and end instants. Reading is lenient, as each field has a fallback for a missing or
 * malformed value. Some fallbacks build on fields read earlier: startsAt can supply day, and day
 * can supply expiresAt, so the order in fromFirestore matters. InviteDraft takes its instants from
 * the same startOf and endOf, so drafts and documents share one rule for when a day begins and
 * ends.
 */
#include "core/invites/Invite.h"

#include "core/utils/FsParse.h"
#include "platform/firestore/Snapshots.h"

#include <QRegularExpression>
#include <QTime>

namespace vrex {

using firestore::Value;
using firestore::ValueMap;

namespace {

// The ordinary calendar constructor: months and days out of range roll over (30 February 2025 is
// 2 March 2025, month 13 is January of the next year).
QDate inviteCalendarDate(int year, int month, int day)
{
    // Starting from 1 January matters: addMonths shortens a day the target month lacks, and the
    // first exists in every month. Month 0 steps back to December of the year before.
    return QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
}

QDateTime inviteLocalMidnight(const QDate& day)
{
    return QDateTime(day, QTime(0, 0), Qt::LocalTime);
}

std::optional<QDateTime> inviteParseDay(const Value& value)
{
    // Checks the shape only, so "2025-3-1" is refused while "2025-04-31" passes and rolls over to
    // 1 May.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch match = pattern.match(FsParse::string(value));
    if (!match.hasMatch()) return std::nullopt;
    return inviteLocalMidnight(inviteCalendarDate(match.captured(1).toInt(), match.captured(2).toInt(),
                                                  match.captured(3).toInt()));
}

std::optional<int> inviteParseTime(const Value& value)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch match = pattern.match(FsParse::string(value));
    if (!match.hasMatch()) return std::nullopt;
    const int hours = match.captured(1).toInt();
    const int minutes = match.captured(2).toInt();
    // Unlike days, times do not roll over: "24:00" gives none, which reads as all day, and "18:30"
    // gives 18 * 60 + 30 = 1110.
    if (hours > 23 || minutes > 59) return std::nullopt;
    return hours * 60 + minutes;
}

QString invitePadded(qint64 number, int width)
{
    // The width is a minimum: 7 at width 2 becomes "07", and a longer number is never cut.
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

// Floor division, so negative minutes land on the day before as the calendar constructor does.
qint64 inviteFloorDiv(qint64 a, qint64 b)
{
    // C++ division cuts toward zero, so -30 / 1440 is 0; the remainder with unlike signs takes off
    // one more and gives -1. An exact -1440 / 1440 stays -1.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

}  // namespace

QString inviteCategoryName(InviteCategory category)
{
    switch (category) {
    case InviteCategory::climbing: return QStringLiteral("climbing");
    case InviteCategory::bouldering: return QStringLiteral("bouldering");
    case InviteCategory::gym: return QStringLiteral("gym");
    case InviteCategory::rock: return QStringLiteral("rock");
    case InviteCategory::hiking: return QStringLiteral("hiking");
    case InviteCategory::boulderingRock: return QStringLiteral("boulderingRock");
    case InviteCategory::ferrata: return QStringLiteral("ferrata");
    }
    // Reached only by a value that is none of the enumerators; it gives the same default as
    // parseInviteCategory.
    return QStringLiteral("climbing");
}

InviteCategory parseInviteCategory(const Value& value)
{
    const QString* name = value.getIf<QString>();
    if (!name) return InviteCategory::climbing;
    // Compares with the names inviteCategoryName writes, so the two cannot drift apart. A new
    // category must also go into kInviteCategories, or its stored name reads back as climbing.
    for (InviteCategory category : kInviteCategories) {
        if (inviteCategoryName(category) == *name) return category;
    }
    return InviteCategory::climbing;
}

QString inviteVisibilityName(InviteVisibility visibility)
{
    return visibility == InviteVisibility::everyone ? QStringLiteral("public") : QStringLiteral("friends");
}

InviteVisibility parseInviteVisibility(const Value& value)
{
    const QString* name = value.getIf<QString>();
    return name && *name == QLatin1String("public") ? InviteVisibility::everyone : InviteVisibility::friends;
}

std::optional<InviteContact> InviteContact::fromMap(const Value& value)
{
    const ValueMap* map = value.toMap();
    if (!map) return std::nullopt;
    // The value is trimmed before the test for emptiness, so one made of blanks is refused too.
    InviteContact contact{FsParse::string(map->value(QStringLiteral("kind"))),
                          FsParse::string(map->value(QStringLiteral("value"))).trimmed()};
    if (!kInviteContactKinds.contains(contact.kind) || contact.value.isEmpty()) return std::nullopt;
    return contact;
}

ValueMap InviteContact::toMap() const
{
    return ValueMap{{QStringLiteral("kind"), kind}, {QStringLiteral("value"), value}};
}

QDateTime InviteDraft::startsAt() const
{
    return Invite::startOf(day, time);
}

// The time plays no part: a meetup at 09:00 lasts until the end of its day, like an all-day one.
QDateTime InviteDraft::expiresAt() const
{
    return Invite::endOf(day);
}

std::pair<std::vector<InviteContact>, bool> Invite::parseContacts(const ValueMap& data)
{
    std::vector<InviteContact> contacts;
    // The presence of the map decides, not its content: an empty `contacts` map gives no contacts
    // and the legacy field is not consulted.
    if (const ValueMap* map = data.value(QStringLiteral("contacts")).toMap()) {
        // Walks the known kinds instead of the map's keys, which fixes the order and drops unknown
        // keys: a map with phone and telegram gives telegram first.
        for (const QString& kind : kInviteContactKinds) {
            const QString value = FsParse::string(map->value(kind)).trimmed();
            if (!value.isEmpty()) contacts.push_back(InviteContact{kind, value});
        }
        // Serves as a flag here: any non-empty text sets it, and the text itself is not kept.
        const Value* message = map->find(QStringLiteral("message"));
        const bool infoInMessage = message && !FsParse::string(*message).isEmpty();
        return {std::move(contacts), infoInMessage};
    }
    if (std::optional<InviteContact> legacy = InviteContact::fromMap(data.value(QStringLiteral("contact"))))
        contacts.push_back(std::move(*legacy));
    return {std::move(contacts), false};
}

Invite Invite::fromFirestore(const QString& id, const ValueMap& data)
{
    Invite invite;
    invite.id = id;
    std::tie(invite.contacts, invite.infoInMessage) = parseContacts(data);
    // The default lies in the past on purpose of the chain below: with startsAt, date and
    // expiresAt all missing, day becomes 1 January 2000 and expiresAt 2 January 2000, so such a
    // document counts as over. The change to local time must come before day takes its date from
    // it, since 23:00 UTC is already the next day at UTC+2.
    invite.startsAt = FsParse::dateOrNull(data.value(QStringLiteral("startsAt")))
                          .value_or(inviteLocalMidnight(QDate(2000, 1, 1)))
                          .toLocalTime();
    // A well-formed `date` wins over the day of startsAt, so the meetup keeps its written day for
    // a reader in another time zone.
    invite.day = inviteParseDay(data.value(QStringLiteral("date")))
                     .value_or(inviteLocalMidnight(invite.startsAt.date()));
    invite.ownerId = FsParse::string(data.value(QStringLiteral("ownerId")));
    invite.ownerName = FsParse::personName(data.value(QStringLiteral("ownerName")));
    invite.ownerPhotoUrl = FsParse::nonEmpty(data.value(QStringLiteral("ownerPhotoUrl")));
    invite.category = parseInviteCategory(data.value(QStringLiteral("category")));
    invite.place = FsParse::string(data.value(QStringLiteral("place")));
    invite.text = FsParse::string(data.value(QStringLiteral("text")));
    invite.time = inviteParseTime(data.value(QStringLiteral("time")));
    invite.expiresAt = FsParse::dateOrNull(data.value(QStringLiteral("expiresAt")))
                           .value_or(endOf(invite.day.date()))
                           .toLocalTime();
    invite.visibility = parseInviteVisibility(data.value(QStringLiteral("visibility")));
    invite.photoUrl = FsParse::nonEmpty(data.value(QStringLiteral("photoUrl")));
    invite.photoPath = FsParse::nonEmpty(data.value(QStringLiteral("photoPath")));
    invite.wallId = FsParse::nonEmpty(data.value(QStringLiteral("wallId")));
    // Both stay empty when missing. Without createdAt a meetup is never counted as unseen, and two
    // reads without updatedAt compare equal if their ids match.
    invite.createdAt = FsParse::dateOrNull(data.value(QStringLiteral("createdAt")));
    invite.updatedAt = FsParse::dateOrNull(data.value(QStringLiteral("updatedAt")));
    return invite;
}

std::optional<Invite> Invite::tryParse(const firestore::DocumentSnapshot& snapshot)
{
    if (!snapshot.exists()) return std::nullopt;
    // An exception while reading gives none as well, so callers cannot tell a failed read from an
    // absent document.
    try {
        return fromFirestore(snapshot.id(), snapshot.data());
    } catch (...) {
        return std::nullopt;
    }
}

QString Invite::idFor(const QString& ownerId, int slot)
{
    return ownerId + QLatin1Char('_') + QString::number(slot);
}

int Invite::slotOf(const QString& id)
{
    // The last separator counts because an owner id may hold underscores itself: "a_b_3" gives
    // slot 3. The number is not compared with kSlots, so "a_9" gives 9.
    const qsizetype separator = id.lastIndexOf(QLatin1Char('_'));
    if (separator < 0) return -1;
    bool ok = false;
    const int slot = id.mid(separator + 1).toInt(&ok);
    return ok ? slot : -1;
}

QString Invite::dayKey(const QDate& day)
{
    // 7 March 2025 gives "2025-03-07", the form inviteParseDay reads. The fixed widths make
    // four-digit years sort as text in calendar order.
    return invitePadded(day.year(), 4) + QLatin1Char('-') + invitePadded(day.month(), 2) + QLatin1Char('-') +
           invitePadded(day.day(), 2);
}

QString Invite::timeKey(int minutes)
{
    // Hours are not wrapped at 24: 1110 gives "18:30" and 1500 gives "25:00", which
    // inviteParseTime would refuse.
    const qint64 hours = inviteFloorDiv(minutes, 60);
    const qint64 rest = minutes - hours * 60;
    return invitePadded(hours, 2) + QLatin1Char(':') + invitePadded(rest, 2);
}

QDateTime Invite::startOf(const QDate& day, std::optional<int> minutes)
{
    // An all-day meetup therefore starts at the same instant as one at 00:00; only `time` tells
    // them apart.
    if (!minutes) return inviteLocalMidnight(day);
    // Whole days first, then the wall-clock time of that day: "25:00" is 01:00 of the next day
    // even across a change of the clocks.
    const qint64 days = inviteFloorDiv(*minutes, 24 * 60);
    // Floor division keeps this within 0 to 1439, as QTime needs. For -30, days is -1 and this is
    // -30 + 1440 = 1410, so the start is 23:30 of the day before.
    const int ofDay = static_cast<int>(*minutes - days * 24 * 60);
    return QDateTime(day.addDays(days), QTime(ofDay / 60, ofDay % 60), Qt::LocalTime);
}

QDateTime Invite::endOf(const QDate& day)
{
    // The next midnight, itself excluded, since isActive asks for expiresAt > now. Adding a
    // calendar day instead of 24 hours stays right on days of 23 or 25 hours.
    return inviteLocalMidnight(day.addDays(1));
}

}  // namespace vrex
