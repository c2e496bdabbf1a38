// The editor driven by mouse and keys: clicks add, re-type, remove and adopt holds; press and hold
// moves a hold under the magnifier; the lasso outlines a hold; undo; the page lock and its watchdog.
#include "core/holds/editor/HoldEditing.h"
#include "tests/app/core/holds/editor/EditorFixture.h"
#include "tests/support/Pictures.h"

#include "platform/router/PopScope.h"
#include "platform/scopes/Haptics.h"

#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScrollBar>
#include <QTest>

namespace vrex::testing {
namespace {

// Drives a photo route editor with synthetic mouse, key, wheel and gesture events and checks the
// holds it hands back. A test sets the fixture's fields (type, size, lasso, points, onCrop) and
// calls pass(), which sends them to the editor as new params. An edit comes back through
// onChanged, which counts it in `changes`, stores the new list in `points` and passes it to the
// editor again, so those two fields show what was committed. Setting `points` directly counts as
// no change. Time runs on a manual clock, so long presses and timeouts happen only when a test
// advances it. The hit test and the sizing by area are checked as plain functions, without an
// editor.
class EditingTest : public ::testing::Test, public EditorFixture {
protected:
    // Runs the event loop until the photo is decoded and its look is ready, since both arrive
    // after the constructor returns. A fatal failure here keeps the test body from running, so no
    // test clicks on an editor without a picture.
    void SetUp() override { ASSERT_TRUE(loaded()); }
};

TEST_F(EditingTest, aClickAddsAMarkerOfTheChosenTypeAndSizeWithOneUndoStep)
{
    type = HoldType::start;
    size = HoldMarkerSize::large;
    pass();
    std::vector<scopes::HapticKind> haptics;
    // The observer is static and captures a local by reference. It has to be cleared before the
    // first ASSERT, because a failing ASSERT returns at once and would leave it pointing at a dead
    // vector.
    scopes::Haptics::setObserver([&](scopes::HapticKind kind) { haptics.push_back(kind); });
    click(at(0.25, 0.5));
    scopes::Haptics::setObserver({});
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points[0].type, HoldType::start);
    EXPECT_EQ(points[0].size, HoldMarkerSize::large);
    EXPECT_EQ(points[0].photoIndex, 0);
    EXPECT_FALSE(points[0].outline.has_value());
    // At 800 px wide the click lands on pixel 200, and the tolerance of 1e-3 allows 0.8 px either
    // way.
    EXPECT_NEAR(points[0].x, 0.25, 1e-3);
    EXPECT_NEAR(points[0].y, 0.5, 1e-3);
    EXPECT_EQ(editor->undoDepth(), 1);
    EXPECT_TRUE(controller.canUndo());
    EXPECT_TRUE(editor->undoButton()->isVisible());
    EXPECT_EQ(haptics, std::vector<scopes::HapticKind>{scopes::HapticKind::selectionClick});
}

TEST_F(EditingTest, aClickOnAHoldRetypesOrRemovesItByTheChoice)
{
    struct Case {
        const char* what;
        RoutePoint hold;
        HoldType type;
        HoldMarkerSize size;
        std::optional<RoutePoint> after;  // none: removed
    };
    const QList<double> ring = editorRing(0.5, 0.5, 0.03, 0.04);
    const Case cases[] = {
        {"same type and size: removed", editorHold(0.5, 0.5, HoldType::start, HoldMarkerSize::large), HoldType::start,
         HoldMarkerSize::large, std::nullopt},
        {"other size: resized", editorHold(0.5, 0.5, HoldType::start, HoldMarkerSize::large), HoldType::start,
         HoldMarkerSize::small, editorHold(0.5, 0.5, HoldType::start, HoldMarkerSize::small)},
        {"other type: retyped and resized", editorHold(0.5, 0.5, HoldType::start, HoldMarkerSize::large), HoldType::top,
         HoldMarkerSize::medium, editorHold(0.5, 0.5, HoldType::top, HoldMarkerSize::medium)},
        {"outlined, same type: removed whatever the size", editorHold(0.5, 0.5, HoldType::feet, HoldMarkerSize::large, ring),
         HoldType::feet, HoldMarkerSize::small, std::nullopt},
        {"outlined, other type: keeps its size", editorHold(0.5, 0.5, HoldType::feet, HoldMarkerSize::large, ring),
         HoldType::top, HoldMarkerSize::small, editorHold(0.5, 0.5, HoldType::top, HoldMarkerSize::large, ring)},
    };
    for (const Case& c : cases) {
        // The hold at (0.1, 0.1) is a bystander. It comes first, so an edit that hit the wrong
        // index or reordered the list would show up in the comparisons below.
        points = {editorHold(0.1, 0.1), c.hold};
        type = c.type;
        size = c.size;
        pass();
        // `changes` keeps counting through the whole table, so each case compares with its own
        // starting value.
        const int before = changes;
        click(at(0.5, 0.5));
        EXPECT_EQ(changes, before + 1) << c.what;
        if (c.after) {
            ASSERT_EQ(points.size(), 2) << c.what;
            // The edited hold must stay at index 1: retyping and resizing happen in place, not by
            // removing the hold and appending another.
            EXPECT_EQ(points[1], *c.after) << c.what;
        } else {
            ASSERT_EQ(points.size(), 1) << c.what;
            EXPECT_EQ(points[0], editorHold(0.1, 0.1)) << c.what;
        }
    }
}

TEST_F(EditingTest, theHostsListIsNeverChangedAndEveryEditHandsOverANewList)
{
    points = {editorHold(0.3, 0.3)};
    pass();
    // This copy shares its buffer with `points`, as QList copies do until one of them is written
    // to. An edit written into the shared buffer would therefore show here as a second element.
    const QList<RoutePoint> hostList = points;
    click(at(0.7, 0.7));
    EXPECT_EQ(hostList.size(), 1);
    EXPECT_FALSE(points.isSharedWith(hostList));
    EXPECT_EQ(points.size(), 2);
}

TEST_F(EditingTest, withTheLassoAClickOnBarePhotoDoesNothingButStillAdoptsADetectedHold)
{
    lasso = true;
    pass();
    click(at(0.5, 0.5));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(editor->undoDepth(), 0);

    // Detection goes through the controller with a canned answer, so no pass() is needed before
    // the click. The one hold expected afterwards proves that lasso mode blocks only the adding of
    // plain markers.
    detect({ScannedHold{editorRing(0.5, 0.5, 0.05, 0.05), 0.5, 0.5, 0.006}});
    click(at(0.5, 0.5));
    ASSERT_EQ(points.size(), 1);
    EXPECT_TRUE(points[0].outline.has_value());
}

TEST_F(EditingTest, aClickWhereDetectedOutlinesOverlapAdoptsTheSmallest)
{
    // Equivalent radius 0.02 (area π × 0.02²) gives a medium hold.
    const double mediumArea = M_PI * 0.02 * 0.02;
    // The click at x 0.52 lies inside both outlines, as the large one spans 0.4 to 0.6. The large
    // one is listed first and has the greater area (0.03 against about 0.00126), so taking the
    // first match would fail.
    const ScannedHold large{editorRing(0.5, 0.5, 0.1, 0.1), 0.5, 0.5, 0.03};
    const ScannedHold small{editorRing(0.52, 0.5, 0.03, 0.03), 0.52, 0.5, mediumArea};
    detect({large, small});
    ASSERT_TRUE(controller.scanShown());
    type = HoldType::top;
    pass();
    click(at(0.52, 0.5));
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points[0].type, HoldType::top);
    // The size comes from the detected area. Type is the host's choice, so the two are decided
    // separately.
    EXPECT_EQ(points[0].size, HoldMarkerSize::medium);
    EXPECT_DOUBLE_EQ(points[0].x, 0.52);
    EXPECT_EQ(points[0].outline, small.outline);
    EXPECT_EQ(editor->undoDepth(), 1);

