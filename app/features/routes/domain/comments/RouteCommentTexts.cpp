/*
 * Picks the localized words for a comment's ascent badge and for a failed post or deletion. Both
 * failure texts hand their exception to one helper, which tells a Firestore permission denial from
 * everything else, a null pointer included.
 */
#include "features/routes/domain/comments/RouteCommentTexts.h"

#include "app/l10n/AppLocalizations.h"
#include "platform/firestore/FirestoreException.h"

namespace vrex {

namespace {

bool commentRefusedByRules(std::exception_ptr error)
{
    if (!error) return false;
    try {
        // The pointer's exception can be read only by throwing it again; null is turned away first
        // because rethrowing it is undefined.
        std::rethrow_exception(error);
    } catch (const firestore::FirestoreException& e) {
        return e.code() == firestore::ErrorCode::PermissionDenied;
    } catch (...) {
    }
    return false;
}

}  // namespace

QString commentAscentLabel(const l10n::AppLocalizations& l, CommentAscent ascent, std::int64_t attempts)
{
    switch (ascent) {
    case CommentAscent::flash: return l.commentBadgeFlash();
    case CommentAscent::sent:
        // commentAscentOf also answers sent for a negative count, which would otherwise be shown
        // as "(-1×)".
        if (attempts < 1) return l.ascentSend();
        // The count is a number and a sign, the same in every language.
        return l.ascentSend() + QStringLiteral(" (") + QString::number(attempts) + QStringLiteral("×)");
    case CommentAscent::tried: return l.commentBadgeTried();
    case CommentAscent::project: return l.dojmyNotSent();
    }
    // Reached only by a value outside the enumerators.
    return l.dojmyNotSent();
}

QString commentPostFailureText(const l10n::AppLocalizations& l, std::exception_ptr error)
{
    return commentRefusedByRules(error) ? l.no_permission_add_comment() : l.comment_send_failed();
}

QString commentDeleteFailureText(const l10n::AppLocalizations& l, std::exception_ptr error)
{
    return commentRefusedByRules(error) ? l.no_permission_delete_comment() : l.comment_delete_failed();
}

}  // namespace vrex
