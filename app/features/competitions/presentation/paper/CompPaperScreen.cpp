#include "features/competitions/presentation/paper/CompPaper.h"

#include "app/l10n/AppLocalizations.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/competitions/data/ScorecardBackups.h"
#include "features/competitions/presentation/paper/CompPaperParts.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "features/competitions/presentation/providers/EntrantProviders.h"
#include "features/competitions/presentation/providers/ScorecardSyncProvider.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"

#include <QVBoxLayout>

#include <exception>

namespace vrex {

struct CompPaperScreen::Parts {
    ClimberAttemptsArgs args;
    std::vector<CompetitionBoulder> boulders;
    QString competitionName;
    CompPaperView* view = nullptr;
};

namespace {

// Rewriting the value the engine has just stored gives a task that ends once the preferences file
// holds it, so a finish confirmed here survives the process being killed right after.
QCoro::Task<> compPaperBackupOnDisk(std::shared_ptr<preferences::PreferencesStore> store, QString key)
{
    if (!store) co_return;
    const std::optional<QString> stored = store->getString(key);
    if (!stored) co_return;
    try {
        co_await store->setString(key, *stored);
    } catch (const std::exception&) {
        // The value stays in memory for this run, and the engine writes it to the server too.
    }
}

}  // namespace

CompPaperScreen::CompPaperScreen(ClimberAttemptsArgs args, std::vector<CompetitionBoulder> boulders, QString competitionName,
                                 bool finish, QWidget* parent)
    : QWidget(parent), parts_(std::make_unique<Parts>())
{
    setObjectName(QStringLiteral("compPaperScreen"));
    Parts& p = *parts_;
    p.args = std::move(args);
    p.boulders = std::move(boulders);
    p.competitionName = std::move(competitionName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    p.view = new CompPaperView(CompPaperContent{.boulders = p.boulders, .competitionName = p.competitionName, .finish = finish},
                               this);
    column->addWidget(p.view);

    // Not a coroutine itself: the finish is handed to the engine at once and the returned task
    // holds copies of what it needs, so nothing waits on this page.
    p.view->setBeforeConfirm([this]() -> QCoro::Task<> {
        const ClimberAttemptsArgs key = parts_->args;
        providers::read(this, scorecardSyncProvider(key).notifier())->markFinished();
        return compPaperBackupOnDisk(providers::read(this, preferences::preferencesProvider),
                                     scorecardBackupKey(key.competitionId, key.uid));
    });

    new providers::Consumer(this, [this](providers::WidgetRef& ref) {
        Parts& parts = *parts_;
        const ClimberAttemptsArgs& key = parts.args;
        const ScorecardSyncState state = ref.watch(scorecardSyncProvider(key));
        const CompEntrantKey entrant{key.competitionId, key.uid};
        const auto name = ref.watch(entrantNameProvider(entrant));
        const auto competition = ref.watch(competitionByIdProvider(key.competitionId));
        const std::optional<CompetitionEntity> loaded =
            competition.valueOrNull() ? *competition.valueOrNull() : std::optional<CompetitionEntity>();
        std::optional<CompCategory> category;
        // The category is asked for only where the competition uses categories.
        if (loaded && loaded->useCategories) {
            const auto entrantCategory = ref.watch(entrantCategoryProvider(entrant));
            if (entrantCategory.valueOrNull()) category = *entrantCategory.valueOrNull();
        }
        const std::optional<QString> entrantName = name.valueOrNull() ? *name.valueOrNull() : std::optional<QString>();
        CompPaperContent content = parts.view->content();
        content.cells = compPaperCells(parts.boulders, state.scorecard);
        content.climberName = compPaperClimberName(entrantName, state.scorecard);
        content.categoryText = compPaperCategoryText(*catalogueOrFallback(this), loaded, category);
        parts.view->setContent(std::move(content));
    });
}

CompPaperScreen::~CompPaperScreen() = default;

CompPaperView* CompPaperScreen::view() const { return parts_->view; }

QCoro::Task<std::optional<bool>> openCompPaper(QWidget* context, ClimberAttemptsArgs args,
                                               std::vector<CompetitionBoulder> boulders, QString competitionName, bool finish)
{
    router::ModalBuilder page = [args = std::move(args), boulders = std::move(boulders),
                                 competitionName = std::move(competitionName), finish]() -> QWidget* {
        return new CompPaperScreen(args, boulders, competitionName, finish);
    };
    std::optional<bool> answer = co_await router::openFullWindowPage<bool>(context, std::move(page));
    // Outside finish mode the page answers nothing, however it was left.
    if (!finish) co_return std::nullopt;
    co_return answer;
}

}  // namespace vrex
