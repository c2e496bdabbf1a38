/*
 * Checks that EncodableValue has an ordering fit for map keys even where floating point has none,
 * with NaN and signed zeros as the hard cases. Messages written entry by entry are decoded into
 * maps, whose size, order and lookups show which keys were taken as equal. Two further tests leave
 * the codec aside and put the comparison operators to work directly, one over every triple of a
 * set of awkward values and one through a sort. Throughout, equality and ordering have to agree,
 * since the maps rely on one and the assertions on the other.
 */
#include "platform/channels/StandardMessageCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace vrex::channels {

namespace {

constexpr double kQuietNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A map message written entry by entry, as another process would send it: no ordered container
// stands between the test and the bytes.
QByteArray mapMessage(const std::vector<std::pair<EncodableValue, EncodableValue>>& entries)
{
    // The size written counts entries, not distinct keys, so a message can carry duplicates: -0.0
    // and 0.0 go out as two entries although the decoded map holds one. An EncodableMap would have
    // merged and sorted them before encoding.
    QByteArray out;
    ByteWriter writer(out);
    writer.writeByte(13);
    writer.writeSize(entries.size());
    for (const auto& [key, value] : entries) {
        StandardMessageCodec::instance().writeValue(writer, key);
        StandardMessageCodec::instance().writeValue(writer, value);
    }
    return out;
}

std::vector<EncodableValue> awkwardValues()
{
    // Neighbours mostly share a type and differ in a single element, which forces the comparison
    // down into the elements. The two NaNs and the two zeros are different bit patterns that must
    // compare equal, so the equivalence checks also meet pairs that are not mere copies.
    const float floatNaN = std::numeric_limits<float>::quiet_NaN();
    return {
        EncodableValue(kQuietNaN),
        EncodableValue(-kQuietNaN),
        EncodableValue(-kInfinity),
        EncodableValue(-1.5),
        EncodableValue(-0.0),
        EncodableValue(0.0),
        EncodableValue(1.0),
        EncodableValue(kInfinity),
        EncodableValue(0),
        EncodableValue(1),
        EncodableValue(std::vector<double>{}),
        EncodableValue(std::vector<double>{kQuietNaN}),
        EncodableValue(std::vector<double>{1.0}),
        EncodableValue(std::vector<double>{1.0, kQuietNaN}),
        EncodableValue(std::vector<double>{1.0, 2.0}),
        EncodableValue(std::vector<float>{floatNaN}),
        EncodableValue(std::vector<float>{1.0f, floatNaN}),
        EncodableValue(std::vector<float>{1.0f, 2.0f}),
        EncodableValue(EncodableList{kQuietNaN}),
        EncodableValue(EncodableList{1.0}),
        EncodableValue(EncodableList{1.0, kQuietNaN}),
        EncodableValue(EncodableMap{{1, kQuietNaN}}),
        EncodableValue(EncodableMap{{1, 1.0}}),
        EncodableValue(EncodableMap{{kQuietNaN, 1}}),
        EncodableValue(EncodableMap{{2.0, 1}}),
    };
}

std::string shown(const EncodableValue& value)
{
    return describe(value).toStdString();
}

}  // namespace

TEST(CodecOrder, mapWithNaNKeyKeepsEveryEntry)
{
    const EncodableValue decoded = StandardMessageCodec::instance().decodeMessage(
        mapMessage({{1.0, 1}, {kQuietNaN, 9}, {2.0, 2}}));

    // With the plain < of doubles, NaN is neither below nor above 1.0, so a map would take the two
    // for one key and end up with two entries instead of three.
    const EncodableMap* map = decoded.toMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->size(), 3u) << shown(decoded);
    // NaN sorts before every number, as in the document values' order.
    auto it = map->begin();
    // The null test comes first, so a key of another type fails the assertion instead of being
    // dereferenced. std::isnan is needed because a bare NaN double does not equal even itself.
    ASSERT_TRUE(it->first.getIf<double>() && std::isnan(*it->first.getIf<double>())) << shown(decoded);
    EXPECT_EQ(it->second, EncodableValue(9));
    // EXPECT_EQ evaluates its arguments once, so the iterator moves exactly one step here and the
    // next line reads the value of the same entry. Reordering these lines would pair keys with the
    // wrong values.
    EXPECT_EQ((++it)->first, EncodableValue(1.0));
    EXPECT_EQ(it->second, EncodableValue(1));
    EXPECT_EQ((++it)->first, EncodableValue(2.0));
    EXPECT_EQ(it->second, EncodableValue(2));
    // Every key finds its own entry, and the map survives another trip unchanged.
    EXPECT_EQ(map->at(EncodableValue(kQuietNaN)), EncodableValue(9));
    EXPECT_EQ(map->at(EncodableValue(1.0)), EncodableValue(1));
    const QByteArray again = StandardMessageCodec::instance().encodeMessage(decoded);
    // This holds only because EncodableValue treats NaN as equal to NaN; under plain double
    // equality the map would differ from its own copy.
    EXPECT_EQ(StandardMessageCodec::instance().decodeMessage(again), decoded);
}

