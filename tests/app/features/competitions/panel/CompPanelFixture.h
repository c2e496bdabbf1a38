/*
 * Sets up a whole session for the panel's widget tests: SetUp signs in an account, gives it the
 * organiser role through a stored document and installs the process-wide hooks, which TearDown
 * takes out again. Tests write competitions with store and storeBoulder, and openWindow builds the
 * session and its routes over the same backend, so data reaches the screens through the real
 * repository and not as objects. Routes that leave the panel end in placeholder pages, which
 * openedKind and openedId read back. Each openWindow destroys the previous window, so widget
 * pointers taken before it are dead afterwards.
 */
#pragma once

// The organiser's screens in a routed window of a signed-in session on the embedded backend with
// the app's rules and the manual clock: the panel as the app registers it, the wizard's and the
// organiser page's paths as plain pages that tell what they were opened with, a recording link
// launcher, competitions stored as the server.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/Localization.h"
#include "core/router/ScreenBuilders.h"
#include "core/utils/OpenLink.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/accounts/data/AccountsProviders.h"
#include "features/competitions/data/CompetitionRepositoryImpl.h"
#include "features/competitions/data/CompetitionsSessionOverrides.h"
#include "features/competitions/presentation/CompetitionsScreens.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "platform/router/PageHost.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/ShownNote.h"

#include <QTest>

#include <memory>

namespace vrex::testing {

class RecordingMailLauncher final : public LinkLauncher {
public:
    QStringList opened;
    bool launch(const QUrl& url, Mode mode) override
    {
        // Only launches meant to leave the app are kept, fully encoded so that a test can parse
        // the exact address. Any other mode also reports success but leaves no entry, so a test
        // that counts entries checks the mode too.
        if (mode == Mode::ExternalApplication) opened << url.toString(QUrl::FullyEncoded);
        return true;
    }
};

class CompPanelTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        backend->installAsDefault();
        organizer = signInAs(QStringLiteral("organizer"));
        // The role comes from this document and not from the sign-in, so a test that signs in a
        // second account gets one without a role until it seeds one itself.
        seed(QStringLiteral("roles/") + organizer, ValueMap{{"role", "organizer"}});
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        LinkLauncher::install(&launcher);
    }
    void TearDown() override
    {
        // The window goes first, and its pending events are drained, while the catalogue lookup
        // and the launcher are still installed: widgets may use them until they are gone, and both
        // depend on this fixture.
        window.reset();
        settle();
        setCatalogueLookup({});
        LinkLauncher::install(nullptr);
    }

    void openWindow(ThemeMode mode = ThemeMode::light, QSize size = QSize(480, 800))
    {
        window.reset();
        settle();
        std::vector<providers::Override> overrides;
        overrides.push_back(competitionRepositoryProvider.overrideWith([this](providers::Ref&) -> std::shared_ptr<CompetitionRepository> {
            return std::make_shared<CompetitionRepositoryImpl>(db(), backend->storage());
        }));
        for (auto& more : competitionsSessionOverrides()) overrides.push_back(std::move(more));
        for (auto& more : accountSessionOverrides()) overrides.push_back(std::move(more));
        auto screens = std::make_shared<ScreenBuilders>();
        registerCompetitionsScreens(*screens);
        router::RouteList pages;
        pages.push_back(RoutedWindow::page(QStringLiteral("/comp-panel"), *screens->find(QStringLiteral("CompPanelScreen"))));
        // The path of this page would also fit the pattern of the next one, with "create" as the
        // compId. A wizard opened without an id reports an empty string.
        pages.push_back(RoutedWindow::page(QStringLiteral("/comp-panel/create"), [](const router::RouteState& state) -> QWidget* {
            return new OpenedPage(QStringLiteral("wizard"), state.query(QStringLiteral("id")).value_or(QString()));
        }));
        pages.push_back(RoutedWindow::page(QStringLiteral("/comp-panel/:compId"), [](const router::RouteState& state) -> QWidget* {
            return new OpenedPage(QStringLiteral("organizer"), state.param(QStringLiteral("compId")));
        }));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages), size);
        settle();
    }

    // Both give an empty string when no page was opened, so an empty id means "a new competition"
    // only together with a kind of "wizard".
    QString openedKind() const { return window->opened() ? window->opened()->kind() : QString(); }
    QString openedId() const { return window->opened() ? window->opened()->id() : QString(); }

    // A stored competition, as the server keeps it.
    CompetitionEntity store(const QString& id, const std::function<void(CompetitionEntity&)>& change = {})
    {
        // The creator is the account from SetUp even after a test has signed in somebody else; for
        // that test the competition is another person's unless change alters it.
        CompetitionEntity c = CompetitionEntity::freshDraft(organizer, QStringLiteral("Olga"), clock.now());
        c.id = id;
        c.name = QStringLiteral("Spring Cup");
        c.location = QStringLiteral("Boulder Bar");
        c.draft = false;
        // Runs after the defaults and before the map is made, so a test can override any field and
        // the stored document follows. The document's path still uses the id argument.
        if (change) change(c);
        ValueMap data = c.toMap();
        data.insert(QStringLiteral("draft"), c.draft);
        // The people lists are written by their own operations, not by toMap.
        firestore::ValueList ids;
        firestore::ValueList names;
        for (const QString& id : c.coAuthorIds) ids.emplace_back(id);
        for (const QString& name : c.coAuthorNames) names.emplace_back(name);
        data.insert(QStringLiteral("coAuthorIds"), std::move(ids));
        data.insert(QStringLiteral("coAuthorNames"), std::move(names));
        seed(QStringLiteral("competitions/") + id, data);
        return c;
    }
    void storeBoulder(const QString& compId, const QString& id, int order, bool incomplete = false)
    {
        // The order counts from zero and the name from one: order 0 is stored as "B1".
        seed(QStringLiteral("competitions/%1/boulders/%2").arg(compId, id),
             {{"competitionId", compId}, {"name", QStringLiteral("B%1").arg(order + 1)}, {"order", order},
              {"createdAt", now()}, {"incomplete", incomplete}});
    }

    static void settle()
    {
        // Handling one event can queue another, so a single pass may stop halfway. Ten passes are
        // a fixed bound; results that take longer are awaited with runUntil.
        for (int i = 0; i < 10; ++i) drainEvents();
    }
    static QString modeName(ThemeMode mode) { return mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    QString organizer;
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::unique_ptr<RoutedWindow> window;
    RecordingMailLauncher launcher;
    motion::ScopedDurationScale instant{0};
};

}  // namespace vrex::testing