    // Hidden results are not adopted: a marker is added instead.
    awaitTask(controller.detectHolds());
    // Asking for detection while its results are showing hides them again, so the second call
    // works as a toggle.
    ASSERT_FALSE(controller.scanShown());
    click(at(0.3, 0.3));
    ASSERT_EQ(points.size(), 2);
    EXPECT_FALSE(points[1].outline.has_value());
}

TEST(HoldHitTest, outlinesTopmostFirstThenTheNearestCentreWithinReach)
{
    const QSizeF box(800, 600);
    // A small marker: 22 screen px at zoom 1; at zoom 4 only 5.5 px of the photo (22 / 4 > 1.35 × 3.6).
    const QList<RoutePoint> marker{editorHold(0.5, 0.5, HoldType::movement, HoldMarkerSize::small)};
    struct Case {
        double dx;
        double scale;
        int hit;
    };
    // Each pair lies on and just past the reach. At zoom 1, 22 px hits and 22.5 px misses; at zoom
    // 4 the limit is 22 / 4 = 5.5 px, so 5.6 px misses. Offsets are divided by 800 because holds
    // are stored as fractions of the photo.
    for (const Case& c : {Case{22, 1, 0}, Case{22.5, 1, -1}, Case{5.5, 4, 0}, Case{5.6, 4, -1}}) {
        EXPECT_EQ(holdHitIndex(marker, QPointF(0.5 + c.dx / 800, 0.5), box, c.scale), c.hit) << c.dx << " at " << c.scale;
    }
    // A large marker reaches 1.35 × 12 = 16.2 px whatever the zoom.
    const QList<RoutePoint> big{editorHold(0.5, 0.5, HoldType::movement, HoldMarkerSize::large)};
    // At zoom 6 the screen reach shrinks to 22 / 6, about 3.7 px. The marker's own 16.2 px is then
    // the larger limit, and a click 16 px away still hits.
    EXPECT_EQ(holdHitIndex(big, QPointF(0.5 + 16 / 800.0, 0.5), box, 6), 0);
    // Two outlines under the point: the later one; equal distances: the earlier.
    const QList<RoutePoint> outlined{editorHold(0.5, 0.5, HoldType::movement, HoldMarkerSize::medium, editorRing(0.5, 0.5, 0.05, 0.05)),
                                     editorHold(0.52, 0.5, HoldType::movement, HoldMarkerSize::medium, editorRing(0.52, 0.5, 0.05, 0.05))};
    // The point at 0.51 is 0.01 from both centres and inside both rings of radius 0.05, so
    // distance cannot decide and the list order does.
    EXPECT_EQ(holdHitIndex(outlined, QPointF(0.51, 0.5), box, 1), 1);
    const QList<RoutePoint> twins{editorHold(0.49, 0.5), editorHold(0.51, 0.5)};
    // Both centres are 8 px away. Plain markers keep the first of equal distances, the opposite of
    // the rule for outlines.
    EXPECT_EQ(holdHitIndex(twins, QPointF(0.5, 0.5), box, 1), 0);
    // A default QSizeF has no valid extent, so there are no pixels to measure a reach in and the
    // answer is no hit, even with markers this close.
    EXPECT_EQ(holdHitIndex(twins, QPointF(0.5, 0.5), QSizeF(), 1), -1);
}

