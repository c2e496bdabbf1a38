/*
 * Puts friend views on screen over the in-memory friend backend. A test calls openWindow once its
 * backend data is in place. That call installs the English texts, builds the routes and a provider
 * container holding the chosen user and the fixture's own repository, shows the window and lets
 * pending work run. The helpers below then read the theme, widget positions and the current note
 * from that window, and TearDown takes everything apart in reverse.
 */
#pragma once

// The friend views in a window: the real router (a home page, the friend-link page) inside a
// provider scope whose signed-in user the test chooses, in English, in a theme mode, on the embedded
// backend of FriendsBackendTest.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/social/friends/FriendProviders.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/motion/MotionSettings.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/Modals.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/app/core/social/friends/FriendsFixture.h"
#include "tests/support/RouterWindow.h"

#include <QVBoxLayout>

#include <functional>

namespace vrex::testing {

class FriendsUiTest : public FriendsBackendTest, public RouterWindowFixture {
protected:
    // The window goes first, while the providers its widgets use still work. The container may be
    // null when a test never opened a window. Clearing the lookup drops a lambda that holds this
    // fixture. Deferred deletions are sent by hand because plain event processing outside a
    // running loop leaves them queued, and they must finish before the base class tears down.
    void TearDown() override
    {
        window.reset();
        if (container) container->dispose();
        setCatalogueLookup({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FriendsBackendTest::TearDown();
    }

    // The window with `user` signed in (none: signed out), starting at /home.
    void openWindow(std::optional<AppUser> user, ThemeMode mode = ThemeMode::light,
                    std::vector<router::Route> extraRoutes = {}, std::vector<providers::Override> overrides = {})
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/home");
        std::vector<router::Route> routes{router::Route{.path = QStringLiteral("/home"), .builder = [](const router::RouteState&) -> QWidget* {
                                           auto* page = new QWidget;
                                           page->setObjectName(QStringLiteral("home"));
                                           return page;
                                       }}};
        for (router::Route& route : extraRoutes) routes.push_back(std::move(route));

        overrides.push_back(authStateProvider.overrideWith(
            [user](providers::Ref&) { return Stream<std::optional<AppUser>>::value(user); }));
        // The same repository the base fixture built, so writes made through the views show up in
        // engine->commits and writtenPaths.
        overrides.push_back(friendQrRepositoryProvider.overrideWithValue(repository));
        container = providers::ProviderContainer::create(std::move(overrides));
        showPages(container, std::move(config), routes,
                   {.mode = mode, .size = QSize(980, 720), .guardTaps = false, .escapeGoesBack = false});
        // The signed-in user is known once the sign-in state has been read.
        container->read(currentUserProvider);
        settle();
    }

    // Only fills in a value and signs nobody in on the backend; for a user the backend knows too,
    // pass the uid returned by signInWithRecord.
    static AppUser userWith(const QString& uid, const QString& name = QStringLiteral("Jana"))
    {
        AppUser user;
        user.uid = uid;
        user.displayName = name;
        return user;
    }

    // Without a theme this is false, so colors() falls back to the light set.
    bool dark() const { return theme && theme->mode() == ThemeMode::dark; }
    const AppColors& colors() const { return dark() ? darkColors() : lightColors(); }
    // The widget must be a descendant of scope, as mapTo requires.
    QRect placeInWindow(const QWidget* widget) const { return QRect(widget->mapTo(scope, QPoint(0, 0)), widget->size()); }
    const router::Note* note() const
    {
        router::NoteMessenger* messenger = router::noteMessenger();
        return messenger ? messenger->current() : nullptr;
    }

    motion::ScopedDurationScale instant{0};
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::shared_ptr<providers::ProviderContainer> container;
};

}  // namespace vrex::testing
