/*
 * Builds one app session per test and lets the test drive it from outside. open() fills a
 * preferences store in a temporary folder, puts it and the fixture's own fakes into a provider
 * container, reads the router from that container and shows both in a window. signIn() and
 * signOut() then push values into the auth stream the providers listen to, and the router moves
 * the pages in answer. The start-up jobs write into the public fields, which tests read
 * afterwards. open() has to run before the other calls, as it creates the store, container, router
 * and window they use.
 */
#pragma once

// A signed-in session with the real router and the home feature's screens registered: the main
// shell around the router's tabs, the theme and the English catalogue above, time from a manual
// clock. The shell's start-up jobs are recorded instead of reaching a server or the host.
#include "app/l10n/Locale.h"
#include "core/account/AccountProviders.h"
#include "core/navigation/ShellNav.h"
#include "core/router/AppRouter.h"
#include "core/router/ScreenBuilders.h"
#include "core/theme/ThemeMode.h"
#include "features/home/presentation/HomeScreens.h"
#include "features/home/presentation/shell/MainShell.h"
#include "features/home/presentation/shell/ShellStartJobs.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/router/Router.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/TemporaryFolders.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vrex::testing {

struct ShellWindowOptions {
    ThemeMode mode = ThemeMode::light;
    QSize size{420, 760};
    std::vector<providers::Override> overrides;
    // Set before the session starts (the stored moment the meetups were last seen, ...).
    std::vector<std::pair<QString, qint64>> storedInts;
};

class ShellWindowFixture : public ::testing::Test {
protected:
    // A test may call close() itself, since a second call finds no window and returns.
    void TearDown() override { close(); }

    // The assertion on the folder leaves just this function, not the test that called it.
    void open(ShellWindowOptions options = {})
    {
        ASSERT_TRUE(dir_.isValid());
        store = preferences::PreferencesStore::open(dir_.filePath(QStringLiteral("preferences.json")));
        // Each write is awaited before the container exists, so a provider that reads the store
        // while the session is built finds these values.
        awaitTask(store->setBool(QStringLiteral("onboarding_seen"), true));
        awaitTask(store->setBool(QStringLiteral("analytics_consent_v1"), true));
        awaitTask(store->setString(QString::fromLatin1(themeModeKey), storedThemeMode(options.mode)));
        for (const auto& [key, value] : options.storedInts) awaitTask(store->setInt(key, value));

        auto screens = std::make_shared<ScreenBuilders>();
        registerHomeScreens(*screens);
        ShellStartJobs jobs;
        // The recording jobs hold a pointer to the fixture, so the fixture must outlive the
        // container that holds them.
        jobs.uploadDeviceFlags = [this](const QString& uid, std::shared_ptr<preferences::PreferencesStore> given) {
            uploads.push_back(uid);
            // Compares the pointers, so true means the very store of this session. Each upload
            // overwrites the answer of the one before.
            uploadStoreGiven = given == store;
        };
        jobs.checkVersion = [this](QWidget* context) { versionChecks.push_back(context); };
        jobs.closeApplication = [this] { ++closes; };

        std::vector<providers::Override> overrides{
            preferences::preferencesProvider.overrideWithValue(store),
            authStateProvider.overrideWith([this](providers::Ref&) { return auth.stream(); }),
            screenBuildersProvider.overrideWithValue(std::shared_ptr<const ScreenBuilders>(std::move(screens))),
            shellStartJobsProvider.overrideWithValue(jobs),
        };
        // A test's own overrides follow the fixture's four in the list.
        for (auto& o : options.overrides) overrides.push_back(std::move(o));
        container = providers::ProviderContainer::create(std::move(overrides));
        router = container->read(routerProvider);
        // In the session's stored theme mode, the pages built inside the session as the app builds them.
        window_ = std::make_unique<RouterWindow>(
            container, router,
            RouterWindow::Options{
                .followThemeMode = true, .size = options.size, .escapeGoesBack = false, .viewInsideScope = true});
        // Qt sends key presses to the focus widget of the active window, so the window is made
        // active before a test types.
        QApplication::setActiveWindow(window_->scope());
        drainEvents();
    }

    void signIn()
    {
        AppUser user;
        user.uid = QStringLiteral("u1");
        user.displayName = QStringLiteral("Eva");
        auth.add(std::optional<AppUser>(user));
        // Both conditions are awaited, because the location can change before a visible shell
        // stands in the window.
        ASSERT_TRUE(runUntil([&] { return router->location() == QLatin1String("/home") && shell(); }))
            << router->location().toStdString();
        drainEvents();
    }
    void signOut()
    {
        // An empty optional in the stream stands for nobody signed in.
        auth.add(std::optional<AppUser>());
        drainEvents();
        // The pages the router let go are deleted once the event loop comes round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
    }

    // Goes from the top down: open dialogs are popped, then the window with its widgets goes, and
    // the container is disposed last, so widgets still find their providers while they are
    // destroyed.
    void close()
    {
        if (!window_) return;
        while (router->rootNavigator().top() && router->rootNavigator().top()->isModal()) router->rootNavigator().pop();
        drainEvents();
        window_.reset();
        drainEvents();
        container->dispose();
    }

    // Returns null before open(), after close() and while no shell is visible, so it can serve as
    // a condition to wait on. Hidden shells are skipped.
    MainShell* shell() const
    {
        if (!window_) return nullptr;
        for (MainShell* widget : window_->scope()->findChildren<MainShell*>()) {
            if (widget->isVisible()) return widget;
        }
        return nullptr;
    }
    // Unlike shell(), this needs an open window.
    QWidget* shownNamed(const QString& name) const
    {
        for (QWidget* widget : window_->scope()->findChildren<QWidget*>(name)) {
            if (widget->isVisible()) return widget;
        }
        return nullptr;
    }
    std::optional<ShellNavState> published() const { return container->read(shellNavProvider); }
    QWidget* window() const { return window_->scope(); }
    QWidget* root() const { return window_->root(); }
    // The dialog of the root navigator on top, or none.
    bool modalOnTop() const { return router->rootNavigator().top() && router->rootNavigator().top()->isModal(); }
    // Counts through the whole stack, so a dialog lying under another one counts too.
    int modalCount() const
    {
        int count = 0;
        for (const auto& entry : router->rootNavigator().entries()) count += entry->isModal() ? 1 : 0;
        return count;
    }

    clock::ManualClock clock;
    // Takes the clock above, which must therefore be declared first; members are destroyed in
    // reverse, so the scope also ends before its clock.
    clock::ScopedClock scopedClock{clock};
    motion::ScopedDurationScale instant{0};
    std::shared_ptr<preferences::PreferencesStore> store;
    StreamController<std::optional<AppUser>> auth;
    std::shared_ptr<providers::ProviderContainer> container;
    std::shared_ptr<router::Router> router;
    std::vector<QString> uploads;
    bool uploadStoreGiven = false;
    // Kept to count and compare; the widgets belong to the window and are gone after close().
    std::vector<QWidget*> versionChecks;
    int closes = 0;

private:
    vrex::testing::TemporaryDir dir_;
    // Declared last and so destroyed first, ahead of the container and router it was built with.
    std::unique_ptr<RouterWindow> window_;
};

}  // namespace vrex::testing
