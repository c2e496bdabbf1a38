// Set, merge, update, delete, every FieldValue instruction and atomic batches.
#include "tests/platform/firestore/FirestoreFixture.h"

#include <limits>

using namespace vrex::firestore;
using namespace vrex::firestore::testing;

namespace {

using WriteTest = FirestoreTest;

// The document each case starts from. It has a text, a nested map with two fields, a list and a
// number, so a write that touches more than it should shows up in the comparison.
const ValueMap kStart{{"name", "Arete"},
                      {"stats", ValueMap{{"sends", 2}, {"tries", 5}}},
                      {"tags", ValueList{"crimp"}},
                      {"grade", 5}};

// One write on a document that holds kStart, and the whole document expected afterwards; no value
// means that the document must be gone.
struct WriteCase {
    const char* name;
    std::function<QCoro::Task<void>(const DocumentReference&)> write;
    std::optional<ValueMap> expected;
};

// The cases set the operations apart. A plain set drops whatever it does not name. A merging set
// goes down into nested maps, except that an empty map replaces the old one. An update replaces
// the value at each path whole, so {"stats": {"x": 1}} loses sends and tries, while "stats.sends"
// changes one field. Text keys in an update are split at dots; FieldPath::of keeps "a.b" as a
// single name.
TEST_F(WriteTest, setMergeUpdateAndDelete)
{
    const std::vector<WriteCase> cases{
        {"set replaces the document", [](const auto& d) { return d.set({{"name", "Bulge"}}); }, ValueMap{{"name", "Bulge"}}},
        {"merge keeps other fields and merges nested maps",
         [](const auto& d) { return d.set({{"stats", ValueMap{{"sends", 3}}}, {"height", 4}}, SetOptions::merge()); },
         ValueMap{{"name", "Arete"}, {"stats", ValueMap{{"sends", 3}, {"tries", 5}}}, {"tags", ValueList{"crimp"}},
                  {"grade", 5}, {"height", 4}}},
        {"merge of an empty map sets it empty",
         [](const auto& d) { return d.set({{"stats", ValueMap{}}}, SetOptions::merge()); },
         ValueMap{{"name", "Arete"}, {"stats", ValueMap{}}, {"tags", ValueList{"crimp"}}, {"grade", 5}}},
        {"merge fields writes only the listed fields",
         [](const auto& d) {
             // Data outside the listed fields is ignored: name stays "Arete", and sends stays 2
             // although the data says 0, because only stats.tries is listed.
             return d.set({{"name", "Ignored"}, {"grade", 6}, {"stats", ValueMap{{"tries", 9}, {"sends", 0}}}},
                          SetOptions::mergeFields({"grade", "stats.tries"}));
         },
         ValueMap{{"name", "Arete"}, {"stats", ValueMap{{"sends", 2}, {"tries", 9}}}, {"tags", ValueList{"crimp"}}, {"grade", 6}}},
        {"merge with a field delete",
         [](const auto& d) { return d.set({{"stats", ValueMap{{"tries", FieldValue::deleteField()}}}}, SetOptions::merge()); },
         ValueMap{{"name", "Arete"}, {"stats", ValueMap{{"sends", 2}}}, {"tags", ValueList{"crimp"}}, {"grade", 5}}},
        {"update with dotted paths changes only those fields",
         [](const auto& d) { return d.update(ValueMap{{"stats.sends", 3}, {"extra.deep.field", true}}); },
         ValueMap{{"name", "Arete"}, {"stats", ValueMap{{"sends", 3}, {"tries", 5}}}, {"tags", ValueList{"crimp"}},
                  {"grade", 5}, {"extra", ValueMap{{"deep", ValueMap{{"field", true}}}}}}},
        {"update of a map value replaces the map", [](const auto& d) { return d.update(ValueMap{{"stats", ValueMap{{"x", 1}}}}); },
         ValueMap{{"name", "Arete"}, {"stats", ValueMap{{"x", 1}}}, {"tags", ValueList{"crimp"}}, {"grade", 5}}},
        {"update through a non-map field replaces it with a map",
         [](const auto& d) { return d.update(ValueMap{{"grade.v", 3}}); },
         ValueMap{{"name", "Arete"}, {"stats", ValueMap{{"sends", 2}, {"tries", 5}}}, {"tags", ValueList{"crimp"}},
                  {"grade", ValueMap{{"v", 3}}}}},
        {"update with a literal dotted field name",
         [](const auto& d) { return d.update({{FieldPath::of({"a.b"}), 1}}); },
         ValueMap{{"name", "Arete"}, {"stats", ValueMap{{"sends", 2}, {"tries", 5}}}, {"tags", ValueList{"crimp"}},
                  {"grade", 5}, {"a.b", 1}}},
        {"update with field deletes", [](const auto& d) { return d.update(ValueMap{{"stats.tries", FieldValue::deleteField()}, {"tags", FieldValue::deleteField()}}); },
         ValueMap{{"name", "Arete"}, {"stats", ValueMap{{"sends", 2}}}, {"grade", 5}}},
        {"remove", [](const auto& d) { return d.remove(); }, std::nullopt},
    };
    int n = 0;
    for (const WriteCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case has its own document, so one failing case cannot disturb the next.
        const auto document = db().doc(QStringLiteral("climbs/c%1").arg(n++));
        awaitTask(document.set(kStart));
        awaitTask(testCase.write(document));
        // Compared as optionals, so the remove case passes only when no document is stored. The
        // snapshot below checks the same result as the client reads it.
        EXPECT_EQ(stored(document.path()), testCase.expected);
        const DocumentSnapshot snapshot = awaitTask(document.get());
        EXPECT_EQ(snapshot.exists(), testCase.expected.has_value());
        // The removed document has no expected data to compare with.
        if (testCase.expected) {
            EXPECT_EQ(snapshot.data(), *testCase.expected);
        }
    }
}

// A field that exists keeps its place when it is overwritten, and new fields go to the end. So m
// stays third and b follows it; inside m, y stays first although the merge names c before it, and
// c comes last.
TEST_F(WriteTest, fieldOrderIsKeptThroughMergesAndStorage)
{
    const auto document = db().doc(QStringLiteral("climbs/order"));
    awaitTask(document.set({{"z", 1}, {"a", 2}, {"m", ValueMap{{"y", 1}, {"b", 2}}}}));
    awaitTask(document.set({{"m", ValueMap{{"c", 3}, {"y", 4}}}, {"b", 5}}, SetOptions::merge()));
    const ValueMap data = *stored(document.path());
    // The keys are compared as lists, because two maps with the same fields in another order count
    // as equal.
    EXPECT_EQ(data.keys(), (QStringList{"z", "a", "m", "b"}));
    EXPECT_EQ(data["m"].toMap()->keys(), (QStringList{"y", "b", "c"}));
}

TEST_F(WriteTest, updateOfAMissingDocumentFailsNotFound)
{
    // Unlike set, an update never creates the document.
    const auto document = db().doc(QStringLiteral("climbs/missing"));
    EXPECT_EQ(codeOf([&] { awaitTask(document.update(ValueMap{{"a", 1}})); }), ErrorCode::NotFound);
    EXPECT_FALSE(stored(document.path()));
    // Removing a missing document succeeds.
    awaitTask(document.remove());
}

// One instruction applied to field v: what v held before, and what it must hold afterwards.
struct SentinelCase {
    const char* name;
    std::optional<Value> before;  // none: field missing
    // Kept as a Value because an instruction stands in the data where a field's value would.
    Value instruction;
    Value expected;
};

// An increment counts a missing or non-number field as 0, turns to a double if either side is one
// (2 + 0.5 = 2.5), and stops at the largest integer instead of wrapping round. Array instructions
// treat a missing or non-list field as an empty list and compare exactly: 1.0 is added beside 1,
// and removing 1.0 leaves 1. Repeats among the operands are added once, so a union with {"a", "a"}
// gives {"a"}.
TEST_F(WriteTest, fieldValueInstructions)
{
    const auto max = std::numeric_limits<std::int64_t>::max();
    const std::vector<SentinelCase> cases{
        {"increment an integer", Value(2), FieldValue::increment(std::int64_t{3}), Value(5)},
        {"increment a missing field", std::nullopt, FieldValue::increment(std::int64_t{3}), Value(3)},
        {"increment a text field", Value("x"), FieldValue::increment(std::int64_t{3}), Value(3)},
        {"increment an integer by a double", Value(2), FieldValue::increment(0.5), Value(2.5)},
        {"increment a double by an integer", Value(1.5), FieldValue::increment(std::int64_t{1}), Value(2.5)},
        {"increment saturates", Value(max), FieldValue::increment(std::int64_t{1}), Value(max)},
        {"decrement", Value(2), FieldValue::increment(std::int64_t{-5}), Value(-3)},
        {"array union appends what is missing", Value(ValueList{"a", 1}), FieldValue::arrayUnion({"b", "a", 1.0}),
         Value(ValueList{"a", 1, "b", 1.0})},
        {"array union on a missing field", std::nullopt, FieldValue::arrayUnion({"a", "a"}), Value(ValueList{"a"})},
        {"array union on a non-list", Value(3), FieldValue::arrayUnion({"a"}), Value(ValueList{"a"})},
        {"array remove removes every equal element", Value(ValueList{"a", "b", "a", 1}), FieldValue::arrayRemove({"a", 1.0}),
         Value(ValueList{"b", 1})},
        {"array remove on a non-list", Value("x"), FieldValue::arrayRemove({"x"}), Value(ValueList{})},
    };
    int n = 0;
    for (const SentinelCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto document = db().doc(QStringLiteral("counters/c%1").arg(n++));
        // The other field gives the document some content even when v is left out. A missing v is
        // really absent, not null.
        ValueMap start{{"other", true}};
        if (testCase.before) start.insert(QStringLiteral("v"), *testCase.before);
        awaitTask(document.set(start));
        awaitTask(document.update(ValueMap{{"v", testCase.instruction}}));
        EXPECT_EQ(stored(document.path())->value(QStringLiteral("v")), testCase.expected);
        // The same through a merging set.
        awaitTask(document.set(start));
        // The plain set just before puts the starting value back. Without it the instruction would
        // apply twice: 2 + 3 + 3 would give 8 instead of 5.
        awaitTask(document.set({{"v", testCase.instruction}}, SetOptions::merge()));
        EXPECT_EQ(stored(document.path())->value(QStringLiteral("v")), testCase.expected);
    }
}

TEST_F(WriteTest, serverTimestampIsTheCommitTimeAndInstructionsApplyInPlainSets)
{
    const auto document = db().doc(QStringLiteral("climbs/stamped"));
    // Moves the clock on first, so that the commit time differs from the time at which the test
    // began.
    clock_.advance(std::chrono::milliseconds(1234));
    // A plain set has no earlier values for the instructions to work on: the increment by 4 starts
    // from 0, and the union of {1, 1, 2} starts from an empty list and gives {1, 2}. Instructions
    // are also carried out inside nested maps.
    awaitTask(document.set({{"createdAt", FieldValue::serverTimestamp()},
                            {"nested", ValueMap{{"at", FieldValue::serverTimestamp()}}},
                            {"count", FieldValue::increment(std::int64_t{4})},
                            {"list", FieldValue::arrayUnion({1, 1, 2})},
                            {"when", QDateTime::fromMSecsSinceEpoch(1500, Qt::UTC)}}));
    const ValueMap data = *stored(document.path());
    // An exact comparison, so the clock must stand still between the commit and this line.
    EXPECT_EQ(data["createdAt"], Value(now()));
    EXPECT_EQ(data["nested"]["at"], Value(now()));
    EXPECT_EQ(data["count"], Value(4));
    EXPECT_EQ(data["list"], Value(ValueList{1, 2}));
    // 1500 ms is 1 s and 500,000,000 ns: a date is stored as a Timestamp.
    EXPECT_EQ(data["when"], Value(Timestamp{1, 500'000'000}));
}

// The document never exists, so the update cases also show that the form of a write is checked
// first: otherwise they would fail with NotFound.
TEST_F(WriteTest, malformedWritesAreRefusedBeforeAnythingIsWritten)
{
    const auto document = db().doc(QStringLiteral("climbs/bad"));
    // Each entry is a function, so no write starts before the loop reaches its case. The paths "a"
    // and "a.b" conflict because the second lies inside the first, which leaves the result
    // unclear.
    const std::vector<std::pair<const char*, std::function<QCoro::Task<void>()>>> cases{
        {"delete in a plain set", [&] { return document.set({{"a", FieldValue::deleteField()}}); }},
        {"instruction inside a list", [&] { return document.set({{"a", ValueList{FieldValue::serverTimestamp()}}}); }},
        {"list inside a list", [&] { return document.set({{"a", ValueList{ValueList{1}}}}); }},
        {"empty field name", [&] { return document.set({{"", 1}}); }},
        {"reserved field name", [&] { return document.set({{"__x__", 1}}); }},
        {"nested delete in an update", [&] { return document.update(ValueMap{{"a", ValueMap{{"b", FieldValue::deleteField()}}}}); }},
        {"empty segment in an update path", [&] { return document.update(ValueMap{{"a..b", 1}}); }},
        {"forbidden character in an update path", [&] { return document.update(ValueMap{{"a/b", 1}}); }},
        {"conflicting update paths", [&] { return document.update(ValueMap{{"a", 1}, {"a.b", 2}}); }},
        {"merge field missing from the data", [&] { return document.set({{"a", 1}}, SetOptions::mergeFields({"b"})); }},
    };
    for (const auto& [name, write] : cases) {
        SCOPED_TRACE(name);
        // The write is both started and awaited inside codeOf, so the error may come at either
        // step.
        EXPECT_EQ(codeOf([&] { awaitTask(write()); }), ErrorCode::InvalidArgument);
    }
#ifndef VREX_FIRESTORE_OVER_WIRE
    // A refused write must not stay in the queue either, where it could be sent later.
    EXPECT_EQ(engine().pendingWriteCount(), 0u);
#endif
    // One check after the loop is enough, since no case may create the document.
    EXPECT_FALSE(stored(document.path()));
}

TEST_F(WriteTest, batchCommitsEverythingOrNothing)
{
    const auto route = db().doc(QStringLiteral("walls/w1/routes/r1"));
    const auto wall = db().doc(QStringLiteral("walls/w1"));
    const auto counters = db().doc(QStringLiteral("userCounters/u1"));

    // The wall does not exist: its counter update fails, and with it the whole batch.
    auto failing = db().batch();
    failing.set(route, {{"name", "Arete"}});
    // This write stands between two that would succeed alone, so the checks below cover a write
    // before the failing one and a write after it.
    failing.update(wall, ValueMap{{"routeCount", FieldValue::increment(std::int64_t{1})}});
    failing.set(counters, {{"routesCount", FieldValue::increment(std::int64_t{1})}}, SetOptions::merge());
    EXPECT_EQ(codeOf([&] { awaitTask(failing.commit()); }), ErrorCode::NotFound);
    EXPECT_FALSE(stored(route.path()));
    EXPECT_FALSE(stored(counters.path()));
    EXPECT_FALSE(awaitTask(route.get()).exists());  // the local view was rolled back too

    // Creates the wall, so that the same three writes can now succeed.
    awaitTask(wall.set({{"routeCount", 0}}));
    auto batch = db().batch();
    batch.set(route, {{"name", "Arete"}});
    batch.update(wall, ValueMap{{"routeCount", FieldValue::increment(std::int64_t{1})}});
    batch.set(counters, {{"routesCount", FieldValue::increment(std::int64_t{1})}}, SetOptions::merge());
    // Later writes of one batch see the earlier ones.
    batch.update(counters, ValueMap{{"routesCount", FieldValue::increment(std::int64_t{1})}});
    awaitTask(batch.commit());
    EXPECT_EQ(stored(route.path())->value(QStringLiteral("name")), Value("Arete"));
    EXPECT_EQ(stored(wall.path())->value(QStringLiteral("routeCount")), Value(1));
    // The merging set creates the document with 0 + 1 = 1, and the update makes it 2. If the
    // update did not see the set, the document would be missing and the whole batch would fail.
    EXPECT_EQ(stored(counters.path())->value(QStringLiteral("routesCount")), Value(2));
    // A batch commits once; a second commit is refused instead of counting everything again.
    EXPECT_EQ(codeOf([&] { awaitTask(batch.commit()); }), ErrorCode::FailedPrecondition);
}

TEST_F(WriteTest, batchesHoldAtMost500Writes)
{
    auto full = db().batch();
    // Exactly at the limit: i0 to i499, which must be accepted.
    for (int i = 0; i < 500; ++i) full.set(db().doc(QStringLiteral("items/i%1").arg(i)), {{"i", i}});
    awaitTask(full.commit());
    EXPECT_EQ(awaitTask(db().collection(QStringLiteral("items")).count().get()).count(), 500);

    auto tooMany = db().batch();
    // One write over the limit. i500 does not exist, but removing a missing document is allowed,
    // so only the number of writes can be the reason for the refusal.
    for (int i = 0; i < 501; ++i) tooMany.remove(db().doc(QStringLiteral("items/i%1").arg(i)));
    EXPECT_EQ(codeOf([&] { awaitTask(tooMany.commit()); }), ErrorCode::InvalidArgument);
    // Still 500: the batch is refused whole, not cut down to its first 500 removals.
    EXPECT_EQ(awaitTask(db().collection(QStringLiteral("items")).count().get()).count(), 500);
}

TEST_F(WriteTest, addGivesARandomTwentyCharacterId)
{
    const auto collection = db().collection(QStringLiteral("feedback"));
    const DocumentReference first = awaitTask(collection.add({{"text", "hi"}}));
    // The same data again, so an id made from the content would be equal to the first one.
    const DocumentReference second = awaitTask(collection.add({{"text", "hi"}}));
    EXPECT_EQ(first.id().size(), 20);
    EXPECT_NE(first.id(), second.id());
    EXPECT_EQ(first.parent().path(), QStringLiteral("feedback"));
    EXPECT_TRUE(stored(first.path()));
}

}  // namespace
