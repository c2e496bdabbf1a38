/*
 * Sends values, queries, writes, snapshots and errors through the wire codec and checks that what
 * comes out equals what went in. Plain values travel by throughFrame, which serialises them to the
 * bytes of a frame and back, while the larger structures go straight from their encoder to their
 * decoder. Most user values are then compared with sameValue, which walks lists and maps itself so
 * that its strict rule for doubles holds at any depth inside them.
 */
#include "platform/firestore/wire/WireCodec.h"
#include "tests/platform/firestore/EdgeValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace vrex::firestore::wire {
namespace {

using firestore::testing::edgeValues;

// Exact equality: the bits of doubles (so -0.0 differs from 0.0), NaN equal to NaN (the database holds
// every NaN one value, so the channel sends one canonical NaN), the type of numbers.
bool sameValue(const Value& a, const Value& b)
{
    // The unchecked dereferences of b.getIf below rely on this: once the types agree, b holds what
    // a holds.
    if (a.type() != b.type()) return false;
    if (const auto* x = a.getIf<double>()) {
        const double y = *b.getIf<double>();
        // Settled before the bytes are compared, because two NaNs may differ in sign or payload; a
        // NaN against a number is unequal.
        if (std::isnan(*x) || std::isnan(y)) return std::isnan(*x) && std::isnan(y);
        return std::memcmp(x, &y, sizeof y) == 0;
    }
    if (const auto* x = a.getIf<ValueList>()) {
        const auto& y = *b.getIf<ValueList>();
        if (x->size() != y.size()) return false;
        for (std::size_t i = 0; i < x->size(); ++i)
            if (!sameValue((*x)[i], y[i])) return false;
        return true;
    }
    if (const auto* x = a.getIf<ValueMap>()) {
        const auto& y = *b.getIf<ValueMap>();
        if (x->size() != y.size()) return false;
        // The iterators move in step, so fields are matched by position: the same fields met in
        // another order count as different. The equal sizes checked above keep yi inside y.
        auto yi = y.begin();
        for (auto xi = x->begin(); xi != x->end(); ++xi, ++yi)
            if (xi->first != yi->first || !sameValue(xi->second, yi->second)) return false;
        return true;
    }
    return a == b;
}

// Through the bytes of a frame, as the channel carries it.
Value throughFrame(const Value& value)
{
    // A frame has a map at its outermost level, so the value rides under a field of its own and is
    // taken out by the same name.
    QCborMap message;
    message.insert(QStringLiteral("x"), encodeValue(value));
    return decodeValue(decodeFrame(encodeFrame(message)).value(QStringLiteral("x")));
}

TEST(WireCodecTest, everyEdgeValueRoundTripsExactly)
{
    ValueList values = edgeValues();
    values.push_back(-std::numeric_limits<double>::quiet_NaN());
    // In Unix seconds this is the last second of the year 9999 with the largest nanosecond part;
    // the next is one nanosecond into the year 1.
    values.push_back(Timestamp{253402300799, 999'999'999});
    values.push_back(Timestamp{-62135596800, 1});
    values.push_back(GeoPoint{-0.0, 180});
    // The explicit length of 2 matters: built from the bare literal, the byte array would end at
    // the leading zero and be empty.
    values.push_back(ValueMap{{"z", 1}, {"a", ValueList{ValueMap{{"deep", Value::bytes(QByteArray("\0\1", 2))}}}}});
    values.push_back(FieldValue::serverTimestamp());
    values.push_back(FieldValue::deleteField());
    values.push_back(FieldValue::increment(std::int64_t{-3}));
    values.push_back(FieldValue::increment(0.5));
    values.push_back(FieldValue::arrayUnion({1, "a"}));
    values.push_back(FieldValue::arrayRemove({ValueMap{{"k", 1.0}}}));
    for (const Value& value : values) {
        const Value back = throughFrame(value);
        EXPECT_TRUE(sameValue(value, back)) << describe(value).toStdString() << " came back as "
                                            << describe(back).toStdString();
    }
}

TEST(WireCodecTest, keepsTheFieldOrderOfMapsAndSendsDateTimesAsTimestamps)
{
    const ValueMap map{{"b", 1}, {"a", 2}, {"c", 3}};
    // The names are not in alphabetical order, so a codec that sorted them would give a, b, c and
    // fail here.
    EXPECT_EQ(decodeMap(encodeMap(map)).keys(), (QStringList{"b", "a", "c"}));
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
    EXPECT_EQ(throughFrame(at), Value(Timestamp::fromDateTime(at)));
}

TEST(WireCodecTest, queriesRoundTripWithEveryPart)
{
    QueryDefinition query;
    query.collectionGroup = QStringLiteral("routes");
    // The second path has two parts, the first with a dot in its name, and must not come back as
    // a, b, c. Its operand mixes the integer 1 with the double 2.0, which sameValue keeps apart by
    // type.
    query.filters = {{FieldPath("grade"), FilterOperator::GreaterThanOrEqual, 3},
                     {FieldPath::of({"a.b", "c"}), FilterOperator::In, ValueList{1, 2.0}},
                     {FieldPath::documentId(), FilterOperator::NotEqual, DocumentPathValue{"walls/w/routes/r"}}};
    query.orderBy = {{FieldPath("grade"), true}, {FieldPath("name"), false}};
    query.limit = 7;
    query.limitToLast = true;
    // The bounds differ in their inclusive flag, so a flag that was dropped or swapped between
    // them would show.
    query.startAt = Bound{{3, "x"}, false};
    query.endAt = Bound{{9}, true};
    const QueryDefinition back = decodeQuery(encodeQuery(query));
    EXPECT_EQ(back.collectionGroup, query.collectionGroup);
    EXPECT_TRUE(back.collectionPath.isEmpty());
    ASSERT_EQ(back.filters.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.filters[i].field, query.filters[i].field);
        EXPECT_EQ(back.filters[i].op, query.filters[i].op);
        EXPECT_TRUE(sameValue(back.filters[i].value, query.filters[i].value));
    }
    EXPECT_EQ(back.orderBy, query.orderBy);
    EXPECT_EQ(back.limit, 7);
    EXPECT_TRUE(back.limitToLast);
    ASSERT_TRUE(back.startAt && back.endAt);
    EXPECT_FALSE(back.startAt->inclusive);
    EXPECT_TRUE(sameValue(Value(back.startAt->values), Value(query.startAt->values)));
    EXPECT_TRUE(back.endAt->inclusive);

