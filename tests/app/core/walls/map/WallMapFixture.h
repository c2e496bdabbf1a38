/*
 * Sets up a wall with a stored plan picture, a signed-in climber and a routed window, and gives
 * the map tests helpers to fill, open and inspect them. SetUp builds the data side; a test then
 * stores routes, calls openWindow and places the inline map or opens the viewer. The window's
 * providers are overridden with the same repository objects the helpers write through, so a try or
 * a send reaches the map by the app's own path. Animations are switched off and the clock moves by
 * hand, so tests wait for conditions and settle.
 */
#pragma once

// The wall routes map in a routed English window of a signed-in climber over the embedded backend
// with the app's rules on the manual clock: the wall's routes stored in its database file and read
// through the real route repository, the climber's records written and read through the real
// ascent repository, the plan a picture in the backend's file store read by the real image loader.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/ascents/AscentProviders.h"
#include "core/ascents/AscentRepositoryImpl.h"
#include "core/data/WallSpaceRefs.h"
#include "core/grade/GradeScaleProvider.h"
#include "core/localization/Localization.h"
#include "core/providers/AdminProviders.h"
#include "core/routes/RouteProviders.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/utils/UncaughtErrors.h"
#include "core/walls/OutdoorAccess.h"
#include "core/walls/WallEntity.h"
#include "core/utils/RouteTagUtils.h"
#include "core/walls/map/MarkerSpread.h"
#include "core/walls/map/WallMapChip.h"
#include "core/walls/map/WallMapMarker.h"
#include "core/walls/map/WallMapStack.h"
#include "core/walls/map/WallMapViewer.h"
#include "core/walls/map/WallRoutesMap.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "core/widgets/images/NetworkImageLoader.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/EscapeBack.h"
#include "platform/router/Modals.h"
#include "platform/storage/Reference.h"
#include "platform/storage/Storage.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/features/routes/data/RoutesDataFixture.h"
#include "tests/support/GymPlanPicture.h"
#include "tests/support/Pictures.h"
#include "tests/support/TemporaryFolders.h"

#include <QBuffer>
#include <QPainter>
#include <QTest>

#include <memory>
#include <vector>

namespace vrex::testing {

// Tests derive from this and must call openWindow before placeMap, openViewer, viewer or
// topLocation, which all use the window without checking for it.
class WallMapTest : public RoutesDataTest {
protected:
    void SetUp() override
    {
        // The base comes first: the database, the backend and the clock used below are its own.
        RoutesDataTest::SetUp();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup captures this fixture, so TearDown has to take it out again before the
        // fixture goes.
        setCatalogueLookup([this](const QWidget*) { return english; });
        cacheSettings.folder = cacheDir.filePath(QStringLiteral("images"));
        // The folder is set just before, so pictures are cached in this test's temporary directory
        // and not in one shared with other tests.
        imageCache = std::make_unique<ScopedImageCacheSettings>(cacheSettings);
        // Decoded pictures outlive a test in memory; without this a plan could come from an
        // earlier test instead of the loader.
        clearDecodedImageMemory();
        routes = repository();
        ascents = std::make_shared<AscentRepositoryImpl>(db(), AscentRepositoryImpl::kIndoorCollection);
        // Signing in comes before the plan is stored, because storedPicture puts the climber's uid
        // in the path.
        climberUid = signInAs(QStringLiteral("climber"));
        // 600 × 400 gives the plan a ratio of 1.5.
        planUrl = storedPicture(QStringLiteral("plan.png"), gymPlanPicture(600, 400));
        wall.id = QStringLiteral("w1");
        wall.name = QStringLiteral("Boulder Bar");
        wall.mapImageUrl = planUrl;
        // The wall is kept twice, as the entity handed to the widgets and as this document in the
        // database. A test that changes wall.mapImageUrl changes only the entity.
        seed(WallSpaceRefs::wallDoc(wall.id), {{"name", wall.name}, {"creatorId", "owner"}, {"createdAt", now()},
                                               {"routeCount", std::int64_t(0)}, {"hidden", false},
                                               {"mapImageUrl", planUrl}});
    }
    void TearDown() override
    {
        // Taken down in reverse order of building: escape was made from the window's router, so it
        // goes before the window. Settling then lets remaining work end while the lookup, the
        // image cache and the backend are still there.
        escape.reset();
        window.reset();
        settle();
        setCatalogueLookup({});
        clearDecodedImageMemory();
        imageCache.reset();
        RoutesDataTest::TearDown();
    }

