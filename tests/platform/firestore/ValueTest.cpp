/*
 * Checks the value type by itself, without a database: ordering, equality, timestamps, field
 * instructions and lookups. Two kinds of sameness run through the tests: compareValues orders
 * values of all types and finds 1 and 1.0 equal, while == also tells integer from double. The
 * order of a map's keys shows only in keys(), not in ==. The tests share nothing but two
 * constants, so they can run in any order.
 */
#include "platform/firestore/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vrex::firestore;

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
}  // namespace

// The types sort as null, booleans, numbers, timestamps, text, bytes, document paths, places,
// lists, maps. Integers and doubles mix by value, with NaN before minus infinity. Paths compare
// segment by segment: "a/b/c/d" precedes "a-b/c" because "a" is shorter than "a-b", although '-'
// comes before '/' as a character. In lists the first difference decides before the length, so {1,
// "a"} precedes {2}.
TEST(Value, totalOrderAcrossTypes)
{
    // Each value sorts strictly before the next.
    const std::vector<Value> ascending{
        Value(),
        false,
        true,
        kNaN,
        -kInf,
        std::numeric_limits<std::int64_t>::min(),
        -1.5,
        -1,
        0,
        0.5,
        1,
        1.5,
        std::numeric_limits<std::int64_t>::max(),
        kInf,
        Timestamp{-1, 999'999'999},
        Timestamp{0, 0},
        Timestamp{0, 1},
        "",
        "A",
        "a",
        "ab",
        "é",
        "😀",
        Value::bytes(QByteArray()),
        Value::bytes(QByteArray("\x00", 1)),
        Value::bytes(QByteArray("\x01")),
        DocumentPathValue{"a/b"},
        DocumentPathValue{"a/b/c/d"},
        DocumentPathValue{"a-b/c"},
        GeoPoint{-10, 5},
        GeoPoint{-10, 6},
        GeoPoint{3, -100},
        ValueList{},
        ValueList{1},
        ValueList{1, "a"},
        ValueList{2},
        ValueMap{},
        ValueMap{{"a", 1}},
        ValueMap{{"a", 2}},
        ValueMap{{"b", 0}},
    };
    for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
        EXPECT_LT(compareValues(ascending[i], ascending[i + 1]), 0)
            << describe(ascending[i]).toStdString() << " < " << describe(ascending[i + 1]).toStdString();
        // The reversed and the self comparison catch an order that holds in one direction only, or
        // that fails for NaN.
        EXPECT_GT(compareValues(ascending[i + 1], ascending[i]), 0);
        EXPECT_EQ(compareValues(ascending[i], ascending[i]), 0);
    }
}

TEST(Value, numbersCompareByValueButEqualityIsExact)
{
    EXPECT_EQ(compareValues(1, 1.0), 0);
    EXPECT_NE(Value(1), Value(1.0));
    // 2^53 + 1 cannot be a double: the integer is larger than the nearest double.
    const std::int64_t big = (std::int64_t{1} << 53) + 1;
    // The cast rounds 9007199254740993 to 9007199254740992, so comparing both as doubles would
    // wrongly give 0.
    EXPECT_GT(compareValues(big, static_cast<double>(big)), 0);
    // Plain doubles say that NaN differs from itself; here it equals itself, so a document holding
    // NaN can equal its copy.
    EXPECT_EQ(Value(kNaN), Value(kNaN));
    EXPECT_EQ(compareValues(kNaN, kNaN), 0);
}

TEST(Value, dateTimeSortsWithTimestamps)
{
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(1500, Qt::UTC);
    EXPECT_EQ(compareValues(t, Timestamp{1, 500'000'000}), 0);
    // A single nanosecond decides, although a QDateTime only counts milliseconds.
    EXPECT_LT(compareValues(t, Timestamp{1, 500'000'001}), 0);
}

TEST(Value, mapsKeepInsertionOrderAndCompareEqualInAnyOrder)
{
    ValueMap a{{"z", 1}, {"a", 2}};
    a.insert("m", "x");
    a.insert("z", 3);  // replaced in place
    EXPECT_EQ(a.keys(), (QStringList{"z", "a", "m"}));
    EXPECT_EQ(a["z"], Value(3));
    // The lookup adds no key: a still equals the three-key b below.
    EXPECT_TRUE(a["missing"].isNull());
    const ValueMap b{{"m", "x"}, {"a", 2}, {"z", 3}};
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a.remove("a"));
    EXPECT_NE(a, b);
}

// The seconds round down and the nanoseconds count forward from there: -1 ms is -1 s + 999,000,000
// ns, and -1 µs is -1 s + 999,999,000 ns.
TEST(Value, timestampsBeforeTheEpochKeepPositiveNanoseconds)
{
    const Timestamp t = Timestamp::fromMillisecondsSinceEpoch(-1);
    EXPECT_EQ(t.seconds, -1);
    EXPECT_EQ(t.nanoseconds, 999'000'000);
    EXPECT_EQ(t.toMillisecondsSinceEpoch(), -1);
    const QDateTime d = QDateTime(QDate(1969, 7, 20), QTime(20, 17, 40, 123), Qt::UTC);
    EXPECT_EQ(Timestamp::fromDateTime(d).toDateTime(), d);
    EXPECT_EQ(Timestamp::fromMicrosecondsSinceEpoch(-1).nanoseconds, 999'999'000);
}

TEST(Value, fieldValuesCarryTheirOperands)
{
    // The argument's type picks an integer or a double increment, and the operand keeps that type.
    const FieldValue inc = FieldValue::increment(std::int64_t{2});
    EXPECT_EQ(inc.kind(), FieldValue::Kind::Increment);
    EXPECT_EQ(inc.operand(), Value(2));
    EXPECT_EQ(FieldValue::increment(0.5).operand(), Value(0.5));
    const FieldValue u = FieldValue::arrayUnion({"a", 1});
    EXPECT_EQ(u.elements(), (ValueList{"a", 1}));
    // Instructions without operands are equal when their kinds are, even if made separately.
    EXPECT_EQ(Value(FieldValue::deleteField()), Value(FieldValue::deleteField()));
    EXPECT_NE(Value(FieldValue::deleteField()), Value(FieldValue::serverTimestamp()));
    EXPECT_TRUE(FieldValue::serverTimestamp().elements().empty());
}

TEST(Value, lookupOnNonMapIsNull)
{
    const Value nested(ValueMap{{"a", ValueMap{{"b", true}}}});
    EXPECT_EQ(nested["a"]["b"], Value(true));
    // A lookup on a non-map gives null instead of failing, so lookups can be chained without
    // checking each level.
    EXPECT_TRUE(Value(5)["a"].isNull());
    EXPECT_EQ(typeName(Value(5)), QStringLiteral("integer"));
    // The ".0" keeps the double apart from the integer 42 in messages.
    EXPECT_EQ(describe(Value(42.0)), QStringLiteral("42.0"));
}
