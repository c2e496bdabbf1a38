#include "platform/backend/rules/AppRules.h"

#include "platform/backend/rules/Conditions.h"

namespace vrex::backend::rules {

using namespace conditions;
using firestore::FieldPath;
using firestore::Value;

namespace {

// Users and what hangs off them: profiles are public to signed-in users, everything else is the
// owner's. Notifications are written by backend jobs only.
void addUsers(RuleTable& table)
{
    // The presence fields are kept in their types: others read them to show who is online. The
    // search keys and the supporter fields are the backend's: no client sets or changes them.
    const Condition ownProfile = allOf({isUser(QStringLiteral("uid")),
                                        fieldsUnchanged({"searchKeys", "supportTierId", "supportTierCents",
                                                         "supportTierUpdatedAt", "supportBadgeIds"}),
                                        incomingFieldIsIfPresent(QStringLiteral("isOnline"), Value::Type::Boolean),
                                        incomingFieldIsIfPresent(QStringLiteral("lastSeenAt"), Value::Type::Timestamp)});
    table.match(QStringLiteral("users/{uid}"))
        .read(signedIn())
        .create(ownProfile)
        .update(ownProfile)
        .remove(isUser(QStringLiteral("uid")));
    table.match(QStringLiteral("users/{uid}/notifications/{notificationId}"))
        .read(isUser(QStringLiteral("uid")))
        .remove(isUser(QStringLiteral("uid")));
    table.match(QStringLiteral("users/{uid}/blocks/{blockedUid}"))
        .read(isUser(QStringLiteral("uid")))
        .write(isUser(QStringLiteral("uid")));
    table.match(QStringLiteral("userCounters/{uid}")).read(signedIn()).write(isUser(QStringLiteral("uid")));
    // Roles are granted by the backend; each user reads only their own.
    table.match(QStringLiteral("roles/{uid}")).get(isUser(QStringLiteral("uid")));
}

// Records of other features that deleting an account removes: the owner may find and delete them.
void addAccountOwnedRecords(RuleTable& table)
{
    const auto ownedBy = [&table](const QString& pattern, const char* ownerField) {
        table.match(pattern)
            .get(existingFieldIsUser(QString::fromLatin1(ownerField)))
            .list(queryRestrictsToUser(QString::fromLatin1(ownerField)))
            .remove(existingFieldIsUser(QString::fromLatin1(ownerField)));
    };
    ownedBy(QStringLiteral("userRouteStats/{statId}"), "uid");
    ownedBy(QStringLiteral("invites/{inviteId}"), "ownerId");
    ownedBy(QStringLiteral("favorites/{favoriteId}"), "userId");
    ownedBy(QStringLiteral("routeFavorites/{favoriteId}"), "userId");
    // Either end of a follow may see and remove it.
    table.match(QStringLiteral("follows/{followId}"))
        .get(anyOf({existingFieldIsUser(QStringLiteral("followerId")), existingFieldIsUser(QStringLiteral("followedId"))}))
        .list(anyOf({queryRestrictsToUser(QStringLiteral("followerId")), queryRestrictsToUser(QStringLiteral("followedId"))}))
        .remove(anyOf({existingFieldIsUser(QStringLiteral("followerId")), existingFieldIsUser(QStringLiteral("followedId"))}));
    // The orphan cleanup checks which walls and routes still exist.
    table.match(QStringLiteral("walls/{wallId}")).read(signedIn());
    table.match(QStringLiteral("walls/{wallId}/routes/{routeId}")).read(signedIn());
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
                                        incomingMapValuesAre(FieldPath(), Value::Type::Timestamp)});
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
         incomingFieldIsIfPresent(QStringLiteral("updatedAt"), Value::Type::Timestamp)});
    table.match(QStringLiteral("userPrefs/{uid}")).get(isUser(QStringLiteral("uid"))).create(ownPrefs).update(ownPrefs);
    // Published by the operators (the release state, switches): read by signed-in users, written
    // by no client.
    table.match(QStringLiteral("config/{configId}")).get(signedIn());
    // Short links: any signed-in user may write one for a route; anyone signed in resolves them.
    table.match(QStringLiteral("shortLinks/{slug}"))
        .get(signedIn())
        .create(allOf({signedIn(), incomingFieldsAreTexts({"wallId", "routeId"})}))
        .update(allOf({signedIn(), incomingFieldsAreTexts({"wallId", "routeId"})}));
}

}  // namespace

RuleTable appRules()
{
    RuleTable table;
    addUsers(table);
    addAccountOwnedRecords(table);
    addFoundation(table);
    return table;
}

}  // namespace vrex::backend::rules
