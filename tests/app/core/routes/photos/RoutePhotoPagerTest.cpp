// The photo strip on a real router over photos from the loopback picture server: its height, one
// photo and none, what the photo look and a held press show (read back from the drawn pixels), the
// view chip stored in the preferences file, and the full-screen viewer it opens and what it brings
// back.
#include "core/routes/photos/RoutePhotoControls.h"
#include "core/widgets/controls/HoldToPeekDetector.h"
#include "core/widgets/controls/PagePeekHint.h"
#include "core/widgets/controls/SwipePageView.h"
#include "core/widgets/photo_look/PhotoLookButton.h"
#include "platform/router/EscapeBack.h"
#include "tests/app/core/routes/photos/RoutePhotosFixture.h"
#include "tests/support/Pictures.h"

#include <QScrollBar>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// Checks the photo strip from outside: photos are served over loopback HTTP, the strip is put on
// the router's page, input events are sent to its widgets, and the outcome is read from its state,
// its drawn pixels or the stored look. Timed behaviour is stepped with the test clock, and the
// fixture sets the duration scale to 0, so a test about an animation first puts it back to 1.
// Changes of the look and the opening of the viewer are read after the event queue is drained,
// while loads, storing and closing are waited for.
class RoutePhotoPagerTest : public RoutePhotosTest {
public:
    // Presses on the shown photo and keeps holding.
    void pressOn(RoutePhotoPager* pager)
    {
        // The target is looked up from the current page at the time of the press. The button stays
        // down afterwards, so the clock can be advanced under it until releaseOn ends the press.
        QWidget* photo = pager->photo(pager->currentPage());
        mouse(photo, QEvent::MouseButtonPress, centreOf(photo), Qt::LeftButton);
    }
    void releaseOn(RoutePhotoPager* pager)
    {
        // This finds the photo anew, so the page must not have changed since pressOn, or the
        // release would go to a different widget than the press.
        QWidget* photo = pager->photo(pager->currentPage());
        mouse(photo, QEvent::MouseButtonRelease, centreOf(photo), Qt::NoButton);
    }
    void tapPhoto(RoutePhotoPager* pager)
    {
        // Press and release follow each other without the clock being advanced between them, so
        // this can't turn into a held press. Draining the events afterwards lets the viewer open
        // before the caller looks for it.
        click(pager->photo(pager->currentPage()), centreOf(pager->photo(pager->currentPage())));
        drainEvents();
    }
    // grab() renders this widget with its children only, so siblings lying over it don't change
    // the colour. The point is in widget coordinates, which match the image's pixels at a device
    // pixel ratio of 1.
    static QColor pixel(QWidget* widget, QPointF at) { return widget->grab().toImage().pixelColor(at.toPoint()); }
};

}  // namespace

TEST_F(RoutePhotoPagerTest, withoutPhotosItTakesNoSpace)
{
    // With no photos there is nothing to load, so the wait is switched off. The parts inside must
    // be null here, not merely hidden, so code using them has to expect that.
    RoutePhotoPager* pager = showPager({}, 600, false);
    EXPECT_EQ(pager->height(), 0);
    EXPECT_EQ(pager->pageView(), nullptr);
    EXPECT_EQ(pager->viewChip(), nullptr);
}