    // Options left unset must come back unset, rather than as a limit of zero or an empty bound.
    QueryDefinition plain;
    plain.collectionPath = QStringLiteral("walls/w1/routes");
    const QueryDefinition plainBack = decodeQuery(encodeQuery(plain));
    EXPECT_EQ(plainBack.collectionPath, plain.collectionPath);
    EXPECT_FALSE(plainBack.limit.has_value());
    EXPECT_FALSE(plainBack.startAt.has_value());
}

TEST(WireCodecTest, writesRoundTripWithTheirOptionsAndTransforms)
{
    const std::vector<Write> writes{
        Write::set("a/1", ValueMap{{"n", 1}, {"t", FieldValue::serverTimestamp()}}),
        Write::set("a/2", ValueMap{{"m", ValueMap{{"x", 1}}}}, SetOptions::merge()),
        Write::set("a/3", ValueMap{{"p", 1}, {"q", 2}}, SetOptions::mergeFields({FieldPath("p")})),
        Write::update("a/4", {{FieldPath("s.count"), FieldValue::increment(std::int64_t{2})},
                              {FieldPath("gone"), FieldValue::deleteField()}}),
        Write::remove("a/5"),
    };
    const std::vector<Write> back = decodeWrites(encodeWrites(writes));
    ASSERT_EQ(back.size(), writes.size());
    for (std::size_t i = 0; i < writes.size(); ++i) {
        EXPECT_EQ(back[i].kind, writes[i].kind);
        EXPECT_EQ(back[i].path, writes[i].path);
        // Every part is compared for every kind of write, so data or updates that turned up on a
        // kind sent without them would fail as well.
        EXPECT_TRUE(sameValue(Value(back[i].data), Value(writes[i].data)));
        EXPECT_EQ(back[i].options.isMerge(), writes[i].options.isMerge());
        EXPECT_EQ(back[i].options.fields(), writes[i].options.fields());
        ASSERT_EQ(back[i].updates.size(), writes[i].updates.size());
        for (std::size_t j = 0; j < writes[i].updates.size(); ++j) {
            EXPECT_EQ(back[i].updates[j].first, writes[i].updates[j].first);
            EXPECT_TRUE(sameValue(back[i].updates[j].second, writes[i].updates[j].second));
        }
    }
}

TEST(WireCodecTest, snapshotsAndErrorsRoundTrip)
{
    WireSnapshot snapshot;
    snapshot.listenId = 12;
    snapshot.version = 99;
    snapshot.fromCache = true;
    snapshot.hasPendingWrites = true;
    // By position: path, version, data, kept, hasPendingWrites and the pending server timestamps.
    snapshot.documents.push_back({"a/1", 4, std::make_shared<const ValueMap>(ValueMap{{"n", 1}}), false, true,
                                  {PendingServerTimestamp{FieldPath("t"), Value(5)}}});
    // A kept document carries no data, and its null pointer must come back null and not as an
    // empty map.
    snapshot.documents.push_back({"a/2", 3, nullptr, true, false, {}});
    // The last two numbers are the old and new index; -1 stands for no position, as a removed
    // document has no new one.
    snapshot.changes.push_back({DocumentChange::Type::Removed, {"a/0", 0, nullptr, false, false, {}}, 2, -1});
    snapshot.pendingPositions = {0};
    const WireSnapshot back = decodeSnapshot(encodeSnapshot(snapshot));
    EXPECT_EQ(back.listenId, 12);
    EXPECT_EQ(back.version, 99);
    EXPECT_FALSE(back.whole);
    EXPECT_TRUE(back.fromCache);
    EXPECT_TRUE(back.hasPendingWrites);
    ASSERT_EQ(back.documents.size(), 2u);
    EXPECT_EQ(*back.documents[0].data, (ValueMap{{"n", 1}}));
    EXPECT_EQ(back.documents[0].version, 4);
    EXPECT_TRUE(back.documents[0].hasPendingWrites);
    ASSERT_EQ(back.documents[0].pendingServerTimestamps.size(), 1u);
    EXPECT_EQ(back.documents[0].pendingServerTimestamps[0].previous, Value(5));
    EXPECT_TRUE(back.documents[1].kept);
    EXPECT_EQ(back.documents[1].data, nullptr);
    ASSERT_EQ(back.changes.size(), 1u);
    EXPECT_EQ(back.changes[0].type, DocumentChange::Type::Removed);
    EXPECT_EQ(back.changes[0].oldIndex, 2);
    EXPECT_EQ(back.changes[0].newIndex, -1);
    EXPECT_EQ(back.pendingPositions, std::vector<int>{0});

    const FirestoreException error = decodeError(encodeError(ErrorCode::PermissionDenied, "no"));
    EXPECT_EQ(error.code(), ErrorCode::PermissionDenied);
    EXPECT_EQ(error.message(), QStringLiteral("no"));
}

}  // namespace
}  // namespace vrex::firestore::wire
