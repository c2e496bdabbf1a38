#pragma once

// A session's window with the real router on screen, as the app shows its pages: the provider scope
// of the session's container around a root in the theme's mode and the language's localisation,
// the router's view filling the root, Escape going back, and the tap guard told of each page change.
// What differs between tests is given: the container (the signed-in account, the repositories),
// the router's pages and first location, the theme, the language and the size.
//
//   window = std::make_unique<RouterWindow>(container, config, RouterWindow::Options{.size = {900, 700}});
//   window->router().push("/walls/w1");
//
// A fixture that keeps one derives from RouterWindowFixture and opens it with
//   showPages(container, std::move(config), routes, {.mode = themeMode(dark), .size = size});
#include "core/localization/LocaleNotifier.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/TapGuard.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/EscapeBack.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"

#include <QCoreApplication>
#include <QSize>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace vrex::testing {

class RouterWindow {
public:
    struct Options {
        ThemeMode mode = ThemeMode::light;
        // True: the root follows the session's theme mode, as the app's window does; `mode` is not asked.
        bool followThemeMode = false;
        // Empty: the window keeps Qt's size until the test sizes it.
        QSize size = QSize(900, 700);
        // A locale tag ("en", "de_CH"). Empty: no localisation around the pages, for views that must
        // do without one.
        QString language = QStringLiteral("en");
        // True: the localisation follows the session's chosen language, as the app's window does;
        // `language` holds until one is chosen.
        bool followLocale = false;
        // The tap guard forgets a tap when the page changes, as in the app.
        bool guardTaps = true;
        // Escape goes back, as in the app's window.
        bool escapeGoesBack = true;
        // False: the test shows the window once it has placed its widgets.
        bool show = true;
        // Given the root before the window shows, for what the app lays over the pages.
        std::function<void(QWidget*)> beforeShow;
        // Given the router's view, returns what fills the root in its place (a frame the view is put
        // in); empty: the view itself.
        std::function<QWidget*(router::RouterView*)> around;
        // True: the root is in the provider scope before the view builds its pages, as the app builds
        // its window, so pages covered from the start find their session at once.
        bool viewInsideScope = false;
    };

    RouterWindow(std::shared_ptr<providers::ProviderContainer> container, router::RouterConfig config, Options options)
        : container_(std::move(container))
    {
        if (options.guardTaps) config.observers.push_back(TapGuardObserver::instance());
        router_ = std::make_shared<router::Router>(config);
        show(options);
    }
    // Over the router the session already holds (the one its container's router provider hands
    // out); its observers are its own, so `guardTaps` is not asked.
    RouterWindow(std::shared_ptr<providers::ProviderContainer> container, std::shared_ptr<router::Router> router,
                 Options options)
        : container_(std::move(container)), router_(std::move(router))
    {
        show(options);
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
    // The content of the dialog or sheet on top of the root navigator; nullptr when a page is on top.
    QWidget* topModal() const
    {
        const auto top = router_->rootNavigator().top();
        if (!top || !top->isModal()) return nullptr;
        router::PageHost* host = view_->rootView()->hostOf(*top);
        return host ? host->content() : nullptr;
    }

private:
    void show(const Options& options)
    {
        if (options.escapeGoesBack) escape_ = std::make_unique<router::EscapeBack>(*router_);
        scope_ = new providers::ProviderScope(container_, nullptr);
        root_ = new QWidget;
        theme_ = new ThemeHost(root_, options.followThemeMode);
        if (!options.followThemeMode) theme_->setMode(options.mode);
        if (options.followLocale) {
            const l10n::Locale fallback = l10n::Locale::fromTag(options.language);
            providers::watch(root_, localeProvider, [root = root_, fallback](const std::optional<l10n::Locale>& chosen) {
                localizationScope.provide(root, Localization::of(chosen.value_or(fallback)));
            });
        } else if (!options.language.isEmpty()) {
            localizationScope.provide(root_, Localization::of(l10n::Locale::fromTag(options.language)));
        }
        auto* layout = new QVBoxLayout(root_);
        layout->setContentsMargins(0, 0, 0, 0);
        if (options.viewInsideScope) scope_->setChild(root_);
        view_ = new router::RouterView(*router_, root_);
        layout->addWidget(options.around ? options.around(view_) : view_);
        if (!options.viewInsideScope) scope_->setChild(root_);
        if (options.beforeShow) options.beforeShow(root_);
        if (options.size.isValid()) scope_->resize(options.size);
        if (options.show) scope_->show();
    }

    std::shared_ptr<providers::ProviderContainer> container_;
    std::shared_ptr<router::Router> router_;
    std::unique_ptr<router::EscapeBack> escape_;
    providers::ProviderScope* scope_ = nullptr;
    QWidget* root_ = nullptr;
    ThemeHost* theme_ = nullptr;
    router::RouterView* view_ = nullptr;
};

inline ThemeMode themeMode(bool dark) { return dark ? ThemeMode::dark : ThemeMode::light; }

// What a fixture keeps of its window: the window, and the parts of it its checks reach for. The
// fixture's tear-down resets `window` while the session it shows is still there.
struct RouterWindowFixture {
    // The pages in a window over the container; `config` gives the first location and the router's
    // other settings.
    void showPages(std::shared_ptr<providers::ProviderContainer> container, router::RouterConfig config,
                    const std::vector<router::Route>& pages, RouterWindow::Options options)
    {
        config.routes = RouterWindow::routes(pages);
        showPages(std::move(container), std::move(config), options);
    }
    // The same with the pages already in `config`.
    void showPages(std::shared_ptr<providers::ProviderContainer> container, router::RouterConfig config,
                    RouterWindow::Options options)
    {
        window.reset();
        window = std::make_unique<RouterWindow>(std::move(container), std::move(config), options);
        scope = window->scope();
        root = window->root();
        theme = window->theme();
        view = window->view();
        router = &window->router();
    }
    // The window gone, and nothing left pointing into it.
    void resetWindow()
    {
        window.reset();
        scope = nullptr;
        root = nullptr;
        theme = nullptr;
        view = nullptr;
        router = nullptr;
    }

    std::unique_ptr<RouterWindow> window;
    providers::ProviderScope* scope = nullptr;
    QWidget* root = nullptr;
    ThemeHost* theme = nullptr;
    router::RouterView* view = nullptr;
    router::Router* router = nullptr;
};

}  // namespace vrex::testing
