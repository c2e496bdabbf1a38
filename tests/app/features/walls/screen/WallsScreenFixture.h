/*
 * Puts the real walls screen behind a router and feeds it through provider overrides, so a test
 * decides what the screen sees and reads back what it shows. A test sets the fixture's fields,
 * calls open(), which builds the container if there is none yet and shows /walls, and then sends
 * lists with showWalls(). The overrides read the fields when a provider runs, so values belong in
 * place before open(). SetUp() installs a clock and a text lookup that use the fixture's own
 * members, and TearDown() takes them out once the window and the container are gone.
 */
#pragma once

// The walls tab in a window: English, the app clock under the test's hand, animations off, and a
// provider container whose walls, side, competitions, sponsored plan, favourites, user and admin
// mode are the test's own. Wall writes go to an in-memory repository.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/analytics/Analytics.h"
#include "core/localization/Localization.h"
#include "core/providers/AdminProviders.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/ClimbScope.h"
#include "core/walls/Favorites.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "core/sponsored/SponsoredProviders.h"
#include "core/sponsored/widgets/SponsoredListCard.h"
#include "platform/providers/Providers.h"
#include "platform/providers/WidgetRef.h"
#include "features/walls/presentation/WallsScreen.h"
#include "platform/async/Stream.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/EscapeBack.h"
#include "platform/router/Modals.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/NoteMessenger.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FakeWallRepository.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/ShownNote.h"
#include "tests/support/TemporaryFolders.h"

#include <QCoreApplication>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace vrex::testing {

// The in-memory repository with a delete that can fail and that records the force flag.
class WallsScreenRepository : public FakeWallRepository {
public:
    // Null means that deletes succeed; otherwise this is thrown by each delete until it is
    // cleared.
    std::exception_ptr deleteFailure;
    std::vector<bool> deleteForced;
    // The flag is noted before the failure is thrown, so a refused delete is recorded too. Thrown
    // inside the coroutine, the failure reaches whoever awaits the task. Only a delete without a
    // failure goes on to the in-memory repository.
    QCoro::Task<void> deleteWall(QString wallId, bool force) override
    {
        deleteForced.push_back(force);
        if (deleteFailure) std::rethrow_exception(deleteFailure);
        co_await FakeWallRepository::deleteWall(wallId, force);
    }
};

inline WallEntity screenWall(const QString& id, const QString& name, std::int64_t routes,
                             std::optional<QString> location = std::nullopt)
{
    WallEntity wall;
    wall.id = id;
    wall.name = name;
    wall.routeCount = routes;
    wall.location = location;
    wall.creatorId = QStringLiteral("author");
    wall.placeId = QStringLiteral("none");  // no Google lookups unless a test asks for them
    return wall;
}

// An area is a wall with a tint and without the "none" place id that screenWall() sets. It has no
// location unless the test adds one.
inline WallEntity screenArea(const QString& id, const QString& name, std::int64_t routes, double tint = 0)
{
    WallEntity area = screenWall(id, name, routes);
    area.tint = tint;
    area.placeId.reset();
    return area;
}

class WallsScreenTest : public ::testing::Test, public RouterWindowFixture {
protected:
    void SetUp() override
    {
        clock::Clock::install(&clock);
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup ignores which widget asks and captures the fixture, so TearDown() must clear
        // it before the fixture goes.
        setCatalogueLookup([this](const QWidget*) { return english; });
        cacheSettings.folder = cacheDir.path();
        imageCache = std::make_unique<ScopedImageCacheSettings>(cacheSettings);
        store = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
    }

    // The order matters: the widgets go before the container they read from, and the container is
    // disposed before its reference is dropped. scope and root are nulled so that they don't
    // outlast the window. settle() then runs what was left queued, while the English texts and the
    // clock are still installed.
    void TearDown() override
    {
        window.reset();
        scope = nullptr;
        root = nullptr;
        if (container) container->dispose();
        container.reset();
        settle();
        setCatalogueLookup({});
        imageCache.reset();
        clock::Clock::install(nullptr);
    }

    // One pass isn't enough, because handling an event can queue the next. Ten passes are a fixed
    // bound and don't move the manual clock, so work that takes longer needs runUntil() or
    // clock.advance().
    static void settle()
    {
        for (int i = 0; i < 10; ++i) drainEvents();
    }

