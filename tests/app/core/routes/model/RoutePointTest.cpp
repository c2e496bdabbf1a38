// A stored hold read back, written, and moved with its outline.
#include "RouteTestValues.h"
#include "core/routes/RoutePoint.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

using routetest::list;
using routetest::numbers;
using routetest::text;
using firestore::Value;
using firestore::ValueMap;

// One stored map and the hold expected from it. An `outline` of `std::nullopt` means that the hold
// is read without one, not that reading it failed.
struct StoredHoldCase {
    const char* label;
    ValueMap stored;
    double x;
    double y;
    HoldType type;
    HoldMarkerSize size;
    int photoIndex;
    std::optional<QList<double>> outline;
};

TEST(RoutePointTest, readsEachStoredValueOrItsFallback)
{
    const QList<double> clamped{0, 0.5, 1, 0.5, 0.5, 0.5};
    // A bad field costs only itself: the hold survives with movement, medium, photo 0 or no
    // outline in its place. An outline needs x, y pairs, so its length must be even and from 6 to
    // 240, and one entry that is a text or NaN discards the whole list. Numbers off the photo are
    // not errors; they are clamped to 0 and 1, as -0.1 and 1.2 show.
    const StoredHoldCase cases[] = {
        {"decimal comma, out of range, names are case-sensitive, size not a text",
         {{"x", text("0,25")}, {"y", 1.7}, {"type", text("Start")}, {"size", 3}},
         0.25, 1.0, HoldType::movement, HoldMarkerSize::medium, 0, std::nullopt},
        {"exact names",
         {{"x", 0.1}, {"y", 0.2}, {"type", text("forbidden")}, {"size", text("large")}, {"photoIndex", 1}},
         0.1, 0.2, HoldType::forbidden, HoldMarkerSize::large, 1, std::nullopt},
        {"negative coordinates clamp to 0", {{"x", -3}, {"y", text("-0.5")}},
         0.0, 0.0, HoldType::movement, HoldMarkerSize::medium, 0, std::nullopt},
        {"photo index as text", {{"x", 0.5}, {"y", 0.5}, {"photoIndex", text("2")}},
         0.5, 0.5, HoldType::movement, HoldMarkerSize::medium, 2, std::nullopt},
        {"photo index as a real is truncated", {{"x", 0.5}, {"y", 0.5}, {"photoIndex", 2.9}},
         0.5, 0.5, HoldType::movement, HoldMarkerSize::medium, 2, std::nullopt},
        {"outline of 5 numbers", {{"x", 0.5}, {"y", 0.5}, {"outline", numbers(5)}},
         0.5, 0.5, HoldType::movement, HoldMarkerSize::medium, 0, std::nullopt},
        {"outline of 7 numbers", {{"x", 0.5}, {"y", 0.5}, {"outline", numbers(7)}},
         0.5, 0.5, HoldType::movement, HoldMarkerSize::medium, 0, std::nullopt},
        {"outline of 241 numbers", {{"x", 0.5}, {"y", 0.5}, {"outline", numbers(241)}},
         0.5, 0.5, HoldType::movement, HoldMarkerSize::medium, 0, std::nullopt},
        {"outline with a text entry",
         {{"x", 0.5}, {"y", 0.5}, {"outline", list({0.1, 0.1, text("0.2"), 0.2, 0.3, 0.3})}},
         0.5, 0.5, HoldType::movement, HoldMarkerSize::medium, 0, std::nullopt},
        {"outline with a NaN entry",
         {{"x", 0.5}, {"y", 0.5}, {"outline", list({0.1, 0.1, std::nan(""), 0.2, 0.3, 0.3})}},
         0.5, 0.5, HoldType::movement, HoldMarkerSize::medium, 0, std::nullopt},
        {"outline that is not a list", {{"x", 0.5}, {"y", 0.5}, {"outline", text("0.1,0.2")}},
         0.5, 0.5, HoldType::movement, HoldMarkerSize::medium, 0, std::nullopt},
        {"outline of 6 with values beyond the photo, integers among them",
         {{"x", 0.5}, {"y", 0.5}, {"outline", list({-0.1, 0.5, 1.2, 0.5, 0.5, 0.5})}},
         0.5, 0.5, HoldType::movement, HoldMarkerSize::medium, 0, QList<double>{0, 0.5, 1, 0.5, 0.5, 0.5}},
        {"outline with integer entries",
         {{"x", 0.5}, {"y", 0.5}, {"outline", list({0, 0.5, 7, 0.5, 0.5, 0.5})}},
         0.5, 0.5, HoldType::movement, HoldMarkerSize::medium, 0, clamped},
    };
    for (const StoredHoldCase& c : cases) {
        SCOPED_TRACE(c.label);
        const RoutePoint point = RoutePoint::fromMap(c.stored);
        // These values have passed through text parsing or clamping, so they are compared with a
        // few units of rounding allowed, whereas the outline below must match exactly.
        EXPECT_DOUBLE_EQ(point.x, c.x);
        EXPECT_DOUBLE_EQ(point.y, c.y);
        EXPECT_EQ(point.type, c.type);
        EXPECT_EQ(point.size, c.size);
        EXPECT_EQ(point.photoIndex, c.photoIndex);
        EXPECT_EQ(point.outline, c.outline);
    }
    // Both limits of the outline length are included.
    EXPECT_EQ(RoutePoint::fromMap({{"x", 0.5}, {"y", 0.5}, {"outline", numbers(240)}}).outline->size(), 240);
    EXPECT_EQ(RoutePoint::fromMap({{"x", 0.5}, {"y", 0.5}, {"outline", numbers(6)}}).outline->size(), 6);
}

