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

// A pattern and a path match when they have the same number of segments, literal segments are
// equal and each {name} takes exactly one segment. So users/{uid} matches users/u1 but not
// users/u1/blocks/b, which has four segments, and walls/u1 fails on its first segment. A pattern
// without wildcards binds nothing and matches its own text.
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

// Walks one Request through a small table, changing a field or two at a time, so each expectation
// depends on the values set before it. When adding a step, check which of uid, operation, path and
// collectionGroup are still in force.
TEST(AccessRules, theTableFailsClosedAndTheFirstMatchDecides)
{
    RuleTable table;
    // read() serves both Get and List, as the steps below show; a row without write() refuses an
    // update even to a user who may read.
    table.match(QStringLiteral("open/{id}")).read(anyone()).write(anyone());
    table.match(QStringLiteral("open/{id}")).read(signedIn());  // never reached
    table.match(QStringLiteral("readOnly/{id}")).read(signedIn());
    table.match(QStringLiteral("walls/{wallId}/routes/{routeId}")).read(signedIn());
    // Shares the collection name routes with the row above but is stricter: its condition compares
    // the user with the segment bound to {a}.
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
    // No row matches this path, and being signed in and only reading does not help: without a
    // match the answer is no.
    request.path = QStringLiteral("unknown/x");
    request.operation = Operation::Get;
    EXPECT_FALSE(table.allows(request));

    // A list matches its documents' pattern; a collection group needs every "routes" pattern to allow it.
    request.operation = Operation::List;
    // The path names the collection, three segments, while the row's pattern has four; the missing
    // {routeId} stands for the documents that the list may return.
    request.path = QStringLiteral("walls/w1/routes");
    EXPECT_TRUE(table.allows(request));
    // A collection group has no path, so nothing can be bound to {a} and the archive row cannot be
    // shown to hold. The walls row alone would allow this signed-in user, yet the answer is no,
    // since the results could include archive documents.
    request.path.clear();
    request.collectionGroup = QStringLiteral("routes");
    EXPECT_FALSE(table.allows(request));
    // No pattern ends in this collection, and a demand on every matching pattern must not turn
    // into a yes when there are none.
    request.collectionGroup = QStringLiteral("nothing");
    EXPECT_FALSE(table.allows(request));

    Request anything;
    anything.operation = Operation::Delete;
    anything.path = QStringLiteral("any/thing");
    EXPECT_TRUE(RuleTable::allowAll().allows(anything));
}

// One request to the app's rules and the expected verdict. The name is printed when the row fails;
// many names read on from one another, so a row's name may need the one above it to make sense.
struct AppCase {
    const char* name;
    std::optional<QString> uid;
    Operation operation;
    const char* path;
    // The document before and after the write, nullopt where there is none: a create has no
    // existing document and a delete no incoming one. Some rows leave existing out on a Get or
    // Delete to stand for a document that is missing.
    std::optional<ValueMap> existing;
    std::optional<ValueMap> incoming;
    // The equality filters of a list query. A rule can allow a list because of a filter, such as
    // uid being fixed to one value, without seeing the documents.
    std::vector<std::pair<FieldPath, Value>> equalities;
    bool allowed;
    // The rules see a database holding no other document; otherwise they are offered no view.
    bool onEmptyDatabase = false;
};

// A database with no document in it, as a rule sees it.
class EmptyDatabase final : public DocumentView {
public:
    // No pointer means no document, for the state before the write and, below, for the state after
    // it, so a rule that looks up another document must cope with null.
    const ValueMap* before(const QString&) const override { return nullptr; }
    const ValueMap* after(const QString&) const override { return nullptr; }
    QStringList writtenPaths() const override { return {}; }
    bool anyMatching(const vrex::firestore::QueryDefinition&) const override { return false; }
};

// Judges each row by a fresh Request against one table, so rows do not pass request state to each
// other. existing and incoming point into the row, and documents at a view on this stack; they
// hold for the length of the allows() call.
void runCases(const std::vector<AppCase>& cases)
{
    const RuleTable table = appRules();
    const EmptyDatabase empty;
    for (const AppCase& c : cases) {
        SCOPED_TRACE(c.name);
        Request request;
        // Left at its default otherwise, so a rule that needs to look at other documents has none
        // to look at. The row that creates alice's counters sets the flag.
        if (c.onEmptyDatabase) request.documents = &empty;
        request.uid = c.uid;
        request.operation = c.operation;
        request.path = QString::fromLatin1(c.path);
        // An empty optional becomes null, which is how the conditions tell a missing document from
        // one with no fields (ValueMap{}).
        request.existing = c.existing ? &*c.existing : nullptr;
        request.incoming = c.incoming ? &*c.incoming : nullptr;
        request.queryEqualities = c.equalities;
        EXPECT_EQ(table.allows(request), c.allowed);
    }
}

