// The route page's paging over the order of the list it was opened from: one route per mouse drag
// (past a fifth of a page, or a quick flick), a vertical drag left to the page, the ends and the
// selection haptic, the photos' own swipe winning over the route swipe, a touchpad's sideways scroll
// and the keyboard, the pages built ahead; and one page when the order does not page.
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/HoldToPeekDetector.h"
#include "core/widgets/controls/SwipePageView.h"
#include "features/routes/presentation/detail/RouteAttemptsPanel.h"
#include "features/routes/presentation/detail/RouteCounterButton.h"
#include "features/routes/presentation/detail/RouteDetailHeader.h"
#include "features/routes/presentation/detail/RouteDetailPager.h"
#include "features/routes/presentation/detail/RouteDetailPhotoArea.h"
#include "features/routes/presentation/detail/RouteSwipeInput.h"
#include "tests/app/features/routes/detail/screen/RouteDetailFixture.h"

#include <QScrollArea>
#include <QScrollBar>

namespace vrex::testing {
namespace {

class RouteDetailPagingTest : public RouteDetailTest {
protected:
    // Three routes of the wall's list ("<prefix>1" to "<prefix>3"), the middle one opened in the
    // window (made when there is none).
    RouteDetailScreen* openMiddleOfThree(QStringList photosOfMiddle = {}, const QString& prefix = QStringLiteral("r"),
                                         QSize size = QSize(800, 900))
    {
        const QString first = prefix + QLatin1Char('1');
        const QString second = prefix + QLatin1Char('2');
        const QString third = prefix + QLatin1Char('3');
        plainRoute(first, QStringLiteral("First"));
        ClimbingRoute middle;
        middle.name = QStringLiteral("Second");
        setterRoute(second, middle, std::move(photosOfMiddle));
        plainRoute(third, QStringLiteral("Third"));
        if (!window) openWindow(size);
        publishOrder(RouteOrder{QStringLiteral("w1"), {first, second, third}, {}});
        return openRoute(second);
    }
    int routeIndex() const { return screen()->pager()->currentIndex(); }
    void showRouteAt(int index)
    {
        screen()->pager()->settleTo(index);
        settle();
        ASSERT_TRUE(runUntil([this] { return page() && !page()->isLoading(); }, 20000));
        settle();
    }
    // Offsets from 0 to `to` in `steps` equal moves.
    static std::vector<QPointF> line(QPointF to, int steps)
    {
        std::vector<QPointF> points;
        for (int i = 1; i <= steps; ++i) points.push_back(to * (double(i) / steps));
        return points;
    }
};

TEST_F(RouteDetailPagingTest, aMouseDragMovesOneRouteOnceItClearlyGoesSidewaysAndOnlyAtTheEndsItStays)
{
    RouteDetailScreen* shown = openMiddleOfThree();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->paging().isPaging());
    EXPECT_EQ(routeIndex(), 1);
    EXPECT_EQ(body()->route().name, QStringLiteral("Second"));
    // The neighbours are built ahead of the swipe that shows them.
    EXPECT_EQ(shown->pager()->builtIndexes(), (std::vector<int>{0, 1, 2}));

