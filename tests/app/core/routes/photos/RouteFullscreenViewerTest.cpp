// The full-screen viewer opened through openRouteFullscreenViewer on a real router over photos from
// the loopback picture server: what leaving it gives back, stepping at the ends, the zoom and the
// peek cleared on every photo change, the keys, and the buttons by the photo's holds.
#include "core/routes/photos/RoutePhotoControls.h"
#include "core/widgets/controls/HoldToPeekDetector.h"
#include "core/widgets/controls/ZoomPanView.h"
#include "core/widgets/photo_look/PhotoLookButton.h"
#include "platform/router/EscapeBack.h"
#include "tests/app/core/routes/photos/RoutePhotosFixture.h"

#include <QWheelEvent>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

class RouteFullscreenViewerTest : public RoutePhotosTest {
public:
    // done is kept apart from index because an empty index is a valid result: without the flag,
    // "left without a photo" would look the same as "still open".
    struct Outcome {
        bool done = false;
        std::optional<int> index;
    };

    // Opens the viewer over the page and waits for its photo.
    RouteFullscreenPhotoViewer* open(QStringList urls, QList<RoutePoint> points, int index)
    {
        // A new Outcome for each opening keeps a result from an earlier viewer out of the current
        // one; the coroutine holds its own share of it.
        outcome = std::make_shared<Outcome>();
        // The lambda captures nothing and takes everything as parameters, because parameters are
        // copied into the coroutine's frame while captures would die with the temporary lambda at
        // the end of this statement.
        [](QWidget* from, QStringList u, QList<RoutePoint> p, int i, std::shared_ptr<Outcome> out) -> QCoro::Task<> {
            out->index = co_await openRouteFullscreenViewer(from, std::move(u), std::move(p), i);
            out->done = true;
        }(&page(), std::move(urls), std::move(points), index, outcome);
        EXPECT_TRUE(runUntil([this] { return viewer() != nullptr; }));
        RouteFullscreenPhotoViewer* v = viewer();
        // A failed EXPECT doesn't stop the helper, so a null viewer is passed on for the caller's
        // ASSERT_NE to end the test.
        if (v) {
            EXPECT_TRUE(viewerShown(v));
        }
        drainEvents();
        return v;
    }
    QStringList threePhotos()
    {
        // Landscape, portrait, landscape: each step between neighbours changes the photo's shape.
        return {serve(QStringLiteral("v0.jpg"), photosTestWall(1200, 800, 0)), serve(QStringLiteral("v1.jpg"), photosTestWall(800, 1200, 1)),
                serve(QStringLiteral("v2.jpg"), photosTestWall(1200, 900, 2))};
    }
    // Holds on the first and last photo only.
    static QList<RoutePoint> someHolds()
    {
        // The last argument is the photo's index: two holds on photo 0, none on photo 1 and one on
        // photo 2.
        return {photosTestHold(0.3, 0.4, HoldType::start, 0), photosTestHold(0.5, 0.6, HoldType::top, 0),
                photosTestHold(0.6, 0.5, HoldType::zone, 2)};
    }
    static void press(QWidget* button) { click(button, centreOf(button)); }

    std::shared_ptr<Outcome> outcome;
};

}  // namespace

TEST_F(RouteFullscreenViewerTest, itsBackButtonGivesTheShownPhotoAndOtherWaysOutGiveNone)
{
    // leave gets both the fixture and the viewer, since some ways out act on a button and others
    // on the router or the keyboard.
    struct Case {
        const char* name;
        std::function<void(RouteFullscreenViewerTest&, RouteFullscreenPhotoViewer*)> leave;
        std::optional<int> index;
    };
    const Case cases[] = {
        {"the back button", [](RouteFullscreenViewerTest&, RouteFullscreenPhotoViewer* v) { press(v->backButton()); }, 1},
        {"Enter on the focused back button",
         [](RouteFullscreenViewerTest&, RouteFullscreenPhotoViewer* v) {
             v->backButton()->setFocus();
             QTest::keyClick(v->backButton(), Qt::Key_Return);
         },
         1},
        {"Escape", [](RouteFullscreenViewerTest& t, RouteFullscreenPhotoViewer*) { t.pressEscape(); }, std::nullopt},
        {"the menu's back", [](RouteFullscreenViewerTest& t, RouteFullscreenPhotoViewer*) { router::guardedBack(*t.router); }, std::nullopt},
    };
    const QStringList urls = threePhotos();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The viewer opens at 0 and steps to 1 before leaving, so a returned 1 can only be the
        // photo shown last, not the one it was opened with.
        RouteFullscreenPhotoViewer* v = open(urls, someHolds(), 0);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->backButton()->toolTip(), english->commonBack());
        press(v->nextButton());
        ASSERT_EQ(v->photoIndex(), 1);
        c.leave(*this, v);
        // Waiting for done also makes sure this viewer's call has ended before the next case opens
        // another; open() waits for a viewer to exist and could otherwise pick up the old one.
        ASSERT_TRUE(runUntil([this] { return outcome->done; }));
        EXPECT_EQ(outcome->index, c.index);
        EXPECT_EQ(viewer(), nullptr);
    }
    // Without photos nothing opens.
    outcome = std::make_shared<Outcome>();
    // open() would wait for a viewer that never comes, so the call is made directly. No events are
    // run before done is checked, so the call has to finish without suspending.
    [](QWidget* from, std::shared_ptr<Outcome> out) -> QCoro::Task<> {
        out->index = co_await openRouteFullscreenViewer(from, {}, {}, 0);
        out->done = true;
    }(&page(), outcome);
    EXPECT_TRUE(outcome->done);
    EXPECT_EQ(outcome->index, std::nullopt);
    EXPECT_EQ(viewer(), nullptr);
}