// A broad pass over the collections, with a refused neighbour beside many of the allowed requests:
// the same operation by a signed-out visitor, on another user's document or without the filter. A
// rule that is loosened by accident can then fail a row here even if the allowed rows still pass.
TEST(AppRules, eachCollectionAllowsWhatItsUsersNeedAndNothingMore)
{
    const QString alice = QStringLiteral("alice");
    // Ownership is told by the path (users/alice), by a field of the stored document (uid in
    // userRouteStats, userId in favorites), or by either of two fields (followerId and followedId
    // in follows). A list has no document to look at, so for ascents the filter has to fix uid; it
    // may name anyone, as bob's row shows, but must be present. A notification may change in one
    // way: read goes from false to true with type left as it was.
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
        {"an own notification is marked read", alice, Operation::Update, "users/alice/notifications/n1",
         ValueMap{{"type", "new_follower"}, {"read", false}}, ValueMap{{"type", "new_follower"}, {"read", true}}, {}, true},
        {"but never unread again", alice, Operation::Update, "users/alice/notifications/n1",
         ValueMap{{"type", "new_follower"}, {"read", true}}, ValueMap{{"type", "new_follower"}, {"read", false}}, {}, false},
        {"and nothing else of it changes", alice, Operation::Update, "users/alice/notifications/n1",
         ValueMap{{"type", "new_follower"}, {"read", false}}, ValueMap{{"type", "my_route_sent"}, {"read", true}}, {}, false},
        {"a missing one is not made by marking it", alice, Operation::Create, "users/alice/notifications/n1", std::nullopt,
         ValueMap{{"read", true}}, {}, false},
        {"another user's is not marked", alice, Operation::Update, "users/bob/notifications/n1", ValueMap{{"read", false}},
         ValueMap{{"read", true}}, {}, false},
        {"another user's is not read", alice, Operation::Get, "users/bob/notifications/n1", ValueMap{}, std::nullopt, {}, false},
        {"another user's is not removed", alice, Operation::Delete, "users/bob/notifications/n1", ValueMap{}, std::nullopt, {}, false},
        {"own blocks are deleted", alice, Operation::Delete, "users/alice/blocks/bob", ValueMap{}, std::nullopt, {}, true},
        {"own counters are deleted", alice, Operation::Delete, "userCounters/alice", ValueMap{}, std::nullopt, {}, true},
        {"own ascents are listed by uid", alice, Operation::List, "userRouteStats", std::nullopt, std::nullopt,
         {{FieldPath("uid"), Value("alice")}}, true},
        {"all ascents are not", alice, Operation::List, "userRouteStats", std::nullopt, std::nullopt, {}, false},
        {"another person's ascents are listed by uid, as profiles show them", alice, Operation::List, "userRouteStats",
         std::nullopt, std::nullopt, {{FieldPath("uid"), Value("bob")}}, true},
        {"but not while signed out", std::nullopt, Operation::List, "userRouteStats", std::nullopt, std::nullopt,
         {{FieldPath("uid"), Value("bob")}}, false},
        {"outdoor ascents likewise", alice, Operation::List, "outdoorStats", std::nullopt, std::nullopt,
         {{FieldPath("uid"), Value("bob")}}, true},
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

// Checks what may be written, by the names and types of fields, for presence, rate-limit stamps,
// push tests and settings. A refused row usually differs from an allowed one in a single respect,
// so that it is clear which condition answered.
TEST(AppRules, theFoundationsDocumentsKeepTheirShape)
{
    const QString alice = QStringLiteral("alice");
    const Timestamp at{1767225600, 0};
    // A settings document with the parts dismissed, display, updatedAt, notify and pollsDismissed
    // filled in; push is tried in a row of its own. It uses nested maps, since the rules check
    // names and types inside the parts as well as at the top.
    const ValueMap prefs{{"dismissed", ValueMap{{"trust", true}}},
                         {"display", ValueMap{{"theme", "dark"}, {"profanity", false}, {"gradeScale", "v"}}},
                         {"updatedAt", at},
                         {"notify", ValueMap{{"myRouteComment", true}}},
                         {"pollsDismissed", Value::list({"p1"})}};
    // Settings are judged at two levels. At the top an unknown part such as secret is refused;
    // inside, display takes known names, and notify and push take known kinds with true or false.
    // The name all is accepted under push and refused under notify. In notify the judgement falls
    // on what the write changes: a stored follows entry may stay while newFollower is added, but
    // turning follows from true to false is refused, as it is not among the accepted kinds.
    const std::vector<AppCase> cases{
        {"presence is written by the owner", alice, Operation::Update, "users/alice", ValueMap{},
         ValueMap{{"isOnline", true}, {"lastSeenAt", at}}, {}, true},
        {"by nobody else", alice, Operation::Update, "users/bob", ValueMap{}, ValueMap{{"isOnline", false}, {"lastSeenAt", at}}, {}, false},
        {"online is a flag", alice, Operation::Update, "users/alice", ValueMap{}, ValueMap{{"isOnline", "yes"}}, {}, false},
        {"last seen is a time", alice, Operation::Update, "users/alice", ValueMap{}, ValueMap{{"lastSeenAt", 5}}, {}, false},
        {"rate stamps are times of known actions", alice, Operation::Create, "rateLimits/alice", std::nullopt,
         ValueMap{{"report", at}, {"contactClick", at}}, {}, true},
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
        {"notification switches by kind", alice, Operation::Update, "userPrefs/alice", ValueMap{},
         ValueMap{{"notify", ValueMap{{"friendFlash", true}, {"myRouteSend", false}}},
                  {"push", ValueMap{{"all", false}, {"newFollower", true}}}}, {}, true},
        {"an unknown kind is refused", alice, Operation::Update, "userPrefs/alice", ValueMap{},
         ValueMap{{"notify", ValueMap{{"foo", true}}}}, {}, false},
        {"the master push switch is no in-app kind", alice, Operation::Update, "userPrefs/alice", ValueMap{},
         ValueMap{{"notify", ValueMap{{"all", true}}}}, {}, false},
        {"a switch is a flag", alice, Operation::Update, "userPrefs/alice", ValueMap{},
         ValueMap{{"push", ValueMap{{"myRouteSend", "true"}}}}, {}, false},
        {"switches are a map", alice, Operation::Update, "userPrefs/alice", ValueMap{}, ValueMap{{"notify", true}}, {}, false},
        {"an entry stored before is not judged again", alice, Operation::Update, "userPrefs/alice",
         ValueMap{{"notify", ValueMap{{"follows", true}}}},
         ValueMap{{"notify", ValueMap{{"follows", true}, {"newFollower", true}}}}, {}, true},
        {"but changing it is", alice, Operation::Update, "userPrefs/alice", ValueMap{{"notify", ValueMap{{"follows", true}}}},
         ValueMap{{"notify", ValueMap{{"follows", false}}}}, {}, false},
    };
    runCases(cases);
}

// Covers documents and fields that clients may at most read or leave alone. A role can be read by
// its own user but not listed, created, changed or deleted by a client, and the guarded profile
// fields must come through a client's write exactly as they were stored.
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
    // Lays more over base and returns the result; a key in both takes the value from more, which
    // the rows that change a guarded field rely on. base is taken by value, so the shared
    // documents stay as they are.
    const auto with = [](ValueMap base, const ValueMap& more) {
        for (const auto& [key, value] : more) base.insert(key, value);
        return base;
    };
    // The profile as the first sign-in writes it. It holds none of the guarded fields, so it
    // serves both as an allowed create and as the base onto which a single forbidden field is
    // laid.
    const ValueMap bootstrap{{"uid", "alice"}, {"displayName", "Alice"},
                             {"photoUrl", Value()}, {"createdAt", at}, {"lastLoginAt", at},
                             {"appVersion", "1.12.33"}, {"appPlatform", "macos"}};
    // incoming is the whole document after the write, so an untouched guarded field has to appear
    // there with the same value; leaving it out counts as removing it and is refused. List order
    // counts as well: a, b against b, a is a change. Adding a guarded field that was never stored
    // is refused too. A delete has no document after it and is allowed to the owner. The email
    // field differs in one way: a stored one may be dropped, though not added or changed.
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
        {"a new profile may not bring an e-mail address", alice, Operation::Create, "users/alice", std::nullopt,
         with(bootstrap, ValueMap{{"email", "alice@example.com"}}), {}, false},
        {"nor may one be added to a profile", alice, Operation::Update, "users/alice", bootstrap,
         with(bootstrap, ValueMap{{"email", "alice@example.com"}}), {}, false},
        {"nor changed where an old profile still holds one", alice, Operation::Update, "users/alice",
         with(bootstrap, ValueMap{{"email", "alice@example.com"}}), with(bootstrap, ValueMap{{"email", "a@example.com"}}), {}, false},
        {"but an old profile's address may be dropped", alice, Operation::Update, "users/alice",
         with(bootstrap, ValueMap{{"email", "alice@example.com"}}), bootstrap, {}, true},
        {"counters are made by their own user", alice, Operation::Create, "userCounters/alice", std::nullopt,
         ValueMap{{"wallsCount", 0}, {"wallsWeekStart", at}, {"routesCount", 0}, {"routesDayStart", at}}, {}, true, true},
        {"and by nobody else", alice, Operation::Create, "userCounters/bob", std::nullopt,
         ValueMap{{"wallsCount", 0}, {"wallsWeekStart", at}, {"routesCount", 0}, {"routesDayStart", at}}, {}, false},
        {"another user's counters are not changed", alice, Operation::Update, "userCounters/bob",
         ValueMap{{"wallsCount", 3}}, ValueMap{{"wallsCount", 0}}, {}, false},
    };
    runCases(cases);
}