    struct Case {
        const char* name;
        int from;
        std::vector<QPointF> moves;
        int stepMs;
        int to;
        bool haptic;
    };
    const Case cases[] = {
        {"a slow quarter of a page to the left: the next route", 1, line({-200, 0}, 20), 100, 2, true},
        {"a slow quarter of a page to the right: the previous route", 1, line({200, 0}, 20), 100, 0, true},
        {"a slow 15 %: back to the same route", 1, line({-120, 0}, 12), 100, 1, false},
        {"a quick flick of 60 px: the next route", 1, {{-10, 0}, {-20, 0}, {-30, 0}, {-45, 0}, {-60, 0}}, 10, 2, true},
        {"twice as far as a page still moves one route", 1, line({-1600, 0}, 40), 30, 2, true},
        {"mostly down: the page's, no route change", 1, {{4, 10}, {10, 40}, {30, 160}, {-200, 200}}, 40, 1, false},
        {"30 right and 12 down claims only later, as it goes on sideways", 1, {{30, 12}, {80, 12}, {200, 12}}, 100, 0, true},
        {"at the first route a drag to the right stays, without the haptic", 0, line({300, 0}, 20), 100, 0, false},
        {"at the last route a drag to the left stays", 2, line({-300, 0}, 20), 100, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showRouteAt(c.from);
        ASSERT_EQ(routeIndex(), c.from);
        selectionClicks = 0;
        QWidget* on = body()->header()->name();
        drag(on, QPointF(on->width() / 2.0, on->height() / 2.0), c.moves, c.stepMs);
        EXPECT_EQ(routeIndex(), c.to);
        EXPECT_DOUBLE_EQ(shown->pager()->pixels(), double(c.to) * shown->pager()->width());
        EXPECT_EQ(selectionClicks, c.haptic ? 1 : 0);
    }
    // Each route is its own page, opened on its own document.
    showRouteAt(2);
    EXPECT_EQ(body()->route().id, QStringLiteral("r3"));
    EXPECT_EQ(body()->route().name, QStringLiteral("Third"));
    // Pages far from the one shown are let go once the pager rests.
    EXPECT_EQ(shown->pager()->builtIndexes(), (std::vector<int>{1, 2}));
}

TEST_F(RouteDetailPagingTest, aFingersSwipeOnATouchScreenMovesOneRoute)
{
    RouteDetailScreen* shown = openMiddleOfThree();
    ASSERT_NE(shown, nullptr);
    QWidget* on = body()->header()->name();
    QWindow* handle = window->window()->windowHandle();
    ASSERT_NE(handle, nullptr);
    QPointingDevice* finger = QTest::createTouchDevice();
    const QPoint start = on->mapTo(window->window(), on->rect().center());
    QTest::touchEvent(handle, finger).press(0, start, handle);
    QPoint at = start;
    for (int i = 1; i <= 12; ++i) {
        clock.advance(std::chrono::milliseconds(60));
        at = start + QPoint(-25 * i, 0);
        QTest::touchEvent(handle, finger).move(0, at, handle);
    }
    QTest::touchEvent(handle, finger).release(0, at, handle);
    settle();
    EXPECT_EQ(routeIndex(), 2);
    EXPECT_EQ(selectionClicks, 1);
}

TEST_F(RouteDetailPagingTest, aDragOnTwoOrMorePhotosTurnsPhotosWhileOnOnePhotoItMovesTheRoute)
{
    struct Case {
        const char* name;
        int photos;
        int photoAfter;
        int routeAfter;
    };
    const Case cases[] = {{"two photos: the photo turns, the route stays", 2, 1, 1},
                          {"one photo: it does not turn, the route moves", 1, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList photos;
        for (int i = 0; i < c.photos; ++i) photos << photoOfSize(QStringLiteral("p%1").arg(i), 800, 600, i);
        openMiddleOfThree(photos, QStringLiteral("case%1-").arg(c.photos));
        RouteDetailPhotoArea* area = body()->photoArea();
        ASSERT_EQ(area->count(), c.photos);
        EXPECT_EQ(area->pageView()->swipeEnabled(), c.photos > 1);
        QWidget* on = area->peekDetector(0);
        drag(on, QPointF(on->width() / 2.0, on->height() / 2.0), line({-300, 0}, 15), 100);
        EXPECT_EQ(area->photoIndex(), c.photoAfter);
        EXPECT_EQ(routeIndex(), c.routeAfter);
        window->router().pop();
        settle();
    }
}

TEST_F(RouteDetailPagingTest, aTouchpadsSidewaysScrollMovesOneRouteAndAltWithTheArrowsStepsRoutes)
{
    // A window lower than the page, so the page scrolls.
    RouteDetailScreen* shown = openMiddleOfThree({}, QStringLiteral("r"), QSize(800, 420));
    ASSERT_NE(shown, nullptr);
    // Sent where a scroll nobody below takes ends up: the page's scrolling view (events the test
    // sends are not handed on to parents, as the window's are).
    QWidget* on = body()->scrollArea()->viewport();
    const QPointF local(on->width() / 2.0, on->height() / 2.0);
    const auto wheel = [&](QPoint pixels, Qt::ScrollPhase phase) {
        clock.advance(std::chrono::milliseconds(16));
        QWheelEvent event(local, on->mapToGlobal(local), pixels, pixels, Qt::NoButton, Qt::NoModifier, phase, false);
        QCoreApplication::sendEvent(on, &event);
    };
    // A vertical scroll is the page's.
    QScrollBar* vertical = body()->scrollArea()->verticalScrollBar();
    wheel({0, 0}, Qt::ScrollBegin);
    for (int i = 0; i < 4; ++i) wheel({0, -40}, Qt::ScrollUpdate);
    wheel({0, 0}, Qt::ScrollEnd);
    settle();
    EXPECT_EQ(routeIndex(), 1);
    EXPECT_GT(vertical->value(), 0);

    // A sideways one, a whole gesture: the next route.
    wheel({0, 0}, Qt::ScrollBegin);
    for (int i = 0; i < 8; ++i) wheel({-30, 0}, Qt::ScrollUpdate);
    wheel({0, 0}, Qt::ScrollEnd);
    settle();
    EXPECT_EQ(routeIndex(), 2);
    EXPECT_EQ(selectionClicks, 1);

    // Alt and the arrows, from the screen and from a button inside the page; nothing past the ends.
    struct Step {
        const char* name;
        Qt::Key key;
        bool fromInside;
        int to;
    };
    const Step steps[] = {
        {"Alt+Left from the screen", Qt::Key_Left, false, 1},
        {"Alt+Left from the plus button", Qt::Key_Left, true, 0},
        {"Alt+Left at the first route", Qt::Key_Left, false, 0},
        {"Alt+Right from the plus button", Qt::Key_Right, true, 1},
        {"Alt+Right from the screen", Qt::Key_Right, false, 2},
        {"Alt+Right at the last route", Qt::Key_Right, false, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(runUntil([this] { return body() != nullptr; }, 20000));
        QWidget* target = step.fromInside ? static_cast<QWidget*>(body()->attempts()->plusButton()) : static_cast<QWidget*>(shown);
        target->setFocus();
        QTest::keyClick(target, step.key, Qt::AltModifier);
        settle();
        EXPECT_EQ(routeIndex(), step.to);
    }
    // The arrows alone are no route keys.
    shown->setFocus();
    QTest::keyClick(shown, Qt::Key_Left);
    settle();
    EXPECT_EQ(routeIndex(), 2);
}

TEST_F(RouteDetailPagingTest, anOrderThatDoesNotHoldTheRouteOnItsWallShowsTheOneRouteAndAnOrderLaterChangesNothing)
{
    plainRoute(QStringLiteral("r1"));
    plainRoute(QStringLiteral("r2"));
    openWindow();
    struct Case {
        const char* name;
        std::optional<RouteOrder> order;
        bool pages;
    };
    const Case cases[] = {
        {"no order", std::nullopt, false},
        {"the route alone", RouteOrder{QStringLiteral("w1"), {QStringLiteral("r2")}, {}}, false},
        {"without the route", RouteOrder{QStringLiteral("w1"), {QStringLiteral("r1"), QStringLiteral("r7")}, {}}, false},
        {"another wall's", RouteOrder{QStringLiteral("w2"), {QStringLiteral("r1"), QStringLiteral("r2")}, {}}, false},
        {"a list across walls", RouteOrder{QString(), {QStringLiteral("r1"), QStringLiteral("r2")},
                                           QStringList{QStringLiteral("w1"), QStringLiteral("w1")}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.order) publishOrder(*c.order);
        RouteDetailScreen* shown = openRoute(QStringLiteral("r2"));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->paging().isPaging(), c.pages);
        EXPECT_EQ(shown->pager() != nullptr, c.pages);
        ASSERT_NE(body(), nullptr);
        EXPECT_EQ(body()->route().id, QStringLiteral("r2"));
        // An order published while the page is open changes nothing.
        publishOrder(RouteOrder{QStringLiteral("w1"), {QStringLiteral("r2"), QStringLiteral("r1")}, {}});
        settle();
        EXPECT_EQ(shown->pager() != nullptr, c.pages);
        window->router().pop();
        settle();
    }
}

}  // namespace
}  // namespace vrex::testing