TEST_F(RouteFullscreenViewerTest, previousAndNextStopAtTheEndsDimmedAndTheCounterFollows)
{
    // Index 7 with three photos is brought down to 2, which the counter shows as 3/3 because it
    // counts from one.
    RouteFullscreenPhotoViewer* v = open(threePhotos(), someHolds(), 7);
    ASSERT_NE(v, nullptr);
    // An index past the photos shows the last one.
    EXPECT_EQ(v->photoIndex(), 2);
    EXPECT_EQ(v->counter()->text(), QStringLiteral("3/3"));
    EXPECT_FALSE(v->nextButton()->hasOnTap());
    EXPECT_TRUE(v->previousButton()->hasOnTap());
    // Both the dimmed button and the key are tried at the end, as each is a separate way to step
    // past it.
    press(v->nextButton());
    QTest::keyClick(v->zoom(), Qt::Key_Right);
    EXPECT_EQ(v->photoIndex(), 2);

    press(v->previousButton());
    EXPECT_EQ(v->counter()->text(), QStringLiteral("2/3"));
    QTest::keyClick(v->zoom(), Qt::Key_Left);
    EXPECT_EQ(v->photoIndex(), 0);
    EXPECT_EQ(v->counter()->text(), QStringLiteral("1/3"));
    EXPECT_FALSE(v->previousButton()->hasOnTap());
    // A dimmed button also leaves the focus order, so the keyboard can't land on a control that
    // does nothing.
    EXPECT_EQ(v->previousButton()->focusPolicy(), Qt::NoFocus);
    press(v->previousButton());
    QTest::keyClick(v->zoom(), Qt::Key_Left);
    EXPECT_EQ(v->photoIndex(), 0);
    EXPECT_EQ(v->previousButton()->toolTip(), english->routePhotoPrevious());
    EXPECT_EQ(v->nextButton()->toolTip(), english->routePhotoNext());

    // The dimmed button is drawn at 35 %: its veil is fainter than the live one's.
    const QImage dimmed = v->previousButton()->grab().toImage();
    const QImage live = v->nextButton()->grab().toImage();
    // One point near the left edge at half height is read in both grabs, so the alphas compare
    // like with like.
    const QPoint corner(4, v->previousButton()->height() / 2);
    EXPECT_LT(dimmed.pixelColor(corner).alpha(), live.pixelColor(corner).alpha());
}

