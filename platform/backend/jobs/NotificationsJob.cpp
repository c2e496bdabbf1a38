/*
 * Listens to writes of climbing records, comments, favourites, routes, follows, invites and
 * competitions, and tells the people concerned. Each job first decides from the event's before and
 * after data whether anything worth telling happened. It then reads what the message shows, names
 * the person behind the cause as actor of a NotificationDelivery, and delivers a draft to each
 * recipient. The jobs keep no state between events: notification ids built from the cause let
 * deliver() drop repeats. Jobs are registered through a guard that logs a database error instead
 * of passing it on.
 */
#include "platform/backend/jobs/NotificationsJob.h"

#include "platform/backend/jobs/NotificationDelivery.h"
#include "platform/climbing/OutdoorId.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/QueryDefinition.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <optional>

namespace vrex::backend::jobs {

// The threshold is warning by default, which lets through the failures logged by notifyGuarded.
Q_LOGGING_CATEGORY(lcNotifications, "vrex.backend.notifications", QtWarningMsg)

namespace {

using firestore::FieldPath;
using firestore::Filter;
using firestore::FilterOperator;
using firestore::QueryDefinition;
using firestore::Value;
using firestore::ValueMap;
using firestore::embedded::EmbeddedBackend;
using firestore::embedded::TriggerEvent;
namespace type = notify::type;
using notify::NotifyKey;

// The sends of a route that earn its authors a word, and the climber's own send counts that do.
bool isRouteSendMilestone(std::int64_t count)
{
    // These two lie outside the pattern of the loop, which starts at 100.
    if (count == 10 || count == 50) return true;
    // 100, 500, 1,000, 5,000, 10,000 …
    for (std::int64_t step = 100; step <= count && step > 0; step *= 10) {
        // For 500 the first step, 100, matches as 100 * 5. For 250 neither 100 nor 500 matches,
        // and the next step, 1,000, is already above the count, so the answer is no.
        if (count == step || count == step * 5) return true;
    }
    return false;
}

bool isOwnSendMilestone(std::int64_t count)
{
    static constexpr std::int64_t kOwn[] = {10, 25, 50, 100, 250, 500, 1000};
    // Beyond the table only full thousands count: 2,000 is a milestone, 1,500 is not.
    if (std::find(std::begin(kOwn), std::end(kOwn), count) != std::end(kOwn)) return true;
    return count > 1000 && count % 1000 == 0;
}

// The tries on a route that earn its authors a word: 100, 1,000, 10,000 …
std::optional<std::int64_t> triesMilestonePassed(std::int64_t before, std::int64_t after)
{
    // Compares the totals on both sides of a change, because one write may add several tries and
    // jump over the round number. From 95 to 120 the step 100 is passed and answered. From 100 to
    // 120 it was reached before, and 1,000 is still ahead, so there is none. The smallest step
    // passed is the one answered.
    for (std::int64_t step = 100; step > 0 && step <= after; step *= 10) {
        if (before < step) return step;
    }
    return std::nullopt;
}

// A friend's send worth telling: a flash, or one after this many tries or more.
inline constexpr std::int64_t kHardSendAttempts = 5;
// The start of a comment a notification keeps.
inline constexpr qsizetype kNotifyExcerptLength = 80;

// The whole-number value of a field, when it is a number.
std::optional<std::int64_t> notifyInteger(const ValueMap& map, const char* field)
{
    const Value& value = map.value(QString::fromLatin1(field));
    if (const auto* whole = value.getIf<std::int64_t>()) return *whole;
    if (const auto* real = value.getIf<double>()) {
        // The fraction is dropped, so 4.9 reads as 4. Infinity and NaN cannot be converted and
        // count as no number.
        if (std::isfinite(*real)) return static_cast<std::int64_t>(*real);
    }
    return std::nullopt;
}

// A null map reads as "not set", so callers can pass the before data of a document that was just
// created.
bool notifyFlag(const ValueMap* map, const char* field)
{
    return map && map->value(QString::fromLatin1(field)) == Value(true);
}

// The route or problem document of a wall's route.
QString notifyRoutePath(const QString& wallId, const QString& routeId)
{
    // The kind of wall is told by its id alone, so the jobs can carry one wallId and routeId pair
    // for both the indoor and the outdoor collections.
    return climbing::isOutdoorId(wallId) ? QStringLiteral("outdoorAreas/%1/problems/%2").arg(wallId, routeId)
                                         : QStringLiteral("walls/%1/routes/%2").arg(wallId, routeId);
}

QString notifyWallPath(const QString& wallId)
{
    return (climbing::isOutdoorId(wallId) ? QStringLiteral("outdoorAreas/") : QStringLiteral("walls/")) + wallId;
}

// What a notification about one route shows of it.
struct NotifyRoute {
    // The texts are trimmed, and those the documents lack are empty.
    QString wallId;
    QString routeId;
    QString name;
    QString grade;
    QString wallName;
    QStringList authors;  // the creator, then the co-authors
    // Kept even when it cannot stand as a path segment and is therefore missing from authors, so
    // whoever uses it as an actor or recipient must check it first.
    QString creatorId;
};

// Reads the route as it is stored now, not as the event carried it. Without a usable id or a
// stored route there is nothing to tell and the answer is none. A missing wall only leaves
// wallName empty.
std::optional<NotifyRoute> notifyRouteOf(EmbeddedBackend& backend, const QString& wallId, const QString& routeId)
{
    if (!isNotifySegment(wallId) || !isNotifySegment(routeId)) return std::nullopt;
    const auto document = backend.document(notifyRoutePath(wallId, routeId));
    if (!document || !document->data) return std::nullopt;
    const ValueMap& data = *document->data;
    NotifyRoute route{wallId, routeId, notifyText(data, "name"), notifyText(data, "grade"), {}, {}, {}};
    route.creatorId = notifyText(data, "creatorId");
    if (isNotifySegment(route.creatorId)) route.authors.append(route.creatorId);
    for (const QString& coAuthor : notifyIdList(data, "coAuthorIds")) {
        // A creator who is also listed as co-author must appear once, or the loops over authors
        // would handle them twice.
        if (!route.authors.contains(coAuthor)) route.authors.append(coAuthor);
    }
    const auto wall = backend.document(notifyWallPath(wallId));
    if (wall && wall->data) route.wallName = notifyText(*wall->data, "name");
    return route;
}

// The base fields shared by the notifications about a route; the jobs add their own, such as a
// count or an excerpt. Grade and wall name are left out when empty, while the route's name is
// stored even then.
ValueMap notifyRouteFields(const NotifyRoute& route, const QString& fromName)
{
    ValueMap fields{{QStringLiteral("wallId"), route.wallId},
                    {QStringLiteral("routeId"), route.routeId},
                    {QStringLiteral("routeName"), route.name},
                    {QStringLiteral("fromName"), fromName}};
    if (!route.grade.isEmpty()) fields.insert(QStringLiteral("grade"), route.grade);
    if (!route.wallName.isEmpty()) fields.insert(QStringLiteral("wallName"), route.wallName);
    return fields;
}

QString notifyRouteLabel(const NotifyRoute& route)
{
    return route.name.isEmpty() ? QStringLiteral("your route") : route.name;
}

// The values of one field over the documents of a collection whose field equals a value.
QStringList notifyIdsWhere(EmbeddedBackend& backend, const QString& collection, const char* field, const QString& equals,
                           const char* idField)
{
    QueryDefinition query;
    query.collectionPath = collection;
    // The equality is on the untrimmed stored value, while the id taken from each match is
    // trimmed, checked and listed once.
    query.filters.push_back(Filter{FieldPath(QString::fromLatin1(field)), FilterOperator::Equal, Value(equals)});
    QStringList ids;
    for (const auto& document : backend.query(query)) {
        if (!document.data) continue;
        const QString id = notifyText(*document.data, idField);
        if (isNotifySegment(id) && !ids.contains(id)) ids.append(id);
    }
    return ids;
}

QStringList notifyFollowersOf(EmbeddedBackend& backend, const QString& uid)
{
    // A follow document holds both sides, so the followers are the followerId values of those
    // whose followedId is this user.
    return notifyIdsWhere(backend, QStringLiteral("follows"), "followedId", uid, "followerId");
}

std::int64_t notifyCountWhere(EmbeddedBackend& backend, const QString& collection,
                              std::initializer_list<std::pair<const char*, Value>> equalities)
{
    QueryDefinition query;
    query.collectionPath = collection;
    // The filters add up: a document is counted only when it meets all of the equalities.
    for (const auto& [field, value] : equalities)
        query.filters.push_back(Filter{FieldPath(QString::fromLatin1(field)), FilterOperator::Equal, value});
    return backend.countOf(query);
}

// ----- tries -------------------------------------------------------------------------------------

// The tries of every climber's record of the route, those of imported records (whose counts are no
// real counts) left out.
std::int64_t notifyRouteTries(EmbeddedBackend& backend, const QString& collection, const QString& wallId,
                              const QString& routeId)
{
    QueryDefinition query;
    query.collectionPath = collection;
    query.filters.push_back(Filter{FieldPath(QStringLiteral("wallId")), FilterOperator::Equal, Value(wallId)});
    query.filters.push_back(Filter{FieldPath(QStringLiteral("routeId")), FilterOperator::Equal, Value(routeId)});
    std::int64_t tries = 0;
    for (const auto& document : backend.query(query)) {
        // One such record would add an unreal number to the total and could push it over a
        // milestone.
        if (!document.data || notifyFlag(document.data.get(), "triesUnknown")) continue;
        // A missing or negative count adds nothing, so one bad record cannot lower the route's
        // total.
        tries += std::max<std::int64_t>(0, notifyInteger(*document.data, "attempts").value_or(0));
    }
    return tries;
}

// Works from the growth of a single record to the total of the whole route. Writes that leave the
// tries equal or lower them end early, before the query over all records of the route.
void notifyOfTries(EmbeddedBackend& backend, const TriggerEvent& event)
{
    if (!event.after || notifyFlag(event.after.get(), "triesUnknown")) return;
    const ValueMap& record = *event.after;
    const std::int64_t now = std::max<std::int64_t>(0, notifyInteger(record, "attempts").value_or(0));
    // A new record has no before data and starts from 0, so all its tries count as added.
    const std::int64_t was =
        event.before ? std::max<std::int64_t>(0, notifyInteger(*event.before, "attempts").value_or(0)) : 0;
    if (now <= was) return;
    const QString uid = notifyText(record, "uid");
    const QString routeId = notifyText(record, "routeId");
    const QString wallId = notifyText(record, "wallId");
    // The record's id must be built from the uid and routeId inside it, otherwise a record could
    // raise tries in another climber's name. Whether routeId can stand in a path is checked later,
    // in notifyRouteOf.
    if (!isNotifySegment(uid) || event.params.value(QStringLiteral("statId")) != uid + QLatin1Char('_') + routeId) return;
    // The first path segment, userRouteStats or outdoorStats, is the collection to sum, since one
    // job serves both.
    const QString collection = event.path.section(QLatin1Char('/'), 0, 0);
    const std::int64_t total = notifyRouteTries(backend, collection, wallId, routeId);
    // The total already holds this write, so taking off the growth gives the total before it. If a
    // record goes from 3 to 6 tries and the total is now 101, the earlier total was 98, and 100
    // has been passed.
    const std::optional<std::int64_t> milestone = triesMilestonePassed(total - (now - was), total);
    if (!milestone) return;
    const std::optional<NotifyRoute> route = notifyRouteOf(backend, wallId, routeId);
    if (!route) return;
    NotificationDelivery delivery(backend, uid);
    NotificationDraft draft;
    draft.type = QString::fromLatin1(type::myRouteTryMilestone);
    draft.key = NotifyKey::myRouteTryMilestone;
    draft.fields = notifyRouteFields(*route, delivery.actorName(notifyText(record, "userName")));
    draft.fields.insert(QStringLiteral("count"), *milestone);
    draft.message = QStringLiteral("%1 has had %2 tries!").arg(notifyRouteLabel(*route)).arg(*milestone);
    // The id names the route and the milestone but not the climber, so an author hears of each
    // milestone once, whoever's try reached it.
    const QString id = QStringLiteral("tries_%1_%2").arg(routeId).arg(*milestone);
    for (const QString& author : route->authors) delivery.deliver(author, id, draft);
}

// ----- sends -------------------------------------------------------------------------------------

void notifyOfSend(EmbeddedBackend& backend, const TriggerEvent& event)
{
    // Only the change from not sent to sent goes on. A record created as sent counts too, because
    // its missing before data reads as not sent. Later edits of a sent record and deletions end
    // here.
    if (!event.after || !notifyFlag(event.after.get(), "sent") || notifyFlag(event.before.get(), "sent")) return;
    const ValueMap& record = *event.after;
    const QString statId = event.params.value(QStringLiteral("statId"));
    const QString uid = notifyText(record, "uid");
    const QString routeId = notifyText(record, "routeId");
    const QString wallId = notifyText(record, "wallId");
    // Only a record under its own id ("<uid>_<routeId>") speaks for its climber.
    if (!isNotifySegment(uid) || statId != uid + QLatin1Char('_') + routeId) return;
    // An unusable wallId or routeId, or a route that is gone, gives none, and no one is told of
    // the send.
    const std::optional<NotifyRoute> route = notifyRouteOf(backend, wallId, routeId);
    if (!route) return;
    const QString collection = event.path.section(QLatin1Char('/'), 0, 0);
    const std::int64_t attempts = std::max<std::int64_t>(0, notifyInteger(record, "attempts").value_or(0));

    NotificationDelivery delivery(backend, uid);
    const QString name = delivery.actorName(notifyText(record, "userName"));
    const QString label = notifyRouteLabel(*route);
    // Counts the sent records of this route, the one just written included, which is why a first
    // send shows up below as 1 and not 0.
    const std::int64_t routeSends = notifyCountWhere(
        backend, collection, {{"wallId", Value(wallId)}, {"routeId", Value(routeId)}, {"sent", Value(true)}});

    NotificationDraft send;
    send.fields = notifyRouteFields(*route, name);
    send.fields.insert(QStringLiteral("attempts"), attempts);
    // The flash is tested before the first send, so a route's first send with 0 attempts is told
    // as a flash. With 3 attempts and no other send it is a first send, and with 3 attempts and
    // earlier sends a plain one.
    if (attempts == 0) {
        send.type = QString::fromLatin1(type::myRouteFlash);
        send.key = NotifyKey::myRouteFlash;
        send.message = QStringLiteral("Flash! %1 sent %2 on the first try.").arg(name, label);
    } else if (routeSends <= 1) {
        send.type = QString::fromLatin1(type::myRouteFirstSend);
        send.key = NotifyKey::myRouteFirstSend;
        send.message = QStringLiteral("First send of %1: %2!").arg(label, name);
    } else {
        send.type = QString::fromLatin1(type::myRouteSent);
        send.key = NotifyKey::myRouteSend;
        send.message = QStringLiteral("%1 sent %2 after %3 attempts.").arg(name, label).arg(attempts);
    }
    // All three kinds share one id, so an author gets one notification per climber and route.
    // Unmarking and marking the send again finds the earlier document and adds nothing. An
    // author's own send is refused by deliver().
    for (const QString& author : route->authors) delivery.deliver(author, QStringLiteral("send_") + statId, send);

    // This comes on top of the notification above and has an id of its own: the tenth send gives
    // the authors both.
    if (isRouteSendMilestone(routeSends)) {
        NotificationDraft milestone;
        milestone.type = QString::fromLatin1(type::myRouteMilestone);
        milestone.key = NotifyKey::myRouteSendMilestone;
        milestone.fields = notifyRouteFields(*route, name);
        milestone.fields.insert(QStringLiteral("count"), routeSends);
        milestone.message = QStringLiteral("%1 already has %2 sends!").arg(label).arg(routeSends);
        const QString id = QStringLiteral("sends_%1_%2").arg(routeId).arg(routeSends);
        for (const QString& author : route->authors) delivery.deliver(author, id, milestone);
    }

    // The count stays within one collection, so indoor and outdoor sends have separate milestones.
    // The collection's name in the id below keeps the two notifications for 10 sends apart.
    const std::int64_t ownSends = notifyCountWhere(backend, collection, {{"uid", Value(uid)}, {"sent", Value(true)}});
    if (isOwnSendMilestone(ownSends)) {
        NotificationDraft own;
        own.type = QString::fromLatin1(type::mySendMilestone);
        own.key = NotifyKey::mySendMilestone;
        // Without this deliver() would refuse the climber as recipient, being the actor. It also
        // leaves out fromUid.
        own.toActor = true;
        own.fields.insert(QStringLiteral("count"), ownSends);
        own.message = QStringLiteral("%1 routes sent! Keep going.").arg(ownSends);
        delivery.deliver(uid, QStringLiteral("mysends_%1_%2").arg(collection).arg(ownSends), own);
    }

    // People who follow the climber hear of a flash or a hard-fought send on a wall they pinned.
    if (attempts != 0 && attempts < kHardSendAttempts) return;
    // Reached with 0 attempts or with 5 and more; for 1 to 4 the job has ended above. A step meant
    // for every send must therefore stand before that return.
    NotificationDraft friendSend;
    friendSend.type = QString::fromLatin1(type::friendSent);
    friendSend.key = attempts == 0 ? NotifyKey::friendFlash : NotifyKey::friendHard;
    friendSend.fields = notifyRouteFields(*route, name);
    friendSend.fields.insert(QStringLiteral("attempts"), attempts);
    friendSend.message = attempts == 0 ? QStringLiteral("Flash by %1: %2").arg(name, label)
                                       : QStringLiteral("A tough one: %1 sent %2 after %3 attempts.").arg(name, label).arg(attempts);
    // A pin's document id is "<uid>_<wallId>", so each follower's pin is found by one lookup and
    // needs no query.
    const QString pins = climbing::isOutdoorId(wallId) ? QStringLiteral("outdoorFavorites/") : QStringLiteral("favorites/");
    for (const QString& follower : notifyFollowersOf(backend, uid)) {
        // Authors have their own notification of this send. The ids differ ("send_" and
        // "friend_"), so deliver() would not notice the double.
        if (route->authors.contains(follower)) continue;
        if (!backend.document(pins + follower + QLatin1Char('_') + wallId)) continue;
        delivery.deliver(follower, QStringLiteral("friend_") + statId, friendSend);
    }
}

// ----- comments ----------------------------------------------------------------------------------

void notifyOfComment(EmbeddedBackend& backend, const TriggerEvent& event)
{
    // Only a new comment is told; edits and deletions end here.
    if (event.before || !event.after) return;
    const ValueMap& comment = *event.after;
    const QString uid = notifyText(comment, "uid");
    const QString commentId = event.params.value(QStringLiteral("commentId"));
    const std::optional<NotifyRoute> route =
        notifyRouteOf(backend, event.params.value(QStringLiteral("wallId")), event.params.value(QStringLiteral("routeId")));
    if (!route || !isNotifySegment(uid)) return;
    NotificationDelivery delivery(backend, uid);
    const QString name = delivery.actorName(notifyText(comment, "userName"));
    // The text is trimmed before it is cut, so leading blanks do not use up the 80 characters.
    const QString excerpt = notifyText(comment, "text").left(kNotifyExcerptLength);
    const QString label = notifyRouteLabel(*route);
    // Authors and earlier commenters get the same id, each under their own user, so one comment
    // can leave at most one notification with a person.
    const QString id = QStringLiteral("comment_") + commentId;

    NotificationDraft onMine;
    onMine.type = QString::fromLatin1(type::myRouteComment);
    onMine.key = NotifyKey::myRouteComment;
    onMine.fields = notifyRouteFields(*route, name);
    onMine.fields.insert(QStringLiteral("excerpt"), excerpt);
    onMine.message = QStringLiteral("%1 commented on %2: \u201c%3\u201d").arg(name, label, excerpt);
    for (const QString& author : route->authors) delivery.deliver(author, id, onMine);

    // Everyone else who commented under the route before.
    NotificationDraft reply = onMine;
    // The copy keeps the route fields and the excerpt; only what differs for a reply is set again.
    reply.type = QString::fromLatin1(type::commentReply);
    reply.key = NotifyKey::commentReply;
    reply.message = QStringLiteral("New comment by %1 under %2: \u201c%3\u201d").arg(name, label, excerpt);
    QueryDefinition others;
    // Dropping the last segment of the comment's path gives its collection, so the same line
    // serves "comments" and "outdoorComments".
    others.collectionPath = event.path.section(QLatin1Char('/'), 0, -2);
    // Starting with the authors keeps them out of the replies, even those who have switched off
    // comments on their routes.
    QStringList told = route->authors;
    for (const auto& earlier : backend.documentsOf(others)) {
        if (!earlier.data || earlier.path == event.path) continue;
        const QString commenter = notifyText(*earlier.data, "uid");
        if (told.contains(commenter)) continue;
        // Noted before delivery and whatever its outcome, so a person with five earlier comments
        // is handled once. The new comment's writer may be among them and is refused by deliver()
        // as the actor.
        told.append(commenter);
        delivery.deliver(commenter, id, reply);
    }
}

// ----- favourites --------------------------------------------------------------------------------

void notifyOfRouteFavorite(EmbeddedBackend& backend, const TriggerEvent& event)
{
    // Only adding a favourite is told. Adding it again after removal gives the same favoriteId, so
    // an author who still has the first notification gets no second.
    if (event.before || !event.after) return;
    const ValueMap& favorite = *event.after;
    const QString uid = notifyText(favorite, "userId");
    const QString routeId = notifyText(favorite, "routeId");
    const QString favoriteId = event.params.value(QStringLiteral("favoriteId"));
    if (!isNotifySegment(uid) || favoriteId != uid + QLatin1Char('_') + routeId) return;
    const std::optional<NotifyRoute> route = notifyRouteOf(backend, notifyText(favorite, "wallId"), routeId);
    if (!route) return;
    NotificationDelivery delivery(backend, uid);
    NotificationDraft draft;
    draft.type = QString::fromLatin1(type::myRouteFavorite);
    draft.key = NotifyKey::myRouteFavorite;
    // No fallback is passed here, so the name is empty when the profile has none.
    const QString name = delivery.actorName();
    draft.fields = notifyRouteFields(*route, name);
    draft.message = QStringLiteral("%1 added %2 to their favourites").arg(name, notifyRouteLabel(*route));
    for (const QString& author : route->authors) delivery.deliver(author, QStringLiteral("favorite_") + favoriteId, draft);
}

// ----- routes: co-authors and new routes ---------------------------------------------------------

bool notifyRouteShown(const ValueMap* route)
{
    // A missing document counts as not shown, so creating a visible route and unhiding a hidden
    // one look the same to the caller.
    return route && !notifyFlag(route, "hidden");
}

// Runs on every write of a route and tells two things: co-authors that were added, and the route
// becoming visible. The creator stands as the actor for both, whoever made the write, so blocks
// are checked against the creator and without a usable creatorId nothing is told.
void notifyOfRoute(EmbeddedBackend& backend, const TriggerEvent& event)
{
    if (!event.after) return;
    const QString wallId = event.params.value(QStringLiteral("wallId"));
    const QString routeId = event.params.value(QStringLiteral("routeId"));
    const std::optional<NotifyRoute> route = notifyRouteOf(backend, wallId, routeId);
    if (!route || !isNotifySegment(route->creatorId)) return;
    NotificationDelivery delivery(backend, route->creatorId);
    const QString name = delivery.actorName(notifyText(*event.after, "creatorName"));
    const QString label = notifyRouteLabel(*route);
    // The ids below contain both wall and route, so equal route ids on two walls do not suppress
    // each other.
    const QString routeKey = wallId + QLatin1Char('_') + routeId;

    // Co-authors the write added.
    const QStringList before = event.before ? notifyIdList(*event.before, "coAuthorIds") : QStringList();
    NotificationDraft coAuthor;
    coAuthor.type = QString::fromLatin1(type::coAuthorAdded);
    coAuthor.key = NotifyKey::coAuthorAdded;
    coAuthor.fields = notifyRouteFields(*route, name);
    coAuthor.message = QStringLiteral("You are a co-author of %1, added by %2").arg(label, name);
    for (const QString& added : notifyIdList(*event.after, "coAuthorIds")) {
        // Only ids missing from the list before the write are told. On creation that list is empty
        // and every co-author is new.
        if (!before.contains(added)) delivery.deliver(added, QStringLiteral("coauthor_") + routeKey, coAuthor);
    }

    // A route that has just become visible: the wall's author, the wall's pinners and the author's
    // followers hear of it, each once and by the closest reason they have switched on.
    const bool appeared = notifyRouteShown(event.after.get()) && !(event.before && notifyRouteShown(event.before.get()));
    // Changing hidden from true to false goes on, while renaming a visible route stops here and
    // spares the queries below.
    if (!appeared) return;
    QString wallCreator;
    const auto wall = backend.document(notifyWallPath(wallId));
    if (wall && wall->data) wallCreator = notifyText(*wall->data, "creatorId");
    const QStringList pinners = notifyIdsWhere(
        backend, climbing::isOutdoorId(wallId) ? QStringLiteral("outdoorFavorites") : QStringLiteral("favorites"), "wallId",
        wallId, "userId");
    const QStringList followers = notifyFollowersOf(backend, route->creatorId);
    // One list without repeats: a person who pinned the wall and also follows the creator is
    // visited once, and the reason is chosen in the loop.
    QStringList recipients;
    if (isNotifySegment(wallCreator)) recipients.append(wallCreator);
    for (const QStringList* group : {&pinners, &followers}) {
        for (const QString& uid : *group) {
            if (!recipients.contains(uid)) recipients.append(uid);
        }
    }
    // The three reasons share this id, so hiding a route and showing it again does not tell the
    // same person twice.
    const QString id = QStringLiteral("route_") + routeKey;
    for (const QString& recipient : recipients) {
        // Co-authors were told above and the creator needs no word. Checking reaches() here spares
        // the switch lookups for people who are blocked or are the actor.
        if (route->authors.contains(recipient) || !delivery.reaches(recipient)) continue;
        NotificationDraft draft;
        draft.fields = notifyRouteFields(*route, name);
        // The order of the branches is the order of closeness, and a switched-off reason falls
        // through to the next. A wall's author who also pinned it, with myWallNewRoute off and
        // wallNewRoute on, gets the pinner's notification.
        if (recipient == wallCreator && delivery.wants(recipient, NotifyKey::myWallNewRoute)) {
            draft.type = QString::fromLatin1(type::myWallNewRoute);
            draft.key = NotifyKey::myWallNewRoute;
            draft.message = QStringLiteral("A new route on your wall by %1: %2").arg(name, label);
        } else if (pinners.contains(recipient) && delivery.wants(recipient, NotifyKey::wallNewRoute)) {
            draft.type = QString::fromLatin1(type::wallNewRoute);
            draft.key = NotifyKey::wallNewRoute;
            draft.message = QStringLiteral("New route by %1: %2").arg(name, label);
        } else if (followers.contains(recipient) && delivery.wants(recipient, NotifyKey::followedNewRoute)) {
            draft.type = QString::fromLatin1(type::followedNewRoute);
            draft.key = NotifyKey::followedNewRoute;
            draft.message = QStringLiteral("New route by %1: %2").arg(name, label);
        } else {
            // None of the reasons that apply to this person is switched on.
            continue;
        }
        delivery.deliver(recipient, id, draft);
    }
}

// ----- follows, meetups, competitions ------------------------------------------------------------

void notifyOfFollow(EmbeddedBackend& backend, const TriggerEvent& event)
{
    if (event.before || !event.after) return;
    const QString follower = notifyText(*event.after, "followerId");
    const QString followed = notifyText(*event.after, "followedId");
    // The document id must join the two ids it holds, so a follow cannot be told in the name of
    // someone else. Whether each id is usable is left to deliver().
    if (event.params.value(QStringLiteral("followId")) != follower + QLatin1Char('_') + followed) return;
    NotificationDelivery delivery(backend, follower);
    NotificationDraft draft;
    draft.type = QString::fromLatin1(type::newFollower);
    draft.key = NotifyKey::newFollower;
    const QString name = delivery.actorName();
    draft.fields.insert(QStringLiteral("fromName"), name);
    draft.message = QStringLiteral("%1 now follows you").arg(name);
    // The id names only the follower, since the document already lies under the followed user.
    // Following again after a break finds it and writes nothing.
    delivery.deliver(followed, QStringLiteral("follow_") + follower, draft);
}

void notifyOfInvite(EmbeddedBackend& backend, const TriggerEvent& event)
{
    if (event.before || !event.after) return;
    const ValueMap& invite = *event.after;
    const QString owner = notifyText(invite, "ownerId");
    const QString inviteId = event.params.value(QStringLiteral("inviteId"));
    // The id must begin with the owner's uid and an underscore, which ties the invite to the
    // person named as its sender.
    if (!isNotifySegment(owner) || !inviteId.startsWith(owner + QLatin1Char('_'))) return;
    NotificationDelivery delivery(backend, owner);
    const QString name = delivery.actorName(notifyText(invite, "ownerName"));
    const QString place = notifyText(invite, "place");
    NotificationDraft draft;
    draft.type = QString::fromLatin1(type::followedInvite);
    draft.key = NotifyKey::followedInvite;
    draft.fields = ValueMap{{QStringLiteral("fromName"), name}, {QStringLiteral("inviteId"), inviteId}};
    if (!place.isEmpty()) draft.fields.insert(QStringLiteral("place"), place);
    draft.message = place.isEmpty() ? QStringLiteral("%1 invites you to climb").arg(name)
                                    : QStringLiteral("%1 invites you to climb: %2").arg(name, place);
    // A meetup for friends only reaches those it names.
    const bool friendsOnly = notifyText(invite, "visibility") == QLatin1String("friends");
    const QStringList audience = notifyIdList(invite, "audience");
    for (const QString& follower : notifyFollowersOf(backend, owner)) {
        // The audience only narrows the followers: a person it names who does not follow the owner
        // is not told.
        if (friendsOnly && !audience.contains(follower)) continue;
        delivery.deliver(follower, QStringLiteral("invite_") + inviteId, draft);
    }
}

// Tells people newly listed as co-organizers or spectators, on any write of a competition. There
// is no check of creatorId here: when it cannot stand as a segment, deliver() refuses every
// recipient.
void notifyOfCompetition(EmbeddedBackend& backend, const TriggerEvent& event)
{
    if (!event.after) return;
    const ValueMap& competition = *event.after;
    const QString competitionId = event.params.value(QStringLiteral("competitionId"));
    NotificationDelivery delivery(backend, notifyText(competition, "creatorId"));
    const QString name = delivery.actorName(notifyText(competition, "creatorName"));
    const QString compName = notifyText(competition, "name");
    // Answers the ids the write added to a list. From a, b to b, c it gives c; on creation it
    // gives the whole list.
    const auto added = [&event](const char* field) {
        const QStringList before = event.before ? notifyIdList(*event.before, field) : QStringList();
        QStringList now = notifyIdList(*event.after, field);
        now.removeIf([&before](const QString& uid) { return before.contains(uid); });
        return now;
    };
    // One draft serves both groups, with type and message set anew for each. Its key stays empty,
    // so no switch of the recipient is asked.
    NotificationDraft draft;
    draft.fields = ValueMap{{QStringLiteral("fromName"), name}, {QStringLiteral("competitionId"), competitionId}};
    if (!compName.isEmpty()) draft.fields.insert(QStringLiteral("compName"), compName);
    const QString title = compName.isEmpty() ? QStringLiteral("a competition") : compName;

    draft.type = QString::fromLatin1(type::compCoAuthorAdded);
    draft.message = QStringLiteral("%1 added you as a co-organizer of %2").arg(name, title);
    for (const QString& uid : added("coAuthorIds")) delivery.deliver(uid, QStringLiteral("compcoauthor_") + competitionId, draft);

    draft.type = QString::fromLatin1(type::compSpectatorAdded);
    draft.message = QStringLiteral("%1 invited you to follow the competition %2").arg(name, title);
    // The id prefix differs from the co-organizers' one, so a person added to both lists gets both
    // notifications.
    for (const QString& uid : added("spectatorIds")) delivery.deliver(uid, QStringLiteral("compwatch_") + competitionId, draft);
}

// One cause's failure is logged with its path and code and leaves the other jobs be.
EmbeddedBackend::TriggerHandler notifyGuarded(void (*job)(EmbeddedBackend&, const TriggerEvent&))
{
    return [job](EmbeddedBackend& backend, const TriggerEvent& event) {
        // A failure ends the rest of this job, while notifications it delivered before stay
        // written. Exceptions of other types pass through.
        try {
            job(backend, event);
        } catch (const firestore::FirestoreException& e) {
            qCWarning(lcNotifications) << "notifications not written for" << event.path << e.codeName();
        }
    };
}

}  // namespace

void registerNotificationJobs(EmbeddedBackend& backend)
{
    // Each record collection gets two separately guarded handlers, so a database error in the send
    // job does not keep the tries job from running.
    backend.onDocumentWritten(QStringLiteral("userRouteStats/{statId}"), notifyGuarded(notifyOfSend));
    backend.onDocumentWritten(QStringLiteral("outdoorStats/{statId}"), notifyGuarded(notifyOfSend));
    backend.onDocumentWritten(QStringLiteral("userRouteStats/{statId}"), notifyGuarded(notifyOfTries));
    backend.onDocumentWritten(QStringLiteral("outdoorStats/{statId}"), notifyGuarded(notifyOfTries));
    // The names in braces are the keys the jobs read from event.params. The outdoor patterns reuse
    // wallId and routeId for the area and the problem, which lets one job serve both; renaming one
    // here would leave the job with an empty id.
    backend.onDocumentWritten(QStringLiteral("walls/{wallId}/routes/{routeId}/comments/{commentId}"),
                              notifyGuarded(notifyOfComment));
    backend.onDocumentWritten(QStringLiteral("outdoorAreas/{wallId}/problems/{routeId}/outdoorComments/{commentId}"),
                              notifyGuarded(notifyOfComment));
    backend.onDocumentWritten(QStringLiteral("routeFavorites/{favoriteId}"), notifyGuarded(notifyOfRouteFavorite));
    backend.onDocumentWritten(QStringLiteral("outdoorRouteFavorites/{favoriteId}"), notifyGuarded(notifyOfRouteFavorite));
    backend.onDocumentWritten(QStringLiteral("walls/{wallId}/routes/{routeId}"), notifyGuarded(notifyOfRoute));
    backend.onDocumentWritten(QStringLiteral("outdoorAreas/{wallId}/problems/{routeId}"), notifyGuarded(notifyOfRoute));
    backend.onDocumentWritten(QStringLiteral("follows/{followId}"), notifyGuarded(notifyOfFollow));
    backend.onDocumentWritten(QStringLiteral("invites/{inviteId}"), notifyGuarded(notifyOfInvite));
    backend.onDocumentWritten(QStringLiteral("competitions/{competitionId}"), notifyGuarded(notifyOfCompetition));
}

}  // namespace vrex::backend::jobs
