/*
 * Turns a stored exception into the sentence shown to the user, by rethrowing it and matching its
 * type.
 */
#include "features/home/presentation/polls/PollVoteMessages.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/widgets/ErrorTexts.h"
#include "features/home/domain/polls/PollBallot.h"

namespace vrex {

QString pollVoteFailureText(const QWidget* context, std::exception_ptr error)
{
    const std::shared_ptr<const l10n::AppLocalizations> l = l10nOf(context);
    try {
        // Rethrowing is how the type behind an exception_ptr is found. A null pointer must not be
        // rethrown, so it skips to the general sentence below, as do types caught by the last
        // handler.
        if (error) std::rethrow_exception(error);
    } catch (const PollAlreadyVotedException&) {
        return l->pollAlreadyVoted();
    } catch (const PollProfanityException&) {
        return l->meetupErrorProfanity();
    } catch (const PollValidationException& refusal) {
        return refusal.textMissing() ? l->pollTextEmptyError() : l->pollOptionEmptyError();
    } catch (...) {
    }
    return userErrorText(context, error);
}

}  // namespace vrex
