// The full-screen wall photo viewer on the real router: where it starts, its title and dots, the
// credit pill of the photo on screen (Google, wiki with and without a page), keys, the load-failed
// view, the report menu that closes it after a block on the embedded backend, and pictures.
#include "core/social/shield/ContentMenu.h"
#include "core/utils/OpenLink.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/controls/SwipePageView.h"
#include "core/widgets/controls/ZoomPanView.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "core/widgets/images/ImageView.h"
#include "features/walls/presentation/detail/hero/HeroPageDots.h"
#include "features/walls/presentation/detail/hero/WallPhotoCreditPill.h"
#include "tests/app/features/walls/detail/hero/WallHeroFixture.h"
#include "tests/support/StartedTask.h"

#include <QWheelEvent>

namespace vrex::testing {
namespace {

// Records the links handed to the system instead of opening them.
class RecordingLinkLauncher final : public LinkLauncher {
public:
    bool launch(const QUrl& url, Mode) override
    {
        links.append(url.toString());
        // Reports success, so the caller takes the link as opened.
        return true;
    }
    QStringList links;
};

class WallPhotoViewerTest : public WallHeroTest {
protected:
    void SetUp() override
    {
        WallHeroTest::SetUp();
        // Only a pointer to a member is installed, so TearDown takes it back before the fixture
        // and its launcher are destroyed.
        LinkLauncher::install(&launcher);
    }
    void TearDown() override
    {
        LinkLauncher::install(nullptr);
        WallHeroTest::TearDown();
    }

    // Opens the viewer above the page, making a default window if the test has none, and returns
    // the mounted viewer or null. Tests therefore assert the result before using it.
    WallPhotoViewerScreen* open(WallPhotoViewerInput input)
    {
        if (!scope) showWindow();
        // The task is kept in a member because it lasts as long as the viewer is open; a test can
        // then check that closing the viewer finishes it. Another open replaces the held task, so
        // the tests close the earlier viewer first.
        opening = std::make_unique<StartedTask<void>>(openWallPhotoViewer(page(), std::move(input)));
        settle();
        return viewer();
    }
    void waitForViewer(WallPhotoViewerScreen* shown)
    {
        // Waits for the photos on all pages built under this viewer, not just the one on screen. A
        // failed photo ends its wait too.
        EXPECT_TRUE(runUntil([shown] {
            for (ImageView* image : shown->findChildren<ImageView*>()) {
                if (image->phase() == ImageView::Phase::loading) return false;
            }
            return true;
        }, 20000));
        settle();
    }

    RecordingLinkLauncher launcher;
    std::unique_ptr<StartedTask<void>> opening;
};

TEST_F(WallPhotoViewerTest, itStartsOnTheGivenPhotoClampedToThePhotos)
{
    EXPECT_EQ(WallPhotoViewerScreen::startIndex(9, 3), 2);
    EXPECT_EQ(WallPhotoViewerScreen::startIndex(-1, 3), 0);
    EXPECT_EQ(WallPhotoViewerScreen::startIndex(1, 3), 1);
    // With no photos the result is still 0, which is not a valid index into an empty list, so the
    // number alone does not prove that there is a photo.
    EXPECT_EQ(WallPhotoViewerScreen::startIndex(4, 0), 0);

    const QStringList photos = {serve(QStringLiteral("v0.jpg")), serve(QStringLiteral("v1.jpg"), 1), serve(QStringLiteral("v2.jpg"), 2)};
    WallPhotoViewerScreen* shown = open({.photos = photos, .initialIndex = 9, .title = QStringLiteral("Boulder Bar")});
    ASSERT_NE(shown, nullptr);
    // The same clamping through the real screen: 9 of 3 photos becomes index 2. The index, the
    // page view and the title must agree, and the title counts from one, hence "3 / 3".
    EXPECT_EQ(shown->currentIndex(), 2);
    EXPECT_EQ(shown->pageView()->currentPage(), 2);
    EXPECT_EQ(shown->titleText(), QStringLiteral("3 / 3"));
    shown->close();
    settle();
    EXPECT_EQ(viewer(), nullptr);

    shown = open({.photos = photos, .initialIndex = -4, .title = QStringLiteral("Boulder Bar")});
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->currentIndex(), 0);
}

TEST_F(WallPhotoViewerTest, theTitleIsTheNameForOnePhotoAndCountsTwoOrMoreFollowingThePages)
{
    WallPhotoViewerScreen* shown = open({.photos = {serve(QStringLiteral("only.jpg"))}, .title = QStringLiteral("Boulder Bar")});
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->titleText(), QStringLiteral("Boulder Bar"));
    // A single photo leaves nothing to turn to, so the dots and swiping are both off.
    EXPECT_FALSE(shown->dots()->isVisible());
    EXPECT_FALSE(shown->pageView()->swipeEnabled());
    QTest::keyClick(shown, Qt::Key_Escape);
    settle();
    EXPECT_EQ(viewer(), nullptr);