TEST_F(RoutePhotoPagerTest, itIsAsTallAsTheShownPhotosHoldsAskAndGrowsToTheNextIn150Ms)
{
    struct Case {
        const char* name;
        QSize photo;
        QList<RoutePoint> holds;
        int height;
    };
    // The strip is 600 wide, so a 4:3 photo gives 600 * 3 / 4 = 450. The portrait would need about
    // 1067 and is held at 520, and the panorama would get 150 and is raised to 200. The corner
    // holds narrow the 2:1 shape to 1.8, and 600 / 1.8 is 333 instead of 300.
    const Case cases[] = {
        {"a 4:3 photo without holds", {800, 600}, {}, 450},
        {"a portrait photo", {450, 800}, {}, 520},
        {"a panorama", {1200, 300}, {}, 200},
        // 0.3 of the 2:1 photo each way in its corner: 2, kept to 1.8.
        {"holds in a corner", {1000, 500}, {photosTestHold(0.92, 0.9, HoldType::start), photosTestHold(0.95, 0.86, HoldType::top)}, 333},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name becomes the file name, so each case has its own URL and can't be given
        // the picture or the size read for an earlier one.
        const QString url = serve(QString::fromLatin1(c.name).replace(' ', '-') + ".jpg", photosTestGrey(c.photo.width(), c.photo.height()));
        RoutePhotoPager* pager = showPager({.urls = {url}, .points = c.holds});
        EXPECT_EQ(pager->height(), c.height);
        // Deleting the strip also takes it out of the page's layout, so the next case is again
        // laid out alone.
        delete pager;
    }

    // Until its size is known, a photo is laid out as 4:3.
    RoutePhotoPager* pending = showPager({.urls = {pendingUrl()}}, 600, false);
    EXPECT_EQ(pending->height(), 450);
    EXPECT_EQ(pending->photo(0)->phase(), RoutePhotoWithOverlay::Phase::loading);
    delete pending;

    // Turning to a photo of another shape: the strip grows in 150 ms on the app's clock.
    motion::ScopedDurationScale realTime(1);
    const QString wide = serve(QStringLiteral("wide.jpg"), photosTestGrey(1200, 600));
    const QString tall = serve(QStringLiteral("tall.jpg"), photosTestGrey(600, 900));
    // At a width of 600 the wide photo asks for 600 / 2 = 300. The tall one would ask for 900 and
    // stops at 520, so the turn has a clear range to grow through.
    RoutePhotoPager* pager = showPager({.urls = {wide, tall}});
    // Laid out as 4:3 until the photo's size was read, then its own shape, in time.
    clock_.advance(160ms);
    ASSERT_EQ(pager->height(), 300);
    pager->pageView()->jumpTo(1);
    EXPECT_EQ(pager->currentPage(), 1);
    // The page number changes at once but the height has not moved yet, since the growth only runs
    // as the clock is advanced.
    EXPECT_EQ(pager->height(), 300);
    // 80 ms is inside the 150 ms, so the height must lie strictly between both ends. The next 80
    // ms bring it to 160 ms, just past the end.
    clock_.advance(80ms);
    EXPECT_GT(pager->height(), 300);
    EXPECT_LT(pager->height(), 520);
    clock_.advance(80ms);
    EXPECT_EQ(pager->height(), 520);
}

