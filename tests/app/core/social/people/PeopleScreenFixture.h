#pragma once

// People's views in the test window (the real router inside the session's provider scope), in
// English, over the embedded backend of PeopleTest; the app clock is the test's.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/motion/MotionSettings.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/Modals.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/app/core/social/people/PeopleFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/StartedTask.h"

#include <QCoreApplication>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace vrex::testing {

class PeopleScreenTest : public PeopleTest, public RouterWindowFixture {
protected:
    // Opens the window on `location` of a router that knows "/" (an empty page), the given routes
    // and "/users/:userId" (a page named after the user).
    void openWindow(const QString& location, std::vector<router::Route> routes = {}, QSize size = QSize(980, 720))
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        if (!container) session();
        router::RouterConfig config;
        config.initialLocation = location;
        routes.push_back(router::Route{.path = QStringLiteral("/"), .builder = [](const router::RouteState&) -> QWidget* {
                                           auto* page = new QWidget;
                                           page->setObjectName(QStringLiteral("startPage"));
                                           return page;
                                       }});
        routes.push_back(router::Route{.path = QStringLiteral("/users/:userId"),
                                       .builder = [](const router::RouteState& state) -> QWidget* {
                                           auto* page = new QWidget;
                                           page->setObjectName(QStringLiteral("profile:") + state.param(QStringLiteral("userId")));
                                           return page;
                                       }});
        showPages(container, std::move(config), routes, {.size = size, .guardTaps = false, .escapeGoesBack = false});
        settle();
    }

    void TearDown() override
    {
        window.reset();
        setCatalogueLookup({});
        PeopleTest::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void settle()
    {
        for (int i = 0; i < 4; ++i) drainEvents();
    }

    // Moves the app clock on and lets what it started run.
    void advance(std::chrono::milliseconds by)
    {
        clock.advance(by);
        settle();
    }

    // The content of the modal on top of the root navigator, or nullptr when a page is on top.
    QWidget* topModal() const { return window->topModal(); }

    QString currentLocation() const { return router->location(); }

    std::shared_ptr<const l10n::AppLocalizations> english;
    motion::ScopedDurationScale instant{0};
};

}  // namespace vrex::testing
