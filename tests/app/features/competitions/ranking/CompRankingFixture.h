#pragma once

// The organiser's ranking tab, and its filter bar alone, in a routed English window of a session
// signed in through the embedded backend with the app's rules on the manual clock. The climbers'
// scorecards and categories are written by the backend, as their devices would have; what the
// tab's buttons and cards start is recorded.
#include "core/widgets/StyledText.h"
#include "core/widgets/layout/VirtualizedList.h"
#include "features/competitions/presentation/ranking/CompRankFilterBar.h"
#include "features/competitions/presentation/ranking/CompRankingTab.h"
#include "tests/app/features/competitions/board/CompBoardFixture.h"

#include <QPointer>
#include <QStringList>

#include <memory>

namespace vrex::testing {

class CompRankingTest : public CompBoardTest {
protected:
    // The tab of the competition in a window of the given look.
    CompRankingTab* openTab(const QString& compId, ThemeMode mode = ThemeMode::light, QSize size = QSize(480, 800))
    {
        open(mode, size, [this, compId]() -> QWidget* {
            CompRankingTabActions actions;
            const auto exportOf = [this](QString kind) {
                return [this, kind](const CompRankingExport& e) {
                    exports.push_back(kind);
                    lastExport = e;
                };
            };
            actions.exportPdf = exportOf(QStringLiteral("pdf"));
            actions.exportExcel = exportOf(QStringLiteral("xlsx"));
            actions.exportPng = exportOf(QStringLiteral("png"));
            actions.addGuest = [this] { ++guestsAsked; };
            actions.openResults = [this](const QString& uid) { opened.push_back(uid); };
            return new CompRankingTab(compId, std::move(actions));
        });
        return window->top<CompRankingTab>();
    }

    // The bar alone; its choices are recorded and set back as the tab does.
    CompRankFilterBar* openBar(CompRankFilter filter, CompRankCounts counts, ThemeMode mode = ThemeMode::light)
    {
        barCounts = counts;
        open(mode, QSize(420, 120), [this, filter]() -> QWidget* {
            auto* page = new QWidget;
            auto holder = std::make_shared<QPointer<CompRankFilterBar>>();
            auto* bar = new CompRankFilterBar(filter, barCounts, [this, holder](CompRankFilter chosen) {
                chosenFilters.push_back(chosen);
                if (*holder) (*holder)->set(chosen, barCounts);
            }, page);
            *holder = bar;
            bar->setGeometry(16, 16, 388, 80);
            return page;
        });
        return window->top<QWidget>()->findChild<CompRankFilterBar*>();
    }

    // The cards shown, as "position name" each with its numbers.
    QStringList cards(CompRankingTab* tab) const
    {
        QStringList out;
        std::vector<QWidget*> widgets = tab->list()->itemWidgets();
        for (QWidget* card : widgets) {
            auto* position = card->findChild<StyledText*>(QStringLiteral("compRankPosition"));
            auto* name = card->findChild<StyledText*>(QStringLiteral("compRankName"));
            QStringList numbers;
            for (auto* value : card->findChildren<StyledText*>(QStringLiteral("compRankMetricValue"))) numbers << value->text();
            out << position->text() + QLatin1Char(' ') + name->text() + QLatin1Char(' ') + numbers.join(QLatin1Char(' '));
        }
        return out;
    }

    // The card of a climber by their name.
    QWidget* cardOf(CompRankingTab* tab, const QString& name) const
    {
        for (QWidget* card : tab->list()->itemWidgets()) {
            if (card->findChild<StyledText*>(QStringLiteral("compRankName"))->text() == name) return card;
        }
        return nullptr;
    }

    void setFilter(const QString& compId, CompRankFilter filter)
    {
        auto* chip = window->window()->findChild<QWidget*>(QStringLiteral("comp-org-rank-") + compRankFilterName(filter));
        ASSERT_NE(chip, nullptr) << compRankFilterName(filter).toStdString();
        QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
        settle();
        Q_UNUSED(compId);
    }

    // A scorecard without results, as a climber who joined and logged nothing.
    void storeEmptyCard(const QString& compId, const QString& uid, const QString& name)
    {
        Scorecard card;
        card.competitionId = compId;
        card.uid = uid;
        card.climberName = name;
        const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
        backend->firestoreEngine().backend()->commit(
            {firestore::Write::set(QStringLiteral("competitions/%1/scorecards/%2").arg(compId, uid),
                                   card.toFirestoreChanges(nullptr, true), firestore::SetOptions::merge())},
            firestore::embedded::Auth::server());
    }

    QStringList exports;
    CompRankingExport lastExport;
    int guestsAsked = 0;
    QStringList opened;
    QList<CompRankFilter> chosenFilters;
    CompRankCounts barCounts{};

private:
    void open(ThemeMode mode, QSize size, std::function<QWidget*()> make)
    {
        window.reset();
        settle();
        std::vector<providers::Override> overrides;
        overrides.push_back(competitionRepositoryProvider.overrideWith([this](providers::Ref&) -> std::shared_ptr<CompetitionRepository> {
            return std::make_shared<CompetitionRepositoryImpl>(db(), backend->storage());
        }));
        for (auto& more : competitionsSessionOverrides()) overrides.push_back(std::move(more));
        for (auto& more : accountSessionOverrides()) overrides.push_back(std::move(more));
        router::RouteList pages;
        pages.push_back(RoutedWindow::page(QStringLiteral("/shown"), [make](const router::RouteState&) -> QWidget* { return make(); }));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages));
        window->window()->resize(size);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        settle();
        window->router().push(QStringLiteral("/shown"));
        settle();
    }
};

}  // namespace vrex::testing
