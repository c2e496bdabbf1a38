/*
 * Sends field updates to the repository as coroutines and turns a failure into a note. patch()
 * starts one and does not wait, patchNow() gives back whether it was stored, and both go through
 * compSettingsPatchTask(), which calls fail() on the copy of the writer it was given.
 */
#include "features/competitions/presentation/settings/CompSettingsWrites.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/competitions/domain/CompetitionRepository.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"

namespace vrex {

namespace {

// Parameters are taken by value because the coroutine keeps them in its frame: the write may still
// run when the tab and its own writer are gone. A missing repository gives false with no note.
QCoro::Task<bool> compSettingsPatchTask(std::shared_ptr<CompetitionRepository> repository, QString competitionId,
                                        firestore::ValueMap fields, CompSettingsWrites writes)
{
    if (!repository) co_return false;
    const TaskFailure failure = co_await failureOf(repository->patch(std::move(competitionId), std::move(fields)));
    if (!failure) co_return true;
    writes.fail(failure.error);
    co_return false;
}

QCoro::Task<> compSettingsPatchDetached(std::shared_ptr<CompetitionRepository> repository, QString competitionId,
                                        firestore::ValueMap fields, CompSettingsWrites writes)
{
    co_await compSettingsPatchTask(std::move(repository), std::move(competitionId), std::move(fields), std::move(writes));
}

}  // namespace

CompSettingsWrites::CompSettingsWrites(QWidget* view, QString competitionId)
    : view_(view), competitionId_(std::move(competitionId))
{
}

std::shared_ptr<CompetitionRepository> CompSettingsWrites::repository()
{
    // The catalogue is taken again on each call while the view lives, so a changed language is
    // picked up; the repository is read once and then kept.
    if (view_) {
        if (const auto l = l10nOf(view_.data())) catalogue_ = l;
    }
    if (!repository_ && view_) {
        try {
            repository_ = providers::read(view_.data(), competitionRepositoryProvider);
        } catch (const std::exception&) {
            // Not placed under a session's scope (yet): nothing can be written from here.
        }
    }
    return repository_;
}

void CompSettingsWrites::patch(firestore::ValueMap fields)
{
    runUnawaited(compSettingsPatchDetached(repository(), competitionId_, std::move(fields), *this));
}

QCoro::Task<bool> CompSettingsWrites::patchNow(firestore::ValueMap fields)
{
    return compSettingsPatchTask(repository(), competitionId_, std::move(fields), *this);
}

void CompSettingsWrites::fail(std::exception_ptr error) const
{
    // With the view gone and no catalogue kept, the text stays empty and no note is shown.
    QString text;
    if (view_) text = userErrorText(view_.data(), error);
    else if (catalogue_) text = userErrorText(ErrorTextsOf<l10n::AppLocalizations>(*catalogue_), error);
    if (!text.isEmpty()) router::showNote(vrexNote(text, {.error = true}));
}

}  // namespace vrex
