// The hero on screen over photos from the loopback picture server: the placeholder, one photo and
// several, the place lookup it asks for, paging with the chevrons, a network photo reloaded once
// and dropped after its second failure, an own photo given up after its retries, the reset for
// another wall, a sector with its crumb, and pictures in both modes.
#include "core/walls/WikiPhotoCredit.h"
#include "core/places/GooglePhotoCredit.h"
#include "core/widgets/KeyTapDetector.h"

#include <QMouseEvent>
#include <QWindow>
#include "core/widgets/controls/SwipePageView.h"
#include "core/widgets/images/ImageView.h"
#include "core/widgets/images/StickyPhoto.h"
#include "features/walls/presentation/detail/hero/AreaCrumb.h"
#include "features/walls/presentation/detail/hero/HeroChevronButton.h"
#include "features/walls/presentation/detail/hero/HeroPageDots.h"
#include "features/walls/presentation/detail/hero/HeroPlaceholder.h"
#include "features/walls/presentation/detail/hero/PhotoOverlayText.h"
#include "tests/app/features/walls/detail/hero/WallHeroFixture.h"

namespace vrex::testing {
namespace {

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class WallHeroContentTest : public WallHeroTest {};

TEST_F(WallHeroContentTest, aWallWithoutPhotosShowsTheTintedPlaceholderAndTakesNoTaps)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // SetUp() has already run once for this test; undoing and repeating it gives each mode a
        // fresh window. The other tests that loop over both modes do the same.
        TearDown();
        SetUp();
        showWindow(dark);
        WallEntity wall = heroWall(QStringLiteral("wall_empty"), QStringLiteral("Empty Wall"));
        wall.placeId = QStringLiteral("none");
        WallHeroContent* hero = showHero({.wall = wall});
        EXPECT_TRUE(hero->pages().isEmpty());
        // Without photos there is no page view at all, so code that uses pageView() has to check
        // for null.
        EXPECT_EQ(hero->pageView(), nullptr);
        ASSERT_TRUE(hero->placeholder()->isVisible());
        EXPECT_EQ(hero->placeholder()->colour(), brand::blue);
        EXPECT_FALSE(hero->dots()->isVisible());
        EXPECT_FALSE(hero->previousButton()->isVisible());
        EXPECT_FALSE(hero->nextButton()->isVisible());
        // With no photo there is nothing to view, so a click on the bare hero must not open an
        // empty viewer.
        click(hero);
        EXPECT_EQ(viewer(), nullptr);
        const QImage picture = takePicture(*page(), QStringLiteral("wall-hero-placeholder-%1").arg(mode(dark)), placeOf(hero, page()));
        // The terrain icon in the accent, under the gradient's black at half its 54 % in the middle.
        const QRect middle(hero->width() / 2 - 32, hero->height() / 2 - 32, 64, 64);
        // The veil of 0.27 black leaves 73 % of each channel of the blue, and that is the colour
        // looked for.
        EXPECT_TRUE(showsColour(picture, over(withOpacity(Qt::black, 0.27), brand::blue), middle, 24));
    }
}

TEST_F(WallHeroContentTest, anIndoorWallAsksTheGooglePlaceForWhatItsOwnPhotosLeaveOpen)
{
    showWindow();
    WallEntity wall = heroWall(QStringLiteral("wall_two"), QStringLiteral("Two Photos"));
    wall.photoUrls = {serve(QStringLiteral("a.jpg")), serve(QStringLiteral("b.jpg"), 1)};
    // The answer the fixture gives to a lookup. It offers four photos where 5 - 2 = 3 are wanted,
    // so one too many must not reach the pages.
    placePhotos = {{serve(QStringLiteral("g0.jpg"), 2), QStringLiteral("Eva")}, {serve(QStringLiteral("g1.jpg"), 3), QStringLiteral("Ivo")},
                   {serve(QStringLiteral("g2.jpg"), 1), QStringLiteral("Ola")}, {serve(QStringLiteral("g3.jpg")), QStringLiteral("Pia")}};
    WallHeroContent* hero = showHero({.wall = wall});
    // Asserted, because back() on an empty vector is undefined.
    ASSERT_FALSE(placeQueries.empty());
    EXPECT_EQ(placeQueries.back().maxPhotos, 3);
    // The test does not set this id; heroWall() gives it to every wall, and so tests that want no
    // lookup have to change or clear it.
    EXPECT_EQ(placeQueries.back().placeId, QStringLiteral("ChIJheroPlace"));
    // Two own photos and three from Google; the fourth is left out.
    EXPECT_EQ(hero->pages().size(), 5);

    // Five own photos ask for none.
    placeQueries.clear();
    WallEntity five = heroWall(QStringLiteral("wall_five"), QStringLiteral("Five"));
    for (int i = 0; i < 5; ++i) five.photoUrls.append(serve(QStringLiteral("f%1.jpg").arg(i), i));
    // The same hero gets the new wall through its options, as happens when the page moves on
    // without building a new one.
    hero->setOptions({.wall = five});
    settle();
    EXPECT_TRUE(placeQueries.empty());
    EXPECT_EQ(hero->pages().size(), 5);
}

