// Pictures of the wall routes map in both modes (VREX_PICTURES_DIR=<folder> keeps them): the inline
// map with its count and chips (a status chosen, a tag included, the generator excluded), and the
// full-screen viewer with a highlighted route among crowded markers spread apart with their leader
// lines.
#include "core/utils/RouteTagUtils.h"
#include "core/walls/map/WallMapBox.h"
#include "tests/app/core/walls/map/WallMapFixture.h"

#include <QTcpServer>

#include <cmath>

namespace vrex::testing {
namespace {

class WallMapPicturesTest : public WallMapTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    void storeGym()
    {
        const QString generator = RouteTagUtils::generatorTag;
        storeRoute(QStringLiteral("r01"), QStringLiteral("4+"), 0.12, 0.17, {QStringLiteral("Jug")});
        storeRoute(QStringLiteral("r02"), QStringLiteral("5+"), 0.30, 0.16, {QStringLiteral("Crimp")});
        storeRoute(QStringLiteral("r03"), QStringLiteral("6A"), 0.31, 0.18, {QStringLiteral("Crimp"), QStringLiteral("Sloper")});
        storeRoute(QStringLiteral("r04"), QStringLiteral("6B+"), 0.55, 0.17, {QStringLiteral("Sloper")});
        storeRoute(QStringLiteral("r05"), QStringLiteral("6C"), 0.80, 0.55, {generator});
        storeRoute(QStringLiteral("r06"), QStringLiteral("7A+"), 0.82, 0.57, {QStringLiteral("Pinch")});
        storeRoute(QStringLiteral("r07"), QStringLiteral("7B"), 0.81, 0.80, {QStringLiteral("Crimp")});
        storeRoute(QStringLiteral("r08"), QStringLiteral("8A"), 0.25, 0.83, {QStringLiteral("Pinch")});
        storeRoute(QStringLiteral("r09"), QStringLiteral("?"), 0.45, 0.82);
        storeRoute(QStringLiteral("r10"), QStringLiteral("V4"), 0.46, 0.83, {QStringLiteral("Jug")});
    }
};

TEST_P(WallMapPicturesTest, theInlineMapWithItsCountAndChips)
{
    storeGym();
    openWindow(GetParam(), QSize(560, 760));
    tried(QStringLiteral("r04"), 2);
    sent(QStringLiteral("r02"));
    WallRoutesMap* map = placeMap();
    ASSERT_TRUE(runUntil([map] { return map->stack()->markers().size() == 10; }, 20000));
    map->toggleStatus(MapStatus::notSent);
    map->stepTag(QStringLiteral("Crimp"));
    map->stepTag(RouteTagUtils::generatorTag);
    map->stepTag(RouteTagUtils::generatorTag);
    settle();
    EXPECT_EQ(idsOf(map->visibleRoutes()), (QStringList{"r03", "r07"}));
    takePicture(*window->window(), QStringLiteral("wall-map-inline-filtered-") + modeName(GetParam()));
    map->toggleStatus(MapStatus::notSent);
    map->stepTag(QStringLiteral("Crimp"));
    map->stepTag(QStringLiteral("Crimp"));
    map->stepTag(RouteTagUtils::generatorTag);
    settle();
    EXPECT_EQ(map->visibleRoutes().size(), 10u);
    const QImage picture = takePicture(*window->window(), QStringLiteral("wall-map-inline-") + modeName(GetParam()));
    // A red (8A) and a blue (6A) marker show on the plan.
    EXPECT_TRUE(showsColour(picture, QColor::fromRgba(gradeMarkerColors::hardest), {}, 6));
    EXPECT_TRUE(showsColour(picture, QColor::fromRgba(gradeMarkerColors::medium), {}, 6));
}

TEST_P(WallMapPicturesTest, theFullScreenViewerWithTheHighlightedRouteAndSpreadMarkers)
{
    storeGym();
    // A crowd on one spot, spread apart with their lines back to it.
    // Five routes a few pixels round one spot: pushed out to a ring with a line each back to it.
    const char* crowd[] = {"6A+", "6C+", "7C", "5", "8B"};
    for (int i = 0; i < 5; ++i) {
        const double angle = 2 * M_PI * i / 5;
        storeRoute(QStringLiteral("r%1").arg(11 + i), QString::fromLatin1(crowd[i]), 0.6 + 0.005 * std::cos(angle),
                   0.45 + 0.0075 * std::sin(angle));
    }
    openWindow(GetParam(), QSize(900, 700));
    WallMapViewer* shown = openViewer(QStringLiteral("r12"));
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(runUntil([shown] { return shown->map()->stack()->markers().size() == 15; }, 20000));
    settle();
    EXPECT_GE(shown->map()->stack()->leaderLines().size(), 4u);
    takePicture(*window->window(), QStringLiteral("wall-map-viewer-") + modeName(GetParam()));
    {
        // The crowd up close, its lines between the markers.
        WallMapStack* stack = shown->map()->stack();
        const QPoint spot = stack->mapTo(window->window(), QPointF(0.6 * stack->width(), 0.45 * stack->height()).toPoint());
        takePicture(*window->window(), QStringLiteral("wall-map-viewer-crowd-") + modeName(GetParam()),
                    QRect(spot - QPoint(50, 50), QSize(100, 100)));
    }
    // Zoomed in on the crowd: spread again for the larger plan.
    WallMapStack* stack = shown->map()->stack();
    const QPointF crowdSpot(0.6 * stack->boxSize().width(), 0.45 * stack->boxSize().height());
    shown->map()->zoomView()->zoomBy(2.0, stack->mapTo(shown->map()->zoomView(), crowdSpot.toPoint()));
    settle();
    takePicture(*window->window(), QStringLiteral("wall-map-viewer-zoomed-") + modeName(GetParam()));
}

TEST_P(WallMapPicturesTest, thePendingPlanWhileItsRatioIsNotKnown)
{
    // A plan address on the loopback that takes the connection and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    wall.mapImageUrl = QStringLiteral("http://127.0.0.1:%1/plan.png").arg(silent.serverPort());
    storeRoute(QStringLiteral("r1"), QStringLiteral("6A"), 0.3, 0.3);
    openWindow(GetParam(), QSize(480, 520));
    // The spinner turns on the app's clock at its own pace.
    const motion::ScopedDurationScale realTime(1);
    auto* map = window->place(new WallRoutesMap(wall, std::nullopt, false, true));
    ASSERT_TRUE(runUntil([map] { return map->placedRoutes().size() == 1; }, 20000));
    settle();
    EXPECT_FALSE(map->ratio().has_value());
    auto* box = qobject_cast<WallMapBox*>(map->mapBox());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->pending());
    EXPECT_NEAR(double(box->planRect().width()) / box->planRect().height(), 4.0 / 3.0, 0.02);
    // The spinner a little way round.
    clock.advance(std::chrono::milliseconds(350));
    drainEvents();
    takePicture(*window->window(), QStringLiteral("wall-map-pending-") + modeName(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Modes, WallMapPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& mode) {
                             return mode.param == ThemeMode::dark ? std::string("dark") : std::string("light");
                         });

}  // namespace
}  // namespace vrex::testing
