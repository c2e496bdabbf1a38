#pragma once

// The route page's statistics card, sends page and share card in a routed English window of a
// session signed in through the embedded backend (its database with the app's rules and backend
// jobs, its sign-in service and file store) on the manual clock, with the real ascent and wall
// repositories. "/walls/:wallId/route/:routeId/sends" is the sends page as the routes feature
// registers it; "/users/:userId" records that it opened.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/ascents/RouteStat.h"
#include "core/localization/Localization.h"
#include "core/router/ScreenBuilders.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/routes/presentation/RoutesScreens.h"
#include "features/walls/data/WallsProviders.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/PageHost.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/WindowInput.h"

#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace vrex::testing {

class RoutePanelsTest : public ServicesTest, protected WindowInput {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        backend->installAsDefault();
        me = signInAs(QStringLiteral("climber"));
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
    }
    void TearDown() override
    {
        window.reset();
        settle();
        setCatalogueLookup({});
    }

    // The window of a session: signed in as the backend's climber, or signed out (the session has
    // nobody, and the backend refuses its reads).
    void openWindow(bool signedIn = true, ThemeMode mode = ThemeMode::light, QSize size = QSize(480, 760))
    {
        if (!signedIn) signOut();
        std::optional<AppUser> user;
        if (signedIn) {
            user = AppUser{};
            user->uid = me;
            user->displayName = QStringLiteral("Climber Me");
        }
        std::vector<providers::Override> overrides = wallsSessionOverrides();
        overrides.push_back(currentUserProvider.overrideWithValue(user));
        auto screens = std::make_shared<ScreenBuilders>();
        registerRoutesScreens(*screens);
        router::RouteList pages;
        pages.push_back(RoutedWindow::page(QStringLiteral("/walls/:wallId/route/:routeId/sends"),
                                           *screens->find(QStringLiteral("RouteSendsScreen"))));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages));
        window->window()->resize(size);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        settle();
    }

    // Places the widget on the home page in a column of the width, as the route page's column does.
    template <typename W>
    W* placeInColumn(W* widget, int width = 440)
    {
        auto* column = new QWidget;
        column->setObjectName(QStringLiteral("panelColumn"));
        column->setFixedWidth(width);
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->addWidget(widget);
        window->place(column);
        settle();
        return widget;
    }

    // The widget of a type on the top route of the root navigator (a page, dialog or sheet).
    template <typename T>
    T* onTop() const
    {
        return window->top<T>();
    }

    static QString statPath(const QString& uid, const QString& routeId)
    {
        return QStringLiteral("userRouteStats/") + RouteStat::docId(uid, routeId);
    }
    // A climber's record of a route on wall w1 as another device or the logbook import stored it.
    void seedAscent(const QString& uid, const QString& routeId, ValueMap fields)
    {
        fields.insert(QStringLiteral("uid"), uid);
        fields.insert(QStringLiteral("routeId"), routeId);
        if (!fields.contains(QStringLiteral("wallId"))) fields.insert(QStringLiteral("wallId"), QStringLiteral("w1"));
        seed(statPath(uid, routeId), fields);
    }
    // A day at noon (local time), so its short date is the same in every zone.
    static firestore::Timestamp day(int year, int month, int dayOfMonth)
    {
        return firestore::Timestamp::fromDateTime(QDateTime(QDate(year, month, dayOfMonth), QTime(12, 0)));
    }

    void waitOutTapGuard() { waitPastTapGuard(clock); }
    static QString modeName(ThemeMode mode) { return mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    QString me;
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::unique_ptr<RoutedWindow> window;
    motion::ScopedDurationScale instant{0};
};

}  // namespace vrex::testing