TEST_F(RoutePhotoPagerTest, oneOrTwoPhotosSwipeCountAndNudgeAsTheyShould)
{
    struct Case {
        const char* name;
        int photos;
        bool swipes;
        bool counter;
    };
    const Case cases[] = {{"one photo", 1, false, false}, {"two photos", 2, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList urls;
        // A different seed for each photo gives each its own picture, and the number in the name
        // gives each its own URL.
        for (int i = 0; i < c.photos; ++i) urls << serve(QStringLiteral("photo%1.jpg").arg(i), photosTestWall(800, 600, i));
        RoutePhotoPager* pager = showPager({.urls = urls, .points = {photosTestHold(0.5, 0.5, HoldType::start)}});
        EXPECT_EQ(pager->pageView()->swipeEnabled(), c.swipes);
        EXPECT_EQ(pager->counter()->isVisible(), c.counter);
        if (c.counter) {
            EXPECT_EQ(pager->counter()->text(), QStringLiteral("1/2"));
        }
        // The nudge plays 750 ms after the strip settled, only with more photos.
        motion::ScopedDurationScale realTime(1);
        // The nudge ends where it began, so the final scroll value can't show that it happened.
        // The largest value seen on the way does.
        int furthest = 0;
        // The strip is the connection's context object, so the connection ends when the strip is
        // deleted below, before the captured local goes out of scope.
        QObject::connect(pager->pageView()->horizontalScrollBar(), &QScrollBar::valueChanged, pager,
                         [&furthest](int v) { furthest = std::max(furthest, v); });
        // The first step passes the 750 ms wait and the second runs into the movement. After
        // another 400 ms the scroll bar must be back at 0, so the nudge leaves no offset behind
        // for the drag that follows.
        clock_.advance(760ms);
        clock_.advance(300ms);
        EXPECT_EQ(furthest > 0, c.swipes);
        clock_.advance(400ms);
        EXPECT_EQ(pager->pageView()->horizontalScrollBar()->value(), 0);
        // A drag turns the page only when there are more.
        QWidget* photo = pager->photo(0);
        // The photo moves with the page while it is dragged, so the path is fixed in global
        // coordinates and mapped to the photo again for each event. Fixed local points would drift
        // along with the photo.
        const QPointF start = photo->mapToGlobal(centreOf(photo));
        for (const auto& [type, dx] : std::vector<std::pair<QEvent::Type, double>>{
                 {QEvent::MouseButtonPress, 0}, {QEvent::MouseMove, -100}, {QEvent::MouseMove, -250}, {QEvent::MouseButtonRelease, -250}}) {
            const QPointF global = start + QPointF(dx, 0);
            // A move names no button as its cause but reports the left one as held. A release
            // names the left button but no longer reports it as held, which is how Qt describes a
            // real drag.
            QMouseEvent event(type, photo->mapFromGlobal(global), global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(photo, &event);
        }
        clock_.advance(400ms);
        EXPECT_EQ(pager->currentPage(), c.swipes ? 1 : 0);
        if (c.counter) {
            EXPECT_EQ(pager->counter()->text(), QStringLiteral("2/2"));
        }
        // A swipe is no tap: no viewer opened.
        drainEvents();
        EXPECT_EQ(viewer(), nullptr);
        delete pager;
    }
}

TEST_F(RoutePhotoPagerTest, onlyTheShownPhotoAndItsNeighboursHoldTheirPhotos)
{
    QStringList urls;
    for (int i = 0; i < 4; ++i) urls << serve(QStringLiteral("held%1.jpg").arg(i), photosTestWall(800, 600, i));
    RoutePhotoPager* pager = showPager({.urls = urls});
    // Lists the pages whose picture is loaded right now. It reads the phase afresh at each call,
    // so it can be polled while photos load.
    const auto holding = [pager] {
        std::vector<int> held;
        for (int i = 0; i < pager->count(); ++i) {
            if (pager->photo(i)->phase() == RoutePhotoWithOverlay::Phase::shown) held.push_back(i);
        }
        return held;
    };
    EXPECT_EQ(holding(), (std::vector<int>{0, 1}));
    // Every photo's shape is read all the same.
    for (const QString& url : urls) EXPECT_TRUE(pager->ratios().knows(url));

    // Page 3 is the last and has a neighbour on one side only, so 2 and 3 are expected. Photo 0
    // going back to loading shows that its picture was let go and not just left undrawn.
    pager->pageView()->jumpTo(3);
    ASSERT_TRUE(runUntil([&] { return holding() == std::vector<int>{2, 3}; }));
    EXPECT_EQ(pager->photo(0)->phase(), RoutePhotoWithOverlay::Phase::loading);
}

TEST_F(RoutePhotoPagerTest, aPhotoThatFailsShowsTheBrokenImageIsLaidOutAs4To3AndIsReadAgainLater)
{
    server_.script(QStringLiteral("missing.jpg"), {PictureAnswer{404, "gone"}});
    const QString url = server_.urlOf(QStringLiteral("missing.jpg"));
    // Waiting is switched off because showPager waits for the shown phase, which a photo answered
    // with 404 never reaches.
    RoutePhotoPager* pager = showPager({.urls = {url}}, 600, false);
    RoutePhotoWithOverlay* photo = pager->photo(0);
    ASSERT_TRUE(runUntil([photo] { return photo->phase() == RoutePhotoWithOverlay::Phase::failed; }, 20000));
    // The size read is followed separately from the photo's phase. It has to be over before the
    // requests are counted and before a later build can ask again.
    ASSERT_TRUE(runUntil([&] { return !pager->ratios().reading(url); }));
    // The photo and its size were asked for once, together.
    EXPECT_EQ(server_.requests(QStringLiteral("missing.jpg")), 1);
    EXPECT_FALSE(pager->ratios().knows(url));
    EXPECT_EQ(pager->height(), 450);
    // The broken-image icon in the photo blue in the middle.
    const QImage picture = photo->grab().toImage();
    // Only a 48 pixel square around the centre is searched, so the colour appearing elsewhere on
    // the photo would not count.
    EXPECT_TRUE(showsColour(picture, routePhotoOverlayMetrics::photoBlue,
                            QRect(photo->width() / 2 - 24, photo->height() / 2 - 24, 48, 48), 10));

    // The next build asks for its size again.
    look().setFocus(false);
    drainEvents();
    ASSERT_TRUE(runUntil([&] { return server_.requests(QStringLiteral("missing.jpg")) == 2; }));
    ASSERT_TRUE(runUntil([&] { return !pager->ratios().reading(url); }));
    // Counted again after the second read has ended, so a build that kept on asking after a
    // failure would be noticed.
    EXPECT_EQ(server_.requests(QStringLiteral("missing.jpg")), 2);
}

TEST_F(RoutePhotoPagerTest, theLookDecidesMarkersAndDarkeningAsDrawn)
{
    // One large start hold in the middle of a grey photo: the strip frames it, so it is drawn at the
    // strip's centre; far from it only the photo shows.
    const QString url = serve(QStringLiteral("grey.jpg"), photosTestGrey(800, 600));
    RoutePhotoPager* pager = showPager({.urls = {url}, .points = {photosTestHold(0.5, 0.5, HoldType::start)}});
    RoutePhotoWithOverlay* photo = pager->photo(0);
    // The photo is laid out 600 by 450, so the hold at (0.5, 0.5) falls on the widget's centre
    // (300, 225), while the far point is (30, 420), near the lower left corner.
    const QPointF hold = centreOf(photo);
    const QPointF far(30, photo->height() - 30);
    struct Case {
        const char* name;
        PhotoView view;
        bool focus;
        bool markers;
        double grow;
        bool holes;
        int farLevel;  // the photo's grey far from the hold
        // The red at the hold's centre: the start's green fill and its shadow take it down, the
        // darkening further; a hole leaves the photo's grey.
        int holdRedLow;
        int holdRedHigh;
    };
    // The grey of 128 halves to 64 under dim50. Where the hold's own pixel is bare photo the range
    // is 128 with 6 to either side, in the hole as well as in the plain view. Without focus the
    // marker is darkened too, so its red falls from 40 to 80 down to 10 to 40.
    const Case cases[] = {
        {"route", PhotoView::route, true, true, 1, false, 128, 40, 80},
        {"dim50 with focus: a clear hole at the hold", PhotoView::dim50, true, true, 1.35, true, 64, 122, 134},
        {"dim50 without focus: evenly darker, plain markers", PhotoView::dim50, false, true, 1, false, 64, 10, 40},
        {"plain: the photo alone", PhotoView::plain, true, false, 1, false, 128, 122, 134},
        {"plain without focus: the same", PhotoView::plain, false, false, 1, false, 128, 122, 134},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One strip goes through all the cases, so both settings are written each time and nothing
        // carries over from the case before.
        look().setView(c.view);
        look().setFocus(c.focus);
        drainEvents();
        EXPECT_EQ(photo->drawsMarkers(), c.markers);
        EXPECT_DOUBLE_EQ(photo->markerGrow(), c.grow);
        EXPECT_EQ(photo->dimsAroundHolds(), c.holes);
        const QColor farColour = pixel(photo, far);
        EXPECT_NEAR(farColour.red(), c.farLevel, 6);
        EXPECT_NEAR(farColour.green(), c.farLevel, 6);
        const QColor holdColour = pixel(photo, hold);
        EXPECT_GE(holdColour.red(), c.holdRedLow);
        EXPECT_LE(holdColour.red(), c.holdRedHigh);
    }
}

TEST_F(RoutePhotoPagerTest, aHeldPressShowsThePhotoAloneAndHidesTheControlsUntilReleased)
{
    look().setView(PhotoView::dim50);
    // Two photos are used so that there is a visible counter for the held press to hide.
    const QStringList urls{serve(QStringLiteral("a.jpg"), photosTestGrey(800, 600)), serve(QStringLiteral("b.jpg"), photosTestGrey(800, 600))};
    RoutePhotoPager* pager = showPager({.urls = urls, .points = {photosTestHold(0.5, 0.5, HoldType::top)}});
    RoutePhotoWithOverlay* photo = pager->photo(0);
    ASSERT_TRUE(photo->drawsMarkers());
    const QPointF far(30, photo->height() - 30);
    EXPECT_NEAR(pixel(photo, far).red(), 64, 6);

    pressOn(pager);
    // The press becomes a held one at exactly 250 ms: at 249 ms nothing may have changed yet, and
    // 1 ms more must switch it.
    clock_.advance(249ms);
    drainEvents();
    EXPECT_FALSE(pager->peeking());
    clock_.advance(1ms);
    drainEvents();
    EXPECT_TRUE(pager->peeking());
    EXPECT_FALSE(photo->drawsMarkers());
    EXPECT_EQ(photo->params().dim, 0);
    // Full grey at the far point shows that the darkening is really gone from the drawing, not
    // just from the parameters.
    EXPECT_NEAR(pixel(photo, far).red(), 128, 6);
    EXPECT_FALSE(pager->viewChip()->isVisible());
    EXPECT_FALSE(pager->lookButton()->isVisible());
    EXPECT_FALSE(pager->counter()->isVisible());

    releaseOn(pager);
    drainEvents();
    EXPECT_FALSE(pager->peeking());
    EXPECT_TRUE(photo->drawsMarkers());
    EXPECT_NEAR(pixel(photo, far).red(), 64, 6);
    EXPECT_TRUE(pager->viewChip()->isVisible());
    EXPECT_TRUE(pager->counter()->isVisible());
    // The held press was no tap.
    EXPECT_EQ(viewer(), nullptr);
}

TEST_F(RoutePhotoPagerTest, theViewChipStepsThroughTheCycleAndTheLookIsStored)
{
    const QString url = serve(QStringLiteral("chip.jpg"), photosTestGrey(800, 600));
    RoutePhotoPager* pager = showPager({.urls = {url}, .points = {photosTestHold(0.4, 0.5, HoldType::movement)}});
    // The pointer is kept through the look changes below, so the strip has to update this button
    // in place and not replace it.
    RoutePhotoButton* chip = pager->viewChip();
    EXPECT_EQ(chip->glyph(), Glyph::visibility);
    EXPECT_EQ(chip->toolTip(), english->routeOverlayFade());

    click(chip, centreOf(chip));
    drainEvents();
    EXPECT_EQ(look().state().view, PhotoView::dim50);
    EXPECT_EQ(chip->glyph(), Glyph::dimHalf);
    EXPECT_EQ(pager->photo(0)->params().dim, 0.5);
    // The look changes at once but storing it may take longer, so the stored value is waited for
    // instead of read directly.
    ASSERT_TRUE(runUntil([this] { return storedView() == QStringLiteral("dim50"); }));

    // The keyboard's way: Space on the focused chip.
    chip->setFocus();
    QTest::keyClick(chip, Qt::Key_Space);
    drainEvents();
    EXPECT_EQ(look().state().view, PhotoView::plain);
    EXPECT_FALSE(pager->photo(0)->drawsMarkers());
    EXPECT_EQ(chip->glyph(), Glyph::visibilityOff);
    ASSERT_TRUE(runUntil([this] { return storedView() == QStringLiteral("plain"); }));
    EXPECT_TRUE(pager->lookButton()->overPhoto());
    EXPECT_EQ(pager->lookButton()->buttonSize(), 38);
}

TEST_F(RoutePhotoPagerTest, aTapOpensTheViewerAndItsBackButtonBringsItsPhotoBack)
{
    const QStringList urls{serve(QStringLiteral("p0.jpg"), photosTestWall(800, 600, 0)),
                           serve(QStringLiteral("p1.jpg"), photosTestWall(800, 600, 1)),
                           serve(QStringLiteral("p2.jpg"), photosTestWall(800, 600, 2))};
    const QList<RoutePoint> holds{photosTestHold(0.3, 0.4, HoldType::start, 0), photosTestHold(0.6, 0.5, HoldType::top, 2)};
    RoutePhotoPager* pager = showPager({.urls = urls, .points = holds});
    struct Case {
        const char* name;
        // How the viewer is left, once it shows the last photo.
        std::function<void(RoutePhotoPagerTest&, RouteFullscreenPhotoViewer*)> leave;
        int page;
    };
    // The viewer's own back button takes the strip to the photo last shown there, page 2. Escape
    // and the router's back leave it on page 0, where the viewer was opened.
    const Case cases[] = {
        {"its back button", [](RoutePhotoPagerTest&, RouteFullscreenPhotoViewer* v) { click(v->backButton(), centreOf(v->backButton())); }, 2},
        {"Escape", [](RoutePhotoPagerTest& t, RouteFullscreenPhotoViewer*) { t.pressEscape(); }, 0},
        {"the menu's back", [](RoutePhotoPagerTest& t, RouteFullscreenPhotoViewer*) { router::guardedBack(*t.router); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves the strip on page 2, so each round starts again from page 0.
        pager->pageView()->jumpTo(0);
        drainEvents();
        clock_.advance(2000ms);  // past the tap guard
        // Enter on the focused photo opens it as a click does.
        pager->peekDetector(0)->setFocus();
        QTest::keyClick(pager->peekDetector(0), Qt::Key_Return);
        drainEvents();
        RouteFullscreenPhotoViewer* v = viewer();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->photoIndex(), 0);
        click(v->nextButton(), centreOf(v->nextButton()));
        click(v->nextButton(), centreOf(v->nextButton()));
        EXPECT_EQ(v->photoIndex(), 2);
        c.leave(*this, v);
        ASSERT_TRUE(runUntil([this] { return viewer() == nullptr; }));
        drainEvents();
        EXPECT_EQ(pager->currentPage(), c.page);
        // The scroll position is compared as well as the page number, so a strip that stopped
        // between two photos would fail.
        EXPECT_DOUBLE_EQ(pager->pageView()->position(), c.page);
        EXPECT_EQ(pager->counter()->text(), QStringLiteral("%1/3").arg(c.page + 1));
    }

    // A click opens it too, on the photo clicked.
    pager->pageView()->jumpTo(1);
    clock_.advance(2000ms);
    tapPhoto(pager);
    ASSERT_NE(viewer(), nullptr);
    EXPECT_EQ(viewer()->photoIndex(), 1);
    click(viewer()->backButton(), centreOf(viewer()->backButton()));
    ASSERT_TRUE(runUntil([this] { return viewer() == nullptr; }));
    EXPECT_EQ(pager->currentPage(), 1);
}

TEST_F(RoutePhotoPagerTest, theArrowKeysTurnPhotosAndTheFocusGoesWithThem)
{
    const QStringList urls{serve(QStringLiteral("k0.jpg"), photosTestWall(800, 600, 0)), serve(QStringLiteral("k1.jpg"), photosTestWall(800, 600, 1))};
    RoutePhotoPager* pager = showPager({.urls = urls});
    pager->peekDetector(0)->setFocus();
    QTest::keyClick(pager->peekDetector(0), Qt::Key_Right);
    drainEvents();
    EXPECT_EQ(pager->currentPage(), 1);
    // The focus has to move along with the page, otherwise the next key would still go to the
    // photo that was left.
    EXPECT_TRUE(pager->peekDetector(1)->hasFocus());
    EXPECT_EQ(pager->counter()->text(), QStringLiteral("2/2"));
    // Right on the last photo goes nowhere; Space opens the photo shown.
    QTest::keyClick(pager->peekDetector(1), Qt::Key_Right);
    EXPECT_EQ(pager->currentPage(), 1);
    QTest::keyClick(pager->peekDetector(1), Qt::Key_Space);
    drainEvents();
    ASSERT_NE(viewer(), nullptr);
    EXPECT_EQ(viewer()->photoIndex(), 1);
}

TEST_F(RoutePhotoPagerTest, aViewerLeftAfterTheStripWentAwayChangesNothing)
{
    const QString url = serve(QStringLiteral("gone.jpg"), photosTestGrey(800, 600));
    // The same URL twice gives two pages from one served picture, which is enough for the viewer
    // to have a next photo.
    RoutePhotoPager* pager = showPager({.urls = {url, url}});
    tapPhoto(pager);
    RouteFullscreenPhotoViewer* v = viewer();
    ASSERT_NE(v, nullptr);
    // Turning to the second photo first means that the back button has a page change to hand back,
    // aimed at a strip that is deleted by then.
    click(v->nextButton(), centreOf(v->nextButton()));
    // The viewer is used after this line, so it must not be owned by the strip.
    delete pager;
    click(v->backButton(), centreOf(v->backButton()));
    ASSERT_TRUE(runUntil([this] { return viewer() == nullptr; }));
    drainEvents();
    // There is no strip left to compare anything with. The test passes when the viewer closes and
    // the remaining events run without touching the deleted strip.
    SUCCEED();
}

}  // namespace vrex::testing
