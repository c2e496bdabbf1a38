#pragma once

// A signed-out window in miniature for the first-run pages: a provider container over a real
// preferences file, the theme following the stored mode and the language following the stored
// choice (as the root application object places them), and a router with the introduction at
// "/onboarding" and a stand-in sign-in page at "/login".
#include "app/l10n/Locale.h"
#include "core/theme/ThemeMode.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/home/presentation/OnboardingScreen.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/router/Router.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/TemporaryFolders.h"

#include <QApplication>

#include <memory>

namespace vrex::home_testing {

inline router::RouterConfig onboardingRouterConfig(const QString& initial)
{
    router::RouterConfig config;
    router::Route onboarding;
    onboarding.path = QStringLiteral("/onboarding");
    onboarding.builder = makeOnboardingScreen;
    router::Route login;
    login.path = QStringLiteral("/login");
    login.builder = [](const router::RouteState&) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("login"));
        return page;
    };
    router::Route other;
    other.path = QStringLiteral("/other");
    other.builder = [](const router::RouteState&) { return new QWidget; };
    config.routes = {router::RouteNode(onboarding), router::RouteNode(login), router::RouteNode(other)};
    config.initialLocation = initial;
    return config;
}

class OnboardingWindow {
public:
    // The stored theme mode and language are written before the container reads them.
    explicit OnboardingWindow(ThemeMode mode = ThemeMode::light, const QString& language = QStringLiteral("en"),
                              const QString& initial = QStringLiteral("/onboarding"), QSize size = QSize(900, 720))
        : store_(preferences::PreferencesStore::open(dir_.filePath(QStringLiteral("preferences.json"))))
    {
        testing::awaitTask(store_->setString(QString::fromLatin1(themeModeKey), storedThemeMode(mode)));
        testing::awaitTask(store_->setString(QStringLiteral("app_locale"), language));
        container_ = providers::ProviderContainer::create({preferences::preferencesProvider.overrideWithValue(store_)});
        setCatalogueLookup([](const QWidget* widget) { return l10nOf(widget); });
        // The session's mode and language are around the root before the first page builds.
        window_ = std::make_unique<testing::RouterWindow>(
            container_, onboardingRouterConfig(initial),
            testing::RouterWindow::Options{.followThemeMode = true,
                                           .size = size,
                                           .followLocale = true,
                                           .guardTaps = false,
                                           .escapeGoesBack = false,
                                           .viewInsideScope = true});
        QApplication::setActiveWindow(window_->scope());
        testing::drainEvents();
    }

    ~OnboardingWindow()
    {
        while (router().rootNavigator().top() && router().rootNavigator().top()->isModal()) router().rootNavigator().pop();
        testing::drainEvents();
        window_.reset();
        container_->dispose();
    }

    OnboardingScreen* screen() const { return shown<OnboardingScreen>(); }
    bool onLogin() const
    {
        for (QWidget* widget : window_->view()->findChildren<QWidget*>(QStringLiteral("login"))) {
            if (widget->isVisible()) return true;
        }
        return false;
    }

    template <typename T>
    T* shown() const
    {
        for (T* widget : window_->view()->findChildren<T*>()) {
            if (widget->isVisible()) return widget;
        }
        return nullptr;
    }

    const std::shared_ptr<preferences::PreferencesStore>& store() const { return store_; }
    providers::ProviderContainer& container() const { return *container_; }
    router::Router& router() const { return window_->router(); }
    // The window, as a picture is taken of it.
    QWidget& window() const { return *window_->scope(); }
    // The root the session's theme and language are placed on.
    QWidget& root() const { return *window_->root(); }

private:
    vrex::testing::TemporaryDir dir_;
    std::shared_ptr<preferences::PreferencesStore> store_;
    std::shared_ptr<providers::ProviderContainer> container_;
    std::unique_ptr<testing::RouterWindow> window_;
};

}  // namespace vrex::home_testing
