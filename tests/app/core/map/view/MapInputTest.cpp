// The map under the mouse, the wheel, the keyboard and touch: the camera moves as the user expects,
// a still map leaves everything to what it sits in, pins take their taps, the controller and the
// data credit.
#include "core/map/MapAttribution.h"
#include "core/map/MapProjection.h"
#include "core/utils/OpenLink.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/controls/TextLink.h"
#include "tests/app/core/map/view/MapTestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// One call of onPositionChanged. The flag tells the user's own moves from those made in code.
struct CameraChange {
    LatLng center;
    double zoom;
    bool byGesture;
};

// Builds maps whose callbacks write into two lists, so a test can check what was reported and also
// that nothing was. Events are sent straight to the widget and handled before the helper returns,
// so the results can be checked on the next line.
class MapInputTest : public MapTest {
protected:
    // At 640 × 480 the middle of the view is (320, 240). The tap handler is set for a still map
    // too.
    VrexMap* interactiveMap(bool interactive = true, std::vector<MapMarker> markers = {})
    {
        VrexMap::Options options;
        options.center = defaultMapCenter;
        options.zoom = defaultMapZoom;
        options.interactive = interactive;
        options.markers = std::move(markers);
        options.onTap = [this](LatLng point) { taps.push_back(point); };
        options.onPositionChanged = [this](LatLng center, double zoom, bool byGesture) {
            changes.push_back({center, zoom, byGesture});
        };
        return makeMap(std::move(options), QSize(640, 480));
    }