TEST_F(WallHeroContentTest, onePhotoNeverScrollsAndOpensTheViewerOnIt)
{
    showWindow();
    WallEntity wall = heroWall(QStringLiteral("wall_one"), QStringLiteral("One Photo"));
    wall.placeId = QStringLiteral("none");
    wall.photoUrls = {serve(QStringLiteral("one.jpg"))};
    WallHeroContent* hero = showHero({.wall = wall});
    waitForPhotos(hero);
    ASSERT_NE(hero->pageView(), nullptr);
    EXPECT_EQ(hero->pageView()->count(), 1);
    // With one page there is nowhere to go, so swiping is off as well as the dots and chevrons
    // hidden.
    EXPECT_FALSE(hero->pageView()->swipeEnabled());
    EXPECT_FALSE(hero->dots()->isVisible());
    EXPECT_FALSE(hero->previousButton()->isVisible());
    EXPECT_FALSE(hero->nextButton()->isVisible());
    EXPECT_FALSE(hero->placeholder()->isVisible());

    // A click on the title goes through to the photo and opens the viewer.
    QWindow* window = hero->window()->windowHandle();
    // A widget has no window handle until its native window exists.
    ASSERT_NE(window, nullptr);
    const QPoint onTitle = hero->titleText()->mapTo(hero->window(), hero->titleText()->rect().center());
    // Sent to the window and not to a widget: QTest delivers a widget click straight to that
    // widget, which would hide whether the title lets the mouse through.
    QTest::mouseClick(window, Qt::LeftButton, {}, onTitle);
    settle();
    ASSERT_NE(viewer(), nullptr);
    viewer()->close();
    settle();
    ASSERT_EQ(viewer(), nullptr);
    // The guard's state is static and outlives the first viewer. It is reset so that the click
    // just made cannot hold back the opening by key below.
    TapGuard::reset();

    // Enter on the focused photo opens the viewer on it, titled with the wall's name.
    hero->pageTarget(0)->setFocus();
    QTest::keyClick(hero->pageTarget(0), Qt::Key_Return);
    settle();
    WallPhotoViewerScreen* shown = viewer();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->count(), 1);
    // With a single photo the viewer is titled by name; with several it shows a page count
    // instead, as the next test checks.
    EXPECT_EQ(shown->titleText(), QStringLiteral("One Photo"));
}