    shown = open({.photos = {serve(QStringLiteral("a.jpg")), serve(QStringLiteral("b.jpg"), 1)}, .title = QStringLiteral("Boulder Bar")});
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->titleText(), QStringLiteral("1 / 2"));
    EXPECT_TRUE(shown->dots()->isVisible());
    EXPECT_EQ(shown->dots()->count(), 2);
    QTest::keyClick(shown, Qt::Key_Right);
    // The page turn gets 400 ms of app clock before the index and title are read.
    advance(std::chrono::milliseconds(400));
    EXPECT_EQ(shown->currentIndex(), 1);
    EXPECT_EQ(shown->titleText(), QStringLiteral("2 / 2"));
    EXPECT_EQ(shown->dots()->current(), 1);
    // On the last page the key does nothing: the index stays at 1 and does not wrap round to 0.
    QTest::keyClick(shown, Qt::Key_Right);
    advance(std::chrono::milliseconds(400));
    EXPECT_EQ(shown->currentIndex(), 1);
    QTest::keyClick(shown, Qt::Key_Left);
    advance(std::chrono::milliseconds(400));
    EXPECT_EQ(shown->titleText(), QStringLiteral("1 / 2"));

    // A sideways wheel at rest turns the page.
    const QPointF at(shown->width() / 2.0, shown->height() / 2.0);
    QWidget* photo = shown->zoomAt(0)->child();
    // The local and global positions name the same spot, the middle of the viewer, with the local
    // one mapped into the photo that receives the event. The angle of -120 across is one wheel
    // notch and turns forward, from index 0 to 1; no scroll phase means a plain wheel, not a
    // touchpad gesture.
    QWheelEvent sideways(photo->mapFrom(shown, at), shown->mapToGlobal(at), QPoint(), QPoint(-120, 0), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(photo, &sideways);
    advance(std::chrono::milliseconds(400));
    EXPECT_EQ(shown->currentIndex(), 1);
    QTest::keyClick(shown, Qt::Key_Left);
    advance(std::chrono::milliseconds(400));
    // The zoom steps below work on the view of page 0, so the test stops here if that page is not
    // the one on screen.
    ASSERT_EQ(shown->currentIndex(), 0);

    // Zoomed in with +, the keys move the photo instead of turning the page; 0 goes back to rest.
    // The zoom stays within 0.5 to 4.
    ZoomPanView* zoom = shown->zoomAt(0);
    EXPECT_EQ(zoom->limits().minScale, 0.5);
    EXPECT_EQ(zoom->limits().maxScale, 4);
    QTest::keyClick(shown, Qt::Key_Plus);
    // One press multiplies the scale by 1.5. While it is above 1, swiping is off, so that a drag
    // can belong to the photo.
    EXPECT_DOUBLE_EQ(zoom->scale(), 1.5);
    EXPECT_FALSE(shown->pageView()->swipeEnabled());
    QTest::keyClick(shown, Qt::Key_Right);
    advance(std::chrono::milliseconds(400));
    EXPECT_EQ(shown->currentIndex(), 0);
    // 1.5 times 10 would be 15, so this ends at the upper limit of 4.
    zoom->zoomBy(10, QPointF(100, 100));
    EXPECT_DOUBLE_EQ(zoom->scale(), 4);
    QTest::keyClick(shown, Qt::Key_0);
    EXPECT_DOUBLE_EQ(zoom->scale(), 1);
    EXPECT_TRUE(shown->pageView()->swipeEnabled());
    QTest::keyClick(shown, Qt::Key_Minus);
    // Minus divides by the same 1.5, giving about 0.67, which is still above the lower limit of
    // 0.5.
    EXPECT_DOUBLE_EQ(zoom->scale(), 1 / 1.5);
    // Below rest the key turns the page again, so only a photo zoomed in beyond 1 holds the keys
    // back.
    QTest::keyClick(shown, Qt::Key_Right);
    advance(std::chrono::milliseconds(400));
    EXPECT_EQ(shown->currentIndex(), 1);

    // The close button closes it.
    click(shown->closeButton());
    EXPECT_EQ(viewer(), nullptr);
    // The task from open() ends once the viewer is closed.
    EXPECT_TRUE(opening->finish());
}