    // A picture in the climber's folder of the file store; its download address.
    QString storedPicture(const QString& name, const QImage& image)
    {
        const QString uid = backend->auth().currentUser() ? backend->auth().currentUser()->uid() : QString();
        const storage::Reference object = backend->storage().ref(QStringLiteral("users/%1/pictures/%2").arg(uid, name));
        storage::SettableMetadata metadata;
        metadata.contentType = QStringLiteral("image/png");
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // The upload is awaited before the address is asked for, since the object has to exist by
        // then.
        awaitTask(object.putData(bytes, metadata).result());
        return awaitTask(object.getDownloadURL());
    }

    // A route of the wall as stored, placed when both coordinates are given.
    void storeRoute(const QString& id, const QString& grade, std::optional<double> x, std::optional<double> y,
                    QStringList tags = {}, const QString& name = QString())
    {
        ClimbingRoute route;
        route.id = id;
        route.wallId = wall.id;
        route.name = name.isEmpty() ? QStringLiteral("Route ") + id : name;
        route.grade = grade;
        route.creatorId = QStringLiteral("setter");
        route.creatorName = QStringLiteral("Jana");
        route.createdAt = clock.now();
        // With either coordinate missing the route is stored but gets no marker, which is how a
        // test makes an unplaced route.
        route.mapX = x;
        route.mapY = y;
        route.tags = std::move(tags);
        ValueMap data = route.toMap();
        // The flag is put into the map after toMap, so it is stored as false whatever the route
        // itself writes.
        data.insert(QStringLiteral("hidden"), false);
        seed(routePath(wall.id, id), data);
    }

    // The climber's own tries and sends, through the ascent repository.
    void tried(const QString& routeId, int attempts)
    {
        // The record is written for climberUid, the same uid openWindow gives the current user;
        // with another the map would not count it as the climber's.
        awaitTask(ascents->updateAttempts(climberUid, routeId, wall.id, attempts));
        settle();
    }
    void sent(const QString& routeId)
    {
        // The grade passed is 6A for whatever route is sent, also when the route was stored with
        // another.
        awaitTask(ascents->confirmSend(climberUid, routeId, wall.id, std::nullopt, QStringLiteral("6A"),
                                       std::nullopt, std::nullopt, std::nullopt));
        settle();
    }

