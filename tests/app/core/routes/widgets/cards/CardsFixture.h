#pragma once

// Route cards in a routed window of a session on the embedded backend (its database file with the
// app's rules, sign-in service and file store, whose download addresses the image loader fetches
// over loopback) on the manual clock: routes made through the real route repository with real
// photos, ascent records written through the ascent repository, favourites and reports through the
// session's providers, the upload queue over a real preferences file, and the host's context menu
// answered by a stand-in on the real channel hub.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/ascents/AscentRepositoryImpl.h"
#include "core/localization/Localization.h"
#include "core/platform/mac/MacNative.h"
#include "core/routes/RouteProviders.h"
#include "core/routes/widgets/cards/RouteCard.h"
#include "core/upload/UploadJobs.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/images/DeadUrls.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "core/widgets/images/NetworkImageLoader.h"
#include "features/accounts/data/AccountsProviders.h"
#include "platform/channels/ChannelHub.h"
#include "platform/channels/MethodChannel.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "platform/scopes/AppLifecycle.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/features/routes/data/RoutesDataFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/ShownNote.h"
#include "tests/support/TemporaryFolders.h"
#include "tests/support/WallPhotoPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTest>

#include <memory>
#include <vector>

namespace vrex::testing {

// The host's side of vrex/mac: records the context menus it is asked for and answers with the
// item it is told to choose.
class CardsMenuHost {
public:
    explicit CardsMenuHost(channels::ChannelHub& hub) : channel_(hub.hostSide(), "vrex/mac")
    {
        channel_.setMethodCallHandler([this](const channels::MethodCall& call, channels::MethodResult result) {
            if (call.method != QLatin1String("contextMenu")) {
                result.notImplemented();
                return;
            }
            QStringList titles;
            if (const auto* items = std::get_if<channels::EncodableList>(&call.arguments)) {
                for (const channels::EncodableValue& item : *items) {
                    const auto* map = std::get_if<channels::EncodableMap>(&item);
                    if (!map) continue;
                    const auto title = map->find(channels::EncodableValue("title"));
                    if (title == map->end()) continue;
                    if (const auto* text = std::get_if<QString>(&title->second)) titles << *text;
                }
            }
            menus.push_back(titles);
            result.success(choose.isEmpty() ? channels::EncodableValue() : channels::EncodableValue(choose));
        });
    }
    std::vector<QStringList> menus;
    QString choose;

private:
    channels::MethodChannel channel_;
};

// A photo of a climbing wall: a warm gradient with resin holds, so the thumbnails look like one.
inline QImage cardsTestWallPhoto(int width = 480, int height = 360)
{
    return wallPhotoPicture(width, height, {.colours = 3, .holdHeight = 0.013});
}

inline RoutePoint cardsTestHold(double x, double y, HoldType type, int photo = 0)
{
    RoutePoint point;
    point.x = x;
    point.y = y;
    point.type = type;
    point.size = HoldMarkerSize::large;
    point.photoIndex = photo;
    return point;
}

class RouteCardsTest : public RoutesDataTest {
protected:
    void SetUp() override
    {
        RoutesDataTest::SetUp();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        routes = repository();
        ascents = std::make_shared<AscentRepositoryImpl>(db(), AscentRepositoryImpl::kIndoorCollection);
        clearDecodedImageMemory();
        deadUrls::clear();
        prefs = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        MacNative::init(hub.appSide());
    }
    void TearDown() override
    {
        window.reset();
        settle();
        MacNative::detach();
        clearDecodedImageMemory();
        setCatalogueLookup({});
        RoutesDataTest::TearDown();
    }

    void openWindow(ThemeMode mode = ThemeMode::light)
    {
        std::vector<providers::Override> overrides = accountSessionOverrides();
        overrides.push_back(routeRepositoryProvider.overrideWithValue(std::shared_ptr<RouteRepository>(routes)));
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(prefs));
        overrides.push_back(uploadLifecycleProvider.overrideWithValue(&lifecycle));
        router::RouteList pages;
        pages.push_back(RoutedWindow::page(QStringLiteral("/walls/:wallId/route/:routeId"), [](const router::RouteState& s) -> QWidget* {
            return new OpenedPage(QStringLiteral("route"), s.param(QStringLiteral("wallId")) + QLatin1Char('/') +
                                                               s.param(QStringLiteral("routeId")));
        }));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages));
        window->window()->resize(520, 720);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        settle();
    }

    // A route on wall "w1" made by the author through the repository, with the photos given (the
    // holds on the first); the author stays signed in.
    ClimbingRoute madeRoute(const QString& author, const QString& routeId, ClimbingRoute shape, int photos = 0)
    {
        if (!authorSignedIn_ || currentAuthor_ != author) {
            authorUid_ = signInAs(author);
            currentAuthor_ = author;
            authorSignedIn_ = true;
        }
        if (!wallSeeded_) {
            seedWall(QStringLiteral("w1"), QStringLiteral("owner"));
            wallSeeded_ = true;
        }
        ClimbingRoute route = newRoute(QStringLiteral("w1"), authorUid_, shape.name.isEmpty() ? QStringLiteral("Crimp line") : shape.name);
        route.grade = shape.grade.isEmpty() ? QStringLiteral("6A") : shape.grade;
        route.creatorName = shape.creatorName;
        route.coAuthorIds = shape.coAuthorIds;
        route.coAuthorNames = shape.coAuthorNames;
        route.tags = shape.tags;
        route.noMatching = shape.noMatching;
        route.allFeet = shape.allFeet;
        route.campus = shape.campus;
        route.points = shape.points;
        route.hidden = shape.hidden;
        QStringList files;
        for (int i = 0; i < photos; ++i) {
            const QString path = this->files.filePath(routeId + QStringLiteral("-%1.jpg").arg(i));
            EXPECT_TRUE(cardsTestWallPhoto().save(path, "JPEG", 90));
            files << path;
        }
        created(*routes, route, routeId, files);
        return awaitTask(routes->getById(QStringLiteral("w1"), routeId)).value_or(ClimbingRoute{});
    }
    QString signInClimber(const QString& subject = QStringLiteral("702"))
    {
        authorSignedIn_ = false;
        return signInAs(subject);
    }
    void signOutNow()
    {
        authorSignedIn_ = false;
        signOut();
        settle();
    }

    RouteCard* place(RouteCardData data, std::function<void()> onOpen = {})
    {
        auto* card = new RouteCard(std::move(data), std::move(onOpen));
        card->setFixedWidth(480);
        window->place(card);
        settle();
        return card;
    }

    // Moves the clock past what is due and lets it run.
    void advance(std::chrono::milliseconds by)
    {
        clock.advance(by);
        settle();
    }


    std::shared_ptr<const l10n::AppLocalizations> english;
    std::shared_ptr<RouteRepositoryImpl> routes;
    std::shared_ptr<AscentRepositoryImpl> ascents;
    vrex::testing::TemporaryDir cacheDir;
    ImageCacheSettings cacheSettings{cacheDir.filePath(QStringLiteral("images"))};
    ScopedImageCacheSettings installedCache{cacheSettings};
    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<preferences::PreferencesStore> prefs;
    scopes::AppLifecycle lifecycle;
    channels::ChannelHub hub;
    CardsMenuHost host{hub};
    std::unique_ptr<RoutedWindow> window;
    motion::ScopedDurationScale instant{0};
    QString authorUid_;

private:
    QString currentAuthor_;
    bool authorSignedIn_ = false;
    bool wallSeeded_ = false;
};

}  // namespace vrex::testing
