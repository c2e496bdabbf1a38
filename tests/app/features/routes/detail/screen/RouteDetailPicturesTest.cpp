// Pictures of the route page in both modes, kept when VREX_PICTURES_DIR is set: the page in a
// narrow window (photo with its holds, header, attempts, description, the plan), the whole page
// down to its statistics, comments and share card, in two columns, a route gone, and the send sheet
// over the page.
#include "core/ascents/widgets/SendRouteSheet.h"
#include "core/routes/photos/RoutePhotoWithOverlay.h"
#include "core/widgets/GoneScreen.h"
#include "core/widgets/SoftButton.h"
#include "features/routes/presentation/detail/RouteAttemptsPanel.h"
#include "features/routes/presentation/detail/RouteDetailPhotoArea.h"
#include "features/routes/presentation/detail/RouteMapBlock.h"
#include "features/routes/presentation/detail/RouteMapCards.h"
#include "tests/app/features/routes/detail/screen/RouteDetailFixture.h"

namespace vrex::testing {
namespace {

// Each test runs once per theme mode. Apart from the gone route, they follow one order: seed with
// fullRoute, open the window in the mode, open r1, let waitForPage hold until the late parts have
// arrived, then take the picture. A picture taken sooner could catch the page half filled.
class RouteDetailPicturesTest : public RouteDetailTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    // A route with all its parts: two photos with holds, co-authors, a sector, rules and tags, a
    // description, on a wall with a plan; the climber has two attempts on it.
    void fullRoute()
    {
        QImage planImage(640, 360, QImage::Format_RGB32);
        planImage.fill(QColor(0xEE, 0xEA, 0xE2));
        {
            // The inner block ends the painter before the image is handed on for storing. The
            // frame sits 20 pixels inside the 640 by 360 image, and the lines at x 220 and 440 run
            // from its top at 20 to its bottom at 340, making three rooms.
            QPainter p(&planImage);
            p.setPen(QPen(QColor(0x9A, 0x92, 0x86), 6));
            p.drawRect(planImage.rect().adjusted(20, 20, -20, -20));
            p.drawLine(220, 20, 220, 340);
            p.drawLine(440, 20, 440, 340);
        }
        seedRouteWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar"), storedPicture(QStringLiteral("plan.png"), planImage));
        ClimbingRoute route;
        route.name = QStringLiteral("Žltá šípka");
        route.grade = QStringLiteral("6B+");
        route.coAuthorIds = {QStringLiteral("helper")};
        route.coAuthorNames = {QStringLiteral("bob kral")};
        route.sectorId = QStringLiteral("cave");
        route.sectorName = QStringLiteral("Cave");
        route.noMatching = true;
        route.tags = {QStringLiteral("Crimp"), QStringLiteral("Previs")};
        route.description = QStringLiteral("Start low with both hands on the pinch, keep the heel on the volume and go for the top.");
        // Positions are fractions of the photo, with y growing downwards: the start is at 0.78,
        // the top at 0.22 and the foot hold lowest at 0.9.
        route.points = {routeDetailHold(0.32, 0.78, HoldType::start), routeDetailHold(0.45, 0.58, HoldType::movement),
                        routeDetailHold(0.58, 0.42, HoldType::movement), routeDetailHold(0.52, 0.22, HoldType::top),
                        routeDetailHold(0.28, 0.9, HoldType::feet)};
        setterRoute(QStringLiteral("r1"), route,
                    {photoOfSize(QStringLiteral("wall0"), 1200, 900, 1), photoOfSize(QStringLiteral("wall1"), 1200, 900, 2)});
        // waitForPage waits for the counter to read 2, so the attempts here and the text there
        // must change together. Not being sent leaves the send sheet test a route still to send.
        seed(AscentRepositoryImpl::statPath(climberUid, QStringLiteral("r1")),
             {{"uid", climberUid}, {"routeId", "r1"}, {"wallId", "w1"}, {"attempts", std::int64_t(2)}, {"sent", false}});
    }
    void waitForPage()
    {
        ASSERT_NE(body(), nullptr);
        RouteDetailPhotoArea* area = body()->photoArea();
        // The photo, its proportions and the attempts arrive separately, so the wait asks for them
        // together. With no photos the first test is already true, and imageUrls.at(0) is not
        // reached on an empty list.
        ASSERT_TRUE(runUntil([this, area] {
            const bool photo = area->count() == 0 ||
                               (area->photo(0)->phase() == RoutePhotoWithOverlay::Phase::shown &&
                                area->ratios().knows(body()->route().imageUrls.at(0)));
            return photo && body()->attempts()->count()->text() == QLatin1String("2");
        }, 20000));
        // The block is there before its card is, so the card gets a wait of its own.
        RouteMapBlock* map = body()->mapBlock();
        ASSERT_TRUE(runUntil([map] { return map->card() != nullptr; }, 20000));
        // The plan's own proportions, then what the page lays out with them.
        for (int i = 0; i < 40; ++i) {
            // One layout can start further work, so events and workers are drained in turn for a
            // fixed 40 rounds instead of waiting on a single condition.
            settle();
            drainEventsAndWorkers();
        }
    }
    // The mode ends the name, so the light and dark runs of one test do not write over each
    // other's picture.
    QString name(const char* what) const { return QStringLiteral("route-detail-") + QString::fromLatin1(what) + QLatin1Char('-') + modeName(GetParam()); }
};

TEST_P(RouteDetailPicturesTest, theNarrowPage)
{
    fullRoute();
    openWindow(QSize(430, 1500), GetParam());
    openRoute(QStringLiteral("r1"));
    waitForPage();
    const QImage picture = takePicture(*window->window(), name("narrow"));
    // At 430 wide the page keeps to one column; the test at 1280 expects two.
    EXPECT_FALSE(body()->twoColumns());
    // The grade pill's brand blue and the holds' start green show.
    EXPECT_TRUE(showsColour(picture, brand::blue, {}, 4));
    // The background is read from the page's own colours, so the same check holds in both modes.
    EXPECT_TRUE(showsColour(picture, colorsOf(body()).background, {}, 2));
}

TEST_P(RouteDetailPicturesTest, theWholePageWithItsCommunityCards)
{
    fullRoute();
    // A second climber who sent the route in three attempts and found it harder gives the
    // statistics more than the viewer's own unsent tries. The comment below carries the same
    // attempts and send.
    seed(AscentRepositoryImpl::statPath(QStringLiteral("bob"), QStringLiteral("r1")),
         {{"uid", "bob"}, {"userName", "Bob Kral"}, {"routeId", "r1"}, {"wallId", "w1"}, {"attempts", std::int64_t(3)},
          {"sent", true}, {"difficultyOpinion", "harder"}, {"sentAt", now()}});
    seed(WallSpaceRefs::commentsOf(QStringLiteral("w1"), QStringLiteral("r1")) + QStringLiteral("/c1"),
         {{"uid", "bob"}, {"userName", "Bob Kral"}, {"userPhotoUrl", Value()}, {"text", "Heel hook on the volume, then trust the pinch."},
          {"sent", true}, {"attempts", std::int64_t(3)}, {"createdAt", now()}});
    // Tall enough to bring the lower cards into the picture without scrolling.
    openWindow(QSize(430, 3000), GetParam());
    openRoute(QStringLiteral("r1"));
    waitForPage();
    // waitForPage does not cover the comments and the share card. This wait ends as soon as both
    // exist; the rounds after it let them fill and take their place in the layout.
    ASSERT_TRUE(runUntil([this] { return body()->comments() && body()->postCard(); }, 20000));
    for (int i = 0; i < 40; ++i) {
        settle();
        drainEventsAndWorkers();
    }
    takePicture(*window->window(), name("whole-page"));
}

TEST_P(RouteDetailPicturesTest, theTwoColumns)
{
    fullRoute();
    openWindow(QSize(1280, 900), GetParam());
    openRoute(QStringLiteral("r1"));
    waitForPage();
    EXPECT_TRUE(body()->twoColumns());
    takePicture(*window->window(), name("two-columns"));
}

TEST_P(RouteDetailPicturesTest, aRouteGone)
{
    // Nothing is seeded, so the id leads to no route. waitForPage is left out because it requires
    // a body, which a gone page does not have.
    openWindow(QSize(480, 760), GetParam());
    openRoute(QStringLiteral("missing"));
    ASSERT_NE(page()->goneScreen(), nullptr);
    settle();
    takePicture(*window->window(), name("gone"));
}

TEST_P(RouteDetailPicturesTest, theSendSheetOverThePage)
{
    fullRoute();
    openWindow(QSize(480, 900), GetParam());
    openRoute(QStringLiteral("r1"));
    waitForPage();
    click(body()->attempts()->sendButton());
    settle();
    // Checks that the click really brought up the sheet, so the picture cannot quietly show the
    // bare page.
    ASSERT_NE(onTop<SendRouteSheet>(), nullptr);
    for (int i = 0; i < 5; ++i) settle();
    takePicture(*window->window(), name("send-sheet"));
}

TEST_P(RouteDetailPicturesTest, thePlaceCardOpensTheWallsPlan)
{
    fullRoute();
    // Adds a place on the plan to the document fullRoute has just written, so it has to come after
    // it, and before the page opens. The other pictures keep a route without one.
    changeElsewhere(QStringLiteral("r1"), {{firestore::FieldPath(QStringLiteral("mapX")), Value(0.3)},
                                           {firestore::FieldPath(QStringLiteral("mapY")), Value(0.65)}});
    openWindow(QSize(430, 1500), GetParam());
    openRoute(QStringLiteral("r1"));
    waitForPage();
    // The block can hold different kinds of card; the cast gives null for another kind, which the
    // next check reports.
    auto* place = qobject_cast<RouteMapCard*>(body()->mapBlock()->card());
    ASSERT_NE(place, nullptr);
    EXPECT_TRUE(place->opens());
    takePicture(*window->window(), name("place-card"), placeOf(place, window->window()));
}

INSTANTIATE_TEST_SUITE_P(BothModes, RouteDetailPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& mode) {
                             // Names the runs by mode, so a test reads as theNarrowPage/dark
                             // instead of ending in an index. The names must differ from each
                             // other and hold only letters, digits or underscores.
                             return std::string(mode.param == ThemeMode::dark ? "dark" : "light");
                         });

}  // namespace
}  // namespace vrex::testing