TEST(HoldSizeForArea, followsTheEquivalentRadius)
{
    // Turns a radius into the area of its circle, so the cases can bracket the limits by radius:
    // 0.0001 either side of 0.012 and of 0.028.
    const auto areaOf = [](double r) { return M_PI * r * r; };
    EXPECT_EQ(holdSizeForArea(areaOf(0.0119)), HoldMarkerSize::small);
    EXPECT_EQ(holdSizeForArea(areaOf(0.0121)), HoldMarkerSize::medium);
    EXPECT_EQ(holdSizeForArea(areaOf(0.0279)), HoldMarkerSize::medium);
    EXPECT_EQ(holdSizeForArea(areaOf(0.0281)), HoldMarkerSize::large);
}

TEST_F(EditingTest, pressAndHoldThenDragMovesAHoldUnderTheMagnifier)
{
    const QList<double> ring = editorRing(0.4, 0.4, 0.03, 0.04);
    points = {editorHold(0.2, 0.2), editorHold(0.4, 0.4, HoldType::top, HoldMarkerSize::medium, ring)};
    // The action does nothing. It is set only so that the crop button is visible and its hiding
    // during the drag can be seen.
    onCrop = []() -> QCoro::Task<> { co_return; };
    pass();
    click(at(0.8, 0.8));  // an undo step, so the undo button shows
    ASSERT_TRUE(editor->undoButton()->isVisible());
    ASSERT_TRUE(editor->cropButton()->isVisible());
    const int before = changes;

    press(at(0.4, 0.4));
    // Stopping one millisecond short and then adding it pins the delay exactly: the drag must
    // start at longPressDelay, not before.
    clock.advance(photoRouteEditorMetrics::longPressDelay - std::chrono::milliseconds(1));
    EXPECT_FALSE(editor->dragIndex().has_value());
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_EQ(editor->dragIndex(), 1);
    EXPECT_EQ(editor->magnifierAt(), at(0.4, 0.4));
    EXPECT_FALSE(editor->undoButton()->isVisible());
    EXPECT_FALSE(editor->cropButton()->isVisible());

    move(at(0.6, 0.5));
    EXPECT_EQ(editor->magnifierAt(), at(0.6, 0.5));
    // While dragging, the editor shows the moved position from its own display list. The host's
    // `points` keeps the old one until the release.
    EXPECT_NEAR(editor->displayPoints()[1].x, 0.6, 1e-9);
    EXPECT_EQ(changes, before);  // nothing handed over while moving
    // The picture under the finger shows in the lens, above it.
    const QImage frame = editor->stage()->grab().toImage();
    EXPECT_TRUE(nearColour(frame.pixel(at(0.6, 0.5).toPoint() + QPoint(0, -96 - 52 + 1)), Qt::white, 40));

    // The pointer ends 50 px outside the stage. The position is clamped to the photo, which is why
    // x can be compared with exactly 1.0 below.
    move(QPointF(stage()->width() + 50, at(0, 0.5).y()));  // beyond the right edge: stops at it
    release(QPointF(stage()->width() + 50, at(0, 0.5).y()));
    EXPECT_EQ(changes, before + 1);
    ASSERT_EQ(points.size(), 3);
    EXPECT_DOUBLE_EQ(points[1].x, 1.0);
    EXPECT_NEAR(points[1].y, 0.5, 1e-9);
    ASSERT_TRUE(points[1].outline.has_value());
    // ring[1] is the y of the ring's first point, 0.4 at angle 0. The hold moved down by 0.5 - 0.4
    // = 0.1, so that point must end at 0.5.
    EXPECT_NEAR((*points[1].outline)[1], 0.5 - 0.4 + ring[1], 1e-9);  // the outline moved with it
    EXPECT_FALSE(editor->magnifierAt().has_value());
    EXPECT_FALSE(editor->dragIndex().has_value());
    EXPECT_TRUE(editor->undoButton()->isVisible());
    // One step for the click and one for the whole drag, however many moves it had.
    EXPECT_EQ(editor->undoDepth(), 2);
}

