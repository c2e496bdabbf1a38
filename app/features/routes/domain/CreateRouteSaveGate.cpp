/*
 * Lets one save at a time through the form checks, the sign-in check and the allowance question,
 * and reports how far it got. A shared flag marks the gate as shut, and a holder object whose
 * deleter clears the flag opens it again. That holder stays in the coroutine unless the save is
 * allowed, when it moves into the answer.
 */
#include "features/routes/domain/CreateRouteSaveGate.h"

#include "app/l10n/AppLocalizations.h"
#include "core/routes/RouteRepository.h"
#include "core/widgets/ErrorTexts.h"

namespace vrex {

QCoro::Task<CreateRouteSaveGate::Answer> CreateRouteSaveGate::check(RouteFormValues values, int photoCount,
                                                                    std::optional<AppUser> user,
                                                                    std::shared_ptr<RouteRepository> repository)
{
    // The coroutine keeps the flag itself: the page, and the gate with it, may go during the wait.
    const std::shared_ptr<bool> busy = busy_;
    Answer answer;
    // The answer starts as `busy`, so it can go back unchanged. No wait lies between this test and
    // setting the flag, so two saves on one thread cannot both pass.
    if (*busy) co_return answer;
    if (const std::optional<CreateRouteSaveProblem> problem = createRouteSaveProblem(values, photoCount)) {
        answer.verdict = Verdict::formProblem;
        answer.problem = problem;
        co_return answer;
    }
    if (!user) {
        answer.verdict = Verdict::signedOut;
        co_return answer;
    }
    *busy = true;
    // Opens the gate when the last holder lets go: this coroutine, or the page after its hand-over.
    std::shared_ptr<void> hold(busy.get(), [busy](void*) { *busy = false; });
    try {
        const bool allowed = co_await repository->canCreateRoute(user->uid);
        answer.verdict = allowed ? Verdict::allowed : Verdict::limitReached;
    } catch (...) {
        answer.verdict = Verdict::checkFailed;
        answer.error = std::current_exception();
    }
    // With any other verdict the holder ends with this coroutine, so the user can try again after
    // a refusal or a failed question.
    if (answer.verdict == Verdict::allowed) {
        answer.user = *user;
        answer.hold = std::move(hold);
    }
    co_return answer;
}

std::optional<QString> CreateRouteSaveGate::errorText(const l10n::AppLocalizations& l, const Answer& answer)
{
    switch (answer.verdict) {
    case Verdict::formProblem:
        return answer.problem ? std::optional<QString>(createRouteSaveProblemText(l, *answer.problem)) : std::nullopt;
    case Verdict::limitReached: return l.routeLimitReached();
    case Verdict::checkFailed: return userErrorText(ErrorTextsOf<l10n::AppLocalizations>(l), answer.error);
    case Verdict::busy:
    case Verdict::signedOut:
    case Verdict::allowed: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace vrex
