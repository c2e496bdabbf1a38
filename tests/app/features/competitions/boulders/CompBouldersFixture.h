/*
 * Stores one competition per test and opens its boulder list editor in a routed window on demand.
 * open() reads the competition back from the database, gathers the provider overrides, builds the
 * window, pushes the list's route and returns the editor it finds there. The editor's repository
 * works on the same database as the stored-data helpers, so a test can compare what the rows show
 * with what was written. The catalogue lookup and the window depend on the fixture, so they are
 * taken down before the base class.
 */
#pragma once

// The organiser's boulder list in a routed English window of the organiser's session on the
// embedded backend (its database with the app's rules and its file store) on the manual clock.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/Localization.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/accounts/data/AccountsProviders.h"
#include "features/competitions/data/CompetitionsSessionOverrides.h"
#include "features/competitions/presentation/boulders/CompBoulderRow.h"
#include "features/competitions/presentation/boulders/CompBouldersEditor.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/features/competitions/CompetitionsRepoFixture.h"
#include "tests/support/Pictures.h"

#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <map>

namespace vrex::testing {

class CompBouldersTest : public CompetitionsRepoTest {
protected:
    void SetUp() override
    {
        CompetitionsRepoTest::SetUp();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup captures this fixture, so TearDown must replace it before the fixture is
        // destroyed.
        setCatalogueLookup([this](const QWidget*) { return english; });
        seedCompetition("c");
    }
    void TearDown() override
    {
        // The window goes first because its widgets and providers use the catalogue and the
        // backend. settle() then lets pending work end before both are taken away.
        window.reset();
        settle();
        setCatalogueLookup({});
        CompetitionsRepoTest::TearDown();
    }

    CompetitionEntity storedCompetition()
    {
        // Reads the document as it is now, so whatever a test seeded or wrote before the call is
        // in the entity.
        return CompetitionEntity::fromMap(QStringLiteral("c"), stored(QStringLiteral("competitions/c")).value());
    }

    // The list in a window: the tab form fills the page; the embedded form sits in a scrolling page.
    CompBouldersEditor* open(bool embedded, ThemeMode mode = ThemeMode::light, QSize size = QSize(420, 640))
    {
        // An earlier window is destroyed before the new one is built, so a test can call open()
        // again and editor() cannot return the old list.
        window.reset();
        settle();
        std::vector<providers::Override> overrides;
        // Built on the fixture's database and file store, so that the editor's writes can be seen
        // through storedOrders() and storedCompetition().
        overrides.push_back(competitionRepositoryProvider.overrideWith([this](providers::Ref&) -> std::shared_ptr<CompetitionRepository> {
            return std::make_shared<CompetitionRepositoryImpl>(db(), backend->storage());
        }));
        for (auto& more : competitionsSessionOverrides()) overrides.push_back(std::move(more));
        for (auto& more : accountSessionOverrides()) overrides.push_back(std::move(more));
        const CompetitionEntity competition = storedCompetition();
        router::RouteList pages;
        // The builder copies the competition and the flag, because the window keeps the route
        // after open() and its locals have ended.
        pages.push_back(RoutedWindow::page(QStringLiteral("/list"), [competition, embedded](const router::RouteState&) -> QWidget* {
            auto* editor = new CompBouldersEditor(competition, embedded);
            if (!embedded) return editor;
            auto* page = new QScrollArea;
            page->setWidgetResizable(true);
            auto* body = new QWidget;
            auto* column = new QVBoxLayout(body);
            column->setContentsMargins(20, 16, 20, 16);
            column->addWidget(editor);
            // The stretch takes the height left over, so the embedded editor stays at the top at
            // its own height.
            column->addStretch(1);
            page->setWidget(body);
            return page;
        }));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages));
        window->window()->resize(size);
        // Provided before the route is pushed, so that the page finds its localization while it is
        // being built.
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        settle();
        window->router().push(QStringLiteral("/list"));
        settle();
        return editor();
    }

    CompBouldersEditor* editor() const
    {
        // Gives null while no window is open, and also when the list's page is not in the window.
        return window ? window->window()->findChild<CompBouldersEditor*>(QStringLiteral("compBouldersEditor")) : nullptr;
    }
    QStringList shownNames() const
    {
        QStringList names;
        // Needs an open list: editor() is not checked for null here. The names come in the order
        // of rows().
        for (CompBoulderRow* row : editor()->rows()) names.append(row->boulder().name);
        return names;
    }
    // The stored boulders' `order` by id.
    std::map<QString, std::int64_t> storedOrders()
    {
        std::map<QString, std::int64_t> orders;
        // Keyed by id, so a comparison does not depend on the order in which the documents are
        // read.
        for (const auto& [id, data] : storedIn(QStringLiteral("competitions/c/boulders")))
            orders[id] = CompetitionBoulder::fromMap(id, data).order;
        return orders;
    }
    void pump()
    {
        // Half a second of manual time in five steps. Settling after each step lets a timer
        // started by one step run out in a later one.
        for (int i = 0; i < 5; ++i) {
            clock.advance(std::chrono::milliseconds(100));
            settle();
        }
    }
    const router::Note* shownNote() const { return router::noteMessenger() ? router::noteMessenger()->current() : nullptr; }
    static QString modeName(ThemeMode mode) { return mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    std::shared_ptr<const l10n::AppLocalizations> english;
    std::unique_ptr<RoutedWindow> window;
    // A scale of 0 lets motion finish at once for as long as the fixture lives, so tests need not
    // wait for animations.
    motion::ScopedDurationScale instant{0};
};

}  // namespace vrex::testing