    static void send(QWidget* target, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        // Qt gives a move event no button of its own; the held ones are in buttons. That set
        // describes the state after the event, so callers pass NoButton for a release.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    // Presses, moves in steps (with `stepTime` on the app's clock between them) and lets go.
    void drag(QWidget* target, QPointF from, QPointF to, int steps = 5, std::chrono::milliseconds stepTime = 0ms)
    {
        send(target, QEvent::MouseButtonPress, from);
        for (int i = 1; i <= steps; ++i) {
            // The clock moves before each step, because the speed of a fling depends on the time
            // between moves. With the default of 0 ms the whole drag happens at one instant.
            if (stepTime.count() > 0) clock.advance(stepTime);
            // The last step has i equal to steps and so lands exactly on the end point, where the
            // button is then let go.
            send(target, QEvent::MouseMove, from + (to - from) * (double(i) / steps));
        }
        send(target, QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    // Returns whether the event was accepted, which tells whether scrolling is left to what the
    // map sits in. The delta is an angle in eighths of a degree, 120 for one notch of a common
    // mouse wheel; the pixel delta stays empty.
    bool wheel(QWidget* target, QPointF pos, int delta)
    {
        QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    }
    // The text is what a typed character such as + or - produces, and keys like the arrows have
    // none.
    void key(QWidget* target, int keyCode, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, keyCode, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, keyCode, Qt::NoModifier, text);
        QApplication::sendEvent(target, &release);
    }
    static void expectNear(LatLng a, LatLng b, double tolerance = 1e-9)
    {
        EXPECT_NEAR(a.latitude, b.latitude, tolerance);
        EXPECT_NEAR(a.longitude, b.longitude, tolerance);
    }

    // Taps on the map itself. A pin's tap goes to the pin's own callback and is not listed here.
    std::vector<LatLng> taps;
    std::vector<CameraChange> changes;
};

TEST_F(MapInputTest, dragMovesThePlaceUnderThePointerWithIt)
{
    VrexMap* map = interactiveMap();
    // Read before the drag, since the same pixel shows another place afterwards.
    const LatLng grabbed = map->positionAt(QPointF(200, 200));
    drag(map, QPointF(200, 200), QPointF(320, 140));
    // The pointer went 120 px right and 60 px up, and the place it grabbed has to be under it
    // again.
    expectNear(map->positionAt(QPointF(320, 140)), grabbed, 1e-6);
    EXPECT_DOUBLE_EQ(map->zoom(), defaultMapZoom);
    ASSERT_FALSE(changes.empty());
    EXPECT_TRUE(changes.back().byGesture);
    expectNear(changes.back().center, map->center());
    // The release that ends a drag must not count as a tap.
    EXPECT_TRUE(taps.empty());
}

TEST_F(MapInputTest, aFastDragFlingsOnAndSlowsDownOnTheAppsClock)
{
    // Durations run at full length while this object lives, so the fling can be followed step by
    // step on the test clock.
    motion::ScopedDurationScale animated(1);
    VrexMap* map = interactiveMap();
    // 100 px in 50 ms: 2 px/ms to the right.
    drag(map, QPointF(200, 240), QPointF(300, 240), 5, 10ms);
    // Taken after the release, so the 100 px of the drag itself are not counted. A fixed place on
    // the map serves as the mark whose movement on screen is measured.
    const QPointF start = map->pointOf(defaultMapCenter);
    clock.advance(100ms);
    const QPointF early = map->pointOf(defaultMapCenter);
    // 3100 ms after the release is more than nine time constants of 325 ms, so less than a tenth
    // of a pixel of the way is still to come.
    clock.advance(3000ms);
    const QPointF end = map->pointOf(defaultMapCenter);
    // A speed of 2 px/ms fading with a time constant of 325 ms covers about 172 px in the first
    // 100 ms, so 50 is a loose lower limit.
    EXPECT_GT(early.x() - start.x(), 50);
    // In all about speed × time constant (2 × 325 px), and then it stops.
    EXPECT_NEAR(end.x() - start.x(), 650, 15);
    EXPECT_NEAR(end.y(), start.y(), 1e-6);
    // A fling that has ended must also stop reporting: another second on the clock adds no change.
    const std::size_t count = changes.size();
    clock.advance(1000ms);
    EXPECT_EQ(changes.size(), count);
}

TEST_F(MapInputTest, theWheelZoomsAboutThePointer)
{
    VrexMap* map = interactiveMap();
    // Well away from the middle, so a zoom about the centre of the view would move the place under
    // the pointer and fail the check.
    const QPointF pointer(150, 360);
    const LatLng under = map->positionAt(pointer);
    EXPECT_TRUE(wheel(map, pointer, 120));
    // One notch of 120 is half a level. The next turn of -240 takes off a whole level, from 0.5
    // above the default to 0.5 below it.
    EXPECT_NEAR(map->zoom(), defaultMapZoom + 0.5, 1e-9);
    expectNear(map->positionAt(pointer), under, 1e-6);
    EXPECT_TRUE(wheel(map, pointer, -240));
    EXPECT_NEAR(map->zoom(), defaultMapZoom - 0.5, 1e-9);
    // Never past the range.
    for (int i = 0; i < 40; ++i) wheel(map, pointer, 120);
    // Forty notches ask for 20 levels, yet the zoom stops exactly at the limit. The 80 notches
    // back ask for 40 and stop at the lower one.
    EXPECT_DOUBLE_EQ(map->zoom(), maxMapZoom);
    for (int i = 0; i < 80; ++i) wheel(map, pointer, -120);
    EXPECT_DOUBLE_EQ(map->zoom(), minMapZoom);
}

TEST_F(MapInputTest, aDoubleClickZoomsInOneLevelAboutThePointer)
{
    VrexMap* map = interactiveMap();
    const QPointF pointer(500, 100);
    const LatLng under = map->positionAt(pointer);
    // Qt sends a double click as press, release, double click, release: the double-click event
    // takes the place of the second press.
    send(map, QEvent::MouseButtonPress, pointer);
    send(map, QEvent::MouseButtonRelease, pointer, Qt::NoButton);
    send(map, QEvent::MouseButtonDblClick, pointer);
    send(map, QEvent::MouseButtonRelease, pointer, Qt::NoButton);
    EXPECT_NEAR(map->zoom(), defaultMapZoom + 1, 1e-9);
    expectNear(map->positionAt(pointer), under, 1e-6);

    // Double-click and drag down zooms in further, up zooms out.
    send(map, QEvent::MouseButtonPress, pointer);
    send(map, QEvent::MouseButtonRelease, pointer, Qt::NoButton);
    send(map, QEvent::MouseButtonDblClick, pointer);
    // The button is still down after the second click, so these moves belong to the double click
    // and zoom the map instead of dragging it.
    send(map, QEvent::MouseMove, pointer + QPointF(0, 60));
    send(map, QEvent::MouseMove, pointer + QPointF(0, 120));
    send(map, QEvent::MouseButtonRelease, pointer + QPointF(0, 120), Qt::NoButton);
    // The first double click gave one level and this whole gesture gives one more, over 120 px
    // downwards.
    EXPECT_NEAR(map->zoom(), defaultMapZoom + 2, 1e-9);
}

TEST_F(MapInputTest, theKeyboardPansAndZooms)
{
    VrexMap* map = interactiveMap();
    map->setFocus();
    const QPointF middle(320, 240);
    const QPointF before = map->pointOf(defaultMapCenter);
    // How far a fixed place moves on screen, which is opposite to the camera: Right moves the view
    // right, so the place goes 80 px to the left.
    const struct {
        int key;
        QString text;
        QPointF moved;
    } pans[] = {{Qt::Key_Right, {}, {-80, 0}}, {Qt::Key_Left, {}, {80, 0}}, {Qt::Key_Down, {}, {0, -80}}, {Qt::Key_Up, {}, {0, 80}}};
    for (const auto& pan : pans) {
        key(map, pan.key);
        const QPointF now = map->pointOf(defaultMapCenter);
        EXPECT_NEAR(now.x() - before.x(), pan.moved.x(), 1e-6) << pan.key;
        EXPECT_NEAR(now.y() - before.y(), pan.moved.y(), 1e-6) << pan.key;
        // The opposite key brings the camera back, because each pan is measured from the same
        // starting position. Without it the offsets would add up.
        key(map, pan.key == Qt::Key_Right ? Qt::Key_Left : pan.key == Qt::Key_Left ? Qt::Key_Right
                 : pan.key == Qt::Key_Down ? Qt::Key_Up : Qt::Key_Down);
    }
    const LatLng centre = map->positionAt(middle);
    key(map, Qt::Key_Plus, QStringLiteral("+"));
    EXPECT_NEAR(map->zoom(), defaultMapZoom + 1, 1e-9);
    key(map, Qt::Key_Minus, QStringLiteral("-"));
    key(map, Qt::Key_Minus, QStringLiteral("-"));
    EXPECT_NEAR(map->zoom(), defaultMapZoom - 1, 1e-9);
    // Up one level and down two gives one below the default. Keys have no pointer position, so the
    // middle of the view is what stays in place.
    expectNear(map->positionAt(middle), centre, 1e-6);
}

TEST_F(MapInputTest, aStillMapIgnoresEveryGestureAndLeavesScrollingToItsParent)
{
    VrexMap* map = interactiveMap(false);
    const LatLng centre = map->center();
    drag(map, QPointF(200, 200), QPointF(400, 300));
    // Not accepted, so a scrolling parent can use the wheel.
    EXPECT_FALSE(wheel(map, QPointF(200, 200), 120));
    send(map, QEvent::MouseButtonDblClick, QPointF(300, 300));
    send(map, QEvent::MouseButtonRelease, QPointF(300, 300), Qt::NoButton);
    key(map, Qt::Key_Right);
    key(map, Qt::Key_Plus, QStringLiteral("+"));
    expectNear(map->center(), centre);
    EXPECT_DOUBLE_EQ(map->zoom(), defaultMapZoom);
    // A still map must not report a move either, not even one that leaves the camera where it was.
    EXPECT_TRUE(changes.empty());

    // Without a tap handler and without tappable pins, a click goes to the parent and the map takes
    // no focus.
    VrexMap::Options options;
    options.interactive = false;
    // This pin has no tap action, and no onTap is set on the options, so there is nothing on this
    // map to press.
    options.markers = {vrexPin(defaultMapCenter)};
    VrexMap* preview = makeMap(std::move(options));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), preview->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(preview, &press);
    // Qt passes an ignored press on to the parent widgets, so an event that is still not accepted
    // was taken by nobody on the way, the map included.
    EXPECT_FALSE(press.isAccepted());
    EXPECT_EQ(preview->focusPolicy(), Qt::NoFocus);
}

TEST_F(MapInputTest, aTapOnAPinIsThePinsAndATapElsewhereIsTheMaps)
{
    const LatLng pinPoint{48.9, 19.5};
    const LatLng otherPoint{48.0, 17.0};
    int pinTaps = 0;
    int otherTaps = 0;
    // The last argument of the second pin is the side of its box, 52 px; the first pin gets the
    // default of 44.
    VrexMap* map = interactiveMap(true, {vrexPin(pinPoint, Qt::blue, QStringLiteral("A"), [&] { ++pinTaps; }),
                                         vrexPin(otherPoint, Qt::green, QStringLiteral("B"), [&] { ++otherTaps; }, 52)});
    const QRectF box = map->pinRect(0);
    EXPECT_EQ(box.size(), QSizeF(44, 44));
    // The box stands on the point: its bottom centre is the pin's point.
    EXPECT_NEAR(box.center().x(), map->pointOf(pinPoint).x(), 1e-9);
    // QRectF::bottom() is the true edge, without the one-pixel offset of QRect, so it can be
    // compared with the point directly.
    EXPECT_NEAR(box.bottom(), map->pointOf(pinPoint).y(), 1e-9);
    EXPECT_EQ(map->pinRect(1).size(), QSizeF(52, 52));

    QTest::mouseClick(map, Qt::LeftButton, {}, box.center().toPoint());
    EXPECT_EQ(pinTaps, 1);
    // A tap has one receiver: the map's own handler must not hear of a tap that a pin took.
    EXPECT_TRUE(taps.empty());
    // Anywhere in the box, even its corner, is the pin.
    QTest::mouseClick(map, Qt::LeftButton, {}, (box.topLeft() + QPointF(1, 1)).toPoint());
    EXPECT_EQ(pinTaps, 2);

    // The box reaches 22 px to the right of its point, so this is 62 px right of the point and 40
    // px below it, clear of the box.
    const QPoint elsewhere = (box.bottomRight() + QPointF(40, 40)).toPoint();
    QTest::mouseClick(map, Qt::LeftButton, {}, elsewhere);
    ASSERT_EQ(taps.size(), 1u);
    // The handler gets the place under the click, not the centre of the map.
    expectNear(taps[0], map->positionAt(QPointF(elsewhere)), 1e-9);
    EXPECT_EQ(pinTaps, 2);

    // A drag that starts on a pin moves the map and taps nothing.
    drag(map, box.center(), box.center() + QPointF(80, 0));
    EXPECT_EQ(pinTaps, 2);
    EXPECT_EQ(taps.size(), 1u);
    // The second pin was never hit, so each tap went to the right pin's callback.
    EXPECT_EQ(otherTaps, 0);
}

TEST_F(MapInputTest, tabWalksThePinsAndEnterOrSpaceTapsTheFocusedOne)
{
    std::vector<int> tapped;
    std::vector<MapMarker> pins;
    pins.push_back(vrexPin({48.9, 19.5}, Qt::blue, QStringLiteral("A"), [&] { tapped.push_back(0); }));
    pins.push_back(vrexPin({48.5, 18.5}, Qt::blue, QStringLiteral("no tap")));
    pins.push_back(vrexPin({49.2, 20.1}, Qt::blue, QStringLiteral("C"), [&] { tapped.push_back(2); }));
    VrexMap* map = interactiveMap(true, std::move(pins));
    // A second widget that can take focus, so that Tab has somewhere to go when it leaves the map.
    auto* after = new QWidget(host);
    after->setFocusPolicy(Qt::StrongFocus);
    after->show();
    host->activateWindow();
    // Focus events reach a widget only in an active window, so the checks below mean nothing
    // before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(host));
    // Focus has to be elsewhere first: setFocus on a widget that already has it sends no event,
    // and the map would not learn the reason.
    after->setFocus(Qt::OtherFocusReason);
    // The reason decides where the walk starts: Tab at the first pin that takes taps, Backtab at
    // the last, a mouse click at none.
    map->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(map->focusedPin(), 0);
    key(map, Qt::Key_Return);
    EXPECT_EQ(tapped, std::vector<int>{0});
    key(map, Qt::Key_Tab);
    // The pin without a tap is skipped.
    EXPECT_EQ(map->focusedPin(), 2);
    EXPECT_TRUE(map->hasFocus());
    key(map, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(tapped, (std::vector<int>{0, 2}));
    // Past the last pin the focus leaves the map.
    key(map, Qt::Key_Tab);
    // -1 stands for no focused pin.
    EXPECT_EQ(map->focusedPin(), -1);
    EXPECT_FALSE(map->hasFocus());
    // In from behind starts at the last pin.
    map->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(map->focusedPin(), 2);
    // Focused some other way (a click, the window), Tab starts at the first pin.
    after->setFocus(Qt::OtherFocusReason);
    map->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(map->focusedPin(), -1);
    key(map, Qt::Key_Tab);
    EXPECT_EQ(map->focusedPin(), 0);
    EXPECT_TRUE(map->hasFocus());
}

TEST_F(MapInputTest, theControllerMovesTheMapAndFollowsTheUsersGestures)
{
    // Declared before the map and owned by the test. The map only gets its address, so it has to
    // live as long as the map does.
    MapController controller;
    VrexMap::Options options;
    options.controller = &controller;
    options.onPositionChanged = [this](LatLng center, double zoom, bool byGesture) {
        changes.push_back({center, zoom, byGesture});
    };
    VrexMap* map = makeMap(std::move(options), QSize(640, 480));
    controller.move(LatLng{49.2, 20.1}, 14);
    expectNear(map->center(), LatLng{49.2, 20.1}, 1e-9);
    EXPECT_DOUBLE_EQ(map->zoom(), 14);
    ASSERT_FALSE(changes.empty());
    // Moves through the controller are reported like the others, but not as gestures.
    EXPECT_FALSE(changes.back().byGesture);
    controller.move(LatLng{49.2, 20.1}, 30);
    // The 30 asked for is cut to the highest zoom instead of being refused.
    EXPECT_DOUBLE_EQ(map->zoom(), 18);

    wheel(map, QPointF(100, 100), -240);
    // From 18, a turn of -240 takes off one level. The controller must show the user's change as
    // well as its own.
    EXPECT_DOUBLE_EQ(controller.zoom(), 17);
    expectNear(controller.center(), map->center());

    // The map does not own a caller's controller.
    delete host;
    // The map went with its host. Clearing the pointer keeps the fixture from using the deleted
    // widget later.
    host = nullptr;
    EXPECT_DOUBLE_EQ(controller.zoom(), 17);
}

// Takes the place of the real launcher, so that a click on the link opens no browser and the
// address can be checked. It reports success each time.
class RecordingLauncher final : public LinkLauncher {
public:
    bool launch(const QUrl& url, Mode) override
    {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

TEST_F(MapInputTest, theCreditOpensToTheUnderlinedLineWhichOpensTheCopyrightPage)
{
    RecordingLauncher launcher;
    // The launcher is installed by address and is a local of this test, so it is taken out again
    // on the last line, before it goes out of scope.
    LinkLauncher::install(&launcher);
    VrexMap* map = interactiveMap();
    MapAttribution* credit = map->attribution();
    ASSERT_NE(credit, nullptr);
    EXPECT_FALSE(credit->isExpanded());
    // Bottom right, 8 px in.
    EXPECT_EQ(credit->geometry().right(), map->width() - 1 - mapAttributionMetrics::margin);
    // QRect::bottom() is the last pixel inside, hence the -1: in a view 480 px high with a margin
    // of 8, that is 471.
    EXPECT_EQ(credit->geometry().bottom(), map->height() - 1 - mapAttributionMetrics::margin);

    QTest::mouseClick(credit->button(), Qt::LeftButton);
    EXPECT_TRUE(credit->isExpanded());
    EXPECT_TRUE(credit->link()->isVisible());
    EXPECT_EQ(credit->link()->text(), QStringLiteral("\u00A9 OpenStreetMap contributors"));
    // The underline may be set on the label's own font or on the font of its text style, and
    // either one will do.
    EXPECT_TRUE(credit->link()->font().underline() || credit->link()->style().font().underline());
    // The right edge stays where it was when closed, so the credit opens towards the left and
    // keeps its margin.
    EXPECT_EQ(credit->geometry().right(), map->width() - 1 - mapAttributionMetrics::margin);
    // Clicking the credit is not a tap on the map.
    QTest::mouseClick(credit->link(), Qt::LeftButton, {}, QPoint(5, credit->link()->height() / 2));
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(launcher.opened[0], QUrl(QStringLiteral("https://www.openstreetmap.org/copyright")));
    // Covers the click that opened the credit as well as the one on the link: neither got through
    // to the map below.
    EXPECT_TRUE(taps.empty());
    QTest::mouseClick(credit->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(credit->isExpanded());
    LinkLauncher::install(nullptr);
}

}  // namespace
}  // namespace vrex::testing
