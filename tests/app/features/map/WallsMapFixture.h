/*
 * Sets up a test's settings, opens a page of the app in a window and lets the test feed walls to
 * it. The constructor points the catalogue, tiles and image cache at test values, then open()
 * builds a provider container whose allWallsProvider listens to wallsSource and shows the routes.
 * No list exists until setWalls() sends one, so a test that stops after open() sees the loading
 * state. Both methods settle before returning, and the lookups below read the screen as it stands
 * then.
 */
#pragma once

// The walls map on the real router inside a provider scope, in English, with the walls list given
// by the test (a stream it controls), tiles from an address nothing answers and the app clock under
// the test's hand.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/Localization.h"
#include "core/map/MapTiles.h"
#include "core/map/VrexMap.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "features/map/presentation/WallPeekCard.h"
#include "features/map/presentation/WallsMapScreen.h"
#include "platform/async/Stream.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/TemporaryFolders.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace vrex::testing {

// Either coordinate may be left out on its own, which makes a half-placed wall; fields not taken
// here, such as location, are set by the caller afterwards.
inline WallEntity mapWall(QString id, QString name, std::optional<double> lat, std::optional<double> lng,
                          std::optional<double> tint = std::nullopt)
{
    WallEntity wall;
    wall.id = std::move(id);
    wall.name = std::move(name);
    wall.lat = lat;
    wall.lng = lng;
    wall.tint = tint;
    return wall;
}

class WallsMapTest : public ::testing::Test, public RouterWindowFixture {
public:
    WallsMapTest()
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        // Nothing listens there: every tile fails at once and the map shows its grey background.
        qputenv("VREX_TILE_URL", "http://127.0.0.1:9/{z}/{x}/{y}.png");
        tileSettings.folder = dir.filePath(QStringLiteral("tiles"));
        tiles = std::make_unique<ScopedMapTileSettings>(tileSettings);
        imageSettings.folder = dir.filePath(QStringLiteral("images"));
        images = std::make_unique<ScopedImageCacheSettings>(imageSettings);
    }

    // The window must go first: base classes are destroyed after this class's members, so left to
    // them it would outlive the container and wallsSource. The catalogue lookup captures this and
    // has to be cleared before the object is gone. The image settings need no reset here, as they
    // are destroyed before dir.
    ~WallsMapTest() override
    {
        resetWindow();
        if (container) container->dispose();
        setCatalogueLookup({});
        drainEvents();
        tiles.reset();
        qunsetenv("VREX_TILE_URL");
    }

    // Opens the app at `location` (e.g. "/walls/map?wall=w1").
    void open(const QString& location, ThemeMode mode = ThemeMode::light, QSize size = QSize(900, 640))
    {
        router::RouterConfig config;
        config.initialLocation = location;
        // The pattern below would also fit /walls/map, with wallId "map", so the literal path is
        // listed first.
        config.routes = {
            router::Route{.path = QStringLiteral("/walls/map"), .builder = makeWallsMapScreen},
            router::Route{.path = QStringLiteral("/walls/:wallId"),
                          .builder = [](const router::RouteState& state) -> QWidget* {
                              auto* page = new QWidget;
                              page->setObjectName(QStringLiteral("wall-") + state.param(QStringLiteral("wallId")));
                              return page;
                          }},
        };
        std::vector<providers::Override> overrides;
        overrides.push_back(allWallsProvider.overrideWith(
            [this](providers::Ref&) {
                return wallsSource.stream().map([](const std::vector<WallEntity>& list) { return WallList(list); });
            }));
        container = providers::ProviderContainer::create(std::move(overrides));
        showPages(container, std::move(config),
                   {.mode = mode, .size = size, .guardTaps = false, .escapeGoesBack = false});
        settle();
    }

    void setWalls(std::vector<WallEntity> walls)
    {
        wallsSource.add(walls);
        settle();
    }

    // The second drain gives work that was queued late in the first one a turn.
    static void settle()
    {
        drainEvents();
        drainEvents();
    }

    // Null until open() has built the window; map() goes straight through it, so it needs an open
    // screen.
    WallsMapScreen* screen() const { return root ? root->findChild<WallsMapScreen*>() : nullptr; }
    VrexMap* map() const { return screen()->map(); }
    // The pin of a wall, by its label (the wall's name).
    const MapMarker* pinOf(const QString& name) const
    {
        // The pointer leads into the map's own marker list, so look the pin up again after a step
        // that may rebuild the pins.
        for (const MapMarker& marker : map()->markers()) {
            if (marker.label == name) return &marker;
        }
        return nullptr;
    }
    int pinIndexOf(const QString& name) const
    {
        const auto& markers = map()->markers();
        for (int i = 0; i < int(markers.size()); ++i) {
            if (markers[i].label == name) return i;
        }
        return -1;
    }

    // Declared before the settings that hold paths inside it, so it is destroyed after them.
    vrex::testing::TemporaryDir dir;
    clock::ManualClock clock;
    clock::ScopedClock scopedClock{clock};
    motion::ScopedDurationScale instant{0};
    MapTileSettings tileSettings;
    std::unique_ptr<ScopedMapTileSettings> tiles;
    ImageCacheSettings imageSettings;
    std::unique_ptr<ScopedImageCacheSettings> images;
    std::shared_ptr<const l10n::AppLocalizations> english;
    StreamController<std::vector<WallEntity>> wallsSource;
    std::shared_ptr<providers::ProviderContainer> container;
};

}  // namespace vrex::testing