    void makeContainer()
    {
        std::vector<providers::Override> overrides;
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(store));
        // The provider has no value until walls.add() is called, which leaves the screen on its
        // skeleton. Lists come only from this stream, not from the repository, so a delete there
        // doesn't shorten the list by itself.
        overrides.push_back(allWallsProvider.overrideWith([this](providers::Ref&) {
            return walls.stream().map([](const std::vector<WallEntity>& list) { return WallList(list); });
        }));
        overrides.push_back(activeCompetitionProvider.overrideWith(
            [this](providers::Ref&) { return Stream<std::vector<CompetitionEntity>>::value(competitions); }));
        overrides.push_back(sponsoredContextProvider.overrideWith([this](providers::Ref&) { return sponsored; }));
        overrides.push_back(isWallFavoriteProvider.overrideWith(
            [this](providers::Ref&, const QString& id) { return favorites.contains(id); }));
        overrides.push_back(currentUserProvider.overrideWith([this](providers::Ref&) { return user; }));
        overrides.push_back(adminModeEffectiveProvider.overrideWith([this](providers::Ref&) { return admin; }));
        overrides.push_back(wallRepositoryProvider.overrideWithValue(
            std::static_pointer_cast<WallRepository>(repository)));
        overrides.push_back(wallChildCoverProvider.overrideWith(
            [](providers::Ref&, const QString&) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }));
        overrides.push_back(wallResolvedPlacePhotosProvider.overrideWith(
            [this](providers::Ref&, const WallPlaceQuery& query) { return placePhotos(query); }));
        container = providers::ProviderContainer::create(std::move(overrides));
    }

    // What the place photo lookup does: by default nothing is found.
    std::function<QCoro::Task<std::vector<GooglePlacePhoto>>(const WallPlaceQuery&)> placeLookup;
    // Counts a lookup before running it, so one that fails is counted as well. Without a
    // placeLookup the answer is an empty list.
    QCoro::Task<std::vector<GooglePlacePhoto>> placePhotos(const WallPlaceQuery& query)
    {
        ++placeLookups;
        if (placeLookup) co_return co_await placeLookup(query);
        co_return std::vector<GooglePlacePhoto>();
    }

    void showWalls(const std::vector<WallEntity>& list)
    {
        walls.add(list);
        settle();
    }

    void open(QSize size = QSize(980, 720))
    {
        // A container the test made itself is kept, which lets it prepare state before the screen
        // exists. It also means that a second open() gets a fresh set of providers only after the
        // old container is reset.
        if (!container) makeContainer();
        auto* recorder = &events;
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/walls");
        auto named = [](QString name) {
            return [name](const router::RouteState&) -> QWidget* {
                auto* page = new QWidget;
                page->setObjectName(name);
                return page;
            };
        };
        // /walls/map and /walls/create also fit the pattern /walls/:wallId, and they stand before
        // it. The pages other than /walls are blank named widgets, enough for tests that check
        // only where the router went.
        std::vector<router::Route> routes = {
            router::Route{.path = QStringLiteral("/walls"),
                          .builder = [recorder](const router::RouteState&) -> QWidget* {
                              WallsScreen::Options options;
                              options.track = [recorder](const QString& name, EventDetails details) {
                                  recorder->push_back({name, details.key.value_or(QString())});
                              };
                              return new WallsScreen(options);
                          }},
            router::Route{.path = QStringLiteral("/walls/map"), .builder = named(QStringLiteral("wallsMap"))},
            router::Route{.path = QStringLiteral("/walls/create"), .builder = named(QStringLiteral("wallCreate"))},
            router::Route{.path = QStringLiteral("/walls/:wallId"), .builder = named(QStringLiteral("wallDetail"))},
            router::Route{.path = QStringLiteral("/zaruvev-import"), .builder = named(QStringLiteral("zaruvev"))},
        };
        showPages(container, std::move(config), routes, {.mode = themeMode(dark), .size = size, .guardTaps = false});
        settle();
    }

    WallsScreen* screen() const { return root ? root->findChild<WallsScreen*>() : nullptr; }

    QWidget* topModal() const { return window->topModal(); }
    // ASSERT leaves only this helper, so a missing dialog ends the click but not the calling test.
    // The helper settles after the click, so the next question is already open when the caller
    // reads its title.
    void pressDialogButton(const char* name)
    {
        auto* dialog = qobject_cast<VrexDialogFrame*>(topModal());
        ASSERT_NE(dialog, nullptr);
        auto* button = dialog->findChild<ActionButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle();
    }
    QString dialogTitle() const
    {
        auto* dialog = qobject_cast<VrexDialogFrame*>(topModal());
        return dialog && dialog->title() ? dialog->title()->text() : QString();
    }
    // Also checks, for each search event it counts, that the key is "walls"; other events are
    // passed over.
    int searchEvents() const
    {
        int count = 0;
        for (const auto& [name, key] : events) {
            if (name == QLatin1String("search")) {
                EXPECT_EQ(key, QStringLiteral("walls"));
                ++count;
            }
        }
        return count;
    }

    clock::ManualClock clock;
    motion::ScopedDurationScale instant{0};
    std::shared_ptr<const l10n::AppLocalizations> english;
    vrex::testing::TemporaryDir cacheDir;
    ImageCacheSettings cacheSettings;
    std::unique_ptr<ScopedImageCacheSettings> imageCache;
    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<preferences::PreferencesStore> store;
    std::vector<std::pair<QString, QString>> events;  // name and key of each recorded event

    StreamController<std::vector<WallEntity>> walls;
    std::vector<CompetitionEntity> competitions;
    // Campaigns every list may show; a walls campaign with a card after every wall, from the first.
    SponsoredContext sponsored;
    // With first and every at 1 a card follows each wall except the last, up to three: two walls
    // get one card, three walls get two.
    static SponsoredCampaign wallsCampaign(const QString& id, const QString& title)
    {
        SponsoredCampaign campaign;
        campaign.id = id;
        campaign.title = title;
        campaign.advertiser = QStringLiteral("Rock Co");
        campaign.published = true;
        campaign.stores = {{kAppPlatform, true}};
        campaign.walls = {.on = true, .first = 1, .every = 1, .max = 3, .style = SponsoredStyle::wall};
        return campaign;
    }
    QSet<QString> favorites;
    std::optional<AppUser> user;
    bool admin = false;
    bool dark = false;
    int placeLookups = 0;
    std::shared_ptr<WallsScreenRepository> repository = std::make_shared<WallsScreenRepository>();

    // Declared last, so it would be destroyed first, before the fields that its overrides read.
    std::shared_ptr<providers::ProviderContainer> container;
};

}  // namespace vrex::testing
