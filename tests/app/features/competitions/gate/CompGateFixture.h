/*
 * Builds a window around the gate's pages and gives tests short verbs to drive it: open a gate or
 * a link, type, tap, let time pass, and ask where the router ended up. The backend, the clock and
 * the preferences store belong to the test and outlive each window, so a second openWindow() acts
 * like a restart over the same stored data. The order is SetUp, seeding, openWindow(), then the
 * helpers that reach through window, which is null until then.
 */
#pragma once

// The join gate and the join link in a routed English window of a session signed in through the
// embedded backend (its database with the app's rules) on the manual clock, with a real
// preferences file. "/competitions/:compId/live" records that the gate went on.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/config/SharedPrefsProvider.h"
#include "core/localization/Localization.h"
#include "core/router/ScreenBuilders.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/accounts/data/AccountsProviders.h"
#include "features/competitions/data/CompetitionRepositoryImpl.h"
#include "features/competitions/data/CompetitionsSessionOverrides.h"
#include "features/competitions/presentation/gate/CompCategoryPicker.h"
#include "features/competitions/presentation/gate/CompGateRules.h"
#include "features/competitions/presentation/gate/CompGateScreen.h"
#include "features/competitions/presentation/gate/CompGateScreens.h"
#include "features/competitions/presentation/gate/CompGateSteps.h"
#include "features/competitions/presentation/gate/CompJoinLinkScreen.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/router/PageHost.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/features/competitions/EntrantsDataFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/TemporaryFolders.h"

#include <QLineEdit>

#include <memory>

namespace vrex::testing {

class CompGateTest : public EntrantsDataTest {
protected:
    void SetUp() override
    {
        EntrantsDataTest::SetUp();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup captures this, so it must not outlive the fixture; TearDown replaces it with
        // an empty one.
        setCatalogueLookup([this](const QWidget*) { return english; });
        // The file lies in this test's own temporary folder, so a retry block or a parked name
        // cannot leak into another test.
        store = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
    }
    void TearDown() override
    {
        // The window goes first, while the catalogue and the backend its pages use still stand;
        // settle() then runs what closing it left queued.
        window.reset();
        settle();
        setCatalogueLookup({});
        EntrantsDataTest::TearDown();
    }

    void openWindow(ThemeMode mode = ThemeMode::light, QSize size = QSize(480, 820))
    {
        // An earlier window is closed and its leftovers run before new providers are built, so old
        // pages do not act beside the new ones.
        window.reset();
        settle();
        std::vector<providers::Override> overrides;
        // Each window gets the same store object, which is how a reopened gate finds the retry
        // time or parked name an earlier one wrote.
        overrides.push_back(preferencesProvider.overrideWithValue(store));
        overrides.push_back(competitionRepositoryProvider.overrideWith([this](providers::Ref&) -> std::shared_ptr<CompetitionRepository> {
            return std::make_shared<CompetitionRepositoryImpl>(db(), backend->storage());
        }));
        for (providers::Override& more : competitionsSessionOverrides()) overrides.push_back(std::move(more));
        for (providers::Override& more : accountSessionOverrides()) overrides.push_back(std::move(more));
        auto screens = std::make_shared<ScreenBuilders>();
        registerCompetitionGateScreens(*screens);
        router::RouteList pages;
        pages.push_back(RoutedWindow::page(QStringLiteral("/competitions/:compId/gate"), *screens->find(QStringLiteral("CompGateScreen"))));
        pages.push_back(RoutedWindow::page(QStringLiteral("/comp/:token"), *screens->find(QStringLiteral("CompJoinLinkScreen"))));
        pages.push_back(RoutedWindow::page(QStringLiteral("/competitions/:compId/live"), [](const router::RouteState& state) -> QWidget* {
            return new OpenedPage(QStringLiteral("live"), state.param(QStringLiteral("compId")));
        }));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages), size);
        settle();
    }

    // Returns the gate only while it is still on top. A gate that goes live at once has replaced
    // itself by the end of settle(), so such tests drop the result and ask wentLiveTo().
    CompGateScreen* openGate(const QString& compId = QStringLiteral("c1"))
    {
        window->router().push(QStringLiteral("/competitions/") + compId + QStringLiteral("/gate"));
        settle();
        return window->top<CompGateScreen>();
    }
    // The token is the competition id, a dot and the password, as in "c1.wrong". The page pushed
    // is the link screen; what comes back is the gate it shows.
    CompGateScreen* openLink(const QString& token)
    {
        window->router().push(QStringLiteral("/comp/") + token);
        settle();
        return window->top<CompGateScreen>();
    }
    // The page on top is the live page of that competition (the gate replaced itself).
    bool wentLiveTo(const QString& compId) const
    {
        const auto top = window->router().rootNavigator().top();
        if (!top) return false;
        // No host, or content other than an OpenedPage, answers false, so the check also works
        // while a gate is still on top.
        router::PageHost* host = window->view().rootView()->hostOf(*top);
        const auto* page = host ? dynamic_cast<const OpenedPage*>(host->content()) : nullptr;
        return page && page->kind() == QStringLiteral("live") && page->id() == compId;
    }
    int pagesOnStack() const { return int(window->router().rootNavigator().entries().size()); }

    void advance(std::chrono::milliseconds by)
    {
        clock.advance(by);
        settle();
    }
    void typePassword(CompGateScreen* gate, const QString& text)
    {
        // setText replaces the whole text and emits textChanged but not textEdited, unlike real
        // key presses.
        gate->passwordStep()->field()->lineEdit()->setText(text);
        settle();
    }
    void tapJoin(CompGateScreen* gate)
    {
        gate->passwordStep()->joinButton()->activate();
        settle();
    }
    QString joinLabel(CompGateScreen* gate) const { return gate->passwordStep()->joinButton()->label(); }

    // The participant document as the backend stores it.
    void seedParticipant(const QString& compId, const QString& uid, const QDateTime& joinedAt)
    {
        // joinedAt is the caller's because the gate weighs it against passwordChangedAt: an hour
        // before the change asks for the password again. Nothing settles here, so seed before the
        // gate opens.
        seed("competitions/" + compId + "/participants/" + uid,
             ValueMap{{"uid", uid}, {"displayName", "Jana"}, {"joinProof", hashPassword(kPassword)},
                      {"joinedAt", firestore::Timestamp::fromDateTime(joinedAt)}});
    }
    void updateCompetition(const QString& id, const ValueMap& fields)
    {
        // The stored fields are carried over and the given ones laid on top. The competition must
        // already exist, since its stored copy is dereferenced.
        ValueMap data = *stored("competitions/" + id);
        for (const auto& [key, value] : fields) data.insert(key, value);
        seed("competitions/" + id, data);
        settle();
    }

    motion::ScopedDurationScale instant{0};
    std::shared_ptr<const l10n::AppLocalizations> english;
    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<preferences::PreferencesStore> store;
    // Declared after the store and its folder, so it is destroyed before them even without
    // TearDown.
    std::unique_ptr<RoutedWindow> window;
};

}  // namespace vrex::testing