TEST_F(EditingTest, aPressAndHoldOnBarePhotoMovesNothingAndIsNoClick)
{
    points = {editorHold(0.2, 0.2)};
    pass();
    // The press outlasts the long-press delay with no hold under it. It finds nothing to move, yet
    // it no longer counts as a click, so the release must not add a marker.
    holdAndDrag(at(0.6, 0.6), {at(0.7, 0.7)});
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(editor->dragIndex().has_value());
}

TEST_F(EditingTest, aMoveWhoseHoldWentAwayMeanwhileCommitsNothing)
{
    points = {editorHold(0.2, 0.2), editorHold(0.6, 0.6)};
    pass();
    press(at(0.6, 0.6));
    clock.advance(photoRouteEditorMetrics::longPressDelay);
    ASSERT_EQ(editor->dragIndex(), 1);
    points = {editorHold(0.2, 0.2)};  // the host changed the list
    // The drag still refers to index 1, but the list now ends at index 0. The move and release
    // that follow must cope with an index that no longer exists.
    pass();
    move(at(0.7, 0.7));
    release(at(0.7, 0.7));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(points.size(), 1);
}

TEST_F(EditingTest, aLassoRoundTwoMarkersReplacesThemByOneOutlinedHold)
{
    points = {editorHold(0.1, 0.1), editorHold(0.48, 0.5), editorHold(0.52, 0.5), editorHold(0.9, 0.9)};
    lasso = true;
    type = HoldType::feet;
    pass();
    QList<QPointF> circle;
    // Runs to 48 inclusive, so the last of the 49 positions falls on the first and the stroke is
    // closed. The radii are 64 px across and 60 px down on the 800 × 600 stage.
    for (int i = 0; i <= 48; ++i) {
        const double a = 2 * M_PI * i / 48;
        circle << at(0.5 + 0.08 * std::cos(a), 0.5 + 0.1 * std::sin(a));
    }
    press(circle.front());
    for (qsizetype i = 1; i < circle.size(); ++i) move(circle[i]);
    ASSERT_TRUE(editor->stroke().has_value());
    EXPECT_GT(editor->stroke()->size(), 60);
    release(circle.back());
    EXPECT_FALSE(editor->stroke().has_value());
    // Four holds less the two inside the loop, which lie 16 px either side of its centre, plus the
    // drawn one, which is appended last.
    ASSERT_EQ(points.size(), 3);
    EXPECT_EQ(points[0], editorHold(0.1, 0.1));
    EXPECT_EQ(points[1], editorHold(0.9, 0.9));
    const RoutePoint& drawn = points[2];
    EXPECT_EQ(drawn.type, HoldType::feet);
    ASSERT_TRUE(drawn.outline.has_value());
    // Outlines are flat lists of x and y, so 80 numbers are at most 40 points.
    EXPECT_LE(drawn.outline->size(), 80);
    EXPECT_NEAR(drawn.x, 0.5, 0.01);
    EXPECT_NEAR(drawn.y, 0.5, 0.01);
    // The area is π × 0.008, an equivalent radius of about 0.089. That is well above the 0.028
    // limit, so the hold is large although the host's chosen size is medium.
    EXPECT_EQ(drawn.size, holdSizeForArea(M_PI * 0.08 * 0.1)) << "sized by its area";
    EXPECT_EQ(editor->undoDepth(), 1);
}