// The address is stored in two places with different access. The record
// users/{uid}/private/account can be read and written by its owner alone, while emailLookup can be
// listed by signed-in users who already know the whole address, and a client's create there is
// refused.
TEST(AppRules, anEmailAddressIsReadByItsOwnerAndFoundOnlyByTheWholeAddress)
{
    const QString alice = QStringLiteral("alice");
    // The shape accepted for the account record: one field, email, holding text.
    const ValueMap record{{"email", "alice@example.com"}};
    // Listing is the operation that could give away addresses in bulk, so the private folder is
    // refused to lists even for its owner, and emailLookup needs an equality on address. A Get by
    // uid is refused there, since it would turn a known user into an address; the filter works in
    // the other direction. The record's id counts too: the same valid content is refused under
    // private/other.
    const std::vector<AppCase> cases{
        {"the owner reads their account record", alice, Operation::Get, "users/alice/private/account", record, std::nullopt, {}, true},
        {"records are got by their path, never listed", alice, Operation::List, "users/alice/private", std::nullopt,
         std::nullopt, {}, false},
        {"nobody else gets it", alice, Operation::Get, "users/bob/private/account", record, std::nullopt, {}, false},
        {"nor lists it", alice, Operation::List, "users/bob/private", std::nullopt, std::nullopt, {}, false},
        {"nor finds it by its address", alice, Operation::List, "users/bob/private", std::nullopt, std::nullopt,
         {{FieldPath("email"), Value("bob@example.com")}}, false},
        {"signed-out visitors read none", std::nullopt, Operation::Get, "users/alice/private/account", record, std::nullopt, {}, false},
        {"the owner writes their address", alice, Operation::Create, "users/alice/private/account", std::nullopt, record, {}, true},
        {"and changes it", alice, Operation::Update, "users/alice/private/account", record,
         ValueMap{{"email", "a@example.com"}}, {}, true},
        {"only the address", alice, Operation::Create, "users/alice/private/account", std::nullopt,
         ValueMap{{"email", "alice@example.com"}, {"role", "admin"}}, {}, false},
        {"as text", alice, Operation::Create, "users/alice/private/account", std::nullopt, ValueMap{{"email", 7}}, {}, false},
        {"and only in the account record", alice, Operation::Create, "users/alice/private/other", std::nullopt, record, {}, false},
        {"nobody writes another user's", alice, Operation::Update, "users/bob/private/account", record, record, {}, false},
        {"the owner deletes it", alice, Operation::Delete, "users/alice/private/account", record, std::nullopt, {}, true},
        {"the lookup is listed by one whole address", alice, Operation::List, "emailLookup", std::nullopt, std::nullopt,
         {{FieldPath("address"), Value("bob@example.com")}}, true},
        {"never without one", alice, Operation::List, "emailLookup", std::nullopt, std::nullopt, {}, false},
        {"nor by signed-out visitors", std::nullopt, Operation::List, "emailLookup", std::nullopt, std::nullopt,
         {{FieldPath("address"), Value("bob@example.com")}}, false},
        {"no entry is got by its uid", alice, Operation::Get, "emailLookup/bob", ValueMap{{"address", "bob@example.com"}},
         std::nullopt, {}, false},
        {"entries are the backend's", alice, Operation::Create, "emailLookup/alice", std::nullopt,
         ValueMap{{"address", "bob@example.com"}}, {}, false},
    };
    runCases(cases);
}

