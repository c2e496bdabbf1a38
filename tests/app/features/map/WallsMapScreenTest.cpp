// The walls map: the first camera, the pins and their colours, selection by pin and map taps, the
// no-walls card while nothing is placed (or still loading), the peek card and where it leads.
#include "core/map/MapProjection.h"
#include "core/moderation/ProfanityFilter.h"
#include "core/walls/OutdoorColors.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "tests/app/features/map/WallsMapFixture.h"

#include <QTest>

namespace vrex::testing {
namespace {

// Where the map is centred when no placed wall is in focus; the tests pair it with zoom 6.2.
const LatLng kDefault{48.9, 19.5};

// Four walls of which two can be placed: w1 without a tint and sk-tatry with one. w2 has no
// coordinates and w3 only a latitude, so both must be left off the map.
std::vector<WallEntity> someWalls()
{
    return {
        mapWall(QStringLiteral("w1"), QStringLiteral("Gym One"), 48.15, 17.11),
        mapWall(QStringLiteral("w2"), QStringLiteral("No Position"), std::nullopt, std::nullopt),
        mapWall(QStringLiteral("w3"), QStringLiteral("Half Position"), 49.0, std::nullopt),
        mapWall(QStringLiteral("sk-tatry"), QStringLiteral("Tatry Crag"), 49.2, 20.1, 0.75),
    };
}

// A millionth of a degree of latitude is about 0.1 m on the ground, so the centre may differ by
// rounding but not by a visible shift.
void expectCentre(VrexMap* map, LatLng expected, double zoom)
{
    EXPECT_NEAR(map->center().latitude, expected.latitude, 1e-6);
    EXPECT_NEAR(map->center().longitude, expected.longitude, 1e-6);
    EXPECT_NEAR(map->zoom(), zoom, 1e-9);
}

TEST_F(WallsMapTest, aFocusedWallWithAPositionOpensCentredOnItWithItsPinRedAndItsPeekCard)
{
    open(QStringLiteral("/walls/map?wall=w1"));
    // The address only names the wall; its position comes with this list, and the camera can go
    // there no earlier.
    setWalls(someWalls());
    expectCentre(map(), LatLng{48.15, 17.11}, 13);
    EXPECT_EQ(screen()->selectedWallId(), QStringLiteral("w1"));
    const MapMarker* pin = pinOf(QStringLiteral("Gym One"));
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->color, QColor::fromRgba(0xFFEF4444));
    EXPECT_EQ(pin->size, 52);
    ASSERT_NE(screen()->peekCard(), nullptr);
    EXPECT_EQ(screen()->peekCard()->wall().id, QStringLiteral("w1"));
    EXPECT_TRUE(screen()->peekCard()->isVisible());
    EXPECT_EQ(screen()->noWallsCard(), nullptr);
}

TEST_F(WallsMapTest, aFocusWallWithoutAPositionOrUnknownOpensTheDefaultViewWithoutAPeekCard)
{
    // Three ways to have no position: neither coordinate, a latitude alone, and an id that is not
    // in the list.
    for (const QString& id : {QStringLiteral("w2"), QStringLiteral("w3"), QStringLiteral("nope")}) {
        resetWindow();
        open(QStringLiteral("/walls/map?wall=") + id);
        setWalls(someWalls());
        expectCentre(map(), kDefault, 6.2);
        EXPECT_EQ(screen()->peekCard(), nullptr) << id.toStdString();
    }
}

TEST_F(WallsMapTest, onlyWallsWithBothLatitudeAndLongitudeGetAPinInTheListsOrder)
{
    open(QStringLiteral("/walls/map"));
    setWalls(someWalls());
    QStringList labels;
    for (const MapMarker& marker : map()->markers()) labels << marker.label;
    // w2 and w3 stand between these two in the list, so the result shows both the filtering and
    // the kept order.
    EXPECT_EQ(labels, (QStringList{"Gym One", "Tatry Crag"}));
    ASSERT_EQ(screen()->walls().size(), 2u);
    expectCentre(map(), kDefault, 6.2);
    EXPECT_EQ(screen()->selectedWallId(), std::nullopt);
    EXPECT_EQ(pinOf(QStringLiteral("Gym One"))->color, QColor::fromRgba(0xFF1769CC));
    EXPECT_EQ(pinOf(QStringLiteral("Gym One"))->size, 44);
}

TEST_F(WallsMapTest, anOutdoorAreasPinTakesItsTintAndSelectionTurnsItRedUntilTheMapIsTapped)
{
    open(QStringLiteral("/walls/map"));
    setWalls(someWalls());
    const MapMarker* crag = pinOf(QStringLiteral("Tatry Crag"));
    ASSERT_NE(crag, nullptr);
    EXPECT_EQ(crag->color, outdoorTint(0.75));
    EXPECT_NE(crag->color, QColor::fromRgba(0xFF1769CC));
    EXPECT_EQ(crag->size, 44);

    // Tap the pin as the user would.
    VrexMap* view = map();
    // Centres the crag so that its pin is inside the view to be clicked. At zoom 10 Gym One, about
    // 3 degrees further west, is far off the left edge, so the later tap at x 20 meets bare map.
    view->moveTo(LatLng{49.2, 20.1}, 10);
    // Taken after the move, since the pin's place in the widget depends on the camera.
    const QRectF box = view->pinRect(pinIndexOf(QStringLiteral("Tatry Crag")));
    QTest::mouseClick(view, Qt::LeftButton, {}, box.center().toPoint());
    settle();
    EXPECT_EQ(screen()->selectedWallId(), QStringLiteral("sk-tatry"));
    crag = pinOf(QStringLiteral("Tatry Crag"));
    EXPECT_EQ(crag->color, QColor::fromRgba(0xFFEF4444));
    EXPECT_EQ(crag->size, 52);
    ASSERT_NE(screen()->peekCard(), nullptr);
    EXPECT_EQ(screen()->peekCard()->wall().id, QStringLiteral("sk-tatry"));

    // Tapping the map elsewhere clears the selection.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(20, view->height() / 2));
    settle();
    EXPECT_EQ(screen()->selectedWallId(), std::nullopt);
    crag = pinOf(QStringLiteral("Tatry Crag"));
    EXPECT_EQ(crag->color, outdoorTint(0.75));
    EXPECT_EQ(crag->size, 44);
    EXPECT_EQ(screen()->peekCard(), nullptr);
}

TEST_F(WallsMapTest, whileTheListLoadsOrFailsThereAreNoPinsAndTheNoWallsCard)
{
    open(QStringLiteral("/walls/map?wall=w1"));
    EXPECT_TRUE(map()->markers().empty());
    VrexCard* card = screen()->noWallsCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<StyledText*>()->text(),
              QStringLiteral("No wall is on the map yet. The author marks it when editing the wall."));
    // 16 from the left, top and right of the map.
    const QRect place = card->geometry();  // the map fills the same body from (0, 0)
    EXPECT_EQ(map()->pos(), QPoint(0, 0));
    EXPECT_EQ(place.left(), 16);
    EXPECT_EQ(place.top(), 16);
    // QRect's right() is the last column inside, hence the 1: on a map 900 wide the card ends at
    // 883, and 900 - 1 - 883 = 16.
    EXPECT_EQ(map()->width() - 1 - place.right(), 16);
    EXPECT_EQ(screen()->peekCard(), nullptr);

