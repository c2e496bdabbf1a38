#pragma once

// The trust notice and the welcome guide on the real router inside a provider scope, in English,
// over the embedded backend (the account's dismissals in userPrefs/{uid}), with a real
// preferences file that the process's analytics writes its consent to as well, and the app clock
// under the test's hand.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/analytics/Analytics.h"
#include "core/config/AppConfig.h"
#include "core/config/SharedPrefsProvider.h"
#include "core/router/RouterSession.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/TextLink.h"
#include "core/widgets/controls/VrexCheckBox.h"
#include "core/utils/OpenLink.h"
#include "core/utils/UncaughtErrors.h"
#include "features/accounts/presentation/TrustDisclaimerScreen.h"
#include "features/accounts/presentation/WelcomeGuideScreen.h"
#include "platform/async/Stream.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/router/Modals.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/TemporaryFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace vrex::testing {

// The links the screens hand to the system, kept instead of opened.
class RecordingLinkLauncher final : public LinkLauncher {
public:
    bool launch(const QUrl& url, Mode mode) override
    {
        opened.push_back(url);
        modes.push_back(mode);
        if (failWith) throw std::runtime_error("no browser");
        return answer;
    }
    std::vector<QUrl> opened;
    std::vector<Mode> modes;
    bool answer = true;
    bool failWith = false;
};

// The one preferences store of the test program: the process's analytics keeps the store it is
// first given, so every test uses this one, emptied before it starts.
inline std::shared_ptr<preferences::PreferencesStore> guidesPreferences()
{
    static std::shared_ptr<preferences::PreferencesStore> store = [] {
        auto opened = preferences::PreferencesStore::open(QDir(processWideFolder()).filePath(QStringLiteral("preferences.json")));
        // Started before any sign-in client exists: analytics records nothing, it only keeps consent.
        Analytics::instance().init(opened);
        return opened;
    }();
    return store;
}

class GuidesTest : public ServicesTest, public RouterWindowFixture {
protected:
    void SetUp() override
    {
        store = guidesPreferences();
        awaitTask(store->clear());
        ServicesTest::SetUp();
        backend->installAsDefault();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        LinkLauncher::install(&links);
    }

    void TearDown() override
    {
        closeWindow();
        LinkLauncher::install(nullptr);
        setCatalogueLookup({});
        // A test may have put a scripted client in front; the backend takes its own back and
        // removes it when it goes.
        backend->installAsDefault();
        ServicesTest::TearDown();
    }

    // Opens the window with the sign-in state given (none: nobody signed in), on "/" with the
    // location pushed above it (so there is a page to go back to).
    void openWindow(std::optional<AppUser> user, const QString& location, ThemeMode mode = ThemeMode::light,
                    QSize size = QSize(980, 720))
    {
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/");
        config.routes = {
            router::Route{.path = QStringLiteral("/"), .builder = [](const router::RouteState&) -> QWidget* {
                              auto* page = new QWidget;
                              page->setObjectName(QStringLiteral("home"));
                              return page;
                          }},
            router::Route{.path = QStringLiteral("/trust-disclaimer"), .builder = makeTrustDisclaimerScreen},
            router::Route{.path = QStringLiteral("/welcome"), .builder = makeWelcomeGuideScreen},
            router::Route{.path = QStringLiteral("/hold-module"), .builder = [](const router::RouteState&) -> QWidget* {
                              auto* page = new QWidget;
                              page->setObjectName(QStringLiteral("holdModule"));
                              return page;
                          }},
        };
        std::vector<providers::Override> overrides;
        overrides.push_back(preferencesProvider.overrideWithValue(store));
        overrides.push_back(authStateProvider.overrideWith(
            [user](providers::Ref&) { return Stream<std::optional<AppUser>>::value(user); }));
        container = providers::ProviderContainer::create(std::move(overrides));
        sessionNotified = 0;
        sessionListener = container->read(routerSessionProvider)->addListener([this] { ++sessionNotified; });

        showPages(container, std::move(config), {.mode = mode, .size = size, .guardTaps = false});
        settle();
        if (!location.isEmpty()) {
            runUnawaited([](router::Router* r, QString l) -> QCoro::Task<> { co_await r->push(l); }(router, location));
            settle();
        }
    }

    void closeWindow()
    {
        if (!window) return;
        sessionListener.remove();
        resetWindow();
        container->dispose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
    }

    // Delivers what is queued, closed pages' deletions included.
    static void settle()
    {
        drainEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
    }

    // A signed-in user of the embedded backend, as the sign-in state gives it.
    AppUser signedInUser(const QString& subject = QStringLiteral("1"))
    {
        AppUser user;
        user.uid = signInAs(subject);
        user.email = QStringLiteral("climber") + subject + QStringLiteral("@example.com");
        user.displayName = QStringLiteral("Jana");
        return user;
    }

    TrustDisclaimerScreen* trust() const { return root ? root->findChild<TrustDisclaimerScreen*>() : nullptr; }
    WelcomeGuideScreen* welcome() const { return root ? root->findChild<WelcomeGuideScreen*>() : nullptr; }
    QString topPage() const
    {
        const auto top = router->rootNavigator().top();
        if (!top) return QString();
        if (top->isModal()) return QStringLiteral("modal");
        return top->state.matchedLocation;
    }

    std::optional<bool> flag(const char* key) const { return store->getBool(QString::fromLatin1(key)); }
    void setFlag(const char* key, bool value) { awaitTask(store->setBool(QString::fromLatin1(key), value)); }
    // The account's dismissals as the server stores them.
    QSet<QString> serverDismissals(const QString& uid)
    {
        QSet<QString> keys;
        const auto document = stored(QStringLiteral("userPrefs/") + uid);
        if (!document) return keys;
        const ValueMap* map = document->value(QStringLiteral("dismissed")).toMap();
        if (!map) return keys;
        for (const auto& [key, value] : *map) {
            if (value == Value(true)) keys.insert(key);
        }
        return keys;
    }
    void seedDismissals(const QString& uid, const QStringList& keys)
    {
        ValueMap map;
        for (const QString& key : keys) map.insert(key, true);
        seed(QStringLiteral("userPrefs/") + uid, {{"dismissed", map}});
    }

    static void click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }
    static void press(QWidget* widget, Qt::Key key)
    {
        ASSERT_NE(widget, nullptr);
        widget->setFocus(Qt::TabFocusReason);
        QTest::keyClick(widget, key);
        settle();
    }
    void pressEscape()
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : view, Qt::Key_Escape);
        settle();
    }

    std::shared_ptr<preferences::PreferencesStore> store;
    std::shared_ptr<const l10n::AppLocalizations> english;
    motion::ScopedDurationScale instant{0};
    RecordingLinkLauncher links;
    std::shared_ptr<providers::ProviderContainer> container;
    ListenerHandle sessionListener;
    int sessionNotified = 0;
};

}  // namespace vrex::testing