// A block is kept twice: under the blocker's own path, and in blockIndex so that the blocked user
// can find it by a query. In the index the client names both sides in the data, so the id, the
// fields and the signed-in user all have to agree before a write passes.
TEST(AppRules, blocksAreTheBlockersAndTheIndexNamesTheWriter)
{
    const QString alice = QStringLiteral("alice");
    const Timestamp at{1767225600, 0};
    // Belongs under the id bob__alice: the blocked user first, then two underscores, then the
    // blocker. The fields must spell the same pair as the id.
    const ValueMap entry{{"blocker", "alice"}, {"blocked", "bob"}, {"createdAt", at}};
    // The same relation the other way round, with id alice__bob, where alice is the blocked side
    // and may read but not write.
    const ValueMap bobsEntry{{"blocker", "bob"}, {"blocked", "alice"}, {"createdAt", at}};
    // A delete of a missing entry has no fields to judge by, so the blocker has to be read off the
    // id: for alice, bob__alice is allowed and bob__carol is not. Repeating the block is an update
    // with the same content and must pass. The list has to fix blocked to the user's own uid; a
    // filter on blocker is refused even with that uid. Under users/alice/blocks the document holds
    // createdAt alone, and an id equal to the owner's is refused.
    const std::vector<AppCase> cases{
        {"the owner blocks", alice, Operation::Create, "users/alice/blocks/bob", std::nullopt, ValueMap{{"createdAt", at}}, {}, true},
        {"a repeated block replaces it", alice, Operation::Update, "users/alice/blocks/bob", ValueMap{{"createdAt", at}},
         ValueMap{{"createdAt", at}}, {}, true},
        {"nobody blocks for another user", alice, Operation::Create, "users/bob/blocks/carol", std::nullopt,
         ValueMap{{"createdAt", at}}, {}, false},
        {"nobody blocks themselves", alice, Operation::Create, "users/alice/blocks/alice", std::nullopt,
         ValueMap{{"createdAt", at}}, {}, false},
        {"a block holds its time only", alice, Operation::Create, "users/alice/blocks/bob", std::nullopt,
         ValueMap{{"createdAt", at}, {"note", "x"}}, {}, false},
        {"own blocks are listed", alice, Operation::List, "users/alice/blocks", std::nullopt, std::nullopt, {}, true},
        {"others' blocks are not", alice, Operation::List, "users/bob/blocks", std::nullopt, std::nullopt, {}, false},
        {"others' blocks are not removed", alice, Operation::Delete, "users/bob/blocks/alice", ValueMap{}, std::nullopt, {}, false},

        {"the blocker writes the index entry", alice, Operation::Create, "blockIndex/bob__alice", std::nullopt, entry, {}, true},
        {"and replaces it", alice, Operation::Update, "blockIndex/bob__alice", entry, entry, {}, true},
        {"an entry naming another blocker is refused", alice, Operation::Create, "blockIndex/alice__bob", std::nullopt,
         bobsEntry, {}, false},
        {"an id that does not match the fields is refused", alice, Operation::Create, "blockIndex/carol__alice", std::nullopt,
         entry, {}, false},
        {"an id under the writer's name with another's fields", alice, Operation::Create, "blockIndex/bob__alice", std::nullopt,
         ValueMap{{"blocker", "alice"}, {"blocked", "carol"}, {"createdAt", at}}, {}, false},
        {"blocking oneself in the index is refused", alice, Operation::Create, "blockIndex/alice__alice", std::nullopt,
         ValueMap{{"blocker", "alice"}, {"blocked", "alice"}, {"createdAt", at}}, {}, false},
        {"an entry with extra fields is refused", alice, Operation::Create, "blockIndex/bob__alice", std::nullopt,
         ValueMap{{"blocker", "alice"}, {"blocked", "bob"}, {"createdAt", at}, {"reason", "x"}}, {}, false},
        {"an entry without its time is refused", alice, Operation::Create, "blockIndex/bob__alice", std::nullopt,
         ValueMap{{"blocker", "alice"}, {"blocked", "bob"}}, {}, false},
        {"the blocked user cannot delete it", alice, Operation::Delete, "blockIndex/alice__bob", bobsEntry, std::nullopt, {}, false},
        {"nor rewrite it", alice, Operation::Update, "blockIndex/alice__bob", bobsEntry, bobsEntry, {}, false},
        {"the blocker deletes it", alice, Operation::Delete, "blockIndex/bob__alice", entry, std::nullopt, {}, true},
        {"also when it is already gone", alice, Operation::Delete, "blockIndex/bob__alice", std::nullopt, std::nullopt, {}, true},
        {"but not a missing entry of another blocker", alice, Operation::Delete, "blockIndex/bob__carol", std::nullopt,
         std::nullopt, {}, false},
        {"who blocks me is found by a query on blocked", alice, Operation::List, "blockIndex", std::nullopt, std::nullopt,
         {{FieldPath("blocked"), Value("alice")}}, true},
        {"not by a query for someone else", alice, Operation::List, "blockIndex", std::nullopt, std::nullopt,
         {{FieldPath("blocked"), Value("bob")}}, false},
        {"nor by an open listing", alice, Operation::List, "blockIndex", std::nullopt, std::nullopt, {}, false},
        {"nor by the blocker's side", alice, Operation::List, "blockIndex", std::nullopt, std::nullopt,
         {{FieldPath("blocker"), Value("alice")}}, false},
        {"either end gets the entry: the blocked", alice, Operation::Get, "blockIndex/alice__bob", bobsEntry, std::nullopt, {}, true},
        {"either end gets the entry: the blocker", alice, Operation::Get, "blockIndex/bob__alice", entry, std::nullopt, {}, true},
        {"a third user does not", QStringLiteral("carol"), Operation::Get, "blockIndex/bob__alice", entry, std::nullopt, {}, false},
        {"nor signed-out visitors", std::nullopt, Operation::Get, "blockIndex/bob__alice", entry, std::nullopt, {}, false},
    };
    runCases(cases);
}

