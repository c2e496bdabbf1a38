#pragma once

// The organiser's actions in a routed window of a signed-in organiser's session on the embedded
// backend with the app's rules and the manual clock: the panel, the wizard and the organiser page
// as plain pages that tell what they were opened with; the organiser page is the view the actions
// run from.
#include "core/widgets/ActionButton.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "features/walls/data/WallsProviders.h"
#include "platform/providers/WidgetRef.h"
#include "tests/app/features/competitions/panel/CompPanelFixture.h"

namespace vrex::testing {

class CompActionsTest : public CompPanelTest {
protected:
    // The organiser page of the competition, opened over the panel.
    QWidget* openDetail(const QString& id, ThemeMode mode = ThemeMode::light)
    {
        window.reset();
        settle();
        std::vector<providers::Override> overrides;
        overrides.push_back(competitionRepositoryProvider.overrideWith([this](providers::Ref&) -> std::shared_ptr<CompetitionRepository> {
            return std::make_shared<CompetitionRepositoryImpl>(db(), backend->storage());
        }));
        for (auto& more : competitionsSessionOverrides()) overrides.push_back(std::move(more));
        for (auto& more : accountSessionOverrides()) overrides.push_back(std::move(more));
        for (auto& more : wallsSessionOverrides()) overrides.push_back(std::move(more));
        router::RouteList pages;
        pages.push_back(RoutedWindow::page(QStringLiteral("/comp-panel"), [](const router::RouteState&) -> QWidget* {
            return new OpenedPage(QStringLiteral("panel"), QString());
        }));
        pages.push_back(RoutedWindow::page(QStringLiteral("/comp-panel/create"), [](const router::RouteState& state) -> QWidget* {
            return new OpenedPage(QStringLiteral("wizard"), state.query(QStringLiteral("id")).value_or(QString()));
        }));
        pages.push_back(RoutedWindow::page(QStringLiteral("/comp-panel/:compId"), [](const router::RouteState& state) -> QWidget* {
            return new OpenedPage(QStringLiteral("organizer"), state.param(QStringLiteral("compId")));
        }));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages));
        window->window()->resize(QSize(480, 800));
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        window->window()->activateWindow();
        settle();
        window->router().push(QStringLiteral("/comp-panel"));
        settle();
        window->router().push(QStringLiteral("/comp-panel/") + id);
        settle();
        return window->opened();
    }

    template <typename T = VrexDialogFrame>
    T* topModal() const
    {
        const auto top = window->router().rootNavigator().top();
        if (!top || !top->isModal()) return nullptr;
        router::PageHost* host = window->view().rootView()->hostOf(*top);
        if (!host || !host->content()) return nullptr;
        if (auto* self = qobject_cast<T*>(host->content())) return self;
        return host->content()->findChild<T*>();
    }
    // The top dialog's button with the object name, or else with the label.
    ActionButton* button(const QString& name) const
    {
        VrexDialogFrame* dialog = topModal();
        if (!dialog) return nullptr;
        if (auto* named = dialog->findChild<ActionButton*>(name)) return named;
        for (ActionButton* any : dialog->findChildren<ActionButton*>()) {
            if (any->label() == name) return any;
        }
        return nullptr;
    }
    void press(const QString& name)
    {
        ActionButton* target = button(name);
        ASSERT_NE(target, nullptr) << name.toStdString();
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
    firestore::Timestamp minutesFromNow(int minutes) const
    {
        return firestore::Timestamp::fromDateTime(clock.now().addSecs(minutes * 60));
    }
    // A boulder with a grade, pinned on the map when `pinned`.
    void storeGradedBoulder(const QString& compId, const QString& id, int order, bool pinned)
    {
        ValueMap data{{"competitionId", compId}, {"name", QStringLiteral("B%1").arg(order + 1)}, {"order", order},
                      {"createdAt", now()}, {"grade", "6A"}};
        if (pinned) {
            data.insert(QStringLiteral("mapX"), 0.5);
            data.insert(QStringLiteral("mapY"), 0.5);
        }
        seed(QStringLiteral("competitions/%1/boulders/%2").arg(compId, id), data);
    }
    void storeWall(const QString& id, const QString& name)
    {
        seed(QStringLiteral("walls/") + id, ValueMap{{"name", name}, {"creatorId", organizer}, {"createdAt", now()},
                                                     {"location", "Bratislava"}, {"routeCount", 0}});
    }
    // A stored competition with fields the record does not write itself (pausedAt, overtime).
    CompetitionEntity storeWith(const QString& id, const std::function<void(CompetitionEntity&)>& change,
                                const ValueMap& extras = {})
    {
        const CompetitionEntity c = store(id, change);
        ValueMap data = stored(QStringLiteral("competitions/") + id).value_or(ValueMap{});
        for (const auto& [key, value] : extras) data.insert(key, value);
        seed(QStringLiteral("competitions/") + id, data);
        return CompetitionEntity::fromMap(id, data);
    }
    bool onOrganizerPage(const QString& id) const { return openedKind() == "organizer" && openedId() == id; }
};

}  // namespace vrex::testing