TEST_F(WallHeroContentTest, severalPhotosHaveDotsAndChevronsThatTurnThePages)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        TearDown();
        SetUp();
        showWindow(dark);
        WallEntity wall = heroWall(QStringLiteral("wall_three"), QStringLiteral("Boulder Bar"));
        wall.placeId = QStringLiteral("none");
        wall.rock = QStringLiteral("žula");
        wall.photoUrls = {serve(QStringLiteral("p0.jpg")), serve(QStringLiteral("p1.jpg"), 1), serve(QStringLiteral("p2.jpg"), 2)};
        // 164 is the room of an action row with three buttons: 16 + 136 + 12.
        WallHeroContent* hero = showHero({.wall = wall, .rightInset = 164});
        waitForPhotos(hero);
        ASSERT_EQ(hero->pages().size(), 3);
        EXPECT_TRUE(hero->dots()->isVisible());
        EXPECT_EQ(hero->dots()->count(), 3);
        // The pages do not wrap around: the first has no way back and the last, below, no way on.
        EXPECT_FALSE(hero->previousButton()->isVisible());
        EXPECT_TRUE(hero->nextButton()->isVisible());
        EXPECT_EQ(hero->titleText()->text(), QStringLiteral("Boulder Bar"));
        // The rock is given as "žula" and shown under its English name, after the location that
        // heroWall() supplies.
        EXPECT_EQ(hero->subtitleText()->text(), QStringLiteral("Bratislava · Granite"));
        // The title keeps the action row's room free.
        EXPECT_LE(hero->titleArea().right(), hero->width() - 164);
        takePicture(*page(), QStringLiteral("wall-hero-photos-%1").arg(mode(dark)), placeOf(hero, page()));

        click(hero->nextButton());
        // Moves the app clock past the page turn; only then are the page, the dots and the
        // chevrons compared.
        advance(std::chrono::milliseconds(400));
        EXPECT_EQ(hero->currentPage(), 1);
        EXPECT_EQ(hero->dots()->current(), 1);
        EXPECT_TRUE(hero->previousButton()->isVisible());
        click(hero->nextButton());
        advance(std::chrono::milliseconds(400));
        EXPECT_EQ(hero->currentPage(), 2);
        EXPECT_FALSE(hero->nextButton()->isVisible());
        takePicture(*page(), QStringLiteral("wall-hero-photos-last-%1").arg(mode(dark)), placeOf(hero, page()));

        // The viewer opens on the page shown.
        click(hero->pageTarget(2));
        ASSERT_NE(viewer(), nullptr);
        // The index counts from 0 and the title from 1, so the third photo is 2 here and "3 / 3"
        // below.
        EXPECT_EQ(viewer()->currentIndex(), 2);
        EXPECT_EQ(viewer()->titleText(), QStringLiteral("3 / 3"));
    }
}

TEST_F(WallHeroContentTest, aNetworkPhotoIsReloadedOnceAndDroppedAfterItsSecondFailure)
{
    showWindow();
    WallEntity wall = heroWall(QStringLiteral("wall_net"), QStringLiteral("Net"));
    // An own photo that loads well, placed first so that its page can be watched while the Google
    // photos after it fail and reload.
    wall.photoUrls = {serve(QStringLiteral("own.jpg"))};
    const QString flaky = pictures.urlOf(QStringLiteral("flaky.jpg"));
    // Answers in order: the first request fails with 500, the second brings a real picture. So
    // exactly one reload saves this photo.
    pictures.script(QStringLiteral("flaky.jpg"),
                    {PictureAnswer{500, QByteArray("no")}, PictureAnswer{200, fixtures::encode(heroTestWall(640, 400, 2), "JPEG", 88)}});
    const QString broken = failing(QStringLiteral("broken.jpg"));
    placePhotos = {{flaky, QStringLiteral("Eva")}, {broken, QStringLiteral("Ivo")}, {serve(QStringLiteral("g2.jpg"), 3), QStringLiteral("Ola")}};
    WallHeroContent* hero = showHero({.wall = wall});
    // A QPointer turns null when its widget is deleted. A plain pointer could by chance equal a
    // new page made at the same address, and the check below would miss a rebuild.
    const QPointer<QWidget> ownPage = hero->pageTarget(0);
    // All four are offered until the broken one has failed twice (which a quick server may already
    // have answered while the hero was shown).
    if (!hero->failedUrls().contains(broken)) {
        EXPECT_EQ(hero->pages().size(), 4);
        EXPECT_EQ(hero->dots()->count(), 4);
    }
    // Waits for both outcomes, as they come over a real connection and in no fixed order: the
    // broken photo gone, 4 pages down to 3, and the flaky one marked as retried.
    ASSERT_TRUE(runUntil([&] { return hero->pages().size() == 3 && hero->retriedUrls().contains(flaky); }, 20000));
    waitForPhotos(hero);
    // The flaky photo came on its reload; the broken one was asked for twice and left out.
    EXPECT_EQ(hero->pages(), (QStringList{wall.photoUrls[0], flaky, placePhotos[2].photoUri}));
    EXPECT_TRUE(hero->failedUrls().contains(broken));
    // The first request and one reload. A third would mean that a dropped photo is still being
    // asked for.
    EXPECT_EQ(pictures.requests(QStringLiteral("broken.jpg")), 2);
    EXPECT_EQ(pictures.requests(QStringLiteral("flaky.jpg")), 2);
    // The own photo's page stayed as it was through the others' reloads.
    EXPECT_EQ(hero->pageTarget(0), ownPage.data());
    EXPECT_EQ(hero->dots()->count(), 3);
    // Being on the list is not enough: the second answer must also have been decoded and shown.
    EXPECT_EQ(hero->pageTarget(1)->findChild<ImageView*>()->phase(), ImageView::Phase::shown);
}

