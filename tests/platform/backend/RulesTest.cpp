// The rule table: pattern matching, failing closed, and the app's rows.
#include "platform/backend/rules/AppRules.h"
#include "platform/backend/rules/Conditions.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

using namespace vrex::backend::rules;
using namespace vrex::backend::rules::conditions;
using vrex::firestore::FieldPath;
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
        {"configuration is public", std::nullopt, Operation::Get, "config/sponsored", std::nullopt, std::nullopt, {}, true},
        {"configuration is read-only", alice, Operation::Create, "config/sponsored", std::nullopt, ValueMap{}, {}, false},
        {"short links resolve for signed-in users", alice, Operation::Get, "shortLinks/bacedifogu", std::nullopt, std::nullopt, {}, true},
        {"rate-limit stamps are the owner's", alice, Operation::Get, "rateLimits/bob", ValueMap{}, std::nullopt, {}, false},
        {"push tests cannot be deleted", alice, Operation::Delete, "pushTests/alice", ValueMap{}, std::nullopt, {}, false},
    };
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

}  // namespace
