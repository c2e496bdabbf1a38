/*
 * Puts a competition map on screen with its data coming from an embedded backend, so tests can act
 * on it as a climber would. Boulders are stored first, since opening the map reads them once and
 * hands that list to the view. Opening builds a provider container and a window, then waits for
 * the map picture. Results can be entered only while that container exists, and taps collect in a
 * list that the tests read. Closing takes down the window before its container and can be
 * repeated.
 */
#pragma once

// The competition map view in a themed window over the embedded backend with the app's rules on
// the manual clock: the map a picture in the backend's file store read by the real image loader,
// the boulders stored and read back through the real repository, the climber's results from the
// session's sync provider over the real repository and preferences file.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "core/widgets/images/NetworkImageLoader.h"
#include "features/competitions/presentation/live/CompLiveMapView.h"
#include "features/competitions/presentation/live/CompMapPin.h"
#include "features/competitions/presentation/live/CompMapPinLayer.h"
#include "features/competitions/presentation/live/CompMapPins.h"
#include "features/competitions/data/ScorecardSessionOverrides.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "features/competitions/presentation/providers/ScorecardSyncProvider.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "tests/app/features/competitions/ScorecardSyncFixture.h"
#include "tests/support/GymPlanPicture.h"
#include "tests/support/Pictures.h"
#include "tests/support/TemporaryFolders.h"

#include <QPainter>
#include <QVBoxLayout>

#include <memory>

namespace vrex::testing {

// A page in the theme's background colour.
class CompMapHost : public QWidget {
public:
    CompMapHost()
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The colour comes from the theme found from this widget, so the host has to sit below a
        // themed parent when it paints.
        painter.fillRect(rect(), themeOf(this)->colors.background);
    }
};

class CompMapViewTest : public ScorecardSyncTest {
protected:
    void SetUp() override
    {
        // The base sets up the backend that the map picture is stored in further down, so it has
        // to run first.
        ScorecardSyncTest::SetUp();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup holds a pointer to this fixture, which is why TearDown replaces it with an
        // empty one.
        setCatalogueLookup([this](const QWidget*) { return english; });
        cacheSettings.folder = cacheDir.filePath(QStringLiteral("images"));
        imageCache = std::make_unique<ScopedImageCacheSettings>(cacheSettings);
        // Pictures already decoded by an earlier test would otherwise be shown without going
        // through the loader.
        clearDecodedImageMemory();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The buffer holds JPEG data, in line with the file name and the content type it is stored
        // under.
        gymPlanPicture(600, 400).save(&buffer, "JPEG", 92);
        backend->storageEngine().putAsServer(QStringLiteral("competitions/c1/map.jpg"), png, QStringLiteral("image/jpeg"));
        mapUrl = awaitTask(backend->storage().ref(QStringLiteral("competitions/c1/map.jpg")).getDownloadURL());
    }
    void TearDown() override
    {
        // The map goes first, while the backend, the image cache settings and the texts it uses
        // are still there; the base is taken down last.
        closeMap();
        setCatalogueLookup({});
        clearDecodedImageMemory();
        imageCache.reset();
        ScorecardSyncTest::TearDown();
    }

    // A boulder of c1 stored as the server keeps it, placed when both coordinates are given.
    void placeBoulder(const QString& id, std::int64_t order, std::optional<double> x, std::optional<double> y,
                      const QString& grade = QStringLiteral("6B"))
    {
        // A coordinate that is not given is left out of the document altogether, not stored as
        // null.
        ValueMap data{{"grade", grade}};
        if (x) data.insert(QStringLiteral("mapX"), *x);
        if (y) data.insert(QStringLiteral("mapY"), *y);
        seedBoulder(QStringLiteral("c1"), id, order, data);
    }
    std::vector<CompetitionBoulder> storedBoulders() { return latest(repo->watchBoulders(QStringLiteral("c1"))); }

