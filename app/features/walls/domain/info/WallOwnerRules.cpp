/*
 * Works out the creator's options from the wall, the viewer and a time passed in, so the result
 * never depends on a clock read here. The deletion request functions look only at the request, and
 * the error function turns a caught exception into text.
 */
#include "features/walls/domain/info/WallOwnerRules.h"

#include "app/l10n/AppLocalizations.h"
#include "core/utils/StateError.h"
#include "core/widgets/ErrorTexts.h"
#include "platform/firestore/FirestoreException.h"

namespace vrex {

WallOwnerView wallOwnerView(const WallEntity& wall, const std::optional<QString>& uid, const QDateTime& now)
{
    WallOwnerView view;
    if (!uid || uid->isEmpty() || *uid != wall.creatorId) return view;
    view.visible = true;
    view.showsPublish = wall.hidden;
    // Returns before the date checks, so a hidden wall needs no valid createdAt.
    if (wall.hidden) {
        view.mayDelete = true;
        return view;
    }
    if (!wall.createdAt.isValid()) return view;
    const QDateTime end = wall.createdAt.addSecs(std::chrono::duration_cast<std::chrono::seconds>(kAuthorDeleteWindow).count());
    // The end is exclusive: 71 hours after creation leaves 3,600,000 ms, at exactly 72 hours
    // deletion is off.
    if (now < end) {
        view.mayDelete = true;
        view.timeLeft = std::chrono::milliseconds(now.msecsTo(end));
    }
    return view;
}

DeletionRequestState deletionRequestState(const std::optional<DeletionRequest>& request)
{
    if (!request) return DeletionRequestState::none;
    return request->isPending() ? DeletionRequestState::pending : DeletionRequestState::rejected;
}

bool offersDeletionRequest(const std::optional<DeletionRequest>& request)
{
    // Asks isRejected() itself because deletionRequestState also reports unknown statuses as
    // rejected.
    return !request || request->isRejected();
}

QString wallOwnerErrorText(const l10n::AppLocalizations& l, std::exception_ptr error)
{
    try {
        // Rethrowing a null exception_ptr is undefined, hence the check; null, like unmatched
        // errors, reaches the general text below.
        if (error) std::rethrow_exception(error);
    } catch (const StateError& state) {
        if (QString::fromStdString(state.what()) == QLatin1String("wall.delete.window")) return l.woCannotDelete();
    } catch (const firestore::FirestoreException& refused) {
        if (refused.code() == firestore::ErrorCode::PermissionDenied) return l.woServerRefused();
    } catch (...) {
    }
    return userErrorText(ErrorTextsOf<l10n::AppLocalizations>(l), error);
}

}  // namespace vrex