TEST_F(RouteFullscreenViewerTest, everyPhotoChangeClearsTheZoomAndThePeek)
{
    RouteFullscreenPhotoViewer* v = open(threePhotos(), someHolds(), 0);
    ASSERT_NE(v, nullptr);
    ZoomPanView* zoom = v->zoom();
    // The unzoomed size is the baseline for both the growth under zoom and the reset after a photo
    // change.
    const QSize whole = v->size();
    EXPECT_EQ(v->photo()->size(), whole);

    // Ctrl+wheel over the photo zooms it; Left and Right then move it instead of stepping photos.
    QWidget* photo = v->photo();
    const QPointF at = centreOf(photo);
    // An angle delta of 480 is four ordinary wheel notches of 120. sendEvent delivers it before
    // returning, so the zoom can be checked on the next line.
    QWheelEvent wheel(at, photo->mapToGlobal(at), QPoint(), QPoint(0, 480), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(photo, &wheel);
    ASSERT_TRUE(zoom->isZoomed());
    EXPECT_GT(v->photo()->width(), whole.width());
    const double movedFrom = zoom->transform().dx();
    QTest::keyClick(zoom, Qt::Key_Right);
    EXPECT_EQ(v->photoIndex(), 0);
    // Right shifts the picture to the left, so dx falls while the photo index stays at 0.
    EXPECT_LT(zoom->transform().dx(), movedFrom);

    // The button still steps while zoomed; only the arrow keys change their meaning.
    press(v->nextButton());
    EXPECT_EQ(v->photoIndex(), 1);
    EXPECT_FALSE(zoom->isZoomed());
    EXPECT_EQ(v->photo()->size(), whole);

    // A held press shows the photo alone and hides every button; the next photo ends it.
    look().setView(PhotoView::dim50);
    drainEvents();
    press(v->previousButton());
    ASSERT_EQ(v->photoIndex(), 0);
    // This is the photo widget fetched before the steps, so the test relies on the viewer keeping
    // one widget and changing its picture.
    mouse(photo, QEvent::MouseButtonPress, centreOf(photo), Qt::LeftButton);
    // The test clock is moved instead of waiting; 260 ms is enough for the press to count as held.
    clock_.advance(260ms);
    drainEvents();
    ASSERT_TRUE(v->peeking());
    EXPECT_FALSE(v->photo()->drawsMarkers());
    // The chosen view is still dim50, but a peek overrides it and draws with no darkening.
    EXPECT_EQ(v->photo()->params().dim, 0);
    for (QWidget* control : std::initializer_list<QWidget*>{v->backButton(), v->overlayButton(), v->lookButton(),
                                                             v->previousButton(), v->nextButton(), v->counter()}) {
        EXPECT_FALSE(control->isVisible());
    }
    // The zoom was cleared by the earlier step, so Right turns the photo again, here while the
    // mouse button is still down.
    QTest::keyClick(zoom, Qt::Key_Right);
    EXPECT_EQ(v->photoIndex(), 1);
    EXPECT_FALSE(v->peeking());
    EXPECT_TRUE(v->backButton()->isVisible());
    // The release arrives after the photo change has already ended the peek. It must not step the
    // photo, bring the peek back or count as a tap.
    mouse(photo, QEvent::MouseButtonRelease, centreOf(photo), Qt::NoButton);
    drainEvents();
    EXPECT_EQ(v->photoIndex(), 1);
    EXPECT_FALSE(v->peeking());
    EXPECT_EQ(look().state().view, PhotoView::dim50);  // the held press was no tap
}

TEST_F(RouteFullscreenViewerTest, theViewButtonIsThereForAPhotoWithHoldsAndATapStepsTheView)
{
    RouteFullscreenPhotoViewer* v = open(threePhotos(), someHolds(), 0);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->overlayButton()->isVisible());
    EXPECT_EQ(v->overlayButton()->toolTip(), english->routeOverlayFade());
    EXPECT_EQ(v->overlayButton()->glyph(), Glyph::visibility);
    EXPECT_TRUE(v->lookButton()->isVisible());
    EXPECT_EQ(v->photo()->params().fit, RoutePhotoFit::contain);
    // Only the two holds of photo 0 reach the painter, out of three passed in.
    EXPECT_EQ(v->photo()->params().points.size(), 2);

    // The view button and a tap on the photo both step the look's view.
    press(v->overlayButton());
    drainEvents();
    // From the starting view one step gives dim50 and the next gives plain; the 25 % and 75 %
    // views are not met on this path.
    EXPECT_EQ(v->mode(), PhotoView::dim50);
    EXPECT_EQ(v->overlayButton()->glyph(), Glyph::dimHalf);
    EXPECT_DOUBLE_EQ(v->dimOverlay(), 0.5);
    click(v->photo(), centreOf(v->photo()));
    drainEvents();
    EXPECT_EQ(v->mode(), PhotoView::plain);
    EXPECT_FALSE(v->showOverlay());
    EXPECT_FALSE(v->photo()->drawsMarkers());
    // The view is stored some time after the tap, so the test waits for the value instead of
    // reading it at once.
    ASSERT_TRUE(runUntil([this] { return storedView() == QStringLiteral("plain"); }));

    // The middle photo has no holds: no view button.
    press(v->nextButton());
    // The view button goes with the holds it would show or hide, while the look button stays.
    EXPECT_FALSE(v->overlayButton()->isVisible());
    EXPECT_TRUE(v->lookButton()->isVisible());
    EXPECT_TRUE(v->photo()->params().points.isEmpty());

    // A single photo has no stepping and no counter.
    press(v->backButton());
    // The first viewer has to be gone before open() runs again, and v must not be used from here
    // on.
    ASSERT_TRUE(runUntil([this] { return outcome->done; }));
    RouteFullscreenPhotoViewer* single = open({serve(QStringLiteral("one.jpg"), photosTestWall(900, 600))}, {}, 0);
    ASSERT_NE(single, nullptr);
    EXPECT_FALSE(single->previousButton()->isVisible());
    EXPECT_FALSE(single->nextButton()->isVisible());
    EXPECT_FALSE(single->counter()->isVisible());
    EXPECT_FALSE(single->overlayButton()->isVisible());
}

}  // namespace vrex::testing