    // The view in a themed window of the climber's session, once the map has loaded.
    CompLiveMapView* openMap(ThemeMode mode = ThemeMode::light, QSize size = QSize(720, 560), bool showGrades = true)
    {
        std::vector<providers::Override> overrides = scorecardSessionOverrides();
        AppUser user;
        user.uid = climber;
        // The session's user is a stream with one value, the climber whose uid the attempts are
        // also stored under.
        overrides.push_back(authStateProvider.overrideWith(
            [user](providers::Ref&) { return Stream<std::optional<AppUser>>::value(std::optional<AppUser>(user)); }));
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(store));
        // The fixture holds the repository as const, while the provider hands out a mutable one,
        // hence the cast.
        overrides.push_back(competitionRepositoryProvider.overrideWithValue(std::shared_ptr<CompetitionRepository>(
            std::const_pointer_cast<CompetitionRepository>(repo))));
        overrides.push_back(climberNameProvider.overrideWithValue(std::optional<QString>(QStringLiteral("Cyril"))));
        container = providers::ProviderContainer::create(std::move(overrides));
        scope = std::make_unique<providers::ProviderScope>(container, nullptr);
        (new ThemeHost(scope.get(), false))->setMode(mode);
        host = new CompMapHost;
        scope->setChild(host);
        // The list of boulders is a snapshot; one placed after this line does not reach the view.
        auto* view = new CompLiveMapView(mapUrl, storedBoulders(), args(), showGrades,
                                         [this](const CompetitionBoulder& b) { tapped << b.id; });
        host->layout()->addWidget(view);
        scope->resize(size);
        scope->show();
        settle();
        // Loading runs through the real image loader, so the event loop is turned until the
        // picture is there. A fatal assertion cannot be used here, because the function returns a
        // value.
        EXPECT_TRUE(runUntil([view] { return view->pinLayer()->mapShown(); }, 20000)) << "the map image loads";
        settle();
        return view;
    }
    void closeMap()
    {
        // The widgets go before the container whose providers they use. The host pointer is
        // cleared along with them, and views returned by openMap must not be used after this.
        scope.reset();
        host = nullptr;
        // Nothing may be open, for instance when a test has closed the map itself before TearDown.
        if (container) container->dispose();
        container.reset();
        settle();
    }
    ClimberAttemptsArgs args() const { return ClimberAttemptsArgs{QStringLiteral("c1"), climber}; }

    // The climber's result on one boulder, through the sync engine.
    void score(const QString& boulder, std::int64_t failed, std::int64_t tops, std::optional<std::int64_t> toZone)
    {
        BoulderAttempt attempt;
        attempt.competitionId = QStringLiteral("c1");
        attempt.boulderId = boulder;
        attempt.climberUid = climber;
        attempt.failedAttempts = failed;
        // The remaining fields are derived so that the attempt is consistent: a count to the zone
        // means the zone was reached once, and a top after 2 failed tries was reached on attempt
        // 3.
        attempt.zoneAttempts = toZone ? 1 : 0;
        attempt.tops = tops;
        attempt.attemptsToZone = toZone;
        attempt.attemptsToTop = tops > 0 ? std::optional<std::int64_t>(failed + 1) : std::nullopt;
        // Needs the container made by openMap, so a map has to be open before a result is entered.
        container->read(scorecardSyncProvider(args()).notifier())->updateResult(attempt);
        drainEvents();
    }

    static CompMapPin* pinOf(const CompLiveMapView* view, const QString& id)
    {
        // Gives null for a boulder without a pin, which the tests use to check that it was left
        // out.
        return view->findChild<CompMapPin*>(compMapPinObjectName(id));
    }
    // A pin's centre in the view.
    static QPointF centreIn(const CompLiveMapView* view, const CompMapPin* pin)
    {
        return QPointF(pin->mapTo(view, QPoint(0, 0))) + QPointF(pin->width() / 2.0, pin->height() / 2.0);
    }
    static QString modeName(ThemeMode mode) { return mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    std::shared_ptr<const l10n::AppLocalizations> english;
    vrex::testing::TemporaryDir cacheDir;
    ImageCacheSettings cacheSettings;
    std::unique_ptr<ScopedImageCacheSettings> imageCache;
    QString mapUrl;
    QStringList tapped;
    std::shared_ptr<providers::ProviderContainer> container;
    // Declared after the container, so that it is also destroyed before it if closeMap was never
    // reached.
    std::unique_ptr<providers::ProviderScope> scope;
    CompMapHost* host = nullptr;
};

}  // namespace vrex::testing
