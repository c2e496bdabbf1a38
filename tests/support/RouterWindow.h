#pragma once

// A session's window with the real router on screen, as the app shows its pages: the provider scope
// of the session's container around a root in the theme's mode and the language's localisation,
// the router's view filling the root, Escape going back, and the tap guard told of each page change.
// What differs between tests is given: the container (the signed-in account, the repositories),
// the router's pages and first location, the theme, the language and the size.
//
//   window = std::make_unique<RouterWindow>(container, config, RouterWindow::Options{.size = {900, 700}});
//   window->router().push("/walls/w1");
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/TapGuard.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/EscapeBack.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"

#include <QCoreApplication>
#include <QSize>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <vector>

namespace vrex::testing {

class RouterWindow {
public:
    struct Options {
        ThemeMode mode = ThemeMode::light;
        QSize size = QSize(900, 700);
        QString language = QStringLiteral("en");
        // The tap guard forgets a tap when the page changes, as in the app.
        bool guardTaps = true;
        // Escape goes back, as in the app's window.
        bool escapeGoesBack = true;
    };

    RouterWindow(std::shared_ptr<providers::ProviderContainer> container, router::RouterConfig config, Options options)
        : container_(std::move(container))
    {
        if (options.guardTaps) config.observers.push_back(TapGuardObserver::instance());
        router_ = std::make_unique<router::Router>(config);
        if (options.escapeGoesBack) escape_ = std::make_unique<router::EscapeBack>(*router_);
        scope_ = new providers::ProviderScope(container_, nullptr);
        root_ = new QWidget;
        theme_ = new ThemeHost(root_, false);
        theme_->setMode(options.mode);
        localizationScope.provide(root_, Localization::of(l10n::Locale(options.language)));
        auto* layout = new QVBoxLayout(root_);
        layout->setContentsMargins(0, 0, 0, 0);
        view_ = new router::RouterView(*router_, root_);
        layout->addWidget(view_);
        scope_->setChild(root_);
        scope_->resize(options.size);
        scope_->show();
    }
    RouterWindow(const RouterWindow&) = delete;
    RouterWindow& operator=(const RouterWindow&) = delete;

    // The widgets first, and what they deleted later, while the router they watch is still there.
    ~RouterWindow()
    {
        delete scope_;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        escape_.reset();
        router_.reset();
    }

    // The pages as the router's route list.
    static router::RouteList routes(const std::vector<router::Route>& pages)
    {
        return router::RouteList(pages.begin(), pages.end());
    }

    router::Router& router() const { return *router_; }
    router::EscapeBack& escape() const { return *escape_; }
    router::RouterView* view() const { return view_; }
    // The window itself: the provider scope, the top-level widget a picture is taken of.
    providers::ProviderScope* scope() const { return scope_; }
    // The themed, localised widget inside the scope that holds the router's view.
    QWidget* root() const { return root_; }
    ThemeHost* theme() const { return theme_; }

private:
    std::shared_ptr<providers::ProviderContainer> container_;
    std::unique_ptr<router::Router> router_;
    std::unique_ptr<router::EscapeBack> escape_;
    providers::ProviderScope* scope_ = nullptr;
    QWidget* root_ = nullptr;
    ThemeHost* theme_ = nullptr;
    router::RouterView* view_ = nullptr;
};

}  // namespace vrex::testing