TEST_F(EditingTest, aLassoTooShortOrInterruptedByAPinchAddsNothing)
{
    lasso = true;
    pass();
    // The stroke covers only 0.01 of the width, 8 px, which is too little to enclose a hold.
    drag({at(0.5, 0.5), at(0.505, 0.5), at(0.51, 0.5)});
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(editor->undoDepth(), 0);

    // A pinch starting during the stroke abandons it.
    QList<QPointF> circle;
    for (int i = 0; i <= 32; ++i) circle << at(0.5 + 0.1 * std::cos(i * M_PI / 16), 0.5 + 0.1 * std::sin(i * M_PI / 16));
    press(circle.front());
    for (int i = 1; i < 20; ++i) move(circle[i]);
    QNativeGestureEvent begin(Qt::BeginNativeGesture, QPointingDevice::primaryPointingDevice(), 2, circle[19],
                              circle[19], stage()->mapToGlobal(circle[19]), 0, QPointF());
    QApplication::sendEvent(stage(), &begin);
    EXPECT_FALSE(editor->stroke().has_value());
    // The button is still down after the pinch began. These moves and the release must neither
    // revive the abandoned stroke nor start another from what is left of the circle.
    for (qsizetype i = 20; i < circle.size(); ++i) move(circle[i]);
    release(circle.back());
    EXPECT_EQ(changes, 0);
}

TEST_F(EditingTest, undoGoesBackSixtyEditsAtMostAndNothingPastThem)
{
    QList<QList<RoutePoint>> states{points};
    for (int i = 0; i < 61; ++i) {
        // Successive clicks are only about 14 px apart (12 across, 7.8 down), so one can land on
        // the marker before it and remove it. That does not matter here: adding and removing are
        // each one edit with one undo step. The last click, at (0.95, 0.88), is still on the
        // photo.
        click(at(0.05 + 0.015 * i, 0.1 + 0.013 * i));
        states << points;
    }
    EXPECT_EQ(editor->undoDepth(), 60);
    for (int i = 0; i < 60; ++i) editor->undo();
    // Of the 61 edits only the last 60 can be undone, so undoing stops at the state after the
    // first click, not at the empty list in states[0].
    EXPECT_EQ(points, states[1]) << "the oldest step was dropped";
    EXPECT_FALSE(controller.canUndo());
    EXPECT_FALSE(editor->undoButton()->isVisible());
    const int before = changes;
    editor->undo();
    EXPECT_EQ(changes, before);
}

TEST_F(EditingTest, undoComesFromTheButtonTheKeysAndTheEditMenu)
{
    click(at(0.2, 0.2));
    click(at(0.4, 0.4));
    click(at(0.6, 0.6));
    ASSERT_EQ(points.size(), 3);
    QTest::mouseClick(editor->undoButton(), Qt::LeftButton);
    // Undo reaches the host through onChanged like other edits, so the host's list shrinks by one
    // for each route tried.
    EXPECT_EQ(points.size(), 2);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(points.size(), 1);
    // The Edit menu reaches the focused widget's undo() by name.
    ASSERT_TRUE(QMetaObject::invokeMethod(editor, "undo"));
    EXPECT_EQ(points.size(), 0);
}

