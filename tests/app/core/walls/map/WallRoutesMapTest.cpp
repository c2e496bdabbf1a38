// The wall routes map over the real database, repositories and file store: which routes it places
// and where, the count and chips, the status and tag filters on the climber's own records, the
// highlighted route above every filter, a marker opening its route (mouse and keys), the plan
// opening the full-screen viewer and Escape closing it, the spread again from 8 % of zoom and the
// glide on the app's clock, and the leader lines.
#include "core/walls/map/WallMapBox.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/HoldToPeekDetector.h"
#include "core/widgets/controls/ZoomPanView.h"
#include "core/widgets/FrostedAppBar.h"
#include "tests/app/core/walls/map/WallMapFixture.h"

namespace vrex::testing {
namespace {

// The empty subclass only gives these tests a suite name of their own. What they call without a
// qualifier comes from WallMapTest or the headers included above.
class WallRoutesMapTest : public WallMapTest {};

// Four routes probe the rule for placing: a route needs both coordinates, each from 0 to 1 with
// the ends included. r2 sits exactly on a corner and counts, r3 is over by 0.0001 and r4 has no
// second coordinate, so r1 and r2 remain.
TEST_F(WallRoutesMapTest, placesRoutesWithBothCoordinatesWithinThePlanAtTheirSpotsInTheClimbersScale)
{
    storeRoute(QStringLiteral("r1"), QStringLiteral("6A"), 0.25, 0.5, {}, QStringLiteral("Crimp line"));
    storeRoute(QStringLiteral("r2"), QStringLiteral("8A"), 1.0, 0.0);
    storeRoute(QStringLiteral("r3"), QStringLiteral("5"), 1.0001, 0.5);
    storeRoute(QStringLiteral("r4"), QStringLiteral("5"), 0.4, std::nullopt);
    openWindow();
    // The stored grade stays 6A. The scale provided on the window is what the marker's label and
    // accessible name are expected to follow, so both read V3 below.
    gradeScaleScope.provide(window->window(), GradeScale::v);
    WallRoutesMap* map = placeMap();
    // Routes reach the map asynchronously, so the test waits for the count it expects. It asserts
    // rather than expects, because the lines below work on the markers of these two routes.
    ASSERT_TRUE(runUntil([map] { return map->placedRoutes().size() == 2; }, 20000));
    settle();
    EXPECT_EQ(idsOf(map->placedRoutes()), (QStringList{"r1", "r2"}));
    ASSERT_NE(map->title(), nullptr);
    EXPECT_EQ(map->title()->text(), english->wallMap());
    EXPECT_EQ(map->countLine()->text(), english->wallMapRoutesCount(2));
    EXPECT_TRUE(map->countLine()->isVisibleTo(map));
    EXPECT_EQ(map->statusChip(MapStatus::notTried)->label(), english->wallFilterNeverTried());
    EXPECT_EQ(map->statusChip(MapStatus::sent)->label(), english->wallFilterSent());
    // The plan's own 3 : 2, the box as wide as the map.
    EXPECT_DOUBLE_EQ(*map->ratio(), 1.5);
    WallMapStack* stack = map->stack();
    EXPECT_NEAR(stack->boxSize().width() / stack->boxSize().height(), 1.5, 0.01);

    WallMapMarker* first = stack->markerOf(QStringLiteral("r1"));
    WallMapMarker* corner = stack->markerOf(QStringLiteral("r2"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(corner, nullptr);
    const QSizeF box = stack->boxSize();
    // A marker's centre is the route's fraction of the box: in a box of 600 by 400, 0.25 and 0.5
    // give (150, 200). The tolerance of one pixel leaves room for whole-pixel widget positions.
    EXPECT_NEAR(centreOf(first).x(), 0.25 * box.width(), 1.0);
    EXPECT_NEAR(centreOf(first).y(), 0.5 * box.height(), 1.0);
    // Two markers or more stay a half marker inside the plan.
    EXPECT_NEAR(centreOf(corner).x(), box.width() - 10, 1.0);
    // Half of the 20 px diameter is 10, so a box of 600 by 400 moves this marker from the corner
    // (600, 0) to (590, 10).
    EXPECT_NEAR(centreOf(corner).y(), 10, 1.0);
    EXPECT_EQ(first->gradeLabel(), QStringLiteral("V3"));
    EXPECT_EQ(first->colour().rgba(), gradeMarkerColors::medium);
    EXPECT_EQ(corner->colour().rgba(), gradeMarkerColors::hardest);
    EXPECT_EQ(first->toolTip(), QStringLiteral("Crimp line"));
    EXPECT_EQ(first->accessibleName(), QStringLiteral("Crimp line V3"));
    EXPECT_DOUBLE_EQ(first->diameter(), 20);
}

TEST_F(WallRoutesMapTest, withNoPlacedRouteOnlyThePlanShows)
{
    // The route carries a tag but no spot. The tag chips must therefore come from the placed
    // routes alone, or a Crimp chip would show up with nothing to filter.
    storeRoute(QStringLiteral("r1"), QStringLiteral("6A"), std::nullopt, std::nullopt, {QStringLiteral("Crimp")});
    openWindow();
    WallRoutesMap* map = placeMap();
    // The list of placed routes is empty both before and after loading, so there is no change to
    // wait for with runUntil.
    settle();
    EXPECT_TRUE(map->placedRoutes().empty());
    EXPECT_FALSE(map->countLine()->isVisibleTo(map));
    EXPECT_FALSE(map->statusChip(MapStatus::notTried)->isVisibleTo(map));
    EXPECT_TRUE(map->tagChips().empty());
    EXPECT_TRUE(map->stack()->markers().empty());
    EXPECT_TRUE(map->mapBox()->isVisibleTo(map));
    EXPECT_GT(map->mapBox()->height(), 0);
}

// Each of the four routes stands for one state of the climber's records: nothing logged, attempts
// back at 0, attempts without a send, and a send. The tags are spread so that including or
// excluding one gives a different pair each time.
TEST_F(WallRoutesMapTest, theStatusChipsFilterOnTheClimbersOwnRecordsAndTheTagChipsStepThroughThreeStates)
{
    const QString generator = RouteTagUtils::generatorTag;
    storeRoute(QStringLiteral("fresh"), QStringLiteral("6A"), 0.1, 0.2, {QStringLiteral("Crimp")});
    storeRoute(QStringLiteral("zero"), QStringLiteral("6B"), 0.3, 0.2, {QStringLiteral("Sloper")});
    storeRoute(QStringLiteral("tried"), QStringLiteral("6C"), 0.5, 0.2, {QStringLiteral("Crimp"), generator});
    storeRoute(QStringLiteral("topped"), QStringLiteral("7A"), 0.7, 0.2, {generator});
    openWindow();
    // 0 attempts logged (one up, one down) and no send; 3 attempts; a send.
    tried(QStringLiteral("zero"), 1);
    // The step down brings the logged attempts back to 0, so this route has to land beside fresh,
    // for which nothing was ever logged.
    tried(QStringLiteral("zero"), -1);
    tried(QStringLiteral("tried"), 3);
    sent(QStringLiteral("topped"));
    WallRoutesMap* map = placeMap();
    ASSERT_TRUE(runUntil([map] { return map->placedRoutes().size() == 4; }, 20000));
    settle();

    click(map->statusChip(MapStatus::notTried));
    // The first filter is polled because the climber's records may still be arriving, and without
    // them a route's status is not settled. The later clicks are checked at once. A failure prints
    // the ids that were visible.
    ASSERT_TRUE(runUntil([map] { return idsOf(map->visibleRoutes()) == QStringList{"fresh", "zero"}; }, 20000))
        << idsOf(map->visibleRoutes()).join(',').toStdString();
    EXPECT_TRUE(map->statusChip(MapStatus::notTried)->selected());
    EXPECT_EQ(markerIds(map->stack()), (QStringList{"fresh", "zero"}));
    // The status chips exclude one another: choosing this one also clears notTried, as the check
    // of selected() shows. Only the route with 3 attempts and no send fits.
    click(map->statusChip(MapStatus::inProgress));
    EXPECT_EQ(idsOf(map->visibleRoutes()), (QStringList{"tried"}));
    EXPECT_FALSE(map->statusChip(MapStatus::notTried)->selected());
    click(map->statusChip(MapStatus::sent));
    EXPECT_EQ(idsOf(map->visibleRoutes()), (QStringList{"topped"}));
    // Space on the chosen chip clears the filter.
    map->statusChip(MapStatus::sent)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(map->statusChip(MapStatus::sent), Qt::Key_Space);
    drainEvents();
    // No status filter is an empty optional and not a status of its own, and with it all four
    // routes come back.
    EXPECT_FALSE(map->filters().status.has_value());
    EXPECT_EQ(map->visibleRoutes().size(), 4u);

    // The tags in first-seen order, the generator last.
    EXPECT_EQ(map->tags(), (QStringList{"Crimp", "Sloper", generator}));
    ASSERT_EQ(map->tagChips().size(), 3u);
    WallMapChip* crimp = map->tagChip(QStringLiteral("Crimp"));
    EXPECT_EQ(crimp->label(), english->tagCrimp());
    // Each click moves the chip one step: neutral, included, excluded, then neutral again.
    // Included keeps the routes that carry the tag, excluded keeps the others.
    click(crimp);
    EXPECT_EQ(crimp->choice(), MapTagChoice::included);
    EXPECT_EQ(idsOf(map->visibleRoutes()), (QStringList{"fresh", "tried"}));
    click(crimp);
    EXPECT_EQ(crimp->choice(), MapTagChoice::excluded);
    // The visible routes come in the order of their ids, not in the order they were stored: zero
    // was stored before topped but is listed after it.
    EXPECT_EQ(idsOf(map->visibleRoutes()), (QStringList{"topped", "zero"}));
    click(crimp);
    EXPECT_EQ(crimp->choice(), MapTagChoice::neutral);
    EXPECT_EQ(map->visibleRoutes().size(), 4u);

    WallMapChip* sparkle = map->tagChip(generator);
    ASSERT_NE(sparkle, nullptr);
    EXPECT_TRUE(sparkle->generator());
    EXPECT_EQ(sparkle->toolTip(), english->routeGeneratorTag());
    // Two clicks take the chip from neutral past included to excluded, which drops tried and
    // topped, the two routes with the generator tag.
    click(sparkle);
    click(sparkle);
    EXPECT_EQ(sparkle->choice(), MapTagChoice::excluded);
    EXPECT_EQ(idsOf(map->visibleRoutes()), (QStringList{"fresh", "zero"}));
    // The count is of every placed route, whatever the filters.
    EXPECT_EQ(map->countLine()->text(), english->wallMapRoutesCount(4));
}

// Route a is sent and tagged Crimp, so it can be made to fail the status filter and the tag filter
// at once. Routes b and c have neither a record nor a tag and pass both.
TEST_F(WallRoutesMapTest, theHighlightedRouteStaysThroughEveryFilterOnTopAndLarger)
{
    storeRoute(QStringLiteral("a"), QStringLiteral("6A"), 0.4, 0.4, {QStringLiteral("Crimp")});
    storeRoute(QStringLiteral("b"), QStringLiteral("6B"), 0.6, 0.6);
    storeRoute(QStringLiteral("c"), QStringLiteral("6C"), 0.8, 0.3);
    openWindow();
    sent(QStringLiteral("a"));
    WallRoutesMap* map = placeMap(QStringLiteral("a"));
    ASSERT_TRUE(runUntil([map] { return map->placedRoutes().size() == 3; }, 20000));
    settle();
    // Markers are listed with the highlighted one last, which puts it above its neighbours,
    // although visibleRoutes() still names it first by id. Code that pairs the two lists must not
    // assume equal positions.
    EXPECT_EQ(markerIds(map->stack()), (QStringList{"b", "c", "a"}));
    click(map->statusChip(MapStatus::notTried));
    // This click and the next take Crimp to excluded. With notTried chosen as well, route a now
    // fails both filters and is shown only because it is highlighted.
    click(map->tagChip(QStringLiteral("Crimp")));
    click(map->tagChip(QStringLiteral("Crimp")));
    EXPECT_EQ(idsOf(map->visibleRoutes()), (QStringList{"a", "b", "c"}));
    // The third click returns the tag to neutral, so the next check rests on the status alone: b
    // and c have no send and disappear.
    click(map->tagChip(QStringLiteral("Crimp")));
    click(map->statusChip(MapStatus::sent));
    EXPECT_EQ(idsOf(map->visibleRoutes()), (QStringList{"a"}));
    WallMapMarker* top = map->stack()->markers().back();
    EXPECT_EQ(top->property("routeId").toString(), QStringLiteral("a"));
    EXPECT_TRUE(top->highlighted());
    // An ordinary marker is 20 px across, as the first test checks, so the highlighted one is 7 px
    // larger.
    EXPECT_DOUBLE_EQ(top->diameter(), 27);
}

TEST_F(WallRoutesMapTest, aMarkerOpensItsRouteByMouseAndByKey)
{
    storeRoute(QStringLiteral("r1"), QStringLiteral("6A"), 0.3, 0.3);
    // The space in this id is deliberate: the location opened by key must carry it
    // percent-encoded, as r%202.
    storeRoute(QStringLiteral("r 2"), QStringLiteral("6B"), 0.7, 0.6);
    openWindow();
    WallRoutesMap* map = placeMap();
    ASSERT_TRUE(runUntil([map] { return map->stack()->markers().size() == 2; }, 20000));
    settle();
    click(map->stack()->markerOf(QStringLiteral("r1")));
    settle();
    EXPECT_EQ(topLocation(), QStringLiteral("/walls/w1/route/r1"));
    ASSERT_NE(window->opened(), nullptr);
    EXPECT_EQ(window->opened()->id(), QStringLiteral("r1"));
    // The opened route is popped so that the map is on top again before the second marker gets its
    // key.
    window->router().pop();
    settle();
    afterTapGuard();

    WallMapMarker* second = map->stack()->markerOf(QStringLiteral("r 2"));
    // Masking with Qt::TabFocus checks that the marker can be reached by Tab without ruling out
    // further ways of taking focus.
    EXPECT_EQ(second->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    second->setFocus(Qt::TabFocusReason);
    QTest::keyClick(second, Qt::Key_Return);
    settle();
    EXPECT_EQ(topLocation(), QStringLiteral("/walls/w1/route/r%202"));
}

TEST_F(WallRoutesMapTest, aTapOnTheInlinePlanOpensTheFullScreenMapAndEscapeClosesIt)
{
    storeRoute(QStringLiteral("r1"), QStringLiteral("6A"), 0.3, 0.3);
    openWindow();
    WallRoutesMap* map = placeMap();
    settle();
    HoldToPeekDetector* plan = map->stack()->planDetector();
    // The click lands 30 px in from the far corner, well away from the marker at 0.3, 0.3, so it
    // counts as a tap on the plan.
    QTest::mouseClick(plan, Qt::LeftButton, {}, QPoint(plan->width() - 30, plan->height() - 30));
    settle();
    WallMapViewer* shown = viewer();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->map()->fullscreen());
    // In full screen the title belongs to the viewer, so the map inside it must not create one of
    // its own.
    EXPECT_EQ(shown->map()->title(), nullptr);
    EXPECT_EQ(shown->title()->text(), english->wallMap());
    ASSERT_NE(shown->map()->zoomView(), nullptr);
    ASSERT_TRUE(runUntil([shown] { return shown->map()->stack()->markers().size() == 1; }, 20000));
    // A tap on the full-screen plan opens nothing more.
    afterTapGuard();
    HoldToPeekDetector* full = shown->map()->stack()->planDetector();
    QTest::mouseClick(full, Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    EXPECT_EQ(viewer(), shown);

    // A real key press goes to the widget with focus, so Escape is sent there and has to find its
    // way to the viewer. The viewer itself is the fallback when nothing has focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : shown, Qt::Key_Escape);
    settle();
    // The viewer is looked up afresh because closing it may have destroyed the object that shown
    // points to.
    EXPECT_EQ(viewer(), nullptr);
    // The inline map is still there, with the same plan.
    EXPECT_TRUE(map->isVisible());
}

TEST_F(WallRoutesMapTest, theFullScreenMapSpreadsAgainFromEightPercentOfZoomAndTheMarkersGlideIn240Ms)
{
    // Three routes a few pixels apart: spread at rest, they crowd less as the plan grows.
    storeRoute(QStringLiteral("a"), QStringLiteral("6A"), 0.50, 0.50);
    storeRoute(QStringLiteral("b"), QStringLiteral("6B"), 0.51, 0.50);
    storeRoute(QStringLiteral("c"), QStringLiteral("6C"), 0.50, 0.515);
    openWindow();
    WallMapViewer* shown = openViewer(QStringLiteral("b"));
    ASSERT_NE(shown, nullptr);
    WallRoutesMap* map = shown->map();
    ASSERT_TRUE(runUntil([map] { return map->stack()->markers().size() == 3; }, 20000));
    settle();
    WallMapStack* stack = map->stack();
    // The count so far is taken as the base, since loading and the first layout may already have
    // spread the markers more than once.
    const int spreads = stack->markerLayout().spreadCount();
    const std::vector<QPointF> atRest = stack->shownPositions();

    map->zoomView()->setTransform(QTransform::fromScale(1.05, 1.05));
    settle();
    EXPECT_DOUBLE_EQ(stack->zoom(), 1.05);
    EXPECT_EQ(stack->markerLayout().spreadCount(), spreads);
    // The change is measured from the scale of the last spread, 1.0, and not from the previous
    // zoom. At 1.07 it is 7 %, still under the limit, so neither the count nor the positions may
    // change.
    map->zoomView()->setTransform(QTransform::fromScale(1.07, 1.07));
    settle();
    EXPECT_EQ(stack->markerLayout().spreadCount(), spreads);
    EXPECT_EQ(stack->shownPositions(), atRest);

    // The glide on the app's clock at its real duration.
    const motion::ScopedDurationScale realTime(1);
    // 1.09 is 9 % above the last spread at 1.0 and crosses the limit. Measured from the step
    // before, 1.07, it would be under 2 % and slow zooming would never spread the markers again.
    map->zoomView()->setTransform(QTransform::fromScale(1.09, 1.09));
    drainEvents();
    EXPECT_EQ(stack->markerLayout().spreadCount(), spreads + 1);
    EXPECT_DOUBLE_EQ(stack->markerLayout().lastSpreadScale(), 1.09);
    EXPECT_TRUE(stack->glide().isAnimating());
    const std::vector<QPointF> target = stack->markerLayout().to();
    EXPECT_NE(target, atRest);
    // 112 ms is a little under half of the 240 ms glide, so the markers must have left the start
    // without reaching the target. The next 144 ms bring the total to 256 ms, past the end.
    clock.advance(std::chrono::milliseconds(112));
    drainEvents();
    const std::vector<QPointF> midway = stack->shownPositions();
    EXPECT_NE(midway, atRest);
    EXPECT_NE(midway, target);
    EXPECT_TRUE(stack->glide().isAnimating());
    clock.advance(std::chrono::milliseconds(144));
    drainEvents();
    EXPECT_FALSE(stack->glide().isAnimating());
    EXPECT_EQ(stack->shownPositions(), target);
    // The markers keep their screen size on the larger plan.
    EXPECT_DOUBLE_EQ(stack->markerOf(QStringLiteral("a"))->diameter(), 20);
    // The stack grows with the zoom while boxSize() stays the size at rest: a box 600 px wide
    // gives a stack of 654 px. The tolerance covers rounding to whole pixels.
    EXPECT_NEAR(stack->width(), stack->boxSize().width() * 1.09, 1.5);
}

TEST_F(WallRoutesMapTest, movedMarkersHaveLeaderLinesAndThoseMovedLessThanSixPixelsNone)
{
    // Two on one spot, pushed 8.7 px each way; two 16 px apart, pushed 0.7 px each way.
    storeRoute(QStringLiteral("a"), QStringLiteral("6A"), 0.3, 0.5);
    storeRoute(QStringLiteral("b"), QStringLiteral("6B"), 0.3, 0.5);
    openWindow();
    WallRoutesMap* map = placeMap();
    ASSERT_TRUE(runUntil([map] { return map->stack()->markers().size() == 2; }, 20000));
    settle();
    const QSizeF box = map->stack()->boxSize();
    std::vector<MapLeaderLine> lines = map->stack()->leaderLines();
    ASSERT_EQ(lines.size(), 2u);
    // Both pushes follow from centres ending 17.4 px apart: from one shared spot each marker moves
    // 8.7 px, and from 16 px apart each moves (17.4 - 16) / 2 = 0.7 px.
    EXPECT_NEAR(lines[0].line.length(), 8.7, 0.01);
    // The second end of the line is the route's true spot, so the line leads from the moved marker
    // back to it.
    EXPECT_EQ(lines[0].line.p2(), QPointF(0.3 * box.width(), 0.5 * box.height()));

    storeRoute(QStringLiteral("c"), QStringLiteral("6A"), 0.7, 0.5);
    // The gap of 16 px is turned into a fraction of the measured box, which is why the box is read
    // first. At a width of 600 px, d would be stored at about 0.7267.
    storeRoute(QStringLiteral("d"), QStringLiteral("6A"), 0.7 + 16.0 / box.width(), 0.5);
    ASSERT_TRUE(runUntil([map] { return map->stack()->markers().size() == 4; }, 20000));
    settle();
    lines = map->stack()->leaderLines();
    QStringList withLines;
    // A leader line names its marker by position in visibleRoutes(). Turning positions into ids
    // checks that link as well, and c and d, moved by only 0.7 px, must not appear.
    for (const MapLeaderLine& line : lines) withLines << map->visibleRoutes()[std::size_t(line.index)].id;
    EXPECT_EQ(withLines, (QStringList{"a", "b"}));
}

TEST_F(WallRoutesMapTest, holdingThePlanShowsItAloneUntilReleasedAndAFilterChangeEndsThePeek)
{
    storeRoute(QStringLiteral("a"), QStringLiteral("6A"), 0.3, 0.3, {QStringLiteral("Crimp")});
    storeRoute(QStringLiteral("b"), QStringLiteral("6B"), 0.7, 0.6);
    openWindow();
    WallRoutesMap* map = placeMap();
    ASSERT_TRUE(runUntil([map] { return map->stack()->markers().size() == 2; }, 20000));
    settle();
    WallMapStack* stack = map->stack();
    HoldToPeekDetector* plan = stack->planDetector();
    const QPoint at(plan->width() - 40, plan->height() - 40);
    QTest::mousePress(plan, Qt::LeftButton, {}, at);
    // The hold is timed by the app's clock, so advancing it by 260 ms makes the press long enough
    // for a peek without any real waiting.
    clock.advance(std::chrono::milliseconds(260));
    drainEvents();
    EXPECT_TRUE(stack->peeking());
    EXPECT_DOUBLE_EQ(stack->overlayOpacity(), 0.0);
    // Faded markers must let the mouse through, or an invisible one could still take a click meant
    // for the plan. After the release they have to accept it again.
    EXPECT_TRUE(stack->markers().front()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QTest::mouseRelease(plan, Qt::LeftButton, {}, at);
    settle();
    EXPECT_FALSE(stack->peeking());
    EXPECT_DOUBLE_EQ(stack->overlayOpacity(), 1.0);
    EXPECT_FALSE(stack->markers().front()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // A hold is no tap: the full-screen map stays closed.
    EXPECT_EQ(viewer(), nullptr);

    // The fade takes 150 ms on the app's clock.
    {
        const motion::ScopedDurationScale realTime(1);
        stack->setPeeking(true);
        // 75 ms is half of the 150 ms fade, so the opacity lies strictly between its ends. Another
        // 80 ms makes 155 ms and completes it.
        clock.advance(std::chrono::milliseconds(75));
        drainEvents();
        EXPECT_GT(stack->overlayOpacity(), 0.0);
        EXPECT_LT(stack->overlayOpacity(), 1.0);
        clock.advance(std::chrono::milliseconds(80));
        drainEvents();
        EXPECT_DOUBLE_EQ(stack->overlayOpacity(), 0.0);
        // Fewer routes shown end the peek.
        map->stepTag(QStringLiteral("Crimp"));
        // One step sets Crimp to included, which leaves a as the only visible route. The peek ends
        // at once, but the overlay needs its own fade, covered by the 160 ms below, to be fully
        // back.
        settle();
        EXPECT_FALSE(stack->peeking());
        clock.advance(std::chrono::milliseconds(160));
        drainEvents();
        EXPECT_DOUBLE_EQ(stack->overlayOpacity(), 1.0);
    }
}

TEST_F(WallRoutesMapTest, theViewersKeysZoomThePlanAndTheMarkersSpreadForEachZoom)
{
    storeRoute(QStringLiteral("a"), QStringLiteral("6A"), 0.50, 0.50);
    storeRoute(QStringLiteral("b"), QStringLiteral("6B"), 0.51, 0.50);
    openWindow();
    WallMapViewer* shown = openViewer(std::nullopt);
    ASSERT_NE(shown, nullptr);
    WallRoutesMap* map = shown->map();
    ASSERT_TRUE(runUntil([map] { return map->stack()->markers().size() == 2; }, 20000));
    settle();
    ZoomPanView* zoom = map->zoomView();
    // The zoom view has the focus as soon as the viewer opens, so the keys work without a click
    // first.
    EXPECT_TRUE(zoom->hasFocus());
    QTest::keyClick(zoom, Qt::Key_Plus);
    settle();
    EXPECT_NEAR(map->stack()->zoom(), zoomPanMetrics::keyZoomStep, 1e-9);
    // A single key step is already large enough to spread the markers again, so the last spread
    // must be at exactly this zoom.
    EXPECT_NEAR(map->stack()->markerLayout().lastSpreadScale(), zoomPanMetrics::keyZoomStep, 1e-9);
    QTest::keyClick(zoom, Qt::Key_0);
    settle();
    EXPECT_DOUBLE_EQ(map->stack()->zoom(), 1.0);
    EXPECT_DOUBLE_EQ(map->stack()->markerLayout().lastSpreadScale(), 1.0);
    // At most six times.
    for (int i = 0; i < 8; ++i) QTest::keyClick(zoom, Qt::Key_Plus);
    settle();
    // Eight steps multiply up beyond the limit, and the zoom stops on the limit itself, so an
    // exact comparison holds.
    EXPECT_DOUBLE_EQ(map->stack()->zoom(), wallRoutesMapLook::maxZoom);
}

}  // namespace
}  // namespace vrex::testing