    void openWindow(ThemeMode mode = ThemeMode::light, QSize size = QSize(720, 900))
    {
        // The user is filled in before the window exists, because the override below reads this
        // member when the provider is built.
        user = AppUser{};
        user->uid = climberUid;
        user->displayName = QStringLiteral("Ada Climber");
        std::vector<providers::Override> overrides;
        overrides.push_back(currentUserProvider.overrideWith([this](providers::Ref&) { return user; }));
        // Admin mode, the content shield and outdoor access are fixed here, so what the map shows
        // depends on the routes, the records and the filters alone.
        overrides.push_back(adminModeEffectiveProvider.overrideWith([](providers::Ref&) { return false; }));
        overrides.push_back(routeRepositoryProvider.overrideWithValue(std::shared_ptr<RouteRepository>(routes)));
        overrides.push_back(ascentRepositoryProvider.overrideWithValue(std::shared_ptr<AscentRepository>(ascents)));
        overrides.push_back(contentShieldProvider.overrideWith([](providers::Ref&) { return ContentShield(); }));
        overrides.push_back(outdoorAllowedProvider.overrideWith([](providers::Ref&) { return false; }));
        router::RouteList pages;
        // A plain page stands in for the route page and carries the route's id, so a test can see
        // which route was opened without building the real page.
        pages.push_back(RoutedWindow::page(QStringLiteral("/walls/:wallId/route/:routeId"),
                                           [](const router::RouteState& state) -> QWidget* {
                                               return new OpenedPage(QStringLiteral("route"), state.param(QStringLiteral("routeId")));
                                           }));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages));
        // The size is set before a map is placed, so its first layout already uses it.
        window->window()->resize(size);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        escape = std::make_unique<router::EscapeBack>(window->router());
        settle();
    }

    // The inline map on the window's first page, once its plan's ratio is known.
    WallRoutesMap* placeMap(std::optional<QString> highlight = std::nullopt)
    {
        auto* map = window->place(new WallRoutesMap(wall, highlight, false, true));
        // Running out of time records a failure but still returns the map. The plan has to load
        // for this to succeed, so a test of a plan that never answers places its map itself.
        EXPECT_TRUE(runUntil([map] { return map->ratio().has_value(); }, 20000));
        settle();
        return map;
    }

    // The full-screen viewer on top, once its plan's ratio is known.
    WallMapViewer* viewer() const
    {
        // Goes from the top entry of the root navigator to its host and the host's content, which
        // is the viewer or holds it further down. Each step may find nothing, and then the answer
        // is null.
        const auto top = window->router().rootNavigator().top();
        if (!top) return nullptr;
        router::PageHost* host = window->view().rootView()->hostOf(*top);
        if (!host || !host->content()) return nullptr;
        if (auto* self = qobject_cast<WallMapViewer*>(host->content())) return self;
        return host->content()->findChild<WallMapViewer*>();
    }
    WallMapViewer* openViewer(std::optional<QString> highlight)
    {
        // The call is started and not awaited; settling brings the page up before viewer() looks
        // for it.
        runUnawaited(showWallMapViewer(window->window(), wall, highlight));
        settle();
        WallMapViewer* shown = viewer();
        EXPECT_NE(shown, nullptr);
        if (!shown) return nullptr;
        EXPECT_TRUE(runUntil([shown] { return shown->map()->ratio().has_value(); }, 20000));
        settle();
        return shown;
    }

    // Searches from the top down and skips modals, so a dialog over a page still gives the page's
    // location. With modals alone, or no entries, the answer is empty.
    QString topLocation() const
    {
        const auto& entries = window->router().rootNavigator().entries();
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (!(*it)->isModal()) return (*it)->state.location();
        }
        return QString();
    }

    static QStringList idsOf(const std::vector<ClimbingRoute>& routes)
    {
        QStringList ids;
        for (const ClimbingRoute& route : routes) ids << route.id;
        return ids;
    }
    // Keeps the order of the stack's markers. The id is read from each marker's property, so a
    // marker without one gives an empty string.
    static QStringList markerIds(const WallMapStack* stack)
    {
        QStringList ids;
        for (const WallMapMarker* marker : stack->markers()) ids << marker->property("routeId").toString();
        return ids;
    }
    // A marker's centre in the stack.
    static QPointF centreOf(const WallMapMarker* marker) { return QRectF(marker->geometry()).center(); }

    // The assertion ends only this helper, not the test that called it, so a test goes on after a
    // click on null.
    static void click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        drainEvents();
    }
    // Moves the manual clock on by two seconds, without real waiting, so that a following tap
    // counts as a new one.
    void afterTapGuard()
    {
        clock.advance(std::chrono::seconds(2));
        drainEvents();
    }
    static QString modeName(ThemeMode mode) { return mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    std::shared_ptr<const l10n::AppLocalizations> english;
    // Declared before the cache scope, so the folder is destroyed after it.
    vrex::testing::TemporaryDir cacheDir;
    ImageCacheSettings cacheSettings;
    std::unique_ptr<ScopedImageCacheSettings> imageCache;
    std::shared_ptr<RouteRepositoryImpl> routes;
    std::shared_ptr<AscentRepositoryImpl> ascents;
    QString climberUid;
    QString planUrl;
    WallEntity wall;
    std::optional<AppUser> user;
    std::unique_ptr<RoutedWindow> window;
    std::unique_ptr<router::EscapeBack> escape;
    // Holds for the fixture's whole life; a test that needs motion puts its own scale on top for a
    // while.
    motion::ScopedDurationScale instant{0};
};

}  // namespace vrex::testing