TEST_F(EditingTest, anotherPhotoStartsAfreshWithoutZoomOrUndo)
{
    click(at(0.2, 0.2));
    editor->stepZoom();
    ASSERT_TRUE(editor->zoomed());
    const QString other = dir.filePath(QStringLiteral("other.png"));
    editorWallPhoto(QSize(300, 400)).save(other);
    photoPath = other;
    points = {};
    pass();
    // Zoom and undo are reset as soon as the new path is passed in, without waiting for the
    // picture to decode.
    EXPECT_FALSE(editor->zoomed());
    EXPECT_EQ(editor->undoDepth(), 0);
    EXPECT_FALSE(controller.canUndo());
    // (A small file may decode before the load is awaited; either way the new size arrives.)
    ASSERT_TRUE(runUntil([this] { return editor->imageSize() == QSize(300, 400); }));
    // 3:4 photo: the box keeps its aspect.
    const QRect box = editor->photoRect();
    EXPECT_NEAR(box.width() / double(box.height()), 0.75, 0.01);
}

TEST_F(EditingTest, whileTheButtonIsHeldThePageDoesNotScroll)
{
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    press(at(0.5, 0.5));
    EXPECT_TRUE(editor->pageLocked());
    // The wheel event goes to the scroll area's viewport and not to the stage, so the lock has to
    // hold for the page around the editor too.
    wheel(QPointF(20, 20), -120, Qt::NoModifier, scroll->viewport());
    EXPECT_EQ(bar->value(), 0);
    release(at(0.5, 0.5));
    EXPECT_FALSE(editor->pageLocked());
    wheel(QPointF(20, 20), -120, Qt::NoModifier, scroll->viewport());
    EXPECT_GT(bar->value(), 0);
}

TEST_F(EditingTest, theWatchdogForgetsAPressWhoseReleaseNeverCame)
{
    press(at(0.5, 0.5));
    clock.advance(std::chrono::milliseconds(2000));
    move(at(0.51, 0.5));  // a move re-arms it
    clock.advance(std::chrono::milliseconds(2000));
    // 4000 ms after the press but only 2000 ms after the move, so the timeout counts from the
    // latest pointer event. It runs out by 2500 ms, after the next step of 500.
    EXPECT_TRUE(editor->pageLocked());
    EXPECT_EQ(editor->pointersDown(), 1);
    clock.advance(std::chrono::milliseconds(500));
    EXPECT_FALSE(editor->pageLocked());
    EXPECT_EQ(editor->pointersDown(), 0);
    QScrollBar* bar = scroll->verticalScrollBar();
    wheel(QPointF(20, 20), -120, Qt::NoModifier, scroll->viewport());
    EXPECT_GT(bar->value(), 0);
    // The stray release that comes late does not click.
    release(at(0.5, 0.5));
    EXPECT_EQ(changes, 0);
}

TEST_F(EditingTest, keysStepTheZoomAndToggleTheHolds)
{
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(editor->scale(), 1.5);
    QTest::keyClick(editor, Qt::Key_Equal);
    EXPECT_DOUBLE_EQ(editor->scale(), 2.1);
    EXPECT_DOUBLE_EQ(editor->transform().dx(), 0);  // about the top left corner
    QTest::keyClick(editor, Qt::Key_0);
    EXPECT_FALSE(editor->zoomed());
    ASSERT_TRUE(editor->overlayVisible());
    QTest::keyClick(editor, Qt::Key_O);
    EXPECT_FALSE(editor->overlayVisible());
    EXPECT_FALSE(controller.overlayVisible());
    controller.toggleOverlay();  // the status bar's switch reaches the view
    EXPECT_TRUE(editor->overlayVisible());
    controller.stepZoom();
    // The 0 key had brought the scale back to 1, so this is the first step again and gives 1.5,
    // not 2.1.
    EXPECT_DOUBLE_EQ(editor->scale(), 1.5);
}

