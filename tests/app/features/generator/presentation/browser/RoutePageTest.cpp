// The route browser's pages: what a generating, failed and usable proposal shows (the full-screen
// button and the hold-to-peek gesture only on a usable one), the photo's place and view, taps,
// holds and buttons on the manual clock, a published result and a new proposal; the full-screen
// page with its loading figure; the swipe hint and the failure card; pictures in both modes.
#include "app/l10n/AppLocalizations.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/controls/HoldToPeekDetector.h"
#include "features/generator/presentation/GeneratorTexts.h"
#include "features/generator/presentation/widgets/FailureCard.h"
#include "features/generator/presentation/widgets/RoutePage.h"
#include "features/generator/presentation/widgets/SwipeHint.h"
#include "features/generator/presentation/widgets/ZoomPage.h"
#include "features/generator/presentation/widgets/ZoomableView.h"
#include "tests/app/features/generator/presentation/browser/BrowserFixture.h"
#include "tests/support/Pictures.h"

#include <QTest>

#include <chrono>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// A 4:3 photo whose size is known before it loads, so the page can place it exactly.
const RoutePagePhoto wideKnownPhoto{.url = browserPhotoUrl, .photoW = 4000, .photoH = 3000};
const RoutePagePhoto unknownSizePhoto{.url = browserPhotoUrl};

// Takes the expected text from the same English catalogue that the window uses, so the tests check
// which reason is shown and do not break when its wording changes.
QString englishFailure(GenFailure failure)
{
    const auto catalogue = Localization::of(l10n::Locale(u"en")).catalogue;
    return GeneratorTexts(*catalogue).genFailureText(failure);
}

// Runs in each theme. The page's callbacks write into one list in the order they come, and tests
// compare the whole list, so an extra or repeated call fails as well as a missing one.
class RoutePageTest : public ::testing::TestWithParam<ThemeMode> {
protected:
    // The page belongs to the window's root. A second call in a test adds another page and leaves
    // the first in place. Only events are drained here, so a test that needs the loaded photo must
    // call window.settle() itself.
    RoutePage* makePage(GeneratorEntryPtr entry, RoutePagePhoto photo = unknownSizePhoto)
    {
        auto* page = new RoutePage(std::move(photo), std::move(entry), PhotoView::dim25,
                                   {.onTap = [this] { calls.push_back("tap"); },
                                    .onPeek = [this](bool on) { calls.push_back(on ? "peek on" : "peek off"); },
                                    .onFullscreen = [this] { calls.push_back("fullscreen"); },
                                    .onEdit = [this] { calls.push_back("edit"); },
                                    .onZoomed = [this](bool on) { calls.push_back(on ? "zoomed" : "unzoomed"); }},
                                   window.root.get());
        page->setGeometry(0, 0, 480, 640);
        window.root->show();
        drainEvents();
        return page;
    }

