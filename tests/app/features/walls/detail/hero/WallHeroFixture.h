/*
 * Builds a window around the hero for a test and drives it. SetUp prepares the backend, the caches
 * and the provider overrides, showWindow puts a routed page on screen, and showHero adds a hero to
 * that page's column. Photos come from what serve and failing script and place photos from
 * placePhotos, so a test fills these before the widgets ask. After input or a change, settle,
 * waitForPhotos or advance lets pending work run before the test looks. TearDown drops the window
 * first, then the process-wide state that its widgets used.
 */
#pragma once

// The wall page's hero in a window: the embedded backend with the app's rules and a signed-in user
// ("me"), the English catalogue, a theme, a real router (full-window pages and sheets open above
// its page, Escape goes back), the loopback picture server with fresh image caches, and the place
// photo lookup answered by the test (it never reaches Google); the app clock under the test's hand.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "core/widgets/images/DeadUrls.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "core/widgets/images/ImageView.h"
#include "core/widgets/images/NetworkImageLoader.h"
#include "features/walls/presentation/detail/hero/WallHeroContent.h"
#include "features/walls/presentation/detail/hero/WallPhotoViewerScreen.h"
#include "platform/motion/MotionSettings.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/EscapeBack.h"
#include "platform/router/Modals.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/app/core/images/ImagesFixture.h"
#include "tests/app/core/social/shield/ShieldFixture.h"
#include "tests/support/BackgroundPage.h"
#include "tests/support/Pictures.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/TemporaryFolders.h"
#include "tests/support/WallPhotoPicture.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