TEST(RoutePointTest, listDropsUnreadableHoldsAndKeepsTheOrder)
{
    // Unlike the other fields, a position has no fallback: a hold without two finite coordinates
    // is dropped. Of these seven entries the first, the fourth and the last survive, the last
    // because the blanks around its number are ignored.
    const Value stored = list({
        routetest::hold(0.1, 0.1),
        Value(ValueMap{{"x", 0.2}}),                 // no y
        text("not a hold"),
        routetest::hold(0.3, 0.3),
        Value(ValueMap{{"x", text("NaN")}, {"y", 0.4}}),  // no position
        Value(ValueMap{{"x", text("Infinity")}, {"y", 0.4}}),
        Value(ValueMap{{"x", text(" 0.5 ")}, {"y", 0.5}}),
    });
    const QList<RoutePoint> points = RoutePoint::listFrom(stored);
    // An assertion that stops the test, since the lines below index three entries and would run
    // past the end of a shorter list.
    ASSERT_EQ(points.size(), 3);
    EXPECT_DOUBLE_EQ(points[0].x, 0.1);
    EXPECT_DOUBLE_EQ(points[1].x, 0.3);
    EXPECT_DOUBLE_EQ(points[2].x, 0.5);
    // A text that looks like an empty list is still a text; it is not parsed, and like a null
    // value it gives no holds.
    EXPECT_TRUE(RoutePoint::listFrom(text("[]")).isEmpty());
    EXPECT_TRUE(RoutePoint::listFrom(Value()).isEmpty());
}

