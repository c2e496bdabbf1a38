#pragma once

// A signed-out window in miniature for the first-run pages: a provider container over a real
// preferences file, the theme following the stored mode and the language following the stored
// choice (as the root application object places them), and a router with the introduction at
// "/onboarding" and a stand-in sign-in page at "/login".
#include "app/l10n/Locale.h"
#include "core/localization/LocaleNotifier.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeMode.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/home/presentation/OnboardingScreen.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/providers/ProviderScope.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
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
        router_ = std::make_unique<router::Router>(onboardingRouterConfig(initial));
        root_ = std::make_unique<providers::ProviderScope>(container_);
        setCatalogueLookup([](const QWidget* widget) { return l10nOf(widget); });
        new ThemeHost(root_.get());
        providers::watch(root_.get(), localeProvider, [this](const std::optional<l10n::Locale>& chosen) {
            localizationScope.provide(root_.get(), Localization::of(chosen.value_or(l10n::Locale(u"en"))));
        });
        view_ = new router::RouterView(*router_);
        root_->setChild(view_);
        root_->resize(size);
        root_->show();
        QApplication::setActiveWindow(root_.get());
        testing::drainEvents();
    }

    ~OnboardingWindow()
    {
        while (router_->rootNavigator().top() && router_->rootNavigator().top()->isModal()) router_->rootNavigator().pop();
        testing::drainEvents();
        root_.reset();
        router_.reset();
        container_->dispose();
    }

    OnboardingScreen* screen() const { return shown<OnboardingScreen>(); }
    bool onLogin() const
    {
        for (QWidget* widget : view_->findChildren<QWidget*>(QStringLiteral("login"))) {
            if (widget->isVisible()) return true;
        }
        return false;
    }

    template <typename T>
    T* shown() const
    {
        for (T* widget : view_->findChildren<T*>()) {
            if (widget->isVisible()) return widget;
        }
        return nullptr;
    }

    const std::shared_ptr<preferences::PreferencesStore>& store() const { return store_; }
    providers::ProviderContainer& container() const { return *container_; }
    router::Router& router() const { return *router_; }
    QWidget& root() const { return *root_; }

private:
    vrex::testing::TemporaryDir dir_;
    std::shared_ptr<preferences::PreferencesStore> store_;
    std::shared_ptr<providers::ProviderContainer> container_;
    std::unique_ptr<router::Router> router_;
    std::unique_ptr<providers::ProviderScope> root_;
    router::RouterView* view_ = nullptr;
};

}  // namespace vrex::home_testing
