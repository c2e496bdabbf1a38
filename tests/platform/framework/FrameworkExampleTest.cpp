// The framework wired the way the app's root will be: one session's provider container with the
// preferences store injected, a router whose redirect reads a provider and re-runs when it changes,
// a two-tab shell, pages that watch providers and read an inherited colour, and a pushed page whose
// result comes back to the awaiting coroutine.
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/providers/Providers.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/NavigationShell.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "platform/scopes/Scope.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vrex::frameworkexample {

using namespace vrex::providers;
using namespace vrex::router;
using preferences::PreferencesStore;
using preferences::preferencesProvider;
using vrex::testing::awaitTask;
using vrex::testing::drainEvents;
using vrex::testing::runUntil;

// --- Providers of the example session -----------------------------------------------------------

inline const auto signedInProvider = StateProvider<bool>("signedInProvider", [](Ref&) { return false; });

class ThemeNotifier : public StateNotifier<bool> {
public:
    bool build() { return ref().read(preferencesProvider)->getBool("dark_theme").value_or(false); }
    QCoro::Task<> setDark(bool dark)
    {
        setState(dark);
        co_await ref().read(preferencesProvider)->setBool("dark_theme", dark);
    }
};
inline const auto darkThemeProvider = NotifierProvider<ThemeNotifier>("darkThemeProvider");

inline const auto greetingProvider = Provider<QString>("greetingProvider", [](Ref& ref) -> QString {
    return ref.watch(signedInProvider) ? QStringLiteral("Ahoj, Vrexer!") : QStringLiteral("Ahoj!");
});

inline const scopes::Scope<QColor> pageColourScope("PageColourScope", QColor(0xF7, 0xF8, 0xFC));

// --- Pages --------------------------------------------------------------------------------------

class HomePage : public QLabel {
public:
    HomePage()
    {
        setObjectName(QStringLiteral("home"));
        watch(this, greetingProvider, [this](const QString& greeting) { setText(greeting); });
        pageColourScope.watch(this, [this](const QColor& colour) { background = colour; });
    }
    QColor background;
};

class SettingsPage : public QLabel {
public:
    SettingsPage() { setObjectName(QStringLiteral("settings")); }
};

class DetailPage : public QLabel {
public:
    explicit DetailPage(const RouteState& state)
    {
        setObjectName(QStringLiteral("detail"));
        if (const QString* name = state.extra.as<QString>()) setText(*name);
    }
};

// The view around the tabs: places the shell and hands its colour down to every page.
class ShellFrame : public QWidget {
public:
    explicit ShellFrame(NavigationShell* shell)
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(shell);
        watch(this, darkThemeProvider, [this](bool dark) {
            pageColourScope.provide(this, dark ? QColor(0x0F, 0x11, 0x20) : QColor(0xF7, 0xF8, 0xFC));
        });
    }
};

QWidget* signInPage(const RouteState&)
{
    auto* page = new QLabel(QStringLiteral("sign in"));
    page->setObjectName(QStringLiteral("signIn"));
    return page;
}

// --- The session: container, router, view ---------------------------------------------------------

struct Session {
    explicit Session(std::shared_ptr<PreferencesStore> store)
        : container(ProviderContainer::create({preferencesProvider.overrideWithValue(std::move(store))}))
    {
        // The redirect reads, never watches; a listen on the provider re-runs it on change.
        signedInChanged = container->listen(signedInProvider, [this](const bool&) {
            refresh.notifyListeners();
        });

        RouterConfig config;
        config.initialLocation = QStringLiteral("/home");
        config.refreshListenable = &refresh;
        config.redirect = [this](const RouteState& state) -> std::optional<QString> {
            const bool signedIn = container->read(signedInProvider);
            if (!signedIn && state.path() != QLatin1String("/signin")) return QStringLiteral("/signin");
            if (signedIn && state.path() == QLatin1String("/signin")) return QStringLiteral("/home");
            return std::nullopt;
        };
        ShellRoute shell;
        ShellBranch home;
        Route homeRoute{.path = QStringLiteral("/home"),
                        .builder = [](const RouteState&) -> QWidget* { return new HomePage; },
                        .page = PageKind::Tab};
        homeRoute.routes = {Route{.path = QStringLiteral("detail"),
                                  .builder = [](const RouteState& s) -> QWidget* { return new DetailPage(s); }}};
        home.routes = {homeRoute};
        ShellBranch settings;
        settings.routes = {Route{.path = QStringLiteral("/settings"),
                                 .builder = [](const RouteState&) -> QWidget* { return new SettingsPage; },
                                 .page = PageKind::Tab}};
        shell.branches = {home, settings};
        shell.builder = [](const RouteState&, NavigationShell* tabs) -> QWidget* { return new ShellFrame(tabs); };
        config.routes = {Route{.path = QStringLiteral("/signin"), .builder = signInPage}, shell};

        router = std::make_unique<Router>(std::move(config));
        scope = new ProviderScope(container, nullptr);
        view = new RouterView(*router);
        scope->setChild(view);
        scope->resize(800, 600);
        scope->show();
    }
    ~Session() { delete scope; }