TEST_F(WallPhotoViewerTest, theCreditPillOfThePhotoOnScreenAndItsPlace)
{
    const QString google = serve(QStringLiteral("g.jpg"));
    const QString wiki = serve(QStringLiteral("w.jpg"), 1);
    const QString linked = serve(QStringLiteral("l.jpg"), 2);
    const QString own = serve(QStringLiteral("o.jpg"), 3);
    WallPhotoViewerInput input;
    input.photos = {google, wiki, linked, own};
    input.title = QStringLiteral("Súľov");
    // Credits are found by the photo's address, so the keys have to be the same strings as in
    // photos. The four photos cover the cases: a Google author, a wiki photo without a page, one
    // with a page but no licence, and one with no credit at all.
    input.googleAuthors = {{google, QStringLiteral("Eva Nováková")}};
    input.wikiPhotos = {{wiki, WikiPhoto{wiki, QStringLiteral("Jan"), QStringLiteral("CC BY-SA 4.0"), std::nullopt}},
                        {linked, WikiPhoto{linked, QStringLiteral("Ida"), QString(), QStringLiteral("https://commons.wikimedia.org/wiki/File:Gate.jpg")}}};
    // Passed as a copy, because the Google authors are used again for the single-photo viewer
    // below.
    WallPhotoViewerScreen* shown = open(input);
    ASSERT_NE(shown, nullptr);
    WallPhotoCreditPill* pill = shown->creditPill();
    ASSERT_TRUE(pill->isVisible());
    EXPECT_EQ(pill->creditText(), QStringLiteral("Photo: Eva Nováková"));
    EXPECT_EQ(pill->sourceText(), QStringLiteral("· Powered by Google"));
    EXPECT_FALSE(pill->opensPage());
    // Raised above the dots: 52 from the bottom, 16 from the left.
    EXPECT_EQ(pill->geometry().bottom() + 1, shown->height() - 52);
    EXPECT_EQ(pill->x(), 16);

    shown->goTo(1);
    advance(std::chrono::milliseconds(400));
    EXPECT_EQ(pill->creditText(), QStringLiteral("Photo: Jan · CC BY-SA 4.0"));
    EXPECT_EQ(pill->sourceText(), QStringLiteral("· Wikimedia Commons"));
    EXPECT_FALSE(pill->opensPage());
    click(pill);
    // Without a page behind the credit a click must not launch anything.
    EXPECT_TRUE(launcher.links.isEmpty());

    shown->goTo(2);
    advance(std::chrono::milliseconds(400));
    EXPECT_TRUE(pill->opensPage());
    pill->setFocus();
    QTest::keyClick(pill, Qt::Key_Return);
    // Comparing the whole list also shows that Return opened the link exactly once.
    EXPECT_EQ(launcher.links, QStringList{QStringLiteral("https://commons.wikimedia.org/wiki/File:Gate.jpg")});

    shown->goTo(3);
    advance(std::chrono::milliseconds(400));
    // A photo found in neither map has no credit, so the pill hides rather than keeping the text
    // of the page before.
    EXPECT_FALSE(pill->isVisible());

    // With one photo the pill sits 20 from the bottom.
    shown->close();
    settle();
    shown = open({.photos = {google}, .title = QStringLiteral("Súľov"), .googleAuthors = input.googleAuthors});
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->creditPill()->geometry().bottom() + 1, shown->height() - 20);
}

TEST_F(WallPhotoViewerTest, aPhotoThatFailsShowsTheLoadFailedViewOnItsOwnPage)
{
    WallPhotoViewerScreen* shown = open({.photos = {failing(QStringLiteral("x.jpg")), serve(QStringLiteral("y.jpg"))},
                                         .title = QStringLiteral("Wall")});
    ASSERT_NE(shown, nullptr);
    // Both photos must be settled first; until then the failed view may not exist yet and the
    // second photo may still be loading.
    waitForViewer(shown);
    auto* failed = shown->zoomAt(0)->findChild<QWidget*>(QStringLiteral("wallPhotoLoadFailed"));
    ASSERT_NE(failed, nullptr);
    // The search stays inside one page's zoom view, which shows that the failure of page 0 does
    // not spread to its neighbour.
    EXPECT_EQ(shown->zoomAt(1)->findChild<QWidget*>(QStringLiteral("wallPhotoLoadFailed")), nullptr);
    EXPECT_EQ(shown->zoomAt(1)->findChild<ImageView*>()->phase(), ImageView::Phase::shown);
    // Nothing is retried from the viewer.
    EXPECT_EQ(pictures.requests(QStringLiteral("x.jpg")), 1);

    // Without photos the viewer shows the same view under its title.
    WallPhotoViewerScreen empty({.photos = {}, .title = QStringLiteral("Wall")});
    EXPECT_NE(empty.emptyView(), nullptr);
    EXPECT_EQ(empty.titleText(), QStringLiteral("Wall"));
    EXPECT_EQ(empty.pageView(), nullptr);
}

