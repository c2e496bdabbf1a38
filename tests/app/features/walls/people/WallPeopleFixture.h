#pragma once

// A wall's climbers and leaderboard pages in a routed English window of a session signed in
// through the embedded backend (its database with the app's rules, its sign-in service) on the
// manual clock, with the accounts feature's real user records. The pages are the walls feature's
// as registered; "/users/:userId" records that it opened. Everything else on the wall is written by
// the backend, as other climbers' devices would have.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/ascents/RouteStat.h"
#include "core/data/WallSpaceRefs.h"
#include "core/localization/Localization.h"
#include "core/router/ScreenBuilders.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/accounts/data/AccountsProviders.h"
#include "features/walls/data/WallsProviders.h"
#include "features/walls/presentation/WallsScreens.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/PageHost.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/WindowInput.h"

#include <QTest>

#include <chrono>
#include <memory>

namespace vrex::testing {

class WallPeopleTest : public ServicesTest, protected WindowInput {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        backend->installAsDefault();
        me = signInAs(QStringLiteral("viewer"));
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
    }
    void TearDown() override
    {
        window.reset();
        settle();
        setCatalogueLookup({});
    }

    void openWindow(ThemeMode mode = ThemeMode::light, QSize size = QSize(480, 760))
    {
        window.reset();
        settle();
        std::vector<providers::Override> overrides = accountSessionOverrides();
        for (auto& more : wallsSessionOverrides()) overrides.push_back(std::move(more));
        auto screens = std::make_shared<ScreenBuilders>();
        registerWallsScreens(*screens);
        router::RouteList pages;
        pages.push_back(RoutedWindow::page(QStringLiteral("/walls/:wallId/climbers"),
                                           *screens->find(QStringLiteral("WallClimbersScreen"))));
        pages.push_back(RoutedWindow::page(QStringLiteral("/walls/:wallId/leaderboard"),
                                           *screens->find(QStringLiteral("WallLeaderboardScreen"))));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages), size);
        settle();
    }

    // The widget of a type on the top page of the root navigator.

    // Another climber's profile as their device keeps it; `seenAgo` since they were last seen
    // online (none: never online).
    void seedUser(const QString& uid, const QString& name, std::optional<std::chrono::seconds> seenAgo = std::nullopt,
                  ValueMap more = {})
    {
        ValueMap fields{{"displayName", name}, {"createdAt", now()}};
        if (seenAgo) {
            fields.insert(QStringLiteral("isOnline"), true);
            fields.insert(QStringLiteral("lastSeenAt"), firestore::Timestamp::fromDateTime(clock.now().addSecs(-seenAgo->count())));
        }
        for (const auto& [key, value] : more) fields.insert(key, value);
        seed(QStringLiteral("users/") + uid, fields);
    }
    void seedFavorite(const QString& uid, const QString& wallId)
    {
        seed(WallSpaceRefs::favoritesFor(wallId) + "/" + uid + "_" + wallId,
             {{"userId", uid}, {"wallId", wallId}, {"wallName", "Boulder Bar"}, {"createdAt", now()}});
    }
    void seedAscent(const QString& uid, const QString& wallId, const QString& routeId, bool sent, ValueMap more = {})
    {
        ValueMap fields{{"uid", uid}, {"wallId", wallId}, {"routeId", routeId}, {"sent", sent}, {"attempts", 2}};
        for (const auto& [key, value] : more) fields.insert(key, value);
        seed(WallSpaceRefs::statsFor(wallId) + "/" + RouteStat::docId(uid, routeId), fields);
    }
    void seedRoute(const QString& wallId, const QString& routeId, const QString& creator, bool hidden = false)
    {
        seed(WallSpaceRefs::routeDoc(wallId, routeId),
             {{"name", "Crimp line"}, {"grade", "6A"}, {"wallId", wallId}, {"creatorId", creator}, {"hidden", hidden},
              {"createdAt", now()}});
    }

    void waitOutTapGuard() { waitPastTapGuard(clock); }
    static QString modeName(ThemeMode mode) { return mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    QString me;
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::unique_ptr<RoutedWindow> window;
    motion::ScopedDurationScale instant{0};
};

}  // namespace vrex::testing
