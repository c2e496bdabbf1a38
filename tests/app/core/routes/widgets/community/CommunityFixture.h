#pragma once

// The authors' widgets and the grading inside a routed window of a signed-in session on the
// embedded backend (its database file with the app's rules, sign-in service and file store) on the
// manual clock: the profiles the widgets watch are the stored users' documents read through the
// accounts' providers, and grades go through the real route repository.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/Localization.h"
#include "core/routes/RouteProviders.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "features/accounts/data/AccountsProviders.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/features/routes/data/RoutesDataFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/ShownNote.h"
#include "tests/support/StartedTask.h"

#include <QTest>

#include <memory>

namespace vrex::testing {

class CommunityTest : public RoutesDataTest {
protected:
    void SetUp() override
    {
        RoutesDataTest::SetUp();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        routes = repository();
    }
    void TearDown() override
    {
        window.reset();
        settle();
        setCatalogueLookup({});
        RoutesDataTest::TearDown();
    }

    void openWindow(ThemeMode mode = ThemeMode::light)
    {
        std::vector<providers::Override> overrides = accountSessionOverrides();
        overrides.push_back(routeRepositoryProvider.overrideWithValue(std::shared_ptr<RouteRepository>(routes)));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode);
        window->window()->resize(480, 760);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        drainEvents();
    }

    // A person's profile as the backend keeps it in users/{uid}.
    struct Profile {
        QString name;
        std::optional<std::int64_t> supportCents;
        QStringList badgeIds;
    };
    void seedProfile(const QString& uid, const Profile& profile)
    {
        ValueMap data{{"displayName", profile.name}, {"createdAt", now()}};
        if (profile.supportCents) data.insert(QStringLiteral("supportTierCents"), *profile.supportCents);
        if (!profile.badgeIds.isEmpty()) {
            firestore::ValueList ids;
            for (const QString& id : profile.badgeIds) ids.push_back(id);
            data.insert(QStringLiteral("supportBadgeIds"), ids);
        }
        seed(QStringLiteral("users/") + uid, data);
    }

    // A route "r1" on wall "w1" with the grade, created by its author; then a climber is signed in.
    ClimbingRoute routeByAnotherClimber(const QString& grade)
    {
        const QString author = signInAs(QStringLiteral("701"));
        seedWall(QStringLiteral("w1"), QStringLiteral("owner"));
        ClimbingRoute route = newRoute(QStringLiteral("w1"), author);
        route.grade = grade;
        created(*routes, route, QStringLiteral("r1"));
        signOut();
        climber = signInAs(QStringLiteral("702"));
        return storedRouteValue();
    }
    ClimbingRoute storedRouteValue()
    {
        return awaitTask(routes->getById(QStringLiteral("w1"), QStringLiteral("r1"))).value_or(ClimbingRoute{});
    }

    // The dialog or sheet on top of the root navigator.
    template <typename T = VrexDialogFrame>
    T* topModal() const
    {
        const auto top = window->router().rootNavigator().top();
        if (!top || !top->isModal()) return nullptr;
        return qobject_cast<T*>(window->view().rootView()->hostOf(*top)->content());
    }
    void clearNotes()
    {
        if (router::NoteMessenger* messenger = router::noteMessenger()) messenger->clear();
        drainEvents();
    }

    std::shared_ptr<const l10n::AppLocalizations> english;
    std::shared_ptr<RouteRepositoryImpl> routes;
    std::unique_ptr<RoutedWindow> window;
    QString climber;
    motion::ScopedDurationScale instant{0};
};

}  // namespace vrex::testing