    // The list arrives: the focus wall is brought into view since the user has not moved the map.
    setWalls(someWalls());
    EXPECT_EQ(screen()->noWallsCard(), nullptr);
    expectCentre(map(), LatLng{48.15, 17.11}, 13);
    ASSERT_NE(screen()->peekCard(), nullptr);

    // A failure counts as an empty list.
    wallsSource.addError(std::make_exception_ptr(std::runtime_error("offline")));
    settle();
    // The earlier good list is not kept: its pins, and the peek card of the selected wall, go with
    // the error.
    EXPECT_TRUE(map()->markers().empty());
    EXPECT_NE(screen()->noWallsCard(), nullptr);
    EXPECT_EQ(screen()->peekCard(), nullptr);
}

TEST_F(WallsMapTest, aListWithNoPlacedWallShowsTheNoWallsCard)
{
    open(QStringLiteral("/walls/map"));
    // The list has arrived and is not empty, so the card depends on placed walls and not on the
    // list's length.
    setWalls({mapWall(QStringLiteral("w2"), QStringLiteral("No Position"), std::nullopt, std::nullopt)});
    EXPECT_TRUE(map()->markers().empty());
    EXPECT_NE(screen()->noWallsCard(), nullptr);
}

TEST_F(WallsMapTest, thePeekCardShowsTheWallAndOpensItOverTheMap)
{
    std::vector<WallEntity> walls = someWalls();
    walls[0].location = QStringLiteral("Bratislava");
    open(QStringLiteral("/walls/map?wall=w1"));
    setWalls(walls);
    WallPeekCard* peek = screen()->peekCard();
    ASSERT_NE(peek, nullptr);
    EXPECT_EQ(peek->shownName(), QStringLiteral("Gym One"));
    EXPECT_TRUE(peek->showsLocation());
    EXPECT_EQ(peek->findChild<StyledText*>(QStringLiteral("wallPeekOpen"))->text(), QStringLiteral("Open wall"));
    EXPECT_EQ(peek->thumb()->shown(), WallPeekThumb::Shown::terrain);
    // 12 from the left, right and bottom of the map (the window is narrower than the widest card).
    const QRect place = peek->geometry();
    EXPECT_EQ(map()->height() - 1 - place.bottom(), 12);
    // Half the spare width centres the card on a wide map; when that half is below 12, the margin
    // of 12 takes over. With 10 spare, 5 becomes 12.
    EXPECT_EQ(place.left(), std::max(12, (map()->width() - wallsMapMetrics::peekMaxWidth) / 2));

    QTest::mouseClick(peek, Qt::LeftButton, {}, QPoint(peek->width() / 2, peek->height() / 2));
    settle();
    EXPECT_EQ(router->location(), QStringLiteral("/walls/w1"));
    // The map stays below, with its selection.
    ASSERT_TRUE(router->canPop());
    // canPop() shows that the wall was opened on top of the map, not in its place; popping must
    // bring back the same selection.
    router->pop();
    settle();
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->selectedWallId(), QStringLiteral("w1"));
}

