/*
 * Chooses the note for a failed attempts write or a failed cancellation by rethrowing the
 * exception and looking for a Firestore permission denial; other exceptions get the plain failure
 * text.
 */
#include "features/routes/domain/detail/RouteAttemptsTexts.h"

#include "app/l10n/AppLocalizations.h"
#include "platform/firestore/FirestoreException.h"

namespace vrex {

namespace {

bool attemptsRefusedByRules(std::exception_ptr error)
{
    // Rethrowing a null pointer is undefined, so it is answered before the try.
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const firestore::FirestoreException& e) {
        return e.code() == firestore::ErrorCode::PermissionDenied;
    } catch (...) {
    }
    return false;
}

}  // namespace

QString attemptsWriteFailureText(const l10n::AppLocalizations& l, std::exception_ptr error)
{
    return attemptsRefusedByRules(error) ? l.routeNoPermissionAttempts() : l.attempts_save_failed();
}

QString cancelSendFailureText(const l10n::AppLocalizations& l, std::exception_ptr error)
{
    return attemptsRefusedByRules(error) ? l.no_permission_cancel_climb() : l.cancel_climb_failed();
}

}  // namespace vrex