    template <typename T>
    T* shown(const QString& name) const
    {
        for (T* w : scope->findChildren<T*>(name)) {
            if (w->isVisible()) return w;
        }
        return nullptr;
    }

    std::shared_ptr<ProviderContainer> container;
    ChangeNotifier refresh;
    ProviderSubscription signedInChanged;
    std::unique_ptr<Router> router;
    ProviderScope* scope = nullptr;
    RouterView* view = nullptr;
};

TEST(FrameworkExample, containerRouterShellPreferencesAndScopesWorkTogether)
{
    motion::ScopedDurationScale instant{0};
    vrex::testing::TemporaryDir dir;
    auto store = PreferencesStore::open(dir.filePath("preferences.json"));
    awaitTask(store->setBool("dark_theme", true));
    Session session(store);

    // Signed out: the redirect holds the app on the sign-in page.
    EXPECT_EQ(session.router->location(), QStringLiteral("/signin"));
    ASSERT_TRUE(runUntil([&] { return session.shown<QLabel>("signIn") != nullptr; }));

    // Signing in changes a provider; its listener refreshes the router, whose redirect lets /home in.
    session.container->read(signedInProvider.notifier())->setState(true);
    ASSERT_TRUE(runUntil([&] { return session.shown<HomePage>("home") != nullptr; }));
    EXPECT_EQ(session.router->location(), QStringLiteral("/home"));
    HomePage* home = session.shown<HomePage>("home");
    ASSERT_TRUE(runUntil([&] { return home->text() == QStringLiteral("Ahoj, Vrexer!"); }));
    EXPECT_EQ(home->background, QColor(0x0F, 0x11, 0x20));  // the stored dark theme, inherited

    // Push a page with an extra, pop it with a result: the awaiting coroutine gets the result.
    auto pushed = session.router->push<bool>(QStringLiteral("/home/detail"), QStringLiteral("Čierna diera"));
    ASSERT_TRUE(runUntil([&] { return session.shown<DetailPage>("detail") != nullptr; }));
    EXPECT_EQ(session.shown<DetailPage>("detail")->text(), QStringLiteral("Čierna diera"));
    EXPECT_EQ(session.router->location(), QStringLiteral("/home/detail"));

    // The other tab keeps its own stack; coming back shows the pushed page again.
    session.router->goBranch(1);
    ASSERT_TRUE(runUntil([&] { return session.shown<SettingsPage>("settings") != nullptr; }));
    awaitTask(session.container->read(darkThemeProvider.notifier())->setDark(false));
    session.router->goBranch(0);
    ASSERT_TRUE(runUntil([&] { return session.shown<DetailPage>("detail") != nullptr; }));

    session.router->pop(true);
    EXPECT_EQ(awaitTask(std::move(pushed)), std::optional<bool>(true));
    ASSERT_TRUE(runUntil([&] { return session.shown<HomePage>("home") != nullptr; }));
    drainEvents();
    EXPECT_EQ(session.shown<HomePage>("home")->background, QColor(0xF7, 0xF8, 0xFC));

    // The preference was written through to the file: a new store on it reads the light theme.
    EXPECT_EQ(PreferencesStore::open(dir.filePath("preferences.json"))->getBool("dark_theme"), std::optional<bool>(false));

    // Signing out sends the user back to the sign-in page.
    session.container->read(signedInProvider.notifier())->setState(false);
    ASSERT_TRUE(runUntil([&] { return session.router->location() == QStringLiteral("/signin"); }));
}

}  // namespace vrex::frameworkexample