TEST_F(WallHeroContentTest, anOwnPhotoThatStaysDeadIsDroppedAfterItsRetries)
{
    showWindow();
    WallEntity wall = heroWall(QStringLiteral("wall_dead"), QStringLiteral("Dead"));
    wall.placeId = QStringLiteral("none");
    const QString dead = failing(QStringLiteral("dead.jpg"), 404);
    wall.photoUrls = {dead, serve(QStringLiteral("alive.jpg"))};
    WallHeroContent* hero = showHero({.wall = wall});
    // At first the dead photo counts as a page like any other, since only loading it can show that
    // it is gone.
    ASSERT_EQ(hero->pages().size(), 2);
    // The photo is tried three times, 1 s and 3 s apart on the app clock, then given up.
    const auto sticky = [hero] { return hero->pageTarget(0) ? hero->pageTarget(0)->findChild<StickyPhoto*>() : nullptr; };
    // Each round waits for an attempt to fail, then skips the pause before the next. Attempt 1,
    // pause, attempt 2, pause, attempt 3, given up: three requests with two pauses between them.
    for (int i = 0; i < 3 && !hero->failedUrls().contains(dead); ++i) {
        // The clock may move only once the photo is in its pause. Moved earlier, while the answer
        // is still on its way, the time would pass before the pause begins and the retry would not
        // come due.
        ASSERT_TRUE(runUntil([&] { return hero->failedUrls().contains(dead) || (sticky() && sticky()->isWaiting()); }, 10000));
        if (hero->failedUrls().contains(dead)) break;
        // A little over the longer pause of 3 s, so one step serves for both pauses.
        advance(std::chrono::milliseconds(3100));
    }
    // The last answer comes from the server and not from the clock, so it may still be on its way
    // when the loop ends.
    ASSERT_TRUE(runUntil([&] { return hero->failedUrls().contains(dead); }, 10000));
    settle();
    EXPECT_EQ(hero->pages(), QStringList{wall.photoUrls[1]});
    EXPECT_EQ(pictures.requests(QStringLiteral("dead.jpg")), 3);
    // Only one page is left, so the hero behaves as with a single photo.
    EXPECT_FALSE(hero->dots()->isVisible());
}

