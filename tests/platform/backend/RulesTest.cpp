// The rule table: pattern matching, failing closed, and the app's rows.
#include "platform/backend/rules/AppRules.h"
#include "platform/backend/rules/Conditions.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

using namespace vrex::backend::rules;
using namespace vrex::backend::rules::conditions;
using vrex::firestore::FieldPath;
using vrex::firestore::Timestamp;
using vrex::firestore::Value;
using vrex::firestore::ValueMap;

namespace {

TEST(AccessRules, patternsBindWildcardsSegmentBySegment)
{
    struct Case {
        const char* pattern;
        const char* path;
        bool matches;
        QHash<QString, QString> params;
    };
    const std::vector<Case> cases{
        {"users/{uid}", "users/u1", true, {{"uid", "u1"}}},
        {"users/{uid}", "users/u1/blocks/b", false, {}},
        {"users/{uid}/blocks/{b}", "users/u1/blocks/b2", true, {{"uid", "u1"}, {"b", "b2"}}},
        {"users/{uid}", "walls/u1", false, {}},
        {"config/app_version", "config/app_version", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        QHash<QString, QString> params;
        EXPECT_EQ(matchPattern(QString::fromLatin1(c.pattern), QString::fromLatin1(c.path), &params), c.matches);
        if (c.matches) {
            EXPECT_EQ(params, c.params);
        }
    }
}

TEST(AccessRules, theTableFailsClosedAndTheFirstMatchDecides)
{
    RuleTable table;
    table.match(QStringLiteral("open/{id}")).read(anyone()).write(anyone());
    table.match(QStringLiteral("open/{id}")).read(signedIn());  // never reached
    table.match(QStringLiteral("readOnly/{id}")).read(signedIn());
    table.match(QStringLiteral("walls/{wallId}/routes/{routeId}")).read(signedIn());
    table.match(QStringLiteral("archive/{a}/routes/{routeId}")).read(isUser(QStringLiteral("a")));

    Request request;
    request.operation = Operation::Get;
    request.path = QStringLiteral("open/x");
    EXPECT_TRUE(table.allows(request));
    request.path = QStringLiteral("readOnly/x");
    EXPECT_FALSE(table.allows(request));  // signed out
    request.uid = QStringLiteral("u1");
    EXPECT_TRUE(table.allows(request));
    request.operation = Operation::Update;
    EXPECT_FALSE(table.allows(request));  // no write condition
    request.path = QStringLiteral("unknown/x");
    request.operation = Operation::Get;
    EXPECT_FALSE(table.allows(request));

    // A list matches its documents' pattern; a collection group needs every "routes" pattern to allow it.
    request.operation = Operation::List;
    request.path = QStringLiteral("walls/w1/routes");
    EXPECT_TRUE(table.allows(request));
    request.path.clear();
    request.collectionGroup = QStringLiteral("routes");
    EXPECT_FALSE(table.allows(request));
    request.collectionGroup = QStringLiteral("nothing");
    EXPECT_FALSE(table.allows(request));

    Request anything;
    anything.operation = Operation::Delete;
    anything.path = QStringLiteral("any/thing");
    EXPECT_TRUE(RuleTable::allowAll().allows(anything));
}

struct AppCase {
    const char* name;
    std::optional<QString> uid;
    Operation operation;
    const char* path;
    std::optional<ValueMap> existing;
    std::optional<ValueMap> incoming;
    std::vector<std::pair<FieldPath, Value>> equalities;
    bool allowed;
};

void runCases(const std::vector<AppCase>& cases)
{
    const RuleTable table = appRules();
    for (const AppCase& c : cases) {
        SCOPED_TRACE(c.name);
        Request request;
        request.uid = c.uid;
        request.operation = c.operation;
        request.path = QString::fromLatin1(c.path);
        request.existing = c.existing ? &*c.existing : nullptr;
        request.incoming = c.incoming ? &*c.incoming : nullptr;
        request.queryEqualities = c.equalities;
        EXPECT_EQ(table.allows(request), c.allowed);
    }
}

TEST(AppRules, eachCollectionAllowsWhatItsUsersNeedAndNothingMore)
{
    const QString alice = QStringLiteral("alice");
    const std::vector<AppCase> cases{
        {"profiles are public to signed-in users", alice, Operation::Get, "users/bob", std::nullopt, std::nullopt, {}, true},
        {"but not to signed-out visitors", std::nullopt, Operation::Get, "users/bob", std::nullopt, std::nullopt, {}, false},
        {"owners update their profile", alice, Operation::Update, "users/alice", ValueMap{}, ValueMap{}, {}, true},
        {"nobody else does", alice, Operation::Update, "users/bob", ValueMap{}, ValueMap{}, {}, false},
        {"owners delete their profile", alice, Operation::Delete, "users/alice", ValueMap{}, std::nullopt, {}, true},
        {"own notifications are listed", alice, Operation::List, "users/alice/notifications", std::nullopt, std::nullopt, {}, true},
        {"others' are not", alice, Operation::List, "users/bob/notifications", std::nullopt, std::nullopt, {}, false},
        {"notifications come from the backend", alice, Operation::Create, "users/alice/notifications/n1", std::nullopt, ValueMap{}, {}, false},
        {"own notifications are deleted", alice, Operation::Delete, "users/alice/notifications/n1", ValueMap{}, std::nullopt, {}, true},
        {"own blocks are deleted", alice, Operation::Delete, "users/alice/blocks/bob", ValueMap{}, std::nullopt, {}, true},
        {"own counters are deleted", alice, Operation::Delete, "userCounters/alice", ValueMap{}, std::nullopt, {}, true},
        {"own ascents are listed by uid", alice, Operation::List, "userRouteStats", std::nullopt, std::nullopt,
         {{FieldPath("uid"), Value("alice")}}, true},
        {"all ascents are not", alice, Operation::List, "userRouteStats", std::nullopt, std::nullopt, {}, false},
        {"own ascents are deleted", alice, Operation::Delete, "userRouteStats/alice_r1", ValueMap{{"uid", "alice"}}, std::nullopt, {}, true},
        {"others' ascents are not", alice, Operation::Delete, "userRouteStats/bob_r1", ValueMap{{"uid", "bob"}}, std::nullopt, {}, false},
        {"own invites are listed", alice, Operation::List, "invites", std::nullopt, std::nullopt, {{FieldPath("ownerId"), Value("alice")}}, true},
        {"own favourites are deleted", alice, Operation::Delete, "favorites/f1", ValueMap{{"userId", "alice"}}, std::nullopt, {}, true},
        {"own route favourites are listed", alice, Operation::List, "routeFavorites", std::nullopt, std::nullopt, {{FieldPath("userId"), Value("alice")}}, true},
        {"follows of either end are deleted", alice, Operation::Delete, "follows/bob_alice",
         ValueMap{{"followerId", "bob"}, {"followedId", "alice"}}, std::nullopt, {}, true},
        {"third parties' follows are not", alice, Operation::Delete, "follows/bob_carol",
         ValueMap{{"followerId", "bob"}, {"followedId", "carol"}}, std::nullopt, {}, false},
        {"walls are listed", alice, Operation::List, "walls", std::nullopt, std::nullopt, {}, true},
        {"routes are read", alice, Operation::Get, "walls/w1/routes/r1", std::nullopt, std::nullopt, {}, true},
        {"analytics batches cannot be read back", alice, Operation::Get, "analyticsBatches/alice_x", ValueMap{{"uid", "alice"}}, std::nullopt, {}, false},
        {"configuration is read by signed-in users", alice, Operation::Get, "config/sponsored", std::nullopt, std::nullopt, {}, true},
        {"but not by signed-out visitors", std::nullopt, Operation::Get, "config/app_version", std::nullopt, std::nullopt, {}, false},
        {"configuration is read-only", alice, Operation::Create, "config/sponsored", std::nullopt, ValueMap{}, {}, false},
        {"also for its existing documents", alice, Operation::Update, "config/app_version", ValueMap{}, ValueMap{}, {}, false},
        {"which no client deletes", alice, Operation::Delete, "config/app_version", ValueMap{}, std::nullopt, {}, false},
        {"short links resolve for signed-in users", alice, Operation::Get, "shortLinks/bacedifogu", std::nullopt, std::nullopt, {}, true},
        {"rate-limit stamps are the owner's", alice, Operation::Get, "rateLimits/bob", ValueMap{}, std::nullopt, {}, false},
        {"push tests cannot be deleted", alice, Operation::Delete, "pushTests/alice", ValueMap{}, std::nullopt, {}, false},
    };
    runCases(cases);
}

TEST(AppRules, theFoundationsDocumentsKeepTheirShape)
{
    const QString alice = QStringLiteral("alice");
    const Timestamp at{1767225600, 0};
    const ValueMap prefs{{"dismissed", ValueMap{{"trust", true}}},
                         {"display", ValueMap{{"theme", "dark"}, {"profanity", false}, {"gradeScale", "v"}}},
                         {"updatedAt", at},
                         {"notify", ValueMap{{"comments", true}}},
                         {"pollsDismissed", Value::list({"p1"})}};
    const std::vector<AppCase> cases{
        {"presence is written by the owner", alice, Operation::Update, "users/alice", ValueMap{},
         ValueMap{{"isOnline", true}, {"lastSeenAt", at}}, {}, true},
        {"by nobody else", alice, Operation::Update, "users/bob", ValueMap{}, ValueMap{{"isOnline", false}, {"lastSeenAt", at}}, {}, false},
        {"online is a flag", alice, Operation::Update, "users/alice", ValueMap{}, ValueMap{{"isOnline", "yes"}}, {}, false},
        {"last seen is a time", alice, Operation::Update, "users/alice", ValueMap{}, ValueMap{{"lastSeenAt", 5}}, {}, false},
        {"rate stamps are times of known actions", alice, Operation::Create, "rateLimits/alice", std::nullopt,
         ValueMap{{"comment", at}, {"contactClick", at}}, {}, true},
        {"an unknown action is refused", alice, Operation::Update, "rateLimits/alice", ValueMap{}, ValueMap{{"likes", at}}, {}, false},
        {"a stamp that is no time is refused", alice, Operation::Update, "rateLimits/alice", ValueMap{}, ValueMap{{"route", 0}}, {}, false},
        {"stamps are the owner's", alice, Operation::Create, "rateLimits/bob", std::nullopt, ValueMap{{"route", at}}, {}, false},
        {"stamps are never removed by the app", alice, Operation::Delete, "rateLimits/alice", ValueMap{}, std::nullopt, {}, false},
        {"a push test is the time it was asked", alice, Operation::Create, "pushTests/alice", std::nullopt, ValueMap{{"createdAt", at}}, {}, true},
        {"and nothing else", alice, Operation::Update, "pushTests/alice", ValueMap{}, ValueMap{{"createdAt", at}, {"token", "x"}}, {}, false},
        {"without its time it is refused", alice, Operation::Create, "pushTests/alice", std::nullopt, ValueMap{}, {}, false},
        {"others' push tests are refused", alice, Operation::Create, "pushTests/bob", std::nullopt, ValueMap{{"createdAt", at}}, {}, false},
        {"the owner's settings", alice, Operation::Create, "userPrefs/alice", std::nullopt, prefs, {}, true},
        {"are read by the owner only", alice, Operation::Get, "userPrefs/bob", ValueMap{}, std::nullopt, {}, false},
        {"are written by the owner only", alice, Operation::Update, "userPrefs/bob", ValueMap{}, prefs, {}, false},
        {"an unknown part is refused", alice, Operation::Update, "userPrefs/alice", ValueMap{}, ValueMap{{"secret", 1}}, {}, false},
        {"a dismissal is true or false", alice, Operation::Update, "userPrefs/alice", ValueMap{},
         ValueMap{{"dismissed", ValueMap{{"trust", "yes"}}}}, {}, false},
        {"dismissals are a map", alice, Operation::Update, "userPrefs/alice", ValueMap{}, ValueMap{{"dismissed", true}}, {}, false},
        {"an unknown display setting is refused", alice, Operation::Update, "userPrefs/alice", ValueMap{},
         ValueMap{{"display", ValueMap{{"fontSize", 3}}}}, {}, false},
        {"the profanity switch is a flag", alice, Operation::Update, "userPrefs/alice", ValueMap{},
         ValueMap{{"display", ValueMap{{"profanity", "off"}}}}, {}, false},
        {"settings are not deleted by the app", alice, Operation::Delete, "userPrefs/alice", ValueMap{}, std::nullopt, {}, false},
    };
    runCases(cases);
}

TEST(AppRules, rolesAndTheBackendsProfileFieldsAreOutOfClientsReach)
{
    const QString alice = QStringLiteral("alice");
    const Timestamp at{1767225600, 0};
    // What the backend keeps in a profile beside the user's own fields.
    const ValueMap backendOwned{{"searchKeys", Value::list({"ali", "alic"})},
                                {"supportTierId", "gold"},
                                {"supportTierCents", 500},
                                {"supportTierUpdatedAt", at},
                                {"supportBadgeIds", Value::list({"heart"})}};
    const auto with = [](ValueMap base, const ValueMap& more) {
        for (const auto& [key, value] : more) base.insert(key, value);
        return base;
    };
    const ValueMap bootstrap{{"uid", "alice"}, {"email", "alice@example.com"}, {"displayName", "Alice"},
                             {"photoUrl", Value()}, {"createdAt", at}, {"lastLoginAt", at},
                             {"appVersion", "1.12.33"}, {"appPlatform", "macos"}};
    const std::vector<AppCase> cases{
        {"a role is read by its own user", alice, Operation::Get, "roles/alice", ValueMap{{"role", "admin"}}, std::nullopt, {}, true},
        {"another user's role is not", alice, Operation::Get, "roles/bob", ValueMap{{"role", "admin"}}, std::nullopt, {}, false},
        {"nor by signed-out visitors", std::nullopt, Operation::Get, "roles/alice", ValueMap{}, std::nullopt, {}, false},
        {"roles are not listed", alice, Operation::List, "roles", std::nullopt, std::nullopt, {}, false},
        {"nor listed for oneself", alice, Operation::List, "roles", std::nullopt, std::nullopt,
         {{FieldPath("role"), Value("admin")}}, false},
        {"no user grants a role to themselves", alice, Operation::Create, "roles/alice", std::nullopt,
         ValueMap{{"role", "admin"}}, {}, false},
        {"nor raises one", alice, Operation::Update, "roles/alice", ValueMap{{"role", "organizer"}},
         ValueMap{{"role", "admin"}}, {}, false},
        {"nor grants one to another user", alice, Operation::Create, "roles/bob", std::nullopt, ValueMap{{"role", "admin"}}, {}, false},
        {"nor removes one", alice, Operation::Delete, "roles/alice", ValueMap{{"role", "organizer"}}, std::nullopt, {}, false},
        {"the first sign-in writes the profile", alice, Operation::Create, "users/alice", std::nullopt, bootstrap, {}, true},
        {"a later sign-in merges into it, backend fields untouched", alice, Operation::Update, "users/alice",
         with(bootstrap, backendOwned), with(with(bootstrap, backendOwned), ValueMap{{"displayName", "Alice B"}, {"bio", "hi"}}),
         {}, true},
        {"presence goes on beside the backend fields", alice, Operation::Update, "users/alice", backendOwned,
         with(backendOwned, ValueMap{{"isOnline", true}, {"lastSeenAt", at}}), {}, true},
        {"the bootstrap is refused for another user", alice, Operation::Create, "users/bob", std::nullopt, bootstrap, {}, false},
        {"another user's profile stays closed with the backend fields kept", alice, Operation::Update, "users/bob",
         backendOwned, with(backendOwned, ValueMap{{"displayName", "Bob"}}), {}, false},
        {"a new profile may not bring search keys", alice, Operation::Create, "users/alice", std::nullopt,
         with(bootstrap, ValueMap{{"searchKeys", Value::list({"x"})}}), {}, false},
        {"nor a supporter tier", alice, Operation::Create, "users/alice", std::nullopt,
         with(bootstrap, ValueMap{{"supportTierCents", 10000}}), {}, false},
        {"search keys are not changed", alice, Operation::Update, "users/alice", backendOwned,
         with(backendOwned, ValueMap{{"searchKeys", Value::list({"admin"})}}), {}, false},
        {"the tier is not raised", alice, Operation::Update, "users/alice", backendOwned,
         with(backendOwned, ValueMap{{"supportTierId", "platinum"}}), {}, false},
        {"badges are not added", alice, Operation::Update, "users/alice", backendOwned,
         with(backendOwned, ValueMap{{"supportBadgeIds", Value::list({"heart", "crown"})}}), {}, false},
        {"nor reordered", alice, Operation::Update, "users/alice", with(backendOwned, ValueMap{{"supportBadgeIds", Value::list({"a", "b"})}}),
         with(backendOwned, ValueMap{{"supportBadgeIds", Value::list({"b", "a"})}}), {}, false},
        {"the tier's time is not moved", alice, Operation::Update, "users/alice", backendOwned,
         with(backendOwned, ValueMap{{"supportTierUpdatedAt", Timestamp{1767225601, 0}}}), {}, false},
        {"nor are backend fields removed by the client's write", alice, Operation::Update, "users/alice", backendOwned,
         ValueMap{{"displayName", "Alice"}}, {}, false},
        {"a field the backend has not set yet may not be added", alice, Operation::Update, "users/alice", bootstrap,
         with(bootstrap, ValueMap{{"supportBadgeIds", Value::list({"heart"})}}), {}, false},
        {"the whole profile is still deleted with the account", alice, Operation::Delete, "users/alice", backendOwned,
         std::nullopt, {}, true},
        {"counters are made by their own user", alice, Operation::Create, "userCounters/alice", std::nullopt,
         ValueMap{{"wallsCount", 0}, {"wallsWeekStart", at}, {"routesCount", 0}, {"routesDayStart", at}}, {}, true},
        {"and by nobody else", alice, Operation::Create, "userCounters/bob", std::nullopt,
         ValueMap{{"wallsCount", 0}, {"wallsWeekStart", at}, {"routesCount", 0}, {"routesDayStart", at}}, {}, false},
        {"another user's counters are not changed", alice, Operation::Update, "userCounters/bob",
         ValueMap{{"wallsCount", 3}}, ValueMap{{"wallsCount", 0}}, {}, false},
    };
    runCases(cases);
}

TEST(AppRules, fieldsUnchangedComparesTheDocumentBeforeAndAfterTheWrite)
{
    const ValueMap before{{"kept", 1}, {"list", Value::list({"a", "b"})}};
    const ValueMap same{{"kept", 1}, {"list", Value::list({"a", "b"})}, {"other", true}};
    const ValueMap changedType{{"kept", 1.0}, {"list", Value::list({"a", "b"})}};
    const ValueMap dropped{{"list", Value::list({"a", "b"})}};
    const Condition unchanged = fieldsUnchanged({"kept", "list", "absent"});
    Request request;
    request.existing = &before;
    request.incoming = &same;
    EXPECT_TRUE(unchanged(request));
    request.incoming = &changedType;  // 1 and 1.0 are different values
    EXPECT_FALSE(unchanged(request));
    request.incoming = &dropped;
    EXPECT_FALSE(unchanged(request));
    request.existing = nullptr;  // a new document: the fields must be absent
    request.incoming = &dropped;
    EXPECT_FALSE(unchanged(request));
    const ValueMap fresh{{"other", 2}};
    request.incoming = &fresh;
    EXPECT_TRUE(unchanged(request));
    request.incoming = nullptr;  // a delete has no document after it
    EXPECT_FALSE(unchanged(request));
}

TEST(AppRules, shapeConditionsReadTheDocumentAfterTheWrite)
{
    const ValueMap document{{"a", 1}, {"m", ValueMap{{"x", true}, {"y", false}}}, {"t", "text"}};
    Request request;
    request.incoming = &document;
    EXPECT_TRUE(incomingKeysAmong({"a", "m", "t"})(request));
    EXPECT_FALSE(incomingKeysAmong({"a", "m"})(request));
    EXPECT_TRUE(incomingMapKeysAmong(FieldPath("m"), {"x", "y"})(request));
    EXPECT_FALSE(incomingMapKeysAmong(FieldPath("m"), {"x"})(request));
    EXPECT_TRUE(incomingMapKeysAmong(FieldPath("absent"), {"x"})(request));
    EXPECT_FALSE(incomingMapKeysAmong(FieldPath("t"), {"x"})(request));  // present but no map
    EXPECT_TRUE(incomingMapValuesAre(FieldPath("m"), Value::Type::Boolean)(request));
    EXPECT_FALSE(incomingMapValuesAre(FieldPath(), Value::Type::Integer)(request));
    EXPECT_TRUE(incomingFieldIs(FieldPath("t"), Value::Type::String)(request));
    EXPECT_FALSE(incomingFieldIs(FieldPath("missing"), Value::Type::String)(request));
    EXPECT_TRUE(incomingFieldIsIfPresent(FieldPath("missing"), Value::Type::String)(request));
    EXPECT_FALSE(incomingFieldIsIfPresent(FieldPath("a"), Value::Type::String)(request));
    request.incoming = nullptr;  // a delete has no document after it
    EXPECT_FALSE(incomingKeysAmong({"a"})(request));
}

}  // namespace