    void pressPhoto(RoutePage* page, std::chrono::milliseconds held)
    {
        QWidget* photo = page->peekDetector();
        const QPointF at(photo->width() / 2.0, photo->height() / 2.0);
        sendMouse(photo, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        window.clock.advance(held);
        sendMouse(photo, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }

    QString mode() const { return modeName(GetParam()); }

    BrowserWindow window{GetParam()};
    // Animations take no time, so a change can be checked right after the call that causes it.
    // Holding is still measured on the manual clock.
    motion::ScopedDurationScale instant{0};
    std::vector<std::string> calls;
};

// One row of the table: how to make the proposal and what its page must show. The maker is a plain
// function pointer, so its lambda cannot capture anything, and the proposal is built inside the
// test and not when the table is set up.
struct PageKind {
    const char* name;
    GeneratorEntryPtr (*make)();
    bool usable;
    bool generating;
    bool failureCard;
    // The view expected on the page, which is asked for dim25 each time. Another value here means
    // that the page overrode the chosen view.
    PhotoView view;
};

// Apart from RoutePageTest because its parameter is the kind of proposal and not the theme.
class RoutePageKinds : public ::testing::TestWithParam<PageKind> {};

TEST_P(RoutePageKinds, onlyAUsableRouteHasTheFullScreenButtonAndThePeekAndShowsTheChosenView)
{
    const PageKind& kind = GetParam();
    BrowserWindow window;
    motion::ScopedDurationScale instant{0};
    std::vector<std::string> calls;
    auto* page = new RoutePage(unknownSizePhoto, kind.make(), PhotoView::dim25,
                               {.onTap = [&] { calls.push_back("tap"); },
                                .onPeek = [&](bool on) { calls.push_back(on ? "peek on" : "peek off"); }},
                               window.root.get());
    page->setGeometry(0, 0, 480, 640);
    window.root->show();
    drainEvents();
    EXPECT_EQ(page->fullscreenButton()->isVisible(), kind.usable);
    EXPECT_EQ(page->peekDetector()->peekEnabled(), kind.usable);
    EXPECT_EQ(page->loader()->isVisible(), kind.generating);
    EXPECT_EQ(page->failureCard()->isVisible(), kind.failureCard);
    EXPECT_EQ(page->photoView(), kind.view);
    // Checked on the photo too, so that the page's answer and what is really drawn cannot drift
    // apart.
    EXPECT_EQ(page->photo()->content().view, kind.view);

    // A hold and a tap do something only on a usable route (the photo itself takes no pointer).
    EXPECT_TRUE(page->photo()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QWidget* photo = page->peekDetector();
    const QPointF at(photo->width() / 2.0, photo->height() / 2.0);
    sendMouse(photo, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // Long enough to count as a hold, while the 80 ms of the second press is not, so the limit
    // between tap and peek lies between them.
    window.clock.advance(260ms);
    sendMouse(photo, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    sendMouse(photo, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    window.clock.advance(80ms);
    sendMouse(photo, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    if (kind.usable) {
        // Three calls for two presses: letting go of a hold ends the peek and does not also count
        // as a tap.
        EXPECT_EQ(calls, (std::vector<std::string>{"peek on", "peek off", "tap"}));
    } else {
        EXPECT_TRUE(calls.empty());
    }
}

// Proposals that are not usable are forced to dim50, whatever view was chosen. The third row has a
// route with neither a failure nor points: it is finished, so no loader shows, but with nothing to
// draw it gets the failure card.
INSTANTIATE_TEST_SUITE_P(
    Table, RoutePageKinds,
    ::testing::Values(PageKind{"generating", [] { return generatingEntry(); }, false, true, false, PhotoView::dim50},
                      PageKind{"failed", [] { return failedEntry(); }, false, false, true, PhotoView::dim50},
                      PageKind{"noFailureNoPoints", [] { return failedEntry(std::nullopt); }, false, false, true,
                               PhotoView::dim50},
                      PageKind{"usable", [] { return usableEntry(); }, true, false, false, PhotoView::dim25}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(RoutePageTest, theFailureCardNamesTheReasonOrNothingAndItsButtonEdits)
{
    RoutePage* page = makePage(failedEntry(GenFailure::fewHolds));
    EXPECT_EQ(page->failureCard()->text(), englishFailure(GenFailure::fewHolds));
    EXPECT_EQ(page->failureCard()->editButton()->label(), QStringLiteral("Edit template"));
    QTest::mouseClick(page->failureCard()->editButton(), Qt::LeftButton);
    EXPECT_EQ(calls, (std::vector<std::string>{"edit"}));
    const QRect card = page->failureCard()->geometry();
    EXPECT_EQ(card.center().x(), page->rect().center().x());
    EXPECT_LE(card.width(), failureCardMetrics::maxWidth);
    // Waits for the photo, so that the picture shows the card over the loaded wall.
    window.settle();
    const QImage picture = takePicture(*window.root, QStringLiteral("generator-page-failure-%1").arg(mode()));
    // The amber route icon.
    EXPECT_TRUE(showsColour(picture, brand::warningAmber, card, 10));

    // Without a known reason the card has no text. The table above checks that it is still shown.
    RoutePage* empty = makePage(failedEntry(std::nullopt));
    EXPECT_EQ(empty->failureCard()->text(), QString());
}

TEST_P(RoutePageTest, theUsablePageFitsThePhotoWithItsMarginAndTheFullScreenButtonInItsCorner)
{
    RoutePage* page = makePage(usableEntry(), wideKnownPhoto);
    // The margin of 8 on both sides leaves 480 - 16 = 464 in width, and 464 × 3/4 = 348 in height.
    // Centred on y = 320 the photo starts at 320 - 174 = 146.
    EXPECT_EQ(page->photoRect(), QRectF(8, 320 - 174, 464, 348));
    EXPECT_EQ(page->zoomView()->geometry(), QRect(8, 146, 464, 348));
    const QRect button = page->fullscreenButton()->geometry();
    // QRect's right edge is its last pixel, x + width - 1, hence the 1 taken off: the photo's last
    // column is 471 and the inset counts from there.
    EXPECT_EQ(button.topRight(), QPoint(8 + 464 - 1 - routePageMetrics::fullscreenButtonInset,
                                        146 + routePageMetrics::fullscreenButtonInset));
    EXPECT_EQ(page->fullscreenButton()->toolTip(), QStringLiteral("Full screen"));
    window.settle();
    EXPECT_EQ(page->photo()->phase(), RoutePhoto::Phase::shown);
    const QImage picture = takePicture(*window.root, QStringLiteral("generator-page-route-%1").arg(mode()));
    // The photo's corners are cut round: the page shows through at the very corner.
    const QRgb corner = picture.pixel(8, 146);
    // Far enough inside to be clear of the rounding, so it shows the photo while the corner shows
    // the page.
    const QRgb inside = picture.pixel(8 + 20, 146 + 20);
    EXPECT_NE(corner, inside);
    EXPECT_TRUE(showsColour(picture, Qt::white, button, 20)) << "the white icon";
    QTest::mouseClick(page->fullscreenButton(), Qt::LeftButton);
    EXPECT_EQ(calls, (std::vector<std::string>{"fullscreen"}));

    RoutePage* unknown = makePage(usableEntry());
    // Width over height, so such a photo is laid out upright.
    EXPECT_NEAR(unknown->photoRect().width() / unknown->photoRect().height(), 0.75, 1e-9)
        << "a photo of unknown size is laid out at 0.75";
}

TEST_P(RoutePageTest, whileGeneratingThePhotoIsDimmedUnderTheLoaderUntilTheRoutePublishes)
{
    GeneratorEntryPtr entry = generatingEntry();
    RoutePage* page = makePage(entry);
    RoutePhoto* photo = page->photo();
    // The loader sits on whole pixels and the photo's rectangle does not have to, so the centres
    // may differ by a rounding.
    EXPECT_LT(QLineF(QRectF(page->loader()->geometry()).center(), page->photoRect().center()).length(), 1.5)
        << "the loader in the photo's middle";
    window.settle();
    takePicture(*window.root, QStringLiteral("generator-page-generating-%1").arg(mode()));

    // The page and the test hold the same entry object. The result is written into it in place,
    // and the page takes it up when refresh() is called.
    const GeneratorEntryPtr published = usableEntry();
    *entry = *published;
    page->refresh();
    // Keeping the widget means that the photo already shown stays and only its content changes.
    EXPECT_EQ(page->photo(), photo) << "the same photo shows the new look";
    // The view chosen when the page was made was kept while dim50 overrode it, and it comes back
    // by itself.
    EXPECT_EQ(photo->content().view, PhotoView::dim25);
    EXPECT_EQ(photo->content().points.size(), 3);
    EXPECT_FALSE(page->loader()->isVisible());
    EXPECT_TRUE(page->fullscreenButton()->isVisible());
    EXPECT_TRUE(page->peekDetector()->peekEnabled());
}

TEST_P(RoutePageTest, aPeekShowsThePlainPhotoWithoutTheButtonAndTheModeFollowsTheLook)
{
    RoutePage* page = makePage(usableEntry());
    // Peeking overrides the chosen view without replacing it.
    page->setPeeking(true);
    EXPECT_EQ(page->photoView(), PhotoView::plain);
    EXPECT_FALSE(page->fullscreenButton()->isVisible());
    page->setPeeking(false);
    EXPECT_TRUE(page->fullscreenButton()->isVisible());
    page->setMode(PhotoView::dim75);
    EXPECT_EQ(page->photo()->content().view, PhotoView::dim75);
}

TEST_P(RoutePageTest, anotherProposalStartsUnzoomedAndZoomsAreReported)
{
    RoutePage* page = makePage(usableEntry());
    ZoomableView* zoom = page->zoomView();
    // A wheel turn of 240 is two usual notches of 120. Control is held down to zoom, and the phase
    // is that of a plain wheel and not of a touchpad.
    sendWheel(zoom, {100, 100}, {}, {0, 240}, Qt::NoScrollPhase, Qt::ControlModifier);
    EXPECT_GT(zoom->scale(), 1.5);
    // Both notches arrive in one event, and passing from unzoomed to zoomed is reported once.
    EXPECT_EQ(calls, (std::vector<std::string>{"zoomed"}));
    // The zoom belongs to the former proposal. If it stayed, the next route would open on an
    // arbitrary cut-out of the photo.
    page->setEntry(usableEntry(QStringLiteral("Second")));
    EXPECT_EQ(zoom->scale(), 1);
    EXPECT_EQ(page->photo()->content().view, PhotoView::dim25);
}

TEST_P(RoutePageTest, aFullScreenPageFillsThePageDimsAndIgnoresPressesUntilItsRouteArrives)
{
    GeneratorEntryPtr entry = generatingEntry();
    std::vector<std::string> own;
    auto* page = new ZoomPage(unknownSizePhoto, entry, PhotoView::route,
                              {.onTap = [&] { own.push_back("tap"); },
                               .onPeek = [&](bool on) { own.push_back(on ? "peek on" : "peek off"); }},
                              window.root.get());
    page->setGeometry(0, 0, 480, 640);
    window.root->show();
    drainEvents();
    // A photo of unknown size is laid out at 0.75, and 480 / 640 is just that, so it fills the
    // page from edge to edge.
    EXPECT_EQ(page->photoRect(), QRectF(0, 0, 480, 640)) << "0.75 fits exactly, no margin";
    // The page was asked for the route view, but without a route it dims the photo under the
    // loader.
    EXPECT_EQ(page->photoView(), PhotoView::dim50);
    EXPECT_TRUE(page->loader()->isVisible());
    EXPECT_EQ(page->loader()->width(), zoomPageMetrics::loaderSize);
    EXPECT_FALSE(page->peekDetector()->peekEnabled());
    QWidget* photo = page->peekDetector();
    // Press and release without moving the clock make a tap, which must be dropped while there is
    // no route.
    sendMouse(photo, QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(photo, QEvent::MouseButtonRelease, {50, 50}, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(own.empty());

    *entry = *usableEntry();
    // The entry has been filled in place, and this call makes the page look at it again.
    page->refresh();
    EXPECT_EQ(page->photoView(), PhotoView::route);
    EXPECT_FALSE(page->loader()->isVisible());
    EXPECT_TRUE(page->peekDetector()->peekEnabled());
    sendMouse(photo, QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(photo, QEvent::MouseButtonRelease, {50, 50}, Qt::LeftButton, Qt::NoButton);
    // Just one tap: the press made while generating was dropped and is not delivered later.
    EXPECT_EQ(own, (std::vector<std::string>{"tap"}));
    page->setPeeking(true);
    EXPECT_EQ(page->photoView(), PhotoView::plain);
}

TEST_P(RoutePageTest, theSwipeHintIsAWhiteTextOnADarkPillThatTakesNoPointer)
{
    auto* hint = new SwipeHint(window.root.get());
    // No layout manages the hint, so it has to take its own size before it is placed and drawn.
    hint->adjustSize();
    hint->move(20, 20);
    window.root->show();
    drainEvents();
    EXPECT_EQ(hint->text(), QStringLiteral("Swipe sideways – next route"));
    EXPECT_TRUE(hint->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_LE(hint->width(), swipeHintMetrics::maxWidth);
    const QImage picture = takePicture(*hint, QStringLiteral("generator-swipe-hint-%1").arg(mode()));
    EXPECT_TRUE(showsColour(picture, Qt::white, {}, 30));
    const QColor page = themeOf(window.root.get())->colors.background;
    // The probe sits two pixels below the top edge, above the text. Either colour is right: the
    // grab may hold the pill blended with the page behind it, or the translucent black by itself.
    EXPECT_TRUE(nearColour(picture.pixel(picture.width() / 2, 2), over(withOpacity(Qt::black, 0.6), page), 20)
                || nearColour(picture.pixel(picture.width() / 2, 2), withOpacity(Qt::black, 0.6), 20));
}

// Only RoutePageTest runs in both themes. The table of page kinds uses the default light window,
// since its checks do not depend on colour.
INSTANTIATE_TEST_SUITE_P(Modes, RoutePageTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const auto& info) { return std::string(modeName(info.param)); });

}  // namespace
}  // namespace vrex::testing