TEST_F(WallHeroContentTest, aMouseDragTurnsThePageWithoutOpeningTheViewer)
{
    showWindow();
    WallEntity wall = heroWall(QStringLiteral("wall_drag"), QStringLiteral("Drag"));
    wall.placeId = QStringLiteral("none");
    wall.photoUrls = {serve(QStringLiteral("d0.jpg")), serve(QStringLiteral("d1.jpg"), 1)};
    WallHeroContent* hero = showHero({.wall = wall});
    waitForPhotos(hero);
    QWidget* target = hero->pageTarget(0);
    // Sends a whole drag to the first page, with the global position worked out from the local one
    // for each event.
    const auto send = [target](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        // Qt's convention for mouse events: a move has no button of its own and names the held
        // ones in buttons, while a release names the button but no longer holds it.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseButtonPress, QPointF(700, 140), Qt::LeftButton);
    // Thirteen moves of at most 40 pixels, 500 to the left in all, so the drag is followed step by
    // step as with a real mouse and does not arrive as one jump.
    for (int x = 680; x >= 200; x -= 40) send(QEvent::MouseMove, QPointF(x, 140), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPointF(200, 140), Qt::NoButton);
    // Gives the page time to come to rest after the release.
    advance(std::chrono::milliseconds(400));
    EXPECT_EQ(hero->currentPage(), 1);
    // The press and release hit the same widget, which alone would make a click; the movement
    // between them must cancel it.
    EXPECT_EQ(viewer(), nullptr);
}

TEST_F(WallHeroContentTest, anotherWallStartsOverOnItsFirstPageWithNothingDropped)
{
    showWindow();
    WallEntity first = heroWall(QStringLiteral("wall_first"), QStringLiteral("First"));
    first.placeId = QStringLiteral("none");
    const QString broken = failing(QStringLiteral("gone.jpg"));
    placePhotos = {};
    first.photoUrls = {serve(QStringLiteral("a0.jpg")), serve(QStringLiteral("a1.jpg"), 1), serve(QStringLiteral("a2.jpg"), 2)};
    // Only a fallback, so with three own photos it is not among the pages.
    first.autoImageUrl = broken;
    WallHeroContent* hero = showHero({.wall = first});
    waitForPhotos(hero);
    hero->goToPage(2);
    advance(std::chrono::milliseconds(400));
    // Asserted, because the clamp below proves something only if the hero really is on the last
    // page.
    ASSERT_EQ(hero->currentPage(), 2);

    // The same wall with a photo fewer stays within its photos.
    WallEntity fewer = first;
    // The id stays the same, so the hero keeps its place instead of starting over: page 2 no
    // longer exists and becomes 1, the last of two.
    fewer.photoUrls.removeLast();
    hero->setOptions({.wall = fewer});
    settle();
    EXPECT_EQ(hero->pages().size(), 2);
    EXPECT_EQ(hero->currentPage(), 1);
    // The hero and its page view each report a page, and after the clamp they must agree.
    EXPECT_EQ(hero->pageView()->currentPage(), 1);

    WallEntity second = heroWall(QStringLiteral("wall_second"), QStringLiteral("Second"));
    second.placeId = QStringLiteral("none");
    second.photoUrls = {serve(QStringLiteral("b0.jpg"), 3), serve(QStringLiteral("b1.jpg"))};
    hero->setOptions({.wall = second});
    settle();
    // Page 1 would also exist for the new wall, so the 0 comes from starting over with another
    // wall and not from the clamp.
    EXPECT_EQ(hero->currentPage(), 0);
    EXPECT_EQ(hero->pageView()->currentPage(), 0);
    EXPECT_TRUE(hero->failedUrls().isEmpty());
    EXPECT_TRUE(hero->retriedUrls().isEmpty());
    EXPECT_EQ(hero->titleText()->text(), QStringLiteral("Second"));
}

TEST_F(WallHeroContentTest, aSectorShowsItsOwnPicturesUnderTheAreaCrumb)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        TearDown();
        SetUp();
        showWindow(dark);
        WallEntity area = heroWall(QStringLiteral("o-sulov"), QStringLiteral("Súľov"));
        area.placeId.reset();
        area.tint = 0.3;
        area.rock = QStringLiteral("zlepenec");
        // The area has an own and a wiki photo, so that either would show up if the sector used
        // its area's pictures.
        area.photoUrls = {serve(QStringLiteral("area.jpg"))};
        area.wikiPhotos = {WikiPhoto{serve(QStringLiteral("wiki.jpg"), 1), QStringLiteral("Jan"), QStringLiteral("CC BY"), std::nullopt}};
        area.sectors = {WallSector{QStringLiteral("s1"), QStringLiteral("Gate"), std::nullopt, std::nullopt,
                                   serve(QStringLiteral("gate.jpg"), 2)}};
        int backs = 0;
        // The hero gets the area and the sector together: the pictures and the title come from the
        // sector, the crumb from the area.
        WallHeroContent* hero = showHero({.wall = area, .sector = area.sectorById(QStringLiteral("s1")),
                                          .backToArea = [&backs] { ++backs; }, .rightInset = 116});
        waitForPhotos(hero);
        EXPECT_EQ(hero->pages(), QStringList{area.sectors[0].imageUrl.value()});
        // A sector wants no Google photos, so no lookup may go out at all.
        EXPECT_TRUE(placeQueries.empty());
        EXPECT_EQ(hero->titleText()->text(), QStringLiteral("Gate"));
        // The rock alone: a sector leaves out the location.
        EXPECT_EQ(hero->subtitleText()->text(), QStringLiteral("Conglomerate"));
        ASSERT_TRUE(hero->crumb()->isVisible());
        EXPECT_EQ(hero->crumb()->areaName(), QStringLiteral("Súľov"));
        takePicture(*page(), QStringLiteral("wall-hero-sector-%1").arg(mode(dark)), placeOf(hero, page()));

        click(hero->crumb());
        hero->crumb()->setFocus();
        QTest::keyClick(hero->crumb(), Qt::Key_Space);
        // One for the click and one for Space.
        EXPECT_EQ(backs, 2);
        // The viewer is titled with the area's name.
        click(hero->pageTarget(0));
        ASSERT_NE(viewer(), nullptr);
        EXPECT_EQ(viewer()->titleText(), QStringLiteral("Súľov"));
    }
}

