#include "platform/backend/rules/AppRules.h"

#include "platform/backend/rules/AscentRules.h"
#include "platform/backend/rules/CommentRules.h"
#include "platform/backend/rules/CompetitionRules.h"
#include "platform/backend/rules/InviteRules.h"
#include "platform/backend/rules/Conditions.h"
#include "platform/backend/rules/OutdoorRules.h"
#include "platform/backend/rules/PollRules.h"
#include "platform/backend/rules/RouteRules.h"
#include "platform/backend/rules/TemplateRules.h"
#include "platform/backend/rules/WallRules.h"
#include "platform/links/RouteLinks.h"
#include "platform/notify/NotifyKinds.h"

#include <algorithm>

namespace vrex::backend::rules {

using namespace conditions;
using firestore::FieldPath;
using firestore::Value;

namespace {

// A write of a stored notification that changes nothing but `read`, to true.
bool notificationMarkedRead(const Request& request)
{
    if (!request.existing || !request.incoming) return false;
    if (request.incoming->value(QStringLiteral("read")) != Value(true)) return false;
    const QStringList changed = changedTopLevelFields(request.existing, request.incoming);
    return std::all_of(changed.begin(), changed.end(), [](const QString& field) { return field == QLatin1String("read"); });
}

// Users and what hangs off them: profiles are public to signed-in users, everything else is the
// owner's. Notifications are written by backend jobs only.
void addUsers(RuleTable& table)
{
    // The presence fields are kept in their types: others read them to show who is online. The
    // search keys and the supporter fields are the backend's: no client sets or changes them. A
    // read returns the whole document, so nothing private may be in it: the e-mail address is in
    // the owner's account record below, and a profile never gains one again.
    const Condition ownProfile = allOf({isUser(QStringLiteral("uid")),
                                        fieldsUnchanged({"searchKeys", "supportTierId", "supportTierCents",
                                                         "supportTierUpdatedAt", "supportBadgeIds"}),
                                        fieldsUnchangedOrRemoved({"email"}),
                                        incomingFieldIsIfPresent(QStringLiteral("isOnline"), Value::Type::Boolean),
                                        incomingFieldIsIfPresent(QStringLiteral("lastSeenAt"), Value::Type::Timestamp)});
    table.match(QStringLiteral("users/{uid}"))
        .read(signedIn())
        .create(ownProfile)
        .update(ownProfile)
        .remove(isUser(QStringLiteral("uid")));
    // The owner's account record: their e-mail address, read and written by them alone.
    const Condition ownAccountRecord = allOf({isUser(QStringLiteral("uid")), incomingKeysExactly({"email"}),
                                              incomingFieldIs(QStringLiteral("email"), Value::Type::String)});
    table.match(QStringLiteral("users/{uid}/private/account"))
        .get(isUser(QStringLiteral("uid")))
        .create(ownAccountRecord)
        .update(ownAccountRecord)
        .remove(isUser(QStringLiteral("uid")));
    // Who has an address, kept by the backend from the account records: a person is found only by
    // one whole address, which the asker already knows; nobody gets or lists the entries otherwise.
    table.match(QStringLiteral("emailLookup/{uid}")).list(queryRestrictsToOneText(FieldPath(QStringLiteral("address"))));
    // The backend writes a user's notifications; the owner reads them, marks one read (that field
    // alone, and only to true) and removes them with the account.
    table.match(QStringLiteral("users/{uid}/notifications/{notificationId}"))
        .read(isUser(QStringLiteral("uid")))
        .update(allOf({isUser(QStringLiteral("uid")), notificationMarkedRead}))
        .remove(isUser(QStringLiteral("uid")));
    // userCounters/{uid} holds the weekly wall limit: its row is with the walls (addWallRules).
    // Roles are granted by the backend; each user reads only their own.
    table.match(QStringLiteral("roles/{uid}")).get(isUser(QStringLiteral("uid")));
}

// The route ids a short-link document names: safe ids whose slug is the document's own, so a
// link is only ever written under its route's slug and a slug can lead to no route but its own.
bool shortLinkNamesItsOwnRoute(const Request& request)
{
    if (!request.incoming) return false;
    const Value* wallId = firestore::lookupField(*request.incoming, FieldPath(QStringLiteral("wallId")));
    const Value* routeId = firestore::lookupField(*request.incoming, FieldPath(QStringLiteral("routeId")));
    const QString* wall = wallId ? wallId->getIf<QString>() : nullptr;
    const QString* route = routeId ? routeId->getIf<QString>() : nullptr;
    return wall && route && links::isSafeId(*wall) && links::isSafeId(*route) &&
           request.param(QStringLiteral("slug")) == links::routeShortSlug(*route, *wall);
}

// The absent field, or a text of at most so many characters.
Condition optionalTextAtMost(const char* field, qsizetype maxCharacters)
{
    const FieldPath path{QString::fromLatin1(field)};
    const Condition text = incomingTextAtMost(path, maxCharacters);
    return [path, text](const Request& request) {
        if (!request.incoming) return false;
        return !firestore::lookupField(*request.incoming, path) || text(request);
    };
}

// Short links: any signed-in user may write one for a route, under the route's own slug, with the
// route's name and grade as the app cuts them and the server's time; anyone signed in resolves
// them. A printed link never changes its route: a write again refreshes the names, never the ids.
Condition shortLinkWrite()
{
    return allOf({signedIn(), shortLinkNamesItsOwnRoute,
                  incomingKeysAmong({"wallId", "routeId", "updatedAt", "routeName", "routeGrade"}),
                  incomingFieldIsRequestTime(FieldPath(QStringLiteral("updatedAt"))),
                  optionalTextAtMost("routeName", links::kShortLinkNameMax),
                  optionalTextAtMost("routeGrade", links::kShortLinkGradeMax)});
}

// The social graph: blocks, follows, friend codes and their scans, reports. Ids that name users
// are checked against the fields that name them, so nobody writes on another user's behalf.
void addSocialGraph(RuleTable& table)
{
    const QString uid = QStringLiteral("uid");
    const Condition createdAtIsTime = incomingFieldIs(QStringLiteral("createdAt"), Value::Type::Timestamp);

    // Whom the owner blocked: the owner's alone, one time stamp each, never oneself.
    const Condition ownBlock = allOf({isUser(uid), paramsDiffer(uid, QStringLiteral("blockedUid")),
                                      incomingKeysExactly({"createdAt"}), createdAtIsTime});
    table.match(QStringLiteral("users/{uid}/blocks/{blockedUid}"))
        .read(isUser(uid))
        .create(ownBlock)
        .update(ownBlock)
        .remove(isUser(uid));

    // The reverse index "{blocked}__{blocker}": written and removed by the blocker only; the blocked
    // user finds it by a query on `blocked`, either end may get it. A delete of an entry that is not
    // there (unblocking twice) names the writer as blocker in its id.
    const QString indexId = QStringLiteral("indexId");
    const Condition ownIndexEntry =
        allOf({incomingKeysExactly({"blocker", "blocked", "createdAt"}), incomingFieldIsUser(QStringLiteral("blocker")),
               incomingFieldIsOtherUser(QStringLiteral("blocked")),
               paramJoinsIncomingFields(indexId, QStringLiteral("blocked"), QStringLiteral("__"), QStringLiteral("blocker")),
               createdAtIsTime});
    const Condition storedByWriter =
        anyOf({existingFieldIsUser(QStringLiteral("blocker")), noExistingDocument()});
    table.match(QStringLiteral("blockIndex/{indexId}"))
        .get(anyOf({existingFieldIsUser(QStringLiteral("blocker")), existingFieldIsUser(QStringLiteral("blocked")),
                    allOf({noExistingDocument(), anyOf({paramStartsWithUser(indexId, QStringLiteral("__")),
                                                        paramEndsWithUser(indexId, QStringLiteral("__"))})})}))
        .list(queryRestrictsToUser(QStringLiteral("blocked")))
        .create(ownIndexEntry)
        .update(allOf({ownIndexEntry, existingFieldIsUser(QStringLiteral("blocker"))}))
        .remove(allOf({paramEndsWithUser(indexId, QStringLiteral("__")), storedByWriter}));

    // Follows "{followerId}_{followedId}": made by the follower (a repeated follow replaces the
    // document), removed by either end; profiles list anyone's followers, so any signed-in user reads.
    const QString followId = QStringLiteral("followId");
    const Condition ownFollow =
        allOf({incomingKeysExactly({"followerId", "followedId", "createdAt"}), incomingFieldIsUser(QStringLiteral("followerId")),
               incomingFieldIsOtherUser(QStringLiteral("followedId")),
               paramJoinsIncomingFields(followId, QStringLiteral("followerId"), QStringLiteral("_"), QStringLiteral("followedId")),
               createdAtIsTime});
    table.match(QStringLiteral("follows/{followId}"))
        .read(signedIn())
        .create(ownFollow)
        .update(allOf({ownFollow, existingFieldIsUser(QStringLiteral("followerId"))}))
        .remove(anyOf({existingFieldIsUser(QStringLiteral("followerId")), existingFieldIsUser(QStringLiteral("followedId")),
                       allOf({noExistingDocument(), paramStartsWithUser(followId)})}));

    // The owner's friend code. `lastFriend` is the backend's notice: a client never sets or alters
    // it, but renewing the code replaces the whole document and so may drop it.
    const Condition ownCode = allOf({isUser(uid), incomingKeysAmong({"code", "updatedAt", "lastFriend"}),
                                     incomingFieldIsAlphanumeric(QStringLiteral("code"), 16, 64),
                                     incomingFieldIs(QStringLiteral("updatedAt"), Value::Type::Timestamp),
                                     fieldsUnchangedOrRemoved({"lastFriend"})});
    table.match(QStringLiteral("friendCodes/{uid}")).get(isUser(uid)).create(ownCode).update(ownCode).remove(isUser(uid));

    // A scan "{scannerId}_{ownerId}" asks the backend to make two users friends: the scanner writes
    // the request (a new request replaces an old one and clears its answer), reads the answer and
    // removes the document; the answer fields are the backend's.
    const QString scanId = QStringLiteral("scanId");
    const Condition ownRequest =
        allOf({incomingKeysExactly({"scannerId", "ownerId", "code", "createdAt"}), incomingFieldIsUser(QStringLiteral("scannerId")),
               incomingFieldIsNonEmptyText(QStringLiteral("ownerId")), incomingFieldIsAlphanumeric(QStringLiteral("code"), 16, 64),
               paramJoinsIncomingFields(scanId, QStringLiteral("scannerId"), QStringLiteral("_"), QStringLiteral("ownerId")),
               createdAtIsTime});
    const Condition scannersOwn = anyOf({existingFieldIsUser(QStringLiteral("scannerId")),
                                         allOf({noExistingDocument(), paramStartsWithUser(scanId)})});
    table.match(QStringLiteral("friendScans/{scanId}"))
        .get(scannersOwn)
        .create(ownRequest)
        .update(allOf({ownRequest, existingFieldIsUser(QStringLiteral("scannerId"))}))
        .remove(scannersOwn);

    // Reports go to the moderators: written once in their fixed shape, never read back by clients.
    table.match(QStringLiteral("reports/{reportId}"))
        .create(allOf({incomingKeysExactly({"reporterUid", "targetType", "targetPath", "reason", "createdAt"}),
                       incomingFieldIsUser(QStringLiteral("reporterUid")),
                       incomingFieldIsOneOf(QStringLiteral("targetType"), {"user", "wall", "route", "comment", "invite"}),
                       incomingFieldIsNonEmptyText(QStringLiteral("targetPath")),
                       incomingTextAtMost(QStringLiteral("reason"), 500), createdAtIsTime}));
}

// The notification switches of userPrefs/{uid}: what a write sets in `notify` maps kind names to
// booleans, in `push` the same or "all"; each map may be absent. Entries the write leaves as they
// were are not judged again, so an entry an older version stored never locks the document.
bool notificationSwitchesShaped(const Request& request)
{
    if (!request.incoming) return false;
    const auto shaped = [&request](const char* field, bool withAll) {
        const QString key = QString::fromLatin1(field);
        const Value* value = request.incoming->find(key);
        if (!value) return true;
        const Value* before = request.existing ? request.existing->find(key) : nullptr;
        if (before && *before == *value) return true;
        const firestore::ValueMap* switches = value->toMap();
        if (!switches) return false;
        const firestore::ValueMap* stored = before ? before->toMap() : nullptr;
        for (const auto& [name, on] : *switches) {
            const Value* was = stored ? stored->find(name) : nullptr;
            if (was && *was == on) continue;
            const bool known = notify::notifyKeyNamed(name).has_value() ||
                               (withAll && name == QLatin1String(notify::kPushAllName));
            if (!known || !on.is<bool>()) return false;
        }
        return true;
    };
    return shaped("notify", false) && shaped("push", true);
}

// The foundation's own collections.
void addFoundation(RuleTable& table)
{
    // Write-only reports; a batch is never rewritten, a crash report may replace the day's one.
    table.match(QStringLiteral("analyticsBatches/{batchId}"))
        .create(allOf({incomingFieldIsUser(QStringLiteral("uid")), paramStartsWithUser(QStringLiteral("batchId"))}));
    table.match(QStringLiteral("crashReports/{reportId}"))
        .create(allOf({incomingFieldIsUser(QStringLiteral("uid")), paramStartsWithUser(QStringLiteral("reportId"))}))
        .update(allOf({incomingFieldIsUser(QStringLiteral("uid")), paramStartsWithUser(QStringLiteral("reportId"))}));
    // One time stamp per rate-limited action (the names of RateLimitedAction); never deleted by the
    // owner, so the backend can rely on them.
    const Condition rateStamps = allOf({isUser(QStringLiteral("uid")),
                                        incomingKeysAmong({"comment", "route", "wall", "report", "invite", "contactClick",
                                                           "feedback"}),
                                        incomingMapValuesAre(FieldPath(), Value::Type::Timestamp),
                                        wallStampRespectsCooldown(), commentStampMovesToNow()});
    table.match(QStringLiteral("rateLimits/{uid}")).get(isUser(QStringLiteral("uid"))).create(rateStamps).update(rateStamps);
    // A request for a test notification: the time it was asked, nothing else.
    const Condition pushTest = allOf({isUser(QStringLiteral("uid")), incomingKeysAmong({"createdAt"}),
                                      incomingFieldIs(QStringLiteral("createdAt"), Value::Type::Timestamp)});
    table.match(QStringLiteral("pushTests/{uid}")).create(pushTest).update(pushTest);
    // Settings that follow the account: notice dismissals and display settings (foundation), the
    // notification settings and dismissed polls (their features check their own parts' shapes).
    const Condition ownPrefs = allOf(
        {isUser(QStringLiteral("uid")),
         incomingKeysAmong({"dismissed", "display", "updatedAt", "notify", "push", "pollsDismissed"}),
         incomingMapValuesAre(QStringLiteral("dismissed"), Value::Type::Boolean),
         incomingMapKeysAmong(QStringLiteral("display"), {"theme", "profanity", "gradeScale"}),
         incomingFieldIsIfPresent(QStringLiteral("display.theme"), Value::Type::String),
         incomingFieldIsIfPresent(QStringLiteral("display.profanity"), Value::Type::Boolean),
         incomingFieldIsIfPresent(QStringLiteral("display.gradeScale"), Value::Type::String),
         incomingFieldIsIfPresent(QStringLiteral("updatedAt"), Value::Type::Timestamp),
         incomingFieldIsIfPresent(QStringLiteral("pollsDismissed"), Value::Type::List), notificationSwitchesShaped});
    table.match(QStringLiteral("userPrefs/{uid}")).get(isUser(QStringLiteral("uid"))).create(ownPrefs).update(ownPrefs);
    // Published by the operators (the release state, switches): read by signed-in users, written
    // by no client.
    table.match(QStringLiteral("config/{configId}")).get(signedIn());
    // Sponsored campaigns: published by the operators, read by signed-in users, written by no client.
    table.match(QStringLiteral("sponsored/{campaignId}")).get(signedIn()).list(signedIn());
    table.match(QStringLiteral("shortLinks/{slug}"))
        .get(signedIn())
        .create(shortLinkWrite())
        .update(allOf({shortLinkWrite(), fieldsUnchanged({"wallId", "routeId"})}));
}

}  // namespace

RuleTable appRules()
{
    RuleTable table;
    addUsers(table);
    addWallRules(table);
    addRouteRules(table);
    addCommentRules(table);
    addOutdoorRules(table);
    addAscentRules(table);
    addPollRules(table);
    addInviteRules(table);
    addCompetitionRules(table);
    addTemplateRules(table);
    addSocialGraph(table);
    addFoundation(table);
    return table;
}

}  // namespace vrex::backend::rules