namespace vrex::testing {

// A wall-like photo: a panel in a warm gradient with resin holds.
inline QImage heroTestWall(int width, int height, int seed = 0)
{
    // The seed picks the top colour modulo 4, so seed 5 gets the same colour as seed 1, while the
    // whole seed still goes on to the picture. Seeds start at 0, because a negative remainder
    // would index outside the array.
    const QColor tops[] = {QColor(0xC9, 0xBF, 0xAE), QColor(0x9E, 0xB7, 0xC9), QColor(0xB9, 0xC9, 0x9E), QColor(0xC9, 0xA8, 0x9E)};
    return wallPhotoPicture(width, height,
                            {.top = tops[seed % 4],
                             .bottom = QColor(0x5E, 0x56, 0x4A),
                             .holds = 40,
                             .from = 0.04,
                             .across = 0.92,
                             .holdWidth = 0.02,
                             .holdHeight = 0.016,
                             .seed = seed});
}

inline WallEntity heroWall(const QString& id, const QString& name)
{
    WallEntity wall;
    wall.id = id;
    wall.name = name;
    // Not the signed-in "me", so the wall belongs to someone that user can block.
    wall.creatorId = QStringLiteral("other");
    wall.location = QStringLiteral("Bratislava");
    wall.placeId = QStringLiteral("ChIJheroPlace");
    return wall;
}

class WallHeroTest : public ShieldTest, public RouterWindowFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs before anything here signs in or hands db() to a repository.
        ShieldTest::SetUp();
        // These three are reached through static or free functions, so their state outlasts a
        // fixture. A picture decoded or an address given up in an earlier test could otherwise
        // decide what this one shows.
        TapGuard::reset();
        clearDecodedImageMemory();
        deadUrls::clear();
        cacheSettings.folder = cacheDir.filePath(QStringLiteral("images"));
        installedCache = std::make_unique<ScopedImageCacheSettings>(cacheSettings);
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup reads english through this, so TearDown has to replace it before the fixture
        // goes away.
        setCatalogueLookup([this](const QWidget*) { return english; });
        me = signInAs(QStringLiteral("me"));
        std::vector<providers::Override> overrides;
        overrides.push_back(authStateProvider.overrideWith([this](providers::Ref&) { return users.stream(); }));
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(store));
        overrides.push_back(moderationRepositoryProvider.overrideWithValue(std::make_shared<ModerationRepository>(db())));
        overrides.push_back(wallResolvedPlacePhotosProvider.overrideWith(
            [this](providers::Ref&, const WallPlaceQuery& query) { return answerPlace(query); }));
        container = providers::ProviderContainer::create(std::move(overrides));
        // The callback does nothing; the subscription is what counts, as it keeps the shield in
        // use even while no widget watches it. It starts before the user is signed in below.
        shieldListener = std::make_unique<providers::ProviderSubscription>(
            container->listen(contentShieldProvider, [](const auto&, const auto&) {}));
        signInAsUser(shieldUser(me, QStringLiteral("Jana")));
    }

    void TearDown() override
    {
        // The window goes while the catalogue, the base and the cache settings are still in place
        // for its widgets. A null scope is also what showHero reads as "no window yet", so it must
        // be cleared for a second SetUp on the same object.
        window.reset();
        scope = nullptr;
        root = nullptr;
        setCatalogueLookup({});
        ShieldTest::TearDown();
        // Widgets released with deleteLater wait for an event loop that may not run again. Sending
        // their deletion now ends them before the image memory is cleared and while the fixture's
        // members still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clearDecodedImageMemory();
        deadUrls::clear();
        // SetUp's assignment builds the new scoped object before it drops an old one, so without
        // this reset the two would overlap when a test runs SetUp again.
        installedCache.reset();
    }

    // The query is taken by value because a coroutine keeps its own copy of such a parameter,
    // while a reference could end before the task does.
    QCoro::Task<std::vector<GooglePlacePhoto>> answerPlace(WallPlaceQuery query)
    {
        placeQueries.push_back(query);
        // Answers with a copy of the list as it is now; a later change to placePhotos affects only
        // later queries.
        co_return std::vector<GooglePlacePhoto>(placePhotos);
    }

    // The window in a mode: the router's page "/" takes the widgets of a test.
    void showWindow(bool dark = false, QSize size = QSize(900, 700))
    {
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/");
        std::vector<router::Route> routes{router::Route{.path = QStringLiteral("/"),
                                                        .builder = [](const router::RouteState&) -> QWidget* {
                                                            auto* page = new BackgroundPage;
                                                            // The name that page() searches for.
                                                            page->setObjectName(QStringLiteral("heroPage"));
                                                            auto* column = new QVBoxLayout(page);
                                                            column->setContentsMargins(0, 0, 0, 0);
                                                            column->setSpacing(0);
                                                            column->setAlignment(Qt::AlignTop);
                                                            return page;
                                                        }}};
        showPages(container, std::move(config), routes, {.mode = themeMode(dark), .size = size});
        settle();
    }

    QWidget* page() const { return root->findChild<QWidget*>(QStringLiteral("heroPage")); }
    // Needs a window that is up, since page() is dereferenced unchecked. The cast holds because
    // the route's builder gives the page a QVBoxLayout.
    QVBoxLayout& column() const { return *static_cast<QVBoxLayout*>(page()->layout()); }

    // The hero on the page, 280 high.
    WallHeroContent* showHero(WallHeroOptions options, int height = 280)
    {
        if (!scope) showWindow();
        auto* hero = new WallHeroContent(std::move(options));
        hero->setFixedHeight(height);
        // The layout hands the hero to the page as its parent, so the returned pointer is good
        // only while that page lives.
        column().addWidget(hero);
        settle();
        return hero;
    }

    // A JPEG on the picture server (answering every time), or one that fails every time.
    QString serve(const QString& name, int seed = 0)
    {
        pictures.script(name, {PictureAnswer{200, fixtures::encode(heroTestWall(960, 560, seed), "JPEG", 88)}});
        return pictures.urlOf(name);
    }
    QString failing(const QString& name, int status = 500)
    {
        // The body is not a picture either, so even status 200 would not give a photo.
        pictures.script(name, {PictureAnswer{status, QByteArray("no")}});
        return pictures.urlOf(name);
    }

    // Every photo of the hero shown or given up, nothing waiting on the network.
    void waitForPhotos(WallHeroContent* hero)
    {
        EXPECT_TRUE(runUntil([hero] {
            for (int i = 0; i < static_cast<int>(hero->pages().size()); ++i) {
                KeyTapDetector* target = hero->pageTarget(i);
                // A page whose target is not built yet counts as still waiting. A photo that
                // failed does not, because only the loading phase holds the wait.
                if (!target) return false;
                for (ImageView* image : target->findChildren<ImageView*>()) {
                    if (image->phase() == ImageView::Phase::loading) return false;
                }
            }
            return true;
        }, 20000));
        settle();
    }

    // The viewer open above the page, if any.
    WallPhotoViewerScreen* viewer() const
    {
        for (WallPhotoViewerScreen* shown : root->findChildren<WallPhotoViewerScreen*>()) {
            // A closed viewer can still be among the children until it is deleted, so null here
            // means that none is mounted, not that the object is gone.
            if (isMounted(shown)) return shown;
        }
        return nullptr;
    }
    QWidget* topModal() const { return window->topModal(); }
    void click(QWidget* widget)
    {
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }
    // Moves the app clock on in steps, delivering what falls due.
    void advance(std::chrono::milliseconds by)
    {
        const auto step = std::chrono::milliseconds(100);
        // Small steps let a timer started by one step fall due in a later one. The time is rounded
        // up to whole steps: 400 ms takes four, 250 ms takes three and moves the clock 300 ms.
        for (auto done = std::chrono::milliseconds(0); done < by; done += step) {
            clock.advance(step);
            drainEvents();
        }
        settle();
    }
    QString mode(bool dark) const { return dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    QString me;
    // Declared before installedCache, so it is destroyed after it and the folder outlasts the
    // settings that point into it.
    vrex::testing::TemporaryDir cacheDir;
    ImageCacheSettings cacheSettings;
    std::unique_ptr<ScopedImageCacheSettings> installedCache;
    PictureServer pictures;
    std::vector<GooglePlacePhoto> placePhotos;
    std::vector<WallPlaceQuery> placeQueries;
    motion::ScopedDurationScale instant{0};
    std::shared_ptr<const l10n::AppLocalizations> english;
};

}  // namespace vrex::testing