// One document stands for a follow, with a strict rule for making it and a looser one for ending
// it: the follower alone may create or rewrite it, while either end may delete it. Reading is open
// to signed-in users, for single follows and for lists.
TEST(AppRules, followsAreMadeByTheFollowerAndEndedByEitherSide)
{
    const QString alice = QStringLiteral("alice");
    const Timestamp at{1767225600, 0};
    // Belongs under the id alice_bob, follower first, then one underscore, then the followed;
    // blockIndex uses the opposite order and two underscores.
    const ValueMap follow{{"followerId", "alice"}, {"followedId", "bob"}, {"createdAt", at}};
    const ValueMap bobFollowsCarol{{"followerId", "bob"}, {"followedId", "carol"}, {"createdAt", at}};
    // The id ties the document to its pair, so following again is an update of the same document,
    // not a second one. That is why alice_carol and bob_alice are refused with fields that say
    // alice follows bob. As with blocks, a delete where nothing is stored is judged by the id:
    // alice_bob passes for alice, bob_carol does not. The shape is strict in both directions: a
    // fourth field, a missing createdAt and a createdAt that is text are each refused.
    const std::vector<AppCase> cases{
        {"the follower follows", alice, Operation::Create, "follows/alice_bob", std::nullopt, follow, {}, true},
        {"following again replaces it", alice, Operation::Update, "follows/alice_bob", follow, follow, {}, true},
        {"nobody follows on another's behalf", alice, Operation::Create, "follows/bob_carol", std::nullopt, bobFollowsCarol, {}, false},
        {"the id must name the follower and the followed", alice, Operation::Create, "follows/alice_carol", std::nullopt, follow,
         {}, false},
        {"nor may the id be the other way round", alice, Operation::Create, "follows/bob_alice", std::nullopt, follow, {}, false},
        {"nobody follows themselves", alice, Operation::Create, "follows/alice_alice", std::nullopt,
         ValueMap{{"followerId", "alice"}, {"followedId", "alice"}, {"createdAt", at}}, {}, false},
        {"a follow holds its three fields only", alice, Operation::Create, "follows/alice_bob", std::nullopt,
         ValueMap{{"followerId", "alice"}, {"followedId", "bob"}, {"createdAt", at}, {"friends", true}}, {}, false},
        {"and all three of them", alice, Operation::Create, "follows/alice_bob", std::nullopt,
         ValueMap{{"followerId", "alice"}, {"followedId", "bob"}}, {}, false},
        {"its time is a time", alice, Operation::Create, "follows/alice_bob", std::nullopt,
         ValueMap{{"followerId", "alice"}, {"followedId", "bob"}, {"createdAt", "now"}}, {}, false},
        {"the followed user cannot rewrite it", QStringLiteral("bob"), Operation::Update, "follows/alice_bob", follow, follow, {}, false},
        {"the follower unfollows", alice, Operation::Delete, "follows/alice_bob", follow, std::nullopt, {}, true},
        {"the followed user removes a follower", QStringLiteral("bob"), Operation::Delete, "follows/alice_bob", follow, std::nullopt,
         {}, true},
        {"a third user does not", alice, Operation::Delete, "follows/bob_carol", bobFollowsCarol, std::nullopt, {}, false},
        {"unfollowing what is already gone", alice, Operation::Delete, "follows/alice_bob", std::nullopt, std::nullopt, {}, true},
        {"but not someone else's missing follow", alice, Operation::Delete, "follows/bob_carol", std::nullopt, std::nullopt, {},
         false},
        {"anyone's followers are listed", alice, Operation::List, "follows", std::nullopt, std::nullopt,
         {{FieldPath("followedId"), Value("carol")}}, true},
        {"a follow is read by any signed-in user", alice, Operation::Get, "follows/bob_carol", bobFollowsCarol, std::nullopt, {}, true},
        {"not by signed-out visitors", std::nullopt, Operation::List, "follows", std::nullopt, std::nullopt, {}, false},
    };
    runCases(cases);
}

