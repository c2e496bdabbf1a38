#pragma once

// A signed-in window in miniature for the pickers: a provider container over a real preferences
// file, the router's view with a home page and a glossary page, the theme and the English
// catalogue placed on the root, and time from a manual clock.
#include "app/l10n/Locale.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/providers/Providers.h"
#include "platform/router/Modals.h"
#include "platform/router/Router.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/TemporaryFolders.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <memory>

namespace vrex::pickers_testing {

// The page of "/glossary": what category it was opened on.
class GlossaryStandIn : public QWidget {
public:
    explicit GlossaryStandIn(std::optional<QString> category) : category_(std::move(category))
    {
        setObjectName(QStringLiteral("glossary"));
    }
    const std::optional<QString>& category() const { return category_; }

private:
    std::optional<QString> category_;
};

// A page in the theme's background colour.
class HomeStandIn : public QWidget {
public:
    HomeStandIn()
    {
        setObjectName(QStringLiteral("home"));
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override;
};

inline router::RouterConfig pickersRouterConfig()
{
    router::RouterConfig config;
    router::Route home;
    home.path = QStringLiteral("/");
    home.builder = [](const router::RouteState&) { return new HomeStandIn; };
    router::Route glossary;
    glossary.path = QStringLiteral("/glossary");
    glossary.builder = [](const router::RouteState& state) {
        return new GlossaryStandIn(state.query(QStringLiteral("category")));
    };
    config.routes = {router::RouteNode(home), router::RouteNode(glossary)};
    config.initialLocation = QStringLiteral("/");
    return config;
}

class PickerWindow {
public:
    explicit PickerWindow(ThemeMode mode = ThemeMode::light, QSize size = QSize(800, 640),
                          std::shared_ptr<preferences::PreferencesStore> store = nullptr)
        : store_(store ? std::move(store) : preferences::PreferencesStore::open(preferencesPath())),
          container_(providers::ProviderContainer::create({preferences::preferencesProvider.overrideWithValue(store_)}))
    {
        // Widgets of the kit find their catalogue the way the application installs it.
        setCatalogueLookup([](const QWidget* widget) { return l10nOf(widget); });
        window_ = std::make_unique<testing::RouterWindow>(
            container_, pickersRouterConfig(),
            testing::RouterWindow::Options{.mode = mode, .size = size, .guardTaps = false, .escapeGoesBack = false});
        QApplication::setActiveWindow(window_->scope());
        testing::drainEvents();
    }

    ~PickerWindow()
    {
        while (router().rootNavigator().top() && router().rootNavigator().top()->isModal()) router().rootNavigator().pop();
        testing::drainEvents();
        window_.reset();
    }

    QString preferencesPath() const { return dir_.filePath(QStringLiteral("preferences.json")); }
    const std::shared_ptr<preferences::PreferencesStore>& store() const { return store_; }
    providers::ProviderContainer& container() const { return *container_; }
    router::Router& router() const { return window_->router(); }
    QWidget& root() { return *window_->scope(); }
    router::RouterView& view() const { return *window_->view(); }

    // The widget of a type shown now, or nullptr.
    template <typename T>
    T* shown() const
    {
        for (T* widget : view().findChildren<T*>()) {
            if (widget->isVisible()) return widget;
        }
        return nullptr;
    }

    // The stand-in pages have no meta-object of their own: found by name.
    HomeStandIn* home() const { return static_cast<HomeStandIn*>(named(QStringLiteral("home"))); }
    GlossaryStandIn* glossary() const { return static_cast<GlossaryStandIn*>(named(QStringLiteral("glossary"))); }

    bool modalOpen() const { return router().rootNavigator().top() && router().rootNavigator().top()->isModal(); }
    int modalCount() const
    {
        int count = 0;
        for (const auto& entry : router().rootNavigator().entries()) count += entry->isModal();
        return count;
    }

private:
    QWidget* named(const QString& name) const
    {
        for (QWidget* widget : view().findChildren<QWidget*>(name)) {
            if (widget->isVisible()) return widget;
        }
        return nullptr;
    }

    vrex::testing::TemporaryDir dir_;
    std::shared_ptr<preferences::PreferencesStore> store_;
    std::shared_ptr<providers::ProviderContainer> container_;
    std::unique_ptr<testing::RouterWindow> window_;
};

inline void HomeStandIn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), colorsOf(this).background);
}

}  // namespace vrex::pickers_testing
