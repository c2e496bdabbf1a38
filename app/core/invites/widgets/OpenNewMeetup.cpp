/*
 * Takes a signed-in user through two awaited repository checks, first the ban and then the free
 * slot, and ends in either a refusal dialog or a push of the editor route. One process-wide flag
 * turns away a second call until the first has ended, which includes the time its dialog or editor
 * is open. Every wait goes through whileAlive with the context widget.
 */
#include "core/invites/widgets/OpenNewMeetup.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/invites/InvitesProviders.h"
#include "core/localization/Localization.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/dialogs/InfoDialog.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Router.h"

#include <QPointer>

namespace vrex {

namespace {

bool openNewMeetupRunning = false;

// Clears the flag however the run ends (done, failed, or its widget gone).
struct OpenNewMeetupRun {
    OpenNewMeetupRun() { openNewMeetupRunning = true; }
    ~OpenNewMeetupRun() { openNewMeetupRunning = false; }
    OpenNewMeetupRun(const OpenNewMeetupRun&) = delete;
    OpenNewMeetupRun& operator=(const OpenNewMeetupRun&) = delete;
};

}  // namespace

bool openingNewMeetup()
{
    return openNewMeetupRunning;
}

QCoro::Task<> openNewMeetup(QWidget* context)
{
    if (openNewMeetupRunning || !context) co_return;
    // Lives in the coroutine frame, so the flag stays set across every co_await below. It must
    // come after the check above: a turned-away call that built it would clear the running call's
    // flag on return.
    const OpenNewMeetupRun run;
    const std::optional<AppUser> user = providers::read(context, currentUserProvider);
    if (!user || user->uid.isEmpty()) co_return;
    const std::shared_ptr<InvitesRepository> repository = providers::read(context, invitesRepositoryProvider);
    const auto l = l10nOf(context);
    QString refusal;
    const bool banned = co_await whileAlive(context, repository->isBanned(user->uid));
    if (banned) {
        refusal = l->meetupErrorBanned();
    } else {
        // Only whether a slot exists counts; its number is not handed to the editor.
        const std::optional<int> slot = co_await whileAlive(context, repository->freeSlot(user->uid));
        if (!slot) refusal = l->meetupErrorLimit();
    }
    if (!refusal.isEmpty()) {
        InfoDialogOptions dialog;
        dialog.paragraphs = QStringList{refusal};
        co_await whileAlive(context, showInfoDialog(std::move(dialog)));
        co_return;
    }
    auto* router = router::Router::maybeOf(context);
    if (!router) co_return;
    co_await whileAlive(context, router->push(QStringLiteral("/meetups/new")));
}

}  // namespace vrex
