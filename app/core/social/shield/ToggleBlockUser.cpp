/*
 * Carries one block or unblock from the tap to the closing note, as a coroutine that can outlive
 * the widget it started from. The user, repository, texts and note target are all fetched before
 * the first suspension, so the later steps need the widget only for the wording of an error. The
 * write's outcome then picks the success or the error note.
 */
#include "core/social/shield/ToggleBlockUser.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/network/WriteSoon.h"
#include "core/social/shield/ModerationRepository.h"
#include "core/widgets/Icons.h"
#include "core/social/shield/ShieldNotes.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/dialogs/VrexConfirm.h"
#include "platform/providers/WidgetRef.h"

#include <QPointer>

namespace vrex {

QCoro::Task<bool> toggleBlockUser(QWidget* context, bool blockedNow, QString otherUid)
{
    // Turns null when the widget is destroyed, which can happen during either wait below; the raw
    // context must not be used after the confirmation returns.
    const QPointer<QWidget> view(context);
    std::optional<AppUser> me;
    std::shared_ptr<ModerationRepository> repository;
    try {
        me = providers::read(context, currentUserProvider);
        if (me) repository = providers::read(context, moderationRepositoryProvider);
    } catch (...) {
        co_return false;
    }
    // Nothing has been asked or written yet, so these cases end without a note.
    if (!me || me->uid.isEmpty() || otherUid.isEmpty() || otherUid == me->uid || !repository) co_return false;

    const std::shared_ptr<const l10n::AppLocalizations> texts = l10nOf(context);
    const ShieldNotes notes(context);
    if (!blockedNow) {
        VrexConfirmOptions options;
        options.body = texts->blockConfirm();
        options.destructive = true;
        options.icon = glyphIcon(Glyph::block);
        const bool confirmed = co_await showVrexConfirm(context, texts->blockUser(), texts->blockUser(), options);
        if (!confirmed) co_return false;
    }

    try {
        QCoro::Task<> write = blockedNow ? repository->unblock(me->uid, otherUid) : repository->block(me->uid, otherUid);
        co_await writeSoon(std::move(write));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // The words for a failed action; a context that is gone has nobody to tell.
        if (view) notes.show(vrexNote(userErrorText(view.data(), error), {.error = true}));
        co_return false;
    }
    notes.show(vrexNote(blockedNow ? texts->userUnblocked() : texts->userBlocked()));
    co_return true;
}

}  // namespace vrex