// Follows a friend code through its two collections. The owner keeps a code in friendCodes,
// another user writes a request with that code to friendScans, and the answer fields status,
// ownerName and lastFriend are not for clients to set. Answers appear here as documents passed in
// as already stored.
TEST(AppRules, friendCodesAndScansLeaveTheAnswersToTheBackend)
{
    const QString alice = QStringLiteral("alice");
    const Timestamp at{1767225600, 0};
    // 32 letters and digits; the rows show this length accepted and a five-letter code refused.
    const QString code = QStringLiteral("0123456789abcdef0123456789abcdef");
    const ValueMap ownCode{{"code", code}, {"updatedAt", at}};
    const ValueMap notice{{"uid", "bob"}, {"name", "Bob"}, {"photoUrl", Value()}, {"at", at}};
    const ValueMap withNotice{{"code", code}, {"updatedAt", at}, {"lastFriend", notice}};
    // Belongs under the id alice_bob, scanner first and owner second. These four fields are what a
    // request must hold, no more and no fewer.
    const ValueMap scan{{"scannerId", "alice"}, {"ownerId", "bob"}, {"code", code}, {"createdAt", at}};
    // The same scan after it was answered, used as the stored document and, in one row, as an
    // incoming write that must be refused.
    ValueMap answered = scan;
    answered.insert(QStringLiteral("status"), "ok");
    answered.insert(QStringLiteral("ownerName"), "Bob");
    // A scan that arrives with its own status, which would let a client declare itself accepted.
    ValueMap claimedOk = scan;
    claimedOk.insert(QStringLiteral("status"), "ok");
    // Differs from withNotice in lastFriend alone, so a refusal can come from nothing else.
    ValueMap forged = withNotice;
    forged.insert(QStringLiteral("lastFriend"), ValueMap{{"uid", "mallory"}, {"name", "Mallory"}, {"at", at}});
    // lastFriend may stay as stored or vanish when the code is renewed, but a client may not bring
    // it or alter it. Asking again replaces an answered scan with the bare request, which clears
    // the old status; the opposite step, adding status and ownerName to a pending scan, is
    // refused. The scanner may also Get the scan before it exists, which a listener needs, so that
    // read is allowed with no stored document. The owner, though named in the document, can
    // neither read nor delete it, and lists are refused.
    const std::vector<AppCase> cases{
        {"the owner stores a code", alice, Operation::Create, "friendCodes/alice", std::nullopt, ownCode, {}, true},
        {"and reads it", alice, Operation::Get, "friendCodes/alice", ownCode, std::nullopt, {}, true},
        {"another user reads no code", alice, Operation::Get, "friendCodes/bob", ownCode, std::nullopt, {}, false},
        {"codes are not listed", alice, Operation::List, "friendCodes", std::nullopt, std::nullopt, {}, false},
        {"nor written for another user", alice, Operation::Create, "friendCodes/bob", std::nullopt, ownCode, {}, false},
        {"a code is letters and digits", alice, Operation::Create, "friendCodes/alice", std::nullopt,
         ValueMap{{"code", "short"}, {"updatedAt", at}}, {}, false},
        {"a client does not set the last friend", alice, Operation::Create, "friendCodes/alice", std::nullopt, withNotice, {}, false},
        {"nor changes it", alice, Operation::Update, "friendCodes/alice", withNotice, forged, {}, false},
        {"but keeps it while writing the code", alice, Operation::Update, "friendCodes/alice", withNotice, withNotice, {}, true},
        {"and a renewed code may replace the whole document", alice, Operation::Update, "friendCodes/alice", withNotice, ownCode,
         {}, true},
        {"other fields are refused", alice, Operation::Update, "friendCodes/alice", ownCode,
         ValueMap{{"code", code}, {"updatedAt", at}, {"friends", 3}}, {}, false},

        {"the scanner asks", alice, Operation::Create, "friendScans/alice_bob", std::nullopt, scan, {}, true},
        {"and asks again over an old answer", alice, Operation::Update, "friendScans/alice_bob", answered, scan, {}, true},
        {"nobody scans on another's behalf", alice, Operation::Create, "friendScans/carol_bob", std::nullopt,
         ValueMap{{"scannerId", "carol"}, {"ownerId", "bob"}, {"code", code}, {"createdAt", at}}, {}, false},
        {"the id must name scanner and owner", alice, Operation::Create, "friendScans/alice_carol", std::nullopt, scan, {}, false},
        {"a client does not answer its own scan", alice, Operation::Create, "friendScans/alice_bob", std::nullopt, claimedOk, {},
         false},
        {"nor fills the answer in later", alice, Operation::Update, "friendScans/alice_bob", scan, answered, {}, false},
        {"a request has all four fields", alice, Operation::Create, "friendScans/alice_bob", std::nullopt,
         ValueMap{{"scannerId", "alice"}, {"ownerId", "bob"}, {"createdAt", at}}, {}, false},
        {"the scanner reads the answer", alice, Operation::Get, "friendScans/alice_bob", answered, std::nullopt, {}, true},
        {"and listens before it exists", alice, Operation::Get, "friendScans/alice_bob", std::nullopt, std::nullopt, {}, true},
        {"the owner does not read the scan", QStringLiteral("bob"), Operation::Get, "friendScans/alice_bob", answered, std::nullopt,
         {}, false},
        {"nor does anyone list scans", alice, Operation::List, "friendScans", std::nullopt, std::nullopt,
         {{FieldPath("scannerId"), Value("alice")}}, false},
        {"the scanner removes it", alice, Operation::Delete, "friendScans/alice_bob", answered, std::nullopt, {}, true},
        {"the owner does not", QStringLiteral("bob"), Operation::Delete, "friendScans/alice_bob", answered, std::nullopt, {}, false},
        {"a scan of another user's is not touched", alice, Operation::Update, "friendScans/carol_bob",
         ValueMap{{"scannerId", "carol"}, {"ownerId", "bob"}, {"code", code}, {"createdAt", at}}, scan, {}, false},
    };
    runCases(cases);
}