TEST_F(WallPhotoViewerTest, theReportMenuOfTheHeroesViewerClosesItAfterABlock)
{
    showWindow();
    WallEntity wall = heroWall(QStringLiteral("wallreport"), QStringLiteral("Reported Wall"));
    wall.placeId = QStringLiteral("none");
    wall.photoUrls = {serve(QStringLiteral("r0.jpg")), serve(QStringLiteral("r1.jpg"), 1)};
    WallHeroContent* hero = showHero({.wall = wall});
    waitForPhotos(hero);
    // Index 7 of two photos is clamped to 1, so the hero may pass on an index that is too large.
    hero->openFullscreen(7);
    settle();
    WallPhotoViewerScreen* shown = viewer();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->currentIndex(), 1);
    auto* report = shown->findChild<ContentMenuButton*>(QStringLiteral("wallPhotoViewerReport"));
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(report->isOffered());
    click(report->hitArea());
    // The cast gives null if something else is on top, so each assert also checks the order: first
    // the menu sheet, then the confirmation dialog above the viewer.
    auto* menu = qobject_cast<ContentMenuSheet*>(topModal());
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->blockRow(), nullptr);
    click(menu->blockRow());
    auto* dialog = qobject_cast<VrexDialogFrame*>(topModal());
    ASSERT_NE(dialog, nullptr);
    click(dialog->findChild<ActionButton*>(QStringLiteral("confirm")));
    // The block goes through the backend before the viewer closes, so this waits for the result
    // for up to 10 seconds instead of settling once.
    ASSERT_TRUE(runUntil([this] { return viewer() == nullptr; }, 10000));
    // "other" is the creator that heroWall gives the wall, so the block hit the owner of the
    // photos.
    EXPECT_TRUE(shield().hidesUser(QStringLiteral("other")));
}

TEST_F(WallPhotoViewerTest, pictures)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Each mode gets a fresh fixture. The first TearDown here ends the SetUp that the test
        // framework ran, and the framework's own TearDown ends the last SetUp made in this loop.
        TearDown();
        SetUp();
        showWindow(dark);
        const QString linked = serve(QStringLiteral("l.jpg"), 2);
        WallPhotoViewerInput input;
        input.photos = {linked, serve(QStringLiteral("b.jpg"), 1), serve(QStringLiteral("c.jpg"), 3)};
        input.title = QStringLiteral("Súľov");
        input.wikiPhotos = {{linked, WikiPhoto{linked, QStringLiteral("Ida Kováčová"), QStringLiteral("CC BY-SA 4.0"),
                                               QStringLiteral("https://commons.wikimedia.org/wiki/File:Gate.jpg")}}};
        // The action is an empty gap 8 wide, so the picture shows the bar with an action slot
        // filled but no button in it.
        input.actions = [](QWidget*) {
            auto* gap = new QWidget;
            gap->setFixedWidth(8);
            return std::vector<QWidget*>{gap};
        };
        WallPhotoViewerScreen* shown = open(input);
        ASSERT_NE(shown, nullptr);
        waitForViewer(shown);
        const QImage picture = takePicture(*root, QStringLiteral("wall-photo-viewer-%1").arg(mode(dark)));
        const QColor background = dark ? QColor(0x11, 0x1A, 0x28) : colorsOf(shown).background;
        // Samples one point in the middle, 4 pixels below the top edge, and allows a difference of
        // 3 from the expected colour. The dark mode has a fixed colour here, while the light one
        // is read from the viewer's theme.
        EXPECT_TRUE(nearColour(picture.pixel(picture.width() / 2, 4), background, 3));
        shown->close();
        settle();
        // The failed view is pictured in the same window, so the first viewer has to be closed and
        // settled before this one opens.
        WallPhotoViewerScreen* broken = open({.photos = {failing(QStringLiteral("x.jpg"))}, .title = QStringLiteral("Boulder Bar")});
        ASSERT_NE(broken, nullptr);
        waitForViewer(broken);
        takePicture(*root, QStringLiteral("wall-photo-viewer-failed-%1").arg(mode(dark)));
    }
}

}  // namespace
}  // namespace vrex::testing