TEST_F(WallHeroContentTest, anAreaShowsItsOwnThenGoogleThenWikiPhotosWithTheCreditOfThePhotoShown)
{
    showWindow(true);
    WallEntity area = heroWall(QStringLiteral("o-mix"), QStringLiteral("Mix"));
    area.photoUrls = {serve(QStringLiteral("own.jpg"))};
    // Six are offered and two used: 1 own and 2 Google photos leave 5 - 3 = 2 places.
    for (int i = 0; i < 6; ++i) {
        area.wikiPhotos.push_back(WikiPhoto{serve(QStringLiteral("w%1.jpg").arg(i), i), QStringLiteral("Jan %1").arg(i),
                                            QStringLiteral("CC BY"), std::nullopt});
    }
    placePhotos = {{serve(QStringLiteral("g0.jpg"), 2), QStringLiteral("Eva")}, {serve(QStringLiteral("g1.jpg"), 3), QStringLiteral("Ivo")},
                   {serve(QStringLiteral("g2.jpg"), 1), QStringLiteral("Ola")}};
    WallHeroContent* hero = showHero({.wall = area});
    waitForPhotos(hero);
    ASSERT_FALSE(placeQueries.empty());
    // An area asks for 2 Google photos at most, although 4 places are open after its one own
    // photo.
    EXPECT_EQ(placeQueries.back().maxPhotos, 2);
    EXPECT_TRUE(placeQueries.back().isOutdoor);
    EXPECT_EQ(hero->pages(), (QStringList{area.photoUrls[0], placePhotos[0].photoUri, placePhotos[1].photoUri,
                                          area.wikiPhotos[0].url, area.wikiPhotos[1].url}));
    // An own photo needs no credit, so there is no credit widget and the getter gives null.
    EXPECT_EQ(hero->credit(), nullptr);
    hero->goToPage(1);
    advance(std::chrono::milliseconds(400));
    // Fetched again after each page turn, since the kind of credit follows the photo on screen.
    auto* google = dynamic_cast<GooglePhotoCredit*>(hero->credit());
    ASSERT_NE(google, nullptr);
    // Built by the credit's own function, so the check holds whatever wording it uses around the
    // name.
    EXPECT_EQ(google->text(), GooglePhotoCredit::creditText(QStringLiteral("Eva")));
    takePicture(*page(), QStringLiteral("wall-hero-google-credit-dark"), placeOf(hero, page()));
    // Page 0 is the own photo, 1 and 2 are Google's, so 3 is the first wiki photo, by "Jan 0".
    hero->goToPage(3);
    advance(std::chrono::milliseconds(400));
    auto* wiki = qobject_cast<WikiPhotoCredit*>(hero->credit());
    ASSERT_NE(wiki, nullptr);
    EXPECT_EQ(wiki->text(), QStringLiteral("Wikimedia Commons · Jan 0 · CC BY"));
}

}  // namespace
}  // namespace vrex::testing