TEST(CodecOrder, listsOfDoublesWithNaNAreDistinctKeys)
{
    const EncodableValue decoded = StandardMessageCodec::instance().decodeMessage(mapMessage({
        {std::vector<double>{1.0, kQuietNaN}, "f64 with NaN"},
        {std::vector<double>{1.0, 2.0}, "f64"},
        {std::vector<float>{1.0f, std::numeric_limits<float>::quiet_NaN()}, "f32 with NaN"},
        {std::vector<float>{1.0f, 2.0f}, "f32"},
        {EncodableList{1.0, kQuietNaN}, "list with NaN"},
        {EncodableList{1.0, 2.0}, "list"},
    }));
    // Six entries means two separations hold at once. [1.0, NaN] and [1.0, 2.0] stay apart within
    // each type, where an elementwise < would find them equivalent, and the same numbers stay
    // apart as doubles, floats and a list.
    ASSERT_EQ(decoded.toMap()->size(), 6u) << shown(decoded);
    const EncodableMap& map = *decoded.toMap();
    EXPECT_EQ(map.at(EncodableValue(std::vector<double>{1.0, kQuietNaN})), EncodableValue("f64 with NaN"));
    EXPECT_EQ(map.at(EncodableValue(EncodableList{1.0, 2.0})), EncodableValue("list"));
}

TEST(CodecOrder, everyNaNIsOneKeyAndTheLastEntryWins)
{
    // Another bit pattern of NaN (sign set) is the same key, as two equal keys are.
    const EncodableValue decoded = StandardMessageCodec::instance().decodeMessage(
        mapMessage({{kQuietNaN, "first"}, {1.0, "one"}, {-kQuietNaN, "second"}}));
    // Three entries were written and two remain. The lookup below uses the NaN without the changed
    // sign and still finds the value stored under the other one.
    ASSERT_EQ(decoded.toMap()->size(), 2u) << shown(decoded);
    EXPECT_EQ(decoded.toMap()->at(EncodableValue(kQuietNaN)), EncodableValue("second"));
}

TEST(CodecOrder, negativeZeroAndZeroAreOneKey)
{
    // They are equal numbers, here as in the document values; the later entry stands.
    const EncodableValue decoded =
        StandardMessageCodec::instance().decodeMessage(mapMessage({{-0.0, "negative"}, {0.0, "positive"}}));
    ASSERT_EQ(decoded.toMap()->size(), 1u) << shown(decoded);
    // Only the value is checked, not which of the two zeros was kept as the key, since either
    // compares equal to the other.
    EXPECT_EQ(decoded.toMap()->begin()->second, EncodableValue("positive"));
    EXPECT_EQ(EncodableValue(-0.0), EncodableValue(0.0));
}

// An ordered map and std::sort are defined only for a strict weak order, so each of its rules is
// tried on all pairs and triples of the awkward values.
TEST(CodecOrder, isAStrictWeakOrderWhoseEquivalenceIsEquality)
{
    const std::vector<EncodableValue> values = awkwardValues();
    for (const auto& a : values) {
        EXPECT_FALSE(a < a) << shown(a);
        EXPECT_EQ(a, a) << shown(a);
        // Comparing with a copy shows that equality rests on the content and not on both sides
        // being the same object.
        EXPECT_EQ(a, EncodableValue(a)) << shown(a);
        for (const auto& b : values) {
            const bool equivalent = !(a < b) && !(b < a);
            EXPECT_FALSE(a < b && b < a) << shown(a) << " / " << shown(b);
            // Ties the two operators together. If they disagreed, a map could merge keys that ==
            // calls different, or keep two that it calls equal.
            EXPECT_EQ(equivalent, a == b) << shown(a) << " / " << shown(b);
            for (const auto& c : values) {
                if (a < b && b < c) {
                    EXPECT_TRUE(a < c) << shown(a) << " < " << shown(b) << " < " << shown(c);
                }
                const bool bcEquivalent = !(b < c) && !(c < b);
                // Equivalence has to be transitive too, which is the rule NaN breaks under plain
                // <: 1.0 ~ NaN and NaN ~ 2.0, yet 1.0 < 2.0. Testing a == c is enough, because the
                // check above has matched == with equivalence for each pair.
                if (equivalent && bcEquivalent) {
                    EXPECT_TRUE(a == c) << shown(a) << " ~ " << shown(b) << " ~ " << shown(c);
                }
            }
        }
    }
}

TEST(CodecOrder, doublesSortNaNFirstThenByValue)
{
    std::vector<EncodableValue> doubles = {1.0, kInfinity, -0.0, kQuietNaN, -kInfinity, -1.5};
    std::sort(doubles.begin(), doubles.end());
    ASSERT_TRUE(std::isnan(*doubles[0].getIf<double>()));
    const std::vector<double> rest = {-kInfinity, -1.5, -0.0, 1.0, kInfinity};
    // Offset by one to step over the NaN in front. The values are compared as plain doubles, so
    // the sign of the zero is not checked here.
    for (std::size_t i = 0; i < rest.size(); ++i) EXPECT_EQ(*doubles[i + 1].getIf<double>(), rest[i]);
}

}  // namespace vrex::channels
