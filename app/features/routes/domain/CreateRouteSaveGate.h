#pragma once

// The create form's save up to its hand-over, one at a time. The page calls check with what the
// form holds; the checks run in the form's order (the fields, a photo, a tag), then the signed-in
// user, then the daily allowance is asked. The allowance is the save's one wait, and Save stays
// active during it: a second Save, or the leave dialog's save, that comes meanwhile gets `busy` and
// must start nothing. An allowed answer holds the gate shut until the page lets go of it (after
// handing the job over), so at most one job is queued per page. A page that closes during the
// wait drops the answer (its own wait ends with it); the waiting save keeps the gate's flag alive.
//
//     const CreateRouteSaveGate::Answer answer = co_await whileAlive(this, gate_.check(...));
//     showError(CreateRouteSaveGate::errorText(*l10nOf(this), answer));
//     if (answer.verdict == Verdict::allowed) { build the record, hand the job over, close }
#include "core/account/AppUser.h"
#include "features/routes/domain/CreateRouteForm.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

namespace vrex::l10n {
class AppLocalizations;
}

namespace vrex {

class RouteRepository;

class CreateRouteSaveGate {
public:
    enum class Verdict {
        busy,          // another save of the page is under way: nothing happens
        formProblem,   // `problem` goes under Save (and the name field shows its own error)
        signedOut,     // the save ends silently
        limitReached,  // "Daily limit of 30 routes reached." goes under Save
        checkFailed,   // the allowance question failed: `error`'s text goes under Save
        allowed,       // build the record and hand the job over while holding `hold`
    };
    struct Answer {
        Verdict verdict = Verdict::busy;
        std::optional<CreateRouteSaveProblem> problem;
        std::exception_ptr error;
        AppUser user;
        // While held (an allowed answer only), every other check answers `busy`.
        std::shared_ptr<void> hold;
    };

    CreateRouteSaveGate() = default;
    CreateRouteSaveGate(const CreateRouteSaveGate&) = delete;
    CreateRouteSaveGate& operator=(const CreateRouteSaveGate&) = delete;

    // A save is being checked or handed over.
    bool isBusy() const { return *busy_; }

    QCoro::Task<Answer> check(RouteFormValues values, int photoCount, std::optional<AppUser> user,
                              std::shared_ptr<RouteRepository> repository);

    // The line under Save after an answer: the form's problem, the daily limit, or the failed
    // question's error told for the user; none for the others (an allowed save clears the line).
    static std::optional<QString> errorText(const l10n::AppLocalizations& l, const Answer& answer);

private:
    std::shared_ptr<bool> busy_ = std::make_shared<bool>(false);
};

}  // namespace vrex
