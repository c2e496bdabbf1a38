#pragma once

// The test window (RouterWindow) over a container made from the test's overrides: a home page the
// test fills, and the pages the kit's links open ("/users/:userId", "/walls/:wallId"), which record
// what they were given.
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/TapGuard.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RouterWindow.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace vrex::testing {

// A page opened by a link: which one, and with which path parameter.
class OpenedPage : public QWidget {
public:
    OpenedPage(QString kind, QString id) : kind_(std::move(kind)), id_(std::move(id)) {}
    const QString& kind() const { return kind_; }
    const QString& id() const { return id_; }

private:
    QString kind_;
    QString id_;
};

class RoutedWindow {
public:
    // `pages`: further routes of the router, beside the home page and the kit's links. An empty
    // language: no localisation around the pages.
    explicit RoutedWindow(std::vector<providers::Override> overrides = {}, ThemeMode mode = ThemeMode::light,
                          router::RouteList pages = {})
        : RoutedWindow(std::move(overrides), mode, std::move(pages), QSize(800, 600), QString())
    {
    }

    // The same at a size, in a language.
    RoutedWindow(std::vector<providers::Override> overrides, ThemeMode mode, router::RouteList pages, QSize size,
                 const QString& language = QStringLiteral("en"))
        : container_(providers::ProviderContainer::create(std::move(overrides)))
    {
        TapGuard::reset();
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/");
        config.routes.push_back(page(QStringLiteral("/"), [this](const router::RouteState&) -> QWidget* {
            auto* home = new QWidget;
            auto* column = new QVBoxLayout(home);
            column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
            home_ = home;
            return home;
        }));
        config.routes.push_back(page(QStringLiteral("/users/:userId"), [](const router::RouteState& state) -> QWidget* {
            return new OpenedPage(QStringLiteral("user"), state.param(QStringLiteral("userId")));
        }));
        config.routes.push_back(page(QStringLiteral("/walls/:wallId"), [](const router::RouteState& state) -> QWidget* {
            return new OpenedPage(QStringLiteral("wall"), state.param(QStringLiteral("wallId")));
        }));
        for (auto& more : pages) config.routes.push_back(std::move(more));
        window_ = std::make_unique<RouterWindow>(container_, std::move(config),
                                                 RouterWindow::Options{.mode = mode,
                                                                       .size = size,
                                                                       .language = QString(),
                                                                       .guardTaps = false,
                                                                       .escapeGoesBack = false});
        // The language on the window itself, so a test can put another there in its place.
        if (!language.isEmpty())
            localizationScope.provide(window_->scope(), Localization::of(l10n::Locale(language)));
        drainEvents();
    }

    ~RoutedWindow()
    {
        window_.reset();
        container_->dispose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    router::Router& router() { return window_->router(); }
    router::RouterView& view() { return *window_->view(); }
    QWidget* window() { return window_->scope(); }

    // Adds a widget to the home page.
    template <typename W>
    W* place(W* widget)
    {
        home_->layout()->addWidget(widget);
        drainEvents();
        return widget;
    }

    // The page a link opened, when it is the one on top.
    OpenedPage* opened() const
    {
        const auto top = window_->router().rootNavigator().top();
        if (!top) return nullptr;
        router::PageHost* host = window_->view()->rootView()->hostOf(*top);
        return host ? dynamic_cast<OpenedPage*>(host->content()) : nullptr;
    }
    // The page on top when it is a T, else the T inside it.
    template <typename T>
    T* top() const
    {
        const auto entry = window_->router().rootNavigator().top();
        if (!entry) return nullptr;
        router::PageHost* host = window_->view()->rootView()->hostOf(*entry);
        if (!host || !host->content()) return nullptr;
        if (auto* self = qobject_cast<T*>(host->content())) return self;
        return host->content()->findChild<T*>();
    }
    // The content of the dialog or sheet on top; nullptr when a page is on top.
    QWidget* topModal() const { return window_->topModal(); }
    size_t stackSize() const { return window_->router().rootNavigator().entries().size(); }
    providers::ProviderContainer& container() const { return *container_; }

    // A route of the router: the page the builder makes at the path.
    static router::Route page(QString path, router::PageBuilder builder)
    {
        router::Route route;
        route.path = std::move(path);
        route.builder = std::move(builder);
        return route;
    }

private:
    std::shared_ptr<providers::ProviderContainer> container_;
    std::unique_ptr<RouterWindow> window_;
    QPointer<QWidget> home_;
};

}  // namespace vrex::testing
