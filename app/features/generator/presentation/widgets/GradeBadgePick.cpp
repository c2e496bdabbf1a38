/*
 * Asks for a new grade in a coroutine and writes the choice into the shared entry. The lock on
 * saving or saved entries is tested before the sheet opens and again after it closes, because the
 * entry can change during the wait.
 */
#include "features/generator/presentation/widgets/GradeBadgePick.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/AppStrings.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/grade/GradeWheelSheet.h"
#include "platform/router/NoteMessenger.h"
#include "platform/scopes/Haptics.h"

namespace vrex {

// The parameters are taken by value because the coroutine suspends: its frame keeps the entry,
// context and callback alive until it finishes.
QCoro::Task<bool> pickGrade(GeneratorEntryPtr entry, GeneratorSaveContext context, QPointer<const QObject> screen,
                            std::function<void()> changed)
{
    if (!entry) co_return false;
    const std::shared_ptr<const l10n::AppLocalizations> texts = context.l10n ? context.l10n : AppStrings::current();
    if (entry->saving || entry->savedId) {
        if (context.notes) {
            router::Note note = vrexNote(texts->genAlreadySaved());
            note.persistent = false;
            context.notes->hideCurrent();
            (void)context.notes->show(std::move(note));
        }
        co_return false;
    }
    QCoro::Task<std::optional<QString>> asking =
        showGradeWheelSheet(texts->genGradeTitle(), texts->genGradeHelp(), texts->genGradeConfirm(), entry->grade);
    const std::optional<QString> grade = co_await asking;
    // Covers both a sheet closed without a choice and a screen destroyed during the wait; in
    // either case the callback must not run.
    if (!grade || !screen) co_return false;
    // A save may have started while the sheet was open: its record keeps the grade it was given.
    if (entry->saving || entry->savedId) co_return false;
    scopes::Haptics::selectionClick();
    // Compared before the entry is overwritten. Confirming the same grade still runs the callback
    // but completes with false.
    const bool differs = *grade != entry->grade;
    entry->grade = *grade;
    if (changed) changed();
    co_return differs;
}

}  // namespace vrex
