#pragma once

// The edit page's cards and flows inside a routed window of a signed-in session, over the route
// repository on the embedded backend (its rules and file store) on the manual clock: a page pushed
// on the router stands for the edit page, and the test keeps the page's busy flag and error line.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/providers/AdminProviders.h"
#include "core/routes/RouteProviders.h"
#include "core/social/people/PeopleProviders.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "features/routes/presentation/edit/EditRouteFlows.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/features/routes/data/RoutesDataFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/ShownNote.h"
#include "tests/support/StartedTask.h"

#include <QTest>

#include <functional>
#include <memory>

namespace vrex::testing {

class EditRouteTest : public RoutesDataTest {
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
        closed.reset();
        window.reset();
        settle();
        setCatalogueLookup({});
        RoutesDataTest::TearDown();
    }

    // The window of a session signed in as `uid` (none: signed out), with the real repository. The
    // author list comes from `users` when the test gives it, else from the database. `overrides` and
    // `pages`: more of the session and of the router.
    void openWindow(const std::optional<QString>& uid, ThemeMode mode = ThemeMode::light,
                    std::vector<providers::Override> overrides = {}, router::RouteList pages = {})
    {
        std::optional<AppUser> user;
        if (uid) {
            user = AppUser{};
            user->uid = *uid;
            user->displayName = QStringLiteral("Signed In");
        }
        overrides.push_back(currentUserProvider.overrideWithValue(user));
        overrides.push_back(routeRepositoryProvider.overrideWithValue(routes));
        overrides.push_back(adminModeEffectiveProvider.overrideWithValue(adminMode));
        if (users) {
            overrides.push_back(allUsersForPickerProvider.overrideWith([this](providers::Ref&) { return users(); }));
        }
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages));
        window->window()->resize(480, 760);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        drainEvents();
    }

    // Pushes the page that stands for the edit page; what it closes with arrives in `closed`.
    QWidget* openPage()
    {
        closed = std::make_unique<StartedTask<std::optional<EditRouteResult>>>(
            window->router().push<EditRouteResult>(QStringLiteral("/walls/w1")));
        drainEvents();
        page = window->opened();
        return page;
    }
    bool pageOpen() const { return window->opened() != nullptr; }

    EditRouteFlowHost host()
    {
        return EditRouteFlowHost::of(
            page, [this] { return saving; },
            [this](bool busy) {
                saving = busy;
                savingChanges.push_back(busy);
            },
            [this](const std::optional<QString>& error) { formError = error; });
    }

    // The dialog or sheet on top of the root navigator.
    template <typename T = VrexDialogFrame>
    T* topModal() const
    {
        const auto top = window->router().rootNavigator().top();
        if (!top || !top->isModal()) return nullptr;
        return qobject_cast<T*>(window->view().rootView()->hostOf(*top)->content());
    }
    ActionButton* button(const char* name) const
    {
        VrexDialogFrame* dialog = topModal();
        return dialog ? dialog->findChild<ActionButton*>(QString::fromLatin1(name)) : nullptr;
    }
    void press(const char* name)
    {
        ActionButton* target = button(name);
        ASSERT_NE(target, nullptr) << name;
        QTest::mouseClick(target, Qt::LeftButton);
        settle();
    }
    void seconds(int count)
    {
        for (int i = 0; i < count; ++i) {
            clock.advance(std::chrono::seconds(1));
            drainEvents();
        }
    }

    // A stored route "r1" on wall "w1" by the signed-in author ("ada lovelace"), with co-authors.
    ClimbingRoute createdRoute(const QString& author, const QStringList& coAuthors = {}, bool hidden = false)
    {
        seedWall(QStringLiteral("w1"), QStringLiteral("owner"));
        ClimbingRoute route = newRoute(QStringLiteral("w1"), author);
        route.creatorName = QStringLiteral("ada lovelace");
        route.coAuthorIds = coAuthors;
        for (qsizetype i = 0; i < coAuthors.size(); ++i) route.coAuthorNames.push_back(QStringLiteral("Co ") + QString::number(i));
        route.hidden = hidden;
        created(*routes, route, QStringLiteral("r1"));
        return *awaitTask(routes->getById(QStringLiteral("w1"), QStringLiteral("r1")));
    }

    std::shared_ptr<const l10n::AppLocalizations> english;
    std::shared_ptr<RouteRepositoryImpl> routes;
    std::function<QCoro::Task<std::vector<AppUser>>()> users;
    std::unique_ptr<RoutedWindow> window;
    QPointer<QWidget> page;
    std::unique_ptr<StartedTask<std::optional<EditRouteResult>>> closed;
    bool adminMode = false;
    bool saving = false;
    std::vector<bool> savingChanges;
    std::optional<QString> formError;
    motion::ScopedDurationScale instant{0};
};

}  // namespace vrex::testing
