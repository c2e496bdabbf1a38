// A climber in the real window, with the real application library and its embedded backend, opens
// the home lists' full pages: the latest sends with everybody's send of a route, the newest
// routes with their cards, and the favourite routes; a card opens its route.
#include "core/widgets/VrexCard.h"
#include "features/home/presentation/feed/HomeLatestSends.h"
#include "features/home/presentation/feed/RouteFeedCard.h"
#include "features/home/presentation/feed/SendTile.h"
#include "platform/router/Router.h"
#include "tests/host/RealAppFixture.h"

#include <QDateTime>

#include <any>
#include <optional>
#include <vector>

namespace vrex::host {
namespace {

using firestore::Value;

const QString kHomeListsWallId = QStringLiteral("wHomeLists01");

class HomeListsJourneyTest : public testing::RealAppFixture {
protected:
    // The pushed tasks go before the base fixture's own teardown. As members they would otherwise
    // last until the fixture object is destroyed, after that teardown has run.
    void TearDown() override
    {
        pushed_.clear();
        RealAppFixture::TearDown();
    }
    // Pushes without waiting for the page to close, so the pages stack up and the caller waits for
    // each one by its object name. A failed assertion here leaves only this helper, not the test
    // that called it.
    void open(const QString& path)
    {
        // Looked up through the home page on the first call, then kept, so later calls don't
        // depend on HomeScreen still being shown under the pushed pages.
        if (!router_) {
            QWidget* home = shown(QStringLiteral("HomeScreen"));
            router_ = home ? router::Router::maybeOf(home) : nullptr;
        }
        ASSERT_NE(router_, nullptr);
        pushed_.push_back(router_->push(path));
    }
    // Needs the signed-in climber: `uid` is part of the favourite's document id and its `userId`
    // field.
    void seedWallWithRoute()
    {
        const Value created(QDateTime::currentDateTimeUtc());
        seed(QStringLiteral("walls/") + kHomeListsWallId,
             {{"name", "Boulder Bar"}, {"creatorId", "owner"}, {"createdAt", created}, {"routeCount", std::int64_t{1}}, {"hidden", false}});
        seed(QStringLiteral("walls/") + kHomeListsWallId + QStringLiteral("/routes/rHome1"),
             {{"name", "Crimp line"}, {"grade", "6B"}, {"wallId", Value(kHomeListsWallId)}, {"creatorId", "owner"},
              {"creatorName", "Owen Setter"}, {"createdAt", created}, {"hidden", false}});
        // Zero attempts together with `sent` make this a flash, which the tile's text in the test
        // relies on.
        seed(QStringLiteral("userRouteStats/anna_rHome1"),
             {{"uid", "anna"}, {"routeId", "rHome1"}, {"wallId", Value(kHomeListsWallId)}, {"attempts", std::int64_t{0}},
              {"sent", true}, {"userName", "Anna Novak"}, {"sentAt", created}});
        seed(QStringLiteral("routeFavorites/") + uid + QStringLiteral("_rHome1"),
             {{"userId", Value(uid)}, {"routeId", "rHome1"}, {"wallId", Value(kHomeListsWallId)}, {"createdAt", created}});
    }

    // Holds the unfinished pushes, one for each opened page, until TearDown.
    std::vector<QCoro::Task<std::any>> pushed_;
    // Not owned; null until the first open().
    router::Router* router_ = nullptr;
};

TEST_F(HomeListsJourneyTest, theFullPagesShowTheSendsTheNewestRoutesAndTheFavourites)
{
    startWindow();
    signInAsNewPerson();
    seedWallWithRoute();
    ASSERT_TRUE(waitFor(QStringLiteral("HomeScreen")));

    open(QStringLiteral("/home-sends"));
    ASSERT_TRUE(waitFor(QStringLiteral("homeLatestSendsScreen")));
    ASSERT_TRUE(waitFor(QStringLiteral("homeSendTile")));
    auto* tile = qobject_cast<SendTile*>(shown(QStringLiteral("homeSendTile")));
    ASSERT_NE(tile, nullptr);
    // From the seeded send: "Anna Novak" is shortened to "Anna", and 0 attempts reads as
    // "flashed". The text is polled because the tile can be shown before its names are filled in.
    ASSERT_TRUE(waitUntil([&] { return tile->card()->accessibleName() == QStringLiteral("Anna flashed Crimp line!"); }));

    open(QStringLiteral("/home-latest"));
    ASSERT_TRUE(waitFor(QStringLiteral("homeLatestRoutesScreen")));
    ASSERT_TRUE(waitFor(QStringLiteral("routeFeedCard")));
    ASSERT_TRUE(waitFor(QStringLiteral("infiniteFeedDone")));

    open(QStringLiteral("/home-favorites"));
    ASSERT_TRUE(waitFor(QStringLiteral("homeFavoriteRoutesScreen")));
    ASSERT_TRUE(waitUntil([&] {
        // Cards in other top-level windows don't count, and the favourite mark may arrive after
        // the card, so the whole search is repeated until one matches.
        for (QWidget* card : shownAll(QStringLiteral("routeFeedCard")))
            if (card->window() == &window() && qobject_cast<RouteFeedCard*>(card)->isFavorite()) return true;
        return false;
    }));
}

}  // namespace
}  // namespace vrex::host
