/*
 * Checks the value that carries an ordered run of routes, from comparison to publication.
 * Hand-built values show which differences equality sees, a builder turns pairs of route id and
 * wall id into such a value, and publishing builds one from the same kind of pairs and stores it
 * in the session container. The container is found from a widget, so the widget must sit under a
 * provider scope first.
 */
#include "core/routes/RouteOrder.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

TEST(RouteOrderValue, equalValuesHashAlikeAndEveryFieldCounts)
{
    const RouteOrder spanning{QString(), {"r1", "r2"}, QStringList{"w1", "w2"}};
    const struct {
        const char* name;
        RouteOrder other;
        bool equal;
    } cases[] = {
        {"same lists", RouteOrder{QString(), {"r1", "r2"}, QStringList{"w1", "w2"}}, true},
        {"another wall id", RouteOrder{"w1", {"r1", "r2"}, QStringList{"w1", "w2"}}, false},
        {"routes in another order", RouteOrder{QString(), {"r2", "r1"}, QStringList{"w1", "w2"}}, false},
        {"another wall of a route", RouteOrder{QString(), {"r1", "r2"}, QStringList{"w1", "w3"}}, false},
        {"no wall list", RouteOrder{QString(), {"r1", "r2"}, std::nullopt}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(spanning == c.other, c.equal) << c.name;
        if (c.equal) {
            EXPECT_EQ(qHash(spanning), qHash(c.other)) << c.name;
        }
    }
    // Two one-wall orders without wall lists are equal.
    EXPECT_EQ((RouteOrder{"w1", {"r1"}, std::nullopt}), (RouteOrder{"w1", {"r1"}, std::nullopt}));
    // Only the hash is compared here: a missing wall list and an empty one must hash alike.
    EXPECT_EQ(qHash(RouteOrder{"w1", {"r1"}, std::nullopt}), qHash(RouteOrder{"w1", {"r1"}, QStringList()}));
}

TEST(RouteOrderValue, aSpanningOrderKeepsTheEntriesWithBothIdsAsGiven)
{
    // An id of spaces counts as missing, so "  " drops w2 with it and "" drops r4. Ids that are
    // kept are not trimmed, and both lists lose the same entries, so index i still pairs a route
    // with its wall.
    const RouteOrder order = spanningRouteOrder(
        {{"r1", "w1"}, {"  ", "w2"}, {"r3", "w3"}, {"r4", ""}, {" r5", "w5 "}});
    EXPECT_EQ(order, (RouteOrder{QString(), {"r1", "r3", " r5"}, QStringList{"w1", "w3", "w5 "}}));
}

TEST(RouteOrderValue, publishingReplacesTheSessionsOrderEvenWithAnEmptyOne)
{
    auto container = providers::ProviderContainer::create();
    auto* scope = new providers::ProviderScope(container, nullptr);
    auto* list = new QWidget;
    scope->setChild(list);
    EXPECT_EQ(container->read(routeOrderProvider), std::nullopt);

    publishRouteOrder(list, {{"r1", "w1"}, {"r2", "w2"}});
    EXPECT_EQ(container->read(routeOrderProvider), (RouteOrder{QString(), {"r1", "r2"}, QStringList{"w1", "w2"}}));
    // The only pair lacks a route id, so both lists come out empty. The wall list is present but
    // empty, and the stored value is an order, not the nullopt read before the first publish.
    publishRouteOrder(list, {{"", "w1"}});
    EXPECT_EQ(container->read(routeOrderProvider), (RouteOrder{QString(), {}, QStringList()}));
    delete scope;
    container->dispose();
}

}  // namespace
}  // namespace vrex::testing
