/*
 * Opens the notification pages over seeded documents and counts the commits that touch the user's
 * notifications. SetUp signs in and starts the counting; a test seeds its items and calls open(),
 * which builds a new window, pushes the location and returns the page on top. Seeds are commits as
 * well, so a test that checks the count sets it back to zero after seeding. The manual clock and
 * the animation scale of zero keep the results independent of real time.
 */
#pragma once

// The notifications list and settings in a routed English window of a session signed in through
// the embedded backend (its database with the app's rules and backend jobs, its sign-in service) on
// the manual clock. "/notifications" and "/notification-settings" are the pages as the profile
// feature registers them; "/walls/:wallId/route/:routeId" and "/users/:userId" record that they opened.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/router/ScreenBuilders.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/profile/presentation/ProfileScreens.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/PageHost.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/WindowInput.h"

#include <QTest>

#include <atomic>
#include <memory>

namespace vrex::testing {

class ProfileScreensTest : public ServicesTest, protected WindowInput {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        backend->installAsDefault();
        me = signInAs(QStringLiteral("climber"));
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        // The observer looks at the user id at each commit, and it is set just above; without it
        // the prefix would not match the user's paths.
        server().addObserver([this](const firestore::embedded::CommitResult& result) {
            for (const auto& write : result.writes) {
                if (write.path.startsWith(QStringLiteral("users/") + me + QStringLiteral("/notifications/"))) {
                    ++notificationCommits;
                    // Leaving at the first match counts a commit once, however many notifications
                    // it writes.
                    break;
                }
            }
        });
    }
    void TearDown() override
    {
        window.reset();
        settle();
        setCatalogueLookup({});
    }

    firestore::embedded::EmbeddedBackend& server() { return *backend->firestoreEngine().backend(); }

    void openWindow(bool signedIn = true, ThemeMode mode = ThemeMode::light, QSize size = QSize(480, 760))
    {
        // This ends the backend session for the rest of the test, while the user id stays set so
        // that paths can still be built from it.
        if (!signedIn) signOut();
        std::optional<AppUser> user;
        if (signedIn) {
            user = AppUser{};
            user->uid = me;
            user->displayName = QStringLiteral("Climber Me");
        }
        std::vector<providers::Override> overrides;
        // The user is a fixed value for the life of the window, so a sign-out after opening does
        // not reach the page through this provider.
        overrides.push_back(currentUserProvider.overrideWithValue(user));
        auto screens = std::make_shared<ScreenBuilders>();
        registerProfileScreens(*screens);
        router::RouteList pages;
        pages.push_back(RoutedWindow::page(QStringLiteral("/notifications"), *screens->find(QStringLiteral("NotificationsScreen"))));
        pages.push_back(RoutedWindow::page(QStringLiteral("/notification-settings"),
                                           *screens->find(QStringLiteral("NotificationSettingsScreen"))));
        pages.push_back(RoutedWindow::page(QStringLiteral("/walls/:wallId/route/:routeId"), [](const router::RouteState& state) -> QWidget* {
            // Both ids are joined, so wall "w1" and route "r1" are checked as "w1/r1".
            return new OpenedPage(QStringLiteral("route"), state.param(QStringLiteral("wallId")) + QLatin1Char('/') +
                                                               state.param(QStringLiteral("routeId")));
        }));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages));
        window->window()->resize(size);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        settle();
    }

    template <typename T>
    T* onTop() const
    {
        return window->top<T>();
    }
    template <typename T>
    T* open(const QString& location, bool signedIn = true, ThemeMode mode = ThemeMode::light, QSize size = QSize(480, 760))
    {
        openWindow(signedIn, mode, size);
        // The page is pushed on top of the window's first page and does not replace it.
        window->router().push(location);
        settle();
        // Null when the page on top is of another type, so callers check it before use.
        return onTop<T>();
    }

    // A notification of the signed-in user as the backend stores it.
    void seedNotification(const QString& id, firestore::ValueMap fields, int minutesAgo = 0)
    {
        // Items are unread unless the caller says otherwise.
        if (!fields.contains(QStringLiteral("read"))) fields.insert(QStringLiteral("read"), false);
        // The age counts back from a fixed noon and not from the manual clock: 5 gives 11:55 and
        // -1 gives 12:01. Moving the clock therefore leaves the order of the items as it is.
        fields.insert(QStringLiteral("createdAt"),
                      firestore::Timestamp::fromDateTime(QDateTime(QDate(2026, 3, 14), QTime(12, 0)).addSecs(-60 * minutesAgo)));
        seed(QStringLiteral("users/%1/notifications/%2").arg(me, id), fields);
    }

    static QString modeName(ThemeMode mode) { return mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    QString me;
    // Atomic, so the count stays right on whichever thread the observer is called.
    std::atomic<int> notificationCommits{0};
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::unique_ptr<RoutedWindow> window;
    motion::ScopedDurationScale instant{0};
};

}  // namespace vrex::testing