// A report can be created and nothing else: the last rows refuse reading, listing, changing and
// deleting, even for the user who wrote it.
TEST(AppRules, reportsAreWrittenOnceInTheirShapeAndNeverReadBack)
{
    const QString alice = QStringLiteral("alice");
    const Timestamp at{1767225600, 0};
    // Builds a valid report from the arguments; type and reason are Values, so a row can pass a
    // number where text belongs. at is captured by reference, so the lambda must not outlive this
    // test.
    const auto report = [&at](const char* reporter, Value type, Value reason) {
        return ValueMap{{"reporterUid", reporter}, {"targetType", std::move(type)}, {"targetPath", "walls/w1/routes/r1"},
                        {"reason", std::move(reason)}, {"createdAt", at}};
    };
    // Exactly at the limit; one more character is appended in the row that must be refused.
    const QString longest(500, QLatin1Char('x'));
    // 500 characters outside the basic plane are 1000 UTF-16 units: still 500 characters.
    QString emoji;
    // The four UTF-8 bytes are one character, which QString stores as a surrogate pair, so 500
    // rounds give a size() of 1000. A rule that counted UTF-16 units would refuse it.
    for (int i = 0; i < 500; ++i) emoji += QString::fromUtf8("\xF0\x9F\xA7\x97");
    ValueMap extra = report("alice", "route", "Spam");
    extra.insert(QStringLiteral("status"), "closed");
    ValueMap missing = report("alice", "route", "Spam");
    missing.remove(QStringLiteral("targetPath"));
    // The five kinds route, user, wall, comment and invite pass and meetup does not. reporterUid
    // has to be the signed-in user, so alice cannot report in bob's name and a signed-out visitor
    // cannot report in alice's. The reason passes at 500 characters, is refused at 501 and must be
    // text, as the row with the number 5 shows.
    const std::vector<AppCase> cases{
        {"a report of each kind is written", alice, Operation::Create, "reports/r1", std::nullopt, report("alice", "route", "Spam"), {},
         true},
        {"of a user", alice, Operation::Create, "reports/r2", std::nullopt, report("alice", "user", "Spam"), {}, true},
        {"of a wall", alice, Operation::Create, "reports/r3", std::nullopt, report("alice", "wall", "Spam"), {}, true},
        {"of a comment", alice, Operation::Create, "reports/r4", std::nullopt, report("alice", "comment", "Spam"), {}, true},
        {"of an invite", alice, Operation::Create, "reports/r5", std::nullopt, report("alice", "invite", "Spam"), {}, true},
        {"an unknown kind is refused", alice, Operation::Create, "reports/r6", std::nullopt, report("alice", "meetup", "Spam"), {},
         false},
        {"in another's name it is refused", alice, Operation::Create, "reports/r7", std::nullopt, report("bob", "route", "Spam"), {},
         false},
        {"signed out it is refused", std::nullopt, Operation::Create, "reports/r8", std::nullopt, report("alice", "route", "Spam"),
         {}, false},
        {"a reason of 500 characters passes", alice, Operation::Create, "reports/r9", std::nullopt, report("alice", "route", longest),
         {}, true},
        {"counted as characters", alice, Operation::Create, "reports/r10", std::nullopt, report("alice", "route", emoji), {}, true},
        {"a longer one is refused", alice, Operation::Create, "reports/r11", std::nullopt,
         report("alice", "route", QString(longest + QLatin1Char('x'))), {}, false},
        {"a reason is text", alice, Operation::Create, "reports/r12", std::nullopt, report("alice", "route", 5), {}, false},
        {"an extra field is refused", alice, Operation::Create, "reports/r13", std::nullopt, extra, {}, false},
        {"a missing one too", alice, Operation::Create, "reports/r14", std::nullopt, missing, {}, false},
        {"reports are not read back", alice, Operation::Get, "reports/r1", report("alice", "route", "Spam"), std::nullopt, {}, false},
        {"nor listed", alice, Operation::List, "reports", std::nullopt, std::nullopt, {{FieldPath("reporterUid"), Value("alice")}},
         false},
        {"nor changed", alice, Operation::Update, "reports/r1", report("alice", "route", "Spam"), report("alice", "route", "Other"),
         {}, false},
        {"nor withdrawn", alice, Operation::Delete, "reports/r1", report("alice", "route", "Spam"), std::nullopt, {}, false},
    };
    runCases(cases);
}