TEST(RoutePointTest, writesEveryKeyAndTheOutlineOnlyWhenItHasOne)
{
    RoutePoint plain{0.25, 0.75, HoldType::top, HoldMarkerSize::small, 2, std::nullopt};
    const ValueMap written = plain.toMap();
    // Comparing the whole map also proves what is absent: a hold without an outline writes no
    // "outline" key at all, not a null one.
    EXPECT_EQ(written, (ValueMap{{"x", 0.25}, {"y", 0.75}, {"type", text("top")}, {"size", text("small")},
                                 {"photoIndex", 2}}));
    EXPECT_EQ(RoutePoint::fromMap(written), plain);

    RoutePoint outlined = plain;
    outlined.outline = QList<double>{0.1, 0.2, 0.3, 0.2, 0.2, 0.4};
    // Six numbers is the shortest outline the reader accepts, so this one must survive the round
    // trip unchanged.
    EXPECT_EQ(RoutePoint::fromMap(outlined.toMap()), outlined);

    RoutePoint tooShort = plain;
    tooShort.outline = QList<double>{0.1, 0.2, 0.3, 0.2};
    // Four numbers make only two corners. The writer applies the reader's lower limit, so it does
    // not store an outline that reading would drop again.
    EXPECT_FALSE(tooShort.toMap().contains(QStringLiteral("outline")));
}

TEST(RoutePointTest, movingAHoldMovesItsOutlineWithinThePhoto)
{
    // The outline is a flat list of x, y pairs: even indexes hold x, odd ones y. The second
    // corner, at x 0.95, lies close enough to the edge to be pushed over it by the move below.
    const RoutePoint point{0.5, 0.5, HoldType::start, HoldMarkerSize::medium, 1,
                           QList<double>{0.45, 0.45, 0.95, 0.5, 0.5, 0.55}};

    // Only the named field changes. The outline shifts by the difference between new and old
    // position, here 0.1 in x: 0.45 becomes 0.55, 0.95 would be 1.05 and stops at 1, and every y
    // stays.
    const RoutePoint moved = point.copyWith({.x = 0.6});
    EXPECT_DOUBLE_EQ(moved.x, 0.6);
    EXPECT_DOUBLE_EQ(moved.y, 0.5);
    ASSERT_TRUE(moved.outline);
    const QList<double> expected{0.55, 0.45, 1.0, 0.5, 0.6, 0.55};
    // A small tolerance, because sums such as 0.45 + 0.1 are not exact in binary floating point.
    for (qsizetype i = 0; i < expected.size(); ++i) EXPECT_NEAR(moved.outline->at(i), expected[i], 1e-12) << i;
    EXPECT_EQ(moved.type, point.type);
    EXPECT_EQ(moved.photoIndex, point.photoIndex);

    // The position itself is taken as given; only the outline is kept on the photo.
    const RoutePoint beyond = point.copyWith({.x = 1.3, .y = 0.4});
    EXPECT_DOUBLE_EQ(beyond.x, 1.3);
    // The shift is 0.8 in x and -0.1 in y. All three x values pass 1 and stop there, so the
    // outline collapses onto the edge, while the y values become 0.35, 0.4 and 0.45.
    const QList<double> clampedAtTheEdge{1, 0.35, 1, 0.4, 1, 0.45};
    for (qsizetype i = 0; i < clampedAtTheEdge.size(); ++i) {
        EXPECT_NEAR(beyond.outline->at(i), clampedAtTheEdge[i], 1e-12) << i;
    }

    // A change that leaves the position keeps the very same outline list.
    const RoutePoint retyped = point.copyWith({.x = 0.5, .type = HoldType::feet, .size = HoldMarkerSize::large,
                                               .photoIndex = 3});
    EXPECT_EQ(retyped.type, HoldType::feet);
    EXPECT_EQ(retyped.size, HoldMarkerSize::large);
    EXPECT_EQ(retyped.photoIndex, 3);
    // Equal numbers would not be enough here: `isSharedWith` is true only while both lists use the
    // same data. Giving `.x` its old value counts as no move, so the outline must not be rebuilt.
    EXPECT_TRUE(retyped.outline->isSharedWith(*point.outline));

    const RoutePoint plain{0.5, 0.5, HoldType::start, HoldMarkerSize::medium, 0, std::nullopt};
    // Moving a hold that has no outline must not create one.
    EXPECT_FALSE(plain.copyWith({.x = 0.2}).outline);
}

}  // namespace
}  // namespace vrex
