/*
 * Carries one organiser action from the pressed button to its end, as coroutines on the view that
 * offered it. runCompAction looks up the plan, asks its question and sends the write through the
 * repository; migration and deletion have paths of their own because they need more steps around
 * the write. The view can be destroyed during a wait, so it is held as a QPointer and checked
 * again before it is used. A failed write ends in a note while the view is there.
 */
#include "features/competitions/presentation/actions/CompActions.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/utils/ServerClock.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/Icons.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "core/widgets/dialogs/TimedConfirm.h"
#include "features/competitions/presentation/actions/CompActionRules.h"
#include "features/competitions/presentation/actions/CompDuplicate.h"
#include "features/competitions/presentation/wizard/CompWallPickerSheet.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "platform/async/StreamAwait.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"
#include "platform/router/SafeNavigation.h"

#include <QPointer>

namespace vrex {

namespace {

struct TimedTexts {
    QString title;
    QString label;
    QString body;
    Glyph glyph;
};

TimedTexts compTimedTexts(CompAction action, const l10n::AppLocalizations& l)
{
    // The default speaks of deletion, the one timed action without a case of its own. A new timed
    // action needs its case here, or it would ask about deleting.
    switch (action) {
        case CompAction::start: return {l.compStart(), l.compStart(), l.compStartConfirm(), Glyph::timer};
        case CompAction::stop: return {l.compStop(), l.compStop(), l.compStopConfirm(), Glyph::flag};
        case CompAction::reset: return {l.compResetTitle(), l.compResetAction(), l.compResetBody(), Glyph::restartAlt};
        default: return {l.compDeleteTitle(), l.delete_button(), l.compDeleteMessage(), Glyph::deleteOutline};
    }
}

QCoro::Task<bool> askTimed(QWidget* context, CompAction action)
{
    const TimedTexts texts = compTimedTexts(action, *l10nOf(context));
    TimedConfirmOptions options{.icon = glyphIcon(texts.glyph), .seconds = kCompTimedConfirmSeconds};
    co_return co_await showTimedConfirm(context, texts.body, texts.label, texts.title, std::move(options));
}

void leaveView(const QPointer<QWidget>& view)
{
    if (view) router::popOrGo(view, QStringLiteral("/comp-panel"));
}

void noteGeneric(const QPointer<QWidget>& view)
{
    if (view) router::showNote(vrexNote(l10nOf(view)->errorGeneric(), {.error = true}));
}


// Whether the competition shows a map its boulders are pinned on: as compMapUrlProvider tells
// while the screen keeps it, else from the competition and its wall read now.
QCoro::Task<bool> compHasMap(QPointer<QWidget> view, CompetitionEntity competition)
{
    // A map known already spares the wall read. The view is used unchecked because the caller has
    // just checked it and nothing has been awaited since.
    if (providers::read(view.data(), compMapUrlProvider(competition.id))) co_return true;
    std::optional<QString> wallMap;
    if (const std::optional<QString> wallId = competition.wallId()) {
        try {
            auto wall = providers::read(view.data(), wallByIdProvider(*wallId).future());
            const std::optional<WallEntity> found = co_await wall;
            if (found) wallMap = found->mapImageUrl;
        } catch (...) {
            // An unreadable wall lends no map.
        }
    }
    co_return effectiveCompMapUrl(competition, wallMap).has_value();
}

QCoro::Task<> runMigration(QPointer<QWidget> view, std::shared_ptr<CompetitionRepository> repository,
                           CompetitionEntity competition)
{
    std::vector<CompetitionBoulder> boulders;
    try {
        // One set of boulders is taken and kept, so the check below and the count in the question
        // speak of the same boulders, even if they are edited meanwhile.
        boulders = co_await firstOf(repository->watchBoulders(competition.id));
    } catch (...) {
        co_return;  // unreadable boulders end the migration quietly
    }
    if (!view) co_return;
    // A pin is only asked for where there is a map to pin on.
    const bool hasMap = co_await compHasMap(view, competition);
    if (!view) co_return;
    const std::vector<CompetitionBoulder> blocking = compBouldersBlockingMigration(boulders, hasMap);
    const auto l = l10nOf(view);
    if (!blocking.empty()) {
        const VrexAlert alert{.title = l->compMissingDataTitle(),
                              .body = compMissingDataText(*l, blocking),
                              .actions = {{.label = l->timePickerConfirm(), .look = VrexAlertAction::Look::filled, .isDefault = true}}};
        co_await showVrexAlert(alert);
        co_return;
    }
    const std::optional<WallEntity> wall = co_await showMigrateWallPicker();
    if (!wall || !view) co_return;
    const bool yes = co_await compConfirm(view, l->compImportConfirm(static_cast<qint64>(boulders.size()), wall->name),
                                          l->compMigrateToWall());
    if (!yes || !view) co_return;
    // The signed-in user is passed on as the creator; the competition's own creator stands in when
    // nobody is signed in.
    QString creatorId = competition.creatorId;
    QString creatorName = competition.creatorName;
    if (const std::optional<AppUser> user = providers::read(view.data(), currentUserProvider)) {
        creatorId = user->uid;
        creatorName = user->displayName;
    }
    bool failed = false;
    try {
        co_await repository->migrateToWall(competition.id, wall->id, creatorId, creatorName);
    } catch (...) {
        failed = true;
    }
    if (!view) co_return;
    if (failed) {
        noteGeneric(view);
        co_return;
    }
    router::showNote(vrexNote(l->compMigrateDone()));
    leaveView(view);
}

// The routed page the view is on: what a finished deletion leaves, though the view itself (a tab
// of the page) goes as soon as the page sees the document gone.
QWidget* compActionPageOf(QWidget* view)
{
    // Climbs until the parent is a PageHost, which makes the widget reached the page itself.
    // Without a host above, the climb ends at the topmost widget, and null gives null.
    QWidget* page = view;
    while (page && page->parentWidget() && !qobject_cast<router::PageHost*>(page->parentWidget())) page = page->parentWidget();
    return page;
}

QCoro::Task<> runDelete(QPointer<QWidget> view, std::shared_ptr<CompetitionRepository> repository, QString competitionId)
{
    // Has to be found before the wait: once the view is destroyed there are no parents left to
    // follow. It is a QPointer since the page can go as well.
    const QPointer<QWidget> page(compActionPageOf(view.data()));
    bool failed = false;
    try {
        co_await repository->deleteCompetition(competitionId);
    } catch (...) {
        failed = true;
    }
    if (failed) {
        noteGeneric(view);
        co_return;
    }
    leaveView(page);
}

// Takes its arguments by value, so the coroutine owns them for as long as the write is under way.
// Errors are left to the caller, which wraps the task in guarded.
QCoro::Task<> writeOf(CompWrite write, std::shared_ptr<CompetitionRepository> repository,
                      CompetitionEntity competition)
{
    switch (write) {
        case CompWrite::start: co_await repository->start(competition.id); break;
        case CompWrite::pause: co_await repository->pause(competition.id); break;
        case CompWrite::resume: co_await repository->resume(competition); break;
        case CompWrite::finish: co_await repository->finish(competition.id); break;
        // The clock is read when the write begins, not when the question opened: with a planned
        // end of 12:00, a question opened at 11:59 and confirmed at 12:01 reopens in overtime.
        case CompWrite::reopen: co_await repository->patch(competition.id, compReopenFields(competition, ServerClock::now())); break;
        case CompWrite::reset: co_await repository->resetResults(competition.id); break;
        // Drafts, migrations, copies and deletions end on other paths in runCompAction and do not
        // get here.
        default: break;
    }
}

}  // namespace

namespace compActions {

// The write is already running when it comes in, as a QCoro task starts on being called; awaiting
// it here delivers its exception. Only the note depends on the view, the write does not.
QCoro::Task<bool> guarded(QWidget* context, QCoro::Task<> write)
{
    const QPointer<QWidget> view(context);
    std::exception_ptr failure;
    try {
        co_await write;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return true;
    if (view) router::showNote(vrexNote(friendlyErrorMessage(view.data(), failure)));
    co_return false;
}

}  // namespace compActions

QCoro::Task<bool> compConfirm(QWidget* context, QString message, QString title)
{
    const auto l = l10nOf(context);
    const VrexAlert alert{.title = std::move(title),
                          .body = std::move(message),
                          .actions = {{.label = l->commonCancel()},
                                      {.label = l->compConfirmAction(), .look = VrexAlertAction::Look::filled, .isDefault = true}}};
    const std::optional<int> chosen = co_await showVrexAlert(alert);
    // The answer is the position of the pressed action: Cancel is 0, Confirm is 1, and a dialog
    // closed otherwise gives no value, which is unequal to 1. Reordering the actions would change
    // what counts as yes.
    co_return chosen == 1;
}

QCoro::Task<> runCompAction(QWidget* context, CompetitionEntity competition, QString actionId)
{
    const std::optional<CompActionPlan> plan = compActionPlan(actionId);
    if (!plan || !context) co_return;
    const QPointer<QWidget> view(context);
    const std::shared_ptr<CompetitionRepository> repository = providers::read(context, competitionRepositoryProvider);
    const auto l = l10nOf(context);

    switch (plan->ask) {
        case CompAsk::timed:
            // The view is tested after the answer, because the question is the wait in which it
            // can disappear. A yes from a vanished view writes nothing.
            if (!co_await askTimed(context, plan->action) || !view) co_return;
            break;
        case CompAsk::plain:
            if (!co_await compConfirm(context, l->compReopenConfirm(), l->compReopen()) || !view) co_return;
            break;
        // The migration and the copy ask, write and finish by themselves, so they return here and
        // do not reach the common write below.
        case CompAsk::migration: co_await runMigration(view, repository, competition); co_return;
        case CompAsk::name: co_await runDuplicateCompetition(context, competition); co_return;
        case CompAsk::nothing: break;
    }

    if (plan->action == CompAction::continueDraft) {
        // No question comes before this action, so nothing has been awaited and the bare context
        // can still be used.
        if (router::Router* router = router::Router::maybeOf(context)) router->push(compWizardLocation(competition.id));
        co_return;
    }
    if (plan->action == CompAction::remove) {
        co_await runDelete(view, repository, competition.id);
        co_return;
    }
    const bool written = co_await compActions::guarded(context, writeOf(plan->write, repository, competition));
    // A failure has been told by guarded already; the other actions on this path end without a
    // note.
    if (written && view && plan->after == CompAfter::resetNote) router::showNote(vrexNote(l->compResetDone()));
}

}  // namespace vrex
