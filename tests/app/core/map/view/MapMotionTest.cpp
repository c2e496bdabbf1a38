// The map's camera motion and pin layer without a view: pans, zooms, the eased zoom, flings and
// pinches on the app's clock, and the pins' places, hits and keyboard walk, as tables of cases.
#include "core/map/MapCameraMotion.h"
#include "core/map/MapPinLayer.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vrex::testing {
namespace {

namespace mp = mapProjection;
using std::chrono::milliseconds;

// Drives the camera motion and the pin layer with set inputs and compares places, zooms, change
// counts and pin numbers with figures worked out by hand. The motion cases install a manual clock,
// a duration scale and a reduced motion source before they act, then move the clock on row by row,
// because the eased zoom and the fling advance with that clock. The pin cases need no clock: the
// camera and the view size go into each geometry call. A pin number is its index in the list last
// given to setMarkers, and -1 stands for no pin.
const QSizeF motionView(800, 600);

// One row of a timeline. Rows run on the same motion one after another, so the advances add up:
// 125 and then 135 checks the eased zoom at 260 ms, just past its end.
struct MotionExpect {
    // Time moved on before the check.
    int advanceMs = 0;
    double zoom = defaultMapZoom;
    // Where the starting centre now lies, from the view's middle.
    QPointF shift;
    // Used for the zoom in levels and for both shift axes in pixels. A row in the middle of an
    // animation needs a wide one, while a landing can be checked almost exactly.
    double tolerance = 1e-6;
};

struct MotionCase {
    const char* what;
    double durationScale;
    // Kept apart from the scale, so a case can show that reduced motion alone, with a scale of 1,
    // makes a zoom land at once and suppresses a fling.
    bool reducedMotion;
    std::function<void(MapCameraMotion&)> act;
    std::vector<MotionExpect> timeline;
    // Changes told in all, and how many of them by a gesture.
    int changes;
    // A value of -1 in either count means the number of steps is not fixed. The check then asks
    // only that both counts agree.
    int byGesture;
};

// Each case gets a fresh clock, settings and camera, so no case sees the state of the one before.
// The expected figures follow from the case: a fling of (30, 40) has speed 50, is cut to 8 as
// (4.8, 6.4), and times 325 ms lands at (1560, 2080). The eased zoom is at 0.875 of its level
// halfway through, which is 1 - 0.5³.
TEST(MapCameraMotionTest, eachMotionMovesTheCameraOnTheAppsClock)
{
    const QPointF middle(motionView.width() / 2, motionView.height() / 2);
    const std::vector<MotionCase> cases = {
        {"a pan moves the world with the pointer", 0, false,
         [](MapCameraMotion& m) { m.panBy(QPointF(30, -20), true); }, {{0, defaultMapZoom, QPointF(30, -20)}}, 1, 1},
        {"a program's pan is no gesture", 0, false,
         [](MapCameraMotion& m) { m.panBy(QPointF(-5, 0), false); }, {{0, defaultMapZoom, QPointF(-5, 0)}}, 1, 0},
        {"a zoom about the middle keeps the middle", 0, false,
         [middle](MapCameraMotion& m) { m.zoomAbout(9.5, middle, true); }, {{0, 9.5, QPointF()}}, 1, 1},
        {"a zoom past the range stops at it", 0, false,
         [middle](MapCameraMotion& m) { m.zoomAbout(25, middle, true); }, {{0, maxMapZoom, QPointF()}}, 1, 1},
        {"the same camera again tells nobody", 0, false,
         [](MapCameraMotion& m) { m.setCamera(m.camera(), true); }, {{0, defaultMapZoom, QPointF()}}, 0, 0},
        {"the eased zoom takes 250 ms, most of it early", 1, false,
         [middle](MapCameraMotion& m) { m.animateZoom(defaultMapZoom + 1, middle); },
         {{0, defaultMapZoom, QPointF()}, {125, defaultMapZoom + 0.875, QPointF(), 0.1},
          {135, defaultMapZoom + 1, QPointF()}, {500, defaultMapZoom + 1, QPointF()}},
         -1, -1},
        {"with animations off the zoom lands at once", 0, false,
         [middle](MapCameraMotion& m) { m.animateZoom(defaultMapZoom - 1, middle); },
         {{0, defaultMapZoom - 1, QPointF()}}, 1, 1},
        {"with reduced motion the zoom lands at once", 1, true,
         [middle](MapCameraMotion& m) { m.animateZoom(defaultMapZoom - 1, middle); },
         {{0, defaultMapZoom - 1, QPointF()}}, 1, 1},
        {"a fling travels speed × 325 ms, slowing down, then stops", 1, false,
         [](MapCameraMotion& m) { m.flingAt(QPointF(2, 0)); },
         {{100, defaultMapZoom, QPointF(165, 0), 20}, {3000, defaultMapZoom, QPointF(650, 0), 15},
          {1000, defaultMapZoom, QPointF(650, 0), 15}},
         -1, -1},
        {"with animations off a fling lands where it would have ended", 0, false,
         [](MapCameraMotion& m) { m.flingAt(QPointF(0, -1)); }, {{0, defaultMapZoom, QPointF(0, -325)}}, 1, 1},
        {"a fling is never faster than 8 px/ms", 0, false,
         [](MapCameraMotion& m) { m.flingAt(QPointF(30, 40)); }, {{0, defaultMapZoom, QPointF(1560, 2080), 1e-6}}, 1,
         1},
        {"a slow release does not fling", 1, false, [](MapCameraMotion& m) { m.flingAt(QPointF(0.2, 0.1)); },
         {{1000, defaultMapZoom, QPointF()}}, 0, 0},
        {"with reduced motion nothing flings", 1, true, [](MapCameraMotion& m) { m.flingAt(QPointF(3, 0)); },
         {{1000, defaultMapZoom, QPointF()}}, 0, 0},
        {"stopping a fling leaves the map where it got to", 1, false,
         [](MapCameraMotion& m) {
             m.flingAt(QPointF(2, 0));
             // The cast holds because the loop installs a ManualClock before it calls the action.
             // Time has to move between the fling and the stop, or the fling would have gone
             // nowhere yet.
             static_cast<clock::ManualClock&>(clock::Clock::current()).advance(milliseconds(100));
             // The second row then waits another 2000 ms at the same place, which would fail if
             // the fling were still running.
             m.stop();
         },
         {{0, defaultMapZoom, QPointF(165, 0), 20}, {2000, defaultMapZoom, QPointF(165, 0), 20}}, -1, -1},
        {"two fingers spreading to twice apart zoom one level with the place under them", 0, false,
         [middle](MapCameraMotion& m) {
             // The start fixes the distance that later ones are compared with: 200 over 100 is a
             // factor of 2, and log2 of 2 is one zoom level.
             m.pinchStart(middle, 100);
             m.pinchTo(middle + QPointF(50, 0), 200);
         },
         {{0, defaultMapZoom + 1, QPointF(50, 0), 1e-6}}, 1, 1},
    };
    for (const MotionCase& c : cases) {
        clock::ManualClock clock;
        clock::ScopedClock installed(clock);
        motion::ScopedDurationScale scale(c.durationScale);
        // This setting outlives the case, unlike the scoped clock and scale, so the end of the
        // loop body has to clear it. The flag is captured by value.
        motion::setReducedMotionSource([reduced = c.reducedMotion] { return reduced; });
        const mp::Camera start{mp::project(defaultMapCenter), defaultMapZoom};
        int changes = 0;
        int byGesture = 0;
        // Declared after the clock and both counters, so it is destroyed before them and its
        // callback never outlives the counters it refers to.
        MapCameraMotion motion(start, [] { return motionView; }, [&](bool gesture) {
            ++changes;
            if (gesture) ++byGesture;
        });
        c.act(motion);
        for (const MotionExpect& e : c.timeline) {
            clock.advance(milliseconds(e.advanceMs));
            // Measures the pan by where the old centre is drawn now. A pan of (30, -20) puts it at
            // (430, 280), and taking off the middle (400, 300) gives the shift back.
            const QPointF shift = motion.camera().pointOf(start.center, motionView) - middle;
            EXPECT_NEAR(motion.camera().zoom, e.zoom, std::max(e.tolerance, 1e-9)) << c.what << " after " << e.advanceMs;
            EXPECT_NEAR(shift.x(), e.shift.x(), e.tolerance) << c.what << " after " << e.advanceMs;
            EXPECT_NEAR(shift.y(), e.shift.y(), e.tolerance) << c.what << " after " << e.advanceMs;
        }
        // The timeline has to run past the end of the motion, or this fails even when every row
        // matched.
        EXPECT_FALSE(motion.animating()) << c.what;
        if (c.changes >= 0) EXPECT_EQ(changes, c.changes) << c.what;
        if (c.byGesture >= 0) EXPECT_EQ(byGesture, c.byGesture) << c.what;
        if (c.changes < 0) EXPECT_EQ(byGesture, changes) << c.what << ": every animated step is a gesture's";
        // The checks above are EXPECTs, which do not leave the loop, so a failed case still gets
        // here and the next one starts clean.
        motion::setReducedMotionSource({});
    }
}

// Speed is the distance from the oldest place still counted to the newest, over the time between
// them, in px/ms.
TEST(MapCameraMotionTest, theReleaseSpeedIsMeasuredOverThePointersLastTenthOfASecond)
{
    clock::ManualClock clock;
    clock::ScopedClock installed(clock);
    MapCameraMotion motion({}, [] { return motionView; }, {});
    motion.startTracking(QPointF(0, 0));
    EXPECT_EQ(motion.releaseVelocity(), QPointF()) << "one place is no speed";
    clock.advance(milliseconds(50));
    motion.track(QPointF(100, 0));
    clock.advance(milliseconds(50));
    motion.track(QPointF(200, 50));
    // The first place is exactly 100 ms old and still counts: (200, 50) over 100 ms. Without it
    // the speed would be (100, 50) over 50 ms, which is (2, 1).
    EXPECT_EQ(motion.releaseVelocity(), QPointF(2, 0.5));
    // The pointer slowed down: the places older than 100 ms no longer count.
    clock.advance(milliseconds(60));
    motion.track(QPointF(230, 50));
    // At 160 ms only the places from 100 and 160 ms remain: (30, 0) over 60 ms.
    EXPECT_EQ(motion.releaseVelocity(), QPointF(0.5, 0));
    // A new press drops the earlier places, so the last gesture's speed cannot leak into this one.
    motion.startTracking(QPointF(5, 5));
    EXPECT_EQ(motion.releaseVelocity(), QPointF());
}

// An empty lambda is enough to make a pin tappable; a null function makes it one that hits and the
// keyboard pass over.
MapMarker layerPin(LatLng point, bool tappable, bool raised = false, int size = 44)
{
    MapMarker marker = vrexPin(point, Qt::red, QStringLiteral("pin"), tappable ? std::function<void()>([] {}) : nullptr, size);
    marker.raised = raised;
    return marker;
}

TEST(MapPinLayerTest, theTopmostTappablePinTakesAPoint)
{
    const mp::Camera camera{mp::project({48, 19}), 10};
    const QSizeF view(800, 600);
    // Pins on one spot, and one across the antimeridian from a camera near it.
    MapPinLayer layer;
    // Pins 0 to 2 share a tip. At zoom 10 the world is 262144 px wide, so 0.001° moves the raised
    // pin about 0.7 px right, and 0.2° puts the small pin about 146 px away, clear of the rest.
    layer.setMarkers({layerPin({48, 19}, true), layerPin({48, 19}, true), layerPin({48, 19}, false),
                      layerPin({48.001, 19.001}, true, true), layerPin({48, 19.2}, true, false, 24)});
    const QPointF tip = camera.pointOf(mp::project({48, 19}), view);
    ASSERT_EQ(tip, QPointF(400, 300));
    EXPECT_EQ(layer.boxOf(0, camera, view), QRectF(378, 256, 44, 44)) << "the box stands on its tip";
    const QPointF raised = layer.tipOf(3, camera, view);
    struct Case {
        const char* what;
        QPointF point;
        int pin;
    };
    // The second point lies inside the shared box, which starts at x 378, but left of the raised
    // pin's box at about 378.7. Pin 2 takes no taps, so pin 1 wins over pin 0.
    const Case cases[] = {
        {"the raised pin over the others", raised + QPointF(0, -2), 3},
        {"later pins over earlier ones; one without a tap is passed over", QPointF(378.3, 299.5), 1},
        {"just below the tip: nothing", tip + QPointF(0, 1), -1},
        {"a small pin only within its own box", layer.tipOf(4, camera, view) + QPointF(13, -5), -1},
        {"a small pin within its box", layer.tipOf(4, camera, view) + QPointF(11, -5), 4},
    };
    for (const Case& c : cases) EXPECT_EQ(layer.pinAt(c.point, camera, view), c.pin) << c.what;

    // Near the antimeridian the copy of a pin nearest the middle shows.
    const mp::Camera eastern{mp::project({0, 179.99}), 12};
    MapPinLayer across;
    across.setMarkers({layerPin({0, -179.99}, true)});
    const QPointF copy = across.tipOf(0, eastern, view);
    EXPECT_NEAR(copy.y(), 300, 1e-6);
    // The pin is 0.02° east across the line, about 58 px at zoom 12, so it shows near x 458 and
    // not a whole world to the left.
    EXPECT_GT(copy.x(), 400);
    EXPECT_LT(copy.x(), 800);
    EXPECT_EQ(across.pinAt(copy + QPointF(0, -10), eastern, view), 0);
}

TEST(MapPinLayerTest, theKeyboardWalksThePinsThatTakeTapsAndKeepsItsPinWhileItStays)
{
    MapPinLayer layer;
    EXPECT_FALSE(layer.anyTappable());
    EXPECT_EQ(layer.firstTappable(true), -1);
    layer.setMarkers({layerPin({1, 1}, false), layerPin({2, 2}, true), layerPin({3, 3}, false), layerPin({4, 4}, true),
                      layerPin({5, 5}, false)});
    ASSERT_TRUE(layer.anyTappable());
    struct Case {
        int from;
        bool forward;
        int next;
    };
    // Walking forward starts from -1 and walking back from 5, the count of pins, so both ends lie
    // just outside the list. Running out gives -1 and does not wrap round.
    for (const Case& c : {Case{-1, true, 1}, Case{1, true, 3}, Case{3, true, -1}, Case{5, false, 3}, Case{3, false, 1},
                          Case{1, false, -1}}) {
        EXPECT_EQ(layer.nextTappable(c.from, c.forward), c.next) << c.from << (c.forward ? " forward" : " back");
    }
    EXPECT_EQ(layer.firstTappable(true), 1);
    EXPECT_EQ(layer.firstTappable(false), 3);

    layer.setFocused(3);
    layer.setMarkers({layerPin({1, 1}, true), layerPin({2, 2}, true), layerPin({3, 3}, true), layerPin({4, 4}, true)});
    EXPECT_EQ(layer.focused(), 3) << "still a pin that takes taps";
    layer.setMarkers({layerPin({1, 1}, true), layerPin({2, 2}, true), layerPin({3, 3}, true), layerPin({4, 4}, false)});
    EXPECT_EQ(layer.focused(), -1);
    layer.setFocused(2);
    // The focused index 2 no longer exists in a list of one, so the focus must be dropped, not
    // left pointing past the end.
    layer.setMarkers({layerPin({1, 1}, true)});
    EXPECT_EQ(layer.focused(), -1) << "gone";
}

// An empty result means the camera can stay as it is, which is also the answer for pin -1.
TEST(MapPinLayerTest, aPinOutOfViewIsBroughtToTheMiddleAndOneInViewStays)
{
    const mp::Camera camera{mp::project({48, 19}), 10};
    const QSizeF view(800, 600);
    MapPinLayer layer;
    layer.setMarkers({layerPin({48, 19.1}, true), layerPin({48, 23}, true), layerPin({48, 19.54}, true)});
    EXPECT_FALSE(layer.cameraShowing(0, camera, view)) << "in view";
    EXPECT_FALSE(layer.cameraShowing(-1, camera, view));
    const auto far = layer.cameraShowing(1, camera, view);
    // An ASSERT, since the lines below dereference the result.
    ASSERT_TRUE(far);
    EXPECT_EQ(far->zoom, camera.zoom);
    EXPECT_EQ(far->pointOf(mp::project({48, 23}), view), QPointF(400, 300));
    // A pin whose box reaches over the edge counts as out of view.
    ASSERT_GT(layer.boxOf(2, camera, view).right(), 800);
    // 0.54° is about 393 px, so the tip is near x 793 while the 44 px box ends near 815. Both
    // conditions are checked first, so the case cannot quietly turn into a pin wholly outside.
    ASSERT_LT(layer.tipOf(2, camera, view).x(), 800);
    EXPECT_TRUE(layer.cameraShowing(2, camera, view));
}

}  // namespace
}  // namespace vrex::testing