// Calls the condition directly, without a table, so just existing and incoming need to be set. The
// steps build on each other, as each pointer keeps its last value until it is replaced.
TEST(AppRules, fieldsUnchangedComparesTheDocumentBeforeAndAfterTheWrite)
{
    const ValueMap before{{"kept", 1}, {"list", Value::list({"a", "b"})}};
    // other is new and is not among the names given, so it may change freely.
    const ValueMap same{{"kept", 1}, {"list", Value::list({"a", "b"})}, {"other", true}};
    const ValueMap changedType{{"kept", 1.0}, {"list", Value::list({"a", "b"})}};
    const ValueMap dropped{{"list", Value::list({"a", "b"})}};
    // absent is in neither document, which counts as unchanged.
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

// Shows how the shape conditions differ on a field that is missing, which decides how they may be
// combined. incomingFieldIs demands the field, while incomingFieldIsIfPresent and
// incomingMapKeysAmong let a missing one pass, so a rule that needs the field as well has to say
// so with incomingFieldIs.
TEST(AppRules, shapeConditionsReadTheDocumentAfterTheWrite)
{
    const ValueMap document{{"a", 1}, {"m", ValueMap{{"x", true}, {"y", false}}}, {"t", "text"}};
    Request request;
    request.incoming = &document;
    EXPECT_TRUE(incomingKeysAmong({"a", "m", "t"})(request));
    // t is not in the list; the check names what is allowed, so one key outside it is enough to
    // refuse.
    EXPECT_FALSE(incomingKeysAmong({"a", "m"})(request));
    EXPECT_TRUE(incomingMapKeysAmong(FieldPath("m"), {"x", "y"})(request));
    EXPECT_FALSE(incomingMapKeysAmong(FieldPath("m"), {"x"})(request));
    EXPECT_TRUE(incomingMapKeysAmong(FieldPath("absent"), {"x"})(request));
    EXPECT_FALSE(incomingMapKeysAmong(FieldPath("t"), {"x"})(request));  // present but no map
    EXPECT_TRUE(incomingMapValuesAre(FieldPath("m"), Value::Type::Boolean)(request));
    // A default FieldPath is refused here; read as the whole document, its values would not all be
    // integers either, since m is a map and t is text.
    EXPECT_FALSE(incomingMapValuesAre(FieldPath(), Value::Type::Integer)(request));
    EXPECT_TRUE(incomingFieldIs(FieldPath("t"), Value::Type::String)(request));
    EXPECT_FALSE(incomingFieldIs(FieldPath("missing"), Value::Type::String)(request));
    EXPECT_TRUE(incomingFieldIsIfPresent(FieldPath("missing"), Value::Type::String)(request));
    // Being optional excuses a missing field, not one of the wrong type: a is present and an
    // integer.
    EXPECT_FALSE(incomingFieldIsIfPresent(FieldPath("a"), Value::Type::String)(request));
    request.incoming = nullptr;  // a delete has no document after it
    EXPECT_FALSE(incomingKeysAmong({"a"})(request));
}

}  // namespace