TEST_F(EditingTest, escapeDropsAStrokeFirstThenResetsTheZoomAndBackStaysWhileZoomed)
{
    auto* scope = editor->findChild<router::PopScope*>();
    ASSERT_NE(scope, nullptr);
    EXPECT_TRUE(scope->canPop());
    // Zooming first means that both a stroke and a zoom exist when Escape arrives, which is what
    // shows their order. The zoom survives the pass() below because the photo stays the same.
    editor->stepZoom();
    EXPECT_FALSE(scope->canPop());
    lasso = true;
    pass();
    press(at(0.3, 0.3));
    move(at(0.35, 0.3));
    ASSERT_TRUE(editor->stroke().has_value());
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->stroke().has_value());
    EXPECT_TRUE(editor->zoomed());
    // The button was still down when Escape dropped the stroke, so its release must not commit a
    // hold or count as a click.
    release(at(0.35, 0.3));
    EXPECT_EQ(changes, 0);
    // A refused back (the router's Escape) resets the zoom and stays.
    scope->popInvoked(false);
    EXPECT_FALSE(editor->zoomed());
    EXPECT_TRUE(scope->canPop());
    EXPECT_FALSE(editor->resetZoomButton()->isVisible());
}

}  // namespace
}  // namespace vrex::testing

namespace vrex::testing {
namespace {

TEST_F(EditingTest, anotherControllerTakesTheViewOver)
{
    ASSERT_TRUE(controller.attached());
    PhotoRouteEditorController other;
    PhotoRouteEditorParams next = params();
    next.controller = &other;
    // Calls setParams directly because pass() would put the fixture's own controller back. An edit
    // here would do the same, since onChanged builds its params with params().
    editor->setParams(next);
    EXPECT_FALSE(controller.attached());
    EXPECT_TRUE(other.attached());
    other.stepZoom();
    EXPECT_TRUE(editor->zoomed());
    controller.stepZoom();  // the old one reaches nothing any more
    // A second step would have given 2.1, so 1.5 shows that the detached controller's call had no
    // effect.
    EXPECT_DOUBLE_EQ(editor->scale(), 1.5);
    pass();  // back to the first before `other` goes
    EXPECT_TRUE(controller.attached());
}

TEST_F(EditingTest, theCropButtonShowsWithAnActionAndRunsTheLatestOne)
{
    EXPECT_FALSE(editor->cropButton()->isVisible());
    int first = 0;
    int second = 0;
    onCrop = [&first]() -> QCoro::Task<> {
        ++first;
        co_return;
    };
    pass();
    ASSERT_TRUE(editor->cropButton()->isVisible());
    onCrop = [&second]() -> QCoro::Task<> {
        ++second;
        co_return;
    };
    pass();
    QTest::mouseClick(editor->cropButton(), Qt::LeftButton);
    // Lets the action started by the click run to its end before the counters are read.
    drainEvents();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    onCrop = {};
    pass();
    EXPECT_FALSE(editor->cropButton()->isVisible());
}

TEST_F(EditingTest, undoWaitsWhileAHoldIsMoved)
{
    points = {editorHold(0.2, 0.2)};
    pass();
    click(at(0.6, 0.6));
    press(at(0.2, 0.2));
    clock.advance(photoRouteEditorMetrics::longPressDelay);
    ASSERT_TRUE(editor->dragIndex().has_value());
    editor->undo();
    // Still the original hold and the clicked one. An undo during a drag is refused, as it would
    // swap the list under the index being dragged.
    EXPECT_EQ(points.size(), 2);
    move(at(0.3, 0.3));
    release(at(0.3, 0.3));
    ASSERT_EQ(points.size(), 2);
    // The refused undo is not made up for on release: the move stands, and only the next call
    // takes it back.
    EXPECT_NEAR(points[0].x, 0.3, 1e-9);
    editor->undo();
    EXPECT_NEAR(points[0].x, 0.2, 1e-9);
}

TEST_F(EditingTest, theEditorTakesTheKeyboardFocusWithAVisibleRing)
{
    // StrongFocus accepts focus from both Tab and a click, so the keys work after either.
    EXPECT_EQ(editor->focusPolicy(), Qt::StrongFocus);
    editor->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_Shift);  // moving with the keyboard: rings show
    const QImage picture = editor->grab().toImage();
    // The editor is 8 px wider and higher than the photo box, 4 px on each side. The strip tested
    // below is the three rows from top - 4 to top - 2, so it lies wholly in that margin and never
    // touches the picture.
    const QRect photo = editor->photoRect();
    // The accent ring runs 2 px outside the photo's edge.
    EXPECT_TRUE(showsColour(picture, colorsOf(editor).accent, QRect(photo.center().x() - 10, photo.top() - 4, 20, 3), 40));
}

}  // namespace
}  // namespace vrex::testing
