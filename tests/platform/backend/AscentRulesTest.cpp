// The rows of ascent records: who reads and lists them, that only the climber writes their own in
// the app's shape, and that the import's marks stay the backend's.
#include "platform/backend/rules/AppRules.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

using namespace vrex::backend::rules;
using vrex::firestore::FieldPath;
using vrex::firestore::Timestamp;
using vrex::firestore::Value;
using vrex::firestore::ValueMap;

namespace {

// The time of the request in every case. A record's sentAt or lastTryAt set to this value counts
// as written now.
const Timestamp kCommitTime{1767225600, 0};
// Exactly one day (86400 seconds) before kCommitTime, for times that a client must not claim.
const Timestamp kEarlier{1767139200, 0};

// One row of a rule table: a request and the expected verdict. An empty uid means signed out, an
// empty existing means there is no stored record, and an empty incoming means the request writes
// nothing. equalities holds the filters of a List request, whose path names only the collection.
struct AscentCase {
    const char* name;
    std::optional<QString> uid;
    Operation operation;
    const char* path;
    std::optional<ValueMap> existing;
    std::optional<ValueMap> incoming;
    std::vector<std::pair<FieldPath, Value>> equalities;
    bool allowed;
};

// Builds one Request per row and compares the verdict of the table with the expected one.
// EXPECT_EQ does not stop the loop, so one run reports every wrong row, each under its name from
// SCOPED_TRACE.
void runAscentCases(const std::vector<AscentCase>& cases)
{
    const RuleTable table = appRules();
    for (const AscentCase& c : cases) {
        SCOPED_TRACE(c.name);
        Request request;
        request.uid = c.uid;
        request.operation = c.operation;
        request.path = QString::fromLatin1(c.path);
        // The request points into the row instead of copying it. The loop takes rows by reference,
        // so the pointed-to map lives as long as the vector. A null pointer is how the rules learn
        // that there is no record.
        request.existing = c.existing ? &*c.existing : nullptr;
        request.incoming = c.incoming ? &*c.incoming : nullptr;
        request.queryEqualities = c.equalities;
        request.time = kCommitTime;
        EXPECT_EQ(table.allows(request), c.allowed);
    }
}

// A record as the app writes it for alice on r1, with changes.
ValueMap aliceRecord(ValueMap changes = {}, std::initializer_list<const char*> without = {})
{
    // A complete record of a send that the rules accept as a create at userRouteStats/alice_r1.
    // Value() is a null value, which is not the same as leaving the field out.
    ValueMap record{{"uid", "alice"},           {"routeId", "r1"},     {"wallId", "w1"},
                    {"sent", true},             {"attempts", 2},       {"userGrade", Value()},
                    {"difficultyOpinion", "ok"}, {"routeName", "Hrana"}, {"originalGrade", "6A"},
                    {"userName", "Alice"},      {"userPhotoUrl", Value()}, {"sentAt", kCommitTime}};
    // Changes go in first and removals follow, so a field named in both ends up absent. For
    // example, {{"sent", false}} with {"sentAt"} gives a record whose sent is false and which has
    // no sentAt at all.
    for (const auto& [key, value] : changes) record.insert(key, value);
    for (const char* key : without) record.remove(QString::fromLatin1(key));
    return record;
}

// Refused rows start from a record that would pass and spoil it, so a failing row points at the
// rule concerned. Accepted rows guard against rules that grow too strict, such as one that demands
// a known count of attempts.
TEST(AscentRules, theClimberWritesTheirOwnRecordInTheAppsShape)
{
    const QString alice = QStringLiteral("alice");
    // The record id is the climber's uid, an underscore and the route id, and the rules compare it
    // with the fields inside. With routeId "r2" under this path, or an id of "alice" alone, the
    // write is refused.
    const char* own = "userRouteStats/alice_r1";
    // A stored record with values that rows below refuse from a client: a source, triesUnknown, a
    // past sentAt, a "7A" grade and a fractional count. It serves only as existing data, to show
    // that such values may stay but not be altered.
    const ValueMap imported = aliceRecord({{"source", "zaruvev.sk"}, {"triesUnknown", true}, {"sentAt", kEarlier},
                                           {"userGrade", "7A"}, {"attempts", 2.5}});
    // Columns follow AscentCase: name, uid, operation, path, existing, incoming, equalities,
    // allowed. Both accepted and refused rows are mixed, so read the last value of each. A create
    // has std::nullopt as existing, while an update carries the stored record before the new one.
    const std::vector<AscentCase> cases{
        {"a send", alice, Operation::Create, own, std::nullopt, aliceRecord(), {}, true},
        {"outdoors likewise", alice, Operation::Create, "outdoorStats/alice_sk-p1", std::nullopt,
         aliceRecord({{"routeId", "sk-p1"}, {"wallId", "sk-crag"}}), {}, true},
        {"attempts only, the project back", alice, Operation::Create, own, std::nullopt,
         ValueMap{{"uid", "alice"}, {"routeId", "r1"}, {"wallId", "w1"}, {"attempts", 1}, {"lastTryAt", kCommitTime},
                  {"projectHidden", false}},
         {}, true},
        {"a send taken back", alice, Operation::Update, own, aliceRecord(),
         aliceRecord({{"sent", false}}, {"sentAt", "userGrade", "difficultyOpinion"}), {}, true},
        {"a send without a known count", alice, Operation::Create, own, std::nullopt, aliceRecord({}, {"attempts"}), {}, true},
        {"an imported record keeps what the import wrote", alice, Operation::Update, own, imported,
         [&] {
             // Only lastTryAt is new, set to the commit time. The attempts of 2.5 and the day-old
             // sentAt pass because they equal what is stored, whereas a change from 2 to 3.5
             // attempts is refused further down.
             ValueMap next = imported;
             next.insert(QStringLiteral("lastTryAt"), kCommitTime);
             return next;
         }(),
         {}, true},
        {"another climber's record", alice, Operation::Create, "userRouteStats/bob_r1", std::nullopt,
         aliceRecord({{"uid", "bob"}}), {}, false},
        {"in another climber's name", alice, Operation::Update, own, aliceRecord(), aliceRecord({{"uid", "bob"}}), {}, false},
        {"signed out", std::nullopt, Operation::Create, own, std::nullopt, aliceRecord(), {}, false},
        {"an id of another route", alice, Operation::Create, own, std::nullopt, aliceRecord({{"routeId", "r2"}}), {}, false},
        {"an id of the climber alone", alice, Operation::Create, "userRouteStats/alice", std::nullopt, aliceRecord(), {}, false},
        {"no wall", alice, Operation::Create, own, std::nullopt, aliceRecord({}, {"wallId"}), {}, false},
        {"a wall that is no text", alice, Operation::Create, own, std::nullopt, aliceRecord({{"wallId", 5}}), {}, false},
        {"unknown tries from a client", alice, Operation::Create, own, std::nullopt, aliceRecord({{"triesUnknown", true}}), {}, false},
        {"an import source from a client", alice, Operation::Create, own, std::nullopt,
         aliceRecord({{"source", "zaruvev.sk"}}), {}, false},
        {"the import's marks changed", alice, Operation::Update, own, imported,
         [&] {
             // Even turning the mark off is refused: triesUnknown has to keep the value the import
             // gave it.
             ValueMap next = imported;
             next.insert(QStringLiteral("triesUnknown"), false);
             return next;
         }(),
         {}, false},
        {"the import's marks removed", alice, Operation::Update, own, imported,
         [&] {
             // Leaving a mark out counts as changing it. Without this row, a client could drop
             // source by writing the record anew.
             ValueMap next = imported;
             next.remove(QStringLiteral("source"));
             return next;
         }(),
         {}, false},
        {"attempts below zero", alice, Operation::Update, own, aliceRecord(), aliceRecord({{"attempts", -1}}), {}, false},
        {"attempts as a fraction", alice, Operation::Update, own, aliceRecord(), aliceRecord({{"attempts", 3.5}}), {}, false},
        {"attempts as text", alice, Operation::Create, own, std::nullopt, aliceRecord({{"attempts", "3"}}), {}, false},
        {"an opinion the app has not", alice, Operation::Create, own, std::nullopt,
         aliceRecord({{"difficultyOpinion", "soft"}}), {}, false},
        {"no opinion", alice, Operation::Create, own, std::nullopt, aliceRecord({{"difficultyOpinion", Value()}}), {}, true},
        {"a grade of the climber's own", alice, Operation::Create, own, std::nullopt, aliceRecord({{"userGrade", "7A"}}), {}, false},
        {"a send time in the past", alice, Operation::Create, own, std::nullopt, aliceRecord({{"sentAt", kEarlier}}), {}, false},
        {"a send time that is no time", alice, Operation::Create, own, std::nullopt, aliceRecord({{"sentAt", "today"}}), {}, false},
        {"a last try in the past", alice, Operation::Update, own, aliceRecord(), aliceRecord({{"lastTryAt", kEarlier}}), {}, false},
        {"sent that is no flag", alice, Operation::Create, own, std::nullopt, aliceRecord({{"sent", "yes"}}), {}, false},
        {"a field the app does not write", alice, Operation::Create, own, std::nullopt, aliceRecord({{"score", 100}}), {}, false},
        {"a route name of a page", alice, Operation::Create, own, std::nullopt,
         aliceRecord({{"routeName", QString(201, QLatin1Char('x'))}}), {}, false},
    };
    runAscentCases(cases);
}

// Reading a single record asks only for a signed-in person, whoever the climber is. Deleting
// depends on both the id and the stored uid: alice may delete alice_r1 when it is hers or already
// gone, but not when the record under that id says bob. For a missing record the id alone decides,
// so bob_r1 stays refused to her.
TEST(AscentRules, recordsAreReadOneAtATimeOrByOnePersonOrOneWallAndDeletedByTheirClimber)
{
    const QString alice = QStringLiteral("alice");
    // Makes one equality filter of a query, as a field path with the value it must equal.
    const auto is = [](const char* field, Value value) { return std::pair<FieldPath, Value>(FieldPath(field), value); };
    // A List request has no record to inspect, so its filters decide. An equality on uid or on a
    // non-empty wallId is enough, and further filters may narrow it. sent alone would list
    // everybody's sends, and routeId alone does not name the wall, so both are refused.
    const std::vector<AscentCase> cases{
        {"one record", alice, Operation::Get, "userRouteStats/bob_r1", ValueMap{{"uid", "bob"}}, std::nullopt, {}, true},
        {"not while signed out", std::nullopt, Operation::Get, "userRouteStats/bob_r1", ValueMap{}, std::nullopt, {}, false},
        {"one person's", alice, Operation::List, "userRouteStats", std::nullopt, std::nullopt, {is("uid", "bob")}, true},
        {"one person's sends", alice, Operation::List, "outdoorStats", std::nullopt, std::nullopt,
         {is("uid", "bob"), is("sent", true)}, true},
        {"one wall's sends", alice, Operation::List, "userRouteStats", std::nullopt, std::nullopt,
         {is("wallId", "w1"), is("sent", true)}, true},
        {"one route's sends", alice, Operation::List, "outdoorStats", std::nullopt, std::nullopt,
         {is("wallId", "sk-crag"), is("routeId", "sk-p1"), is("sent", true)}, true},
        {"everybody's", alice, Operation::List, "userRouteStats", std::nullopt, std::nullopt, {}, false},
        {"everybody's sends", alice, Operation::List, "userRouteStats", std::nullopt, std::nullopt, {is("sent", true)}, false},
        {"one route's without its wall", alice, Operation::List, "userRouteStats", std::nullopt, std::nullopt,
         {is("routeId", "r1")}, false},
        {"a wall of no name", alice, Operation::List, "userRouteStats", std::nullopt, std::nullopt, {is("wallId", "")}, false},
        {"a wall's while signed out", std::nullopt, Operation::List, "userRouteStats", std::nullopt, std::nullopt,
         {is("wallId", "w1")}, false},
        {"the climber deletes theirs", alice, Operation::Delete, "outdoorStats/alice_sk-p1", ValueMap{{"uid", "alice"}},
         std::nullopt, {}, true},
        {"and one already gone", alice, Operation::Delete, "userRouteStats/alice_r1", std::nullopt, std::nullopt, {}, true},
        {"not another's", alice, Operation::Delete, "userRouteStats/bob_r1", ValueMap{{"uid", "bob"}}, std::nullopt, {}, false},
        {"nor another's already gone", alice, Operation::Delete, "userRouteStats/bob_r1", std::nullopt, std::nullopt, {}, false},
        {"nor another's filed under the climber's id", alice, Operation::Delete, "userRouteStats/alice_r1",
         ValueMap{{"uid", "bob"}}, std::nullopt, {}, false},
    };
    runAscentCases(cases);
}

}  // namespace