TEST_F(WallsMapTest, aNameCaughtByTheFilterIsShownCensoredWhileTheFilterIsOn)
{
    std::vector<WallEntity> walls = {mapWall(QStringLiteral("w1"), QStringLiteral("idiot wall"), 48.15, 17.11)};
    open(QStringLiteral("/walls/map?wall=w1"));
    setWalls(walls);
    ASSERT_NE(screen()->peekCard(), nullptr);
    EXPECT_EQ(screen()->peekCard()->shownName(), ProfanityFilter::censor(QStringLiteral("idiot wall")));
    // Without this line the check above would also pass if censor() returned the name unchanged.
    EXPECT_NE(screen()->peekCard()->shownName(), QStringLiteral("idiot wall"));
    // Turns the filter off for the widgets under root; the open card must follow without a new
    // list.
    profanityScope.provide(root, false);
    settle();
    EXPECT_EQ(screen()->peekCard()->shownName(), QStringLiteral("idiot wall"));
}

TEST_F(WallsMapTest, aLaterListDoesNotMoveAMapTheUserAlreadyMoved)
{
    open(QStringLiteral("/walls/map?wall=w1"));
    VrexMap* view = map();
    // The drag comes before the list, with the map still at its default view: 100 to the right and
    // 20 down in all.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(300, 300));
    QTest::mouseMove(view, QPoint(340, 300));
    QTest::mouseMove(view, QPoint(400, 320));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(400, 320));
    const LatLng moved = view->center();
    setWalls(someWalls());
    EXPECT_NEAR(view->center().longitude, moved.longitude, 1e-9);
    // Going to the focus wall would have set zoom 13, so 6.2 shows that the late list left the
    // camera alone.
    EXPECT_NEAR(view->zoom(), 6.2, 1e-9);
}

}  // namespace
}  // namespace vrex::testing
