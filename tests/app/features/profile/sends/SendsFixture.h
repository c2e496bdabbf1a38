/*
 * Puts a widget into a window fed by seeded backend documents, so a test can change the data or
 * the session's settings and see the widget follow. SetUp signs in and opens the preferences
 * before openWindow turns both into provider overrides; show then needs that open window. The
 * overrides watch the two state providers declared here, which is how setShield and setOutdoor
 * reach a widget already on screen. The helpers that change something on screen end in settle(),
 * so a test can check the result right after the call.
 */
#pragma once

// The sends tab and the in-progress card in a routed English window of a session signed in
// through the embedded backend (its database with the app's rules) on the manual clock, with the
// device's preferences in a temporary folder. The content shield, the outdoor gate and the climb
// scope are the test's; "/walls/:wallId/route/:routeId" records that it opened.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/providers/AdminProviders.h"
#include "core/social/shield/ContentShield.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/walls/OutdoorAccess.h"
#include "features/routes/data/RoutesSessionOverrides.h"
#include "features/walls/data/WallsProviders.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/router/PageHost.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/TemporaryFolders.h"
#include "tests/support/WindowInput.h"

#include <QTest>

#include <memory>

namespace vrex::testing {

inline const providers::StateProvider<ContentShield> sendsTestShieldProvider{"sendsTestShield",
                                                                            [](providers::Ref&) { return ContentShield(); }};
// Starts shut, so a test that never calls setOutdoor runs without outdoor climbing.
inline const providers::StateProvider<bool> sendsTestOutdoorProvider{"sendsTestOutdoor", [](providers::Ref&) { return false; }};

class SendsTest : public ServicesTest, protected WindowInput {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        backend->installAsDefault();
        me = signInAs(QStringLiteral("climber"));
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup captures this fixture, so TearDown has to replace it before the fixture goes
        // away.
        setCatalogueLookup([this](const QWidget*) { return english; });
        store = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
    }
    void TearDown() override
    {
        // The window goes first: its widgets may still ask for texts or data while they close, so
        // the lookup and the backend must outlive it.
        window.reset();
        settle();
        setCatalogueLookup({});
        ServicesTest::TearDown();
    }

    // May be called again in one test, for example to go from light to dark. Widgets shown in the
    // earlier window must not be used afterwards.
    void openWindow(ThemeMode mode = ThemeMode::light, QSize size = QSize(480, 800))
    {
        window.reset();
        AppUser user;
        // The same uid as in seedSend, otherwise the seeded records would belong to someone else
        // and the tab would be empty.
        user.uid = me;
        user.displayName = QStringLiteral("Climber Me");
        // The walls' and routes' real repositories on the backend, as the session gets them.
        std::vector<providers::Override> overrides = wallsSessionOverrides();
        for (auto& o : routesSessionOverrides()) overrides.push_back(std::move(o));
        overrides.push_back(currentUserProvider.overrideWithValue(std::optional<AppUser>(user)));
        overrides.push_back(adminModeEffectiveProvider.overrideWith([](providers::Ref&) { return false; }));
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(store));
        // Watching instead of reading makes a later setShield rebuild this value.
        overrides.push_back(contentShieldProvider.overrideWith([](providers::Ref& ref) { return ref.watch(sendsTestShieldProvider); }));
        overrides.push_back(outdoorAllowedProvider.overrideWith([](providers::Ref& ref) { return ref.watch(sendsTestOutdoorProvider); }));
        router::RouteList pages;
        pages.push_back(RoutedWindow::page(QStringLiteral("/walls/:wallId/route/:routeId"), [](const router::RouteState& state) -> QWidget* {
            return new OpenedPage(QStringLiteral("route"), state.param(QStringLiteral("wallId")) + QLatin1Char('/') +
                                                               state.param(QStringLiteral("routeId")));
        }));
        // Overrides and pages are moved in here, so both lists have to be complete by now.
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages));
        window->window()->resize(size);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        settle();
    }

    // The widget on the home page, filling it.
    template <typename W>
    W* show(W* widget)
    {
        // In the default window of 480 by 800 the widget gets at least 460 by 780.
        widget->setMinimumSize(window->window()->size() - QSize(20, 20));
        window->place(widget);
        settle();
        return widget;
    }

    QWidget* topModal() const { return window->topModal(); }

    // Replaces the whole shield, so what an earlier call hid comes back unless it is named again.
    // Needs an open window, whose container holds the state.
    void setShield(ContentShield shield)
    {
        window->container().read(sendsTestShieldProvider.notifier())->setState(std::move(shield));
        settle();
    }
    void setOutdoor(bool allowed)
    {
        window->container().read(sendsTestOutdoorProvider.notifier())->setState(allowed);
        settle();
    }

    static firestore::Timestamp day(int dayOfMonth)
    {
        // Noon in UTC keeps the calendar date the same in time zones less than twelve hours away.
        return firestore::Timestamp::fromDateTime(QDateTime(QDate(2026, 3, dayOfMonth), QTime(12, 0), Qt::UTC));
    }
    // A record of the signed-in user, past the rules.
    void seedSend(const QString& routeId, const QString& wallId, firestore::ValueMap fields)
    {
        fields.insert(QStringLiteral("uid"), me);
        fields.insert(QStringLiteral("routeId"), routeId);
        fields.insert(QStringLiteral("wallId"), wallId);
        // A caller can pass its own "sent" to seed a record that is not a send.
        if (!fields.contains(QStringLiteral("sent"))) fields.insert(QStringLiteral("sent"), true);
        // A hyphen in the route id picks the outdoor collection: "sk-p1" goes to outdoorStats,
        // "r1" to userRouteStats. The document is named by user and route, so seeding the same
        // route again writes to the same document.
        const QString collection = routeId.contains(QLatin1Char('-')) ? QStringLiteral("outdoorStats") : QStringLiteral("userRouteStats");
        seed(collection + QLatin1Char('/') + me + QLatin1Char('_') + routeId, fields);
    }

    static QString modeName(ThemeMode mode) { return mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    // Read at each call of seedSend and openWindow, so a test that signs in as someone else has to
    // assign it again.
    QString me;
    std::shared_ptr<const l10n::AppLocalizations> english;
    // Declared before the store so that the folder is destroyed after it.
    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<preferences::PreferencesStore> store;
    std::unique_ptr<RoutedWindow> window;
    // A scale of zero leaves animations no duration, so checks need not wait for them.
    motion::ScopedDurationScale instant{0};
};

}  // namespace vrex::testing
