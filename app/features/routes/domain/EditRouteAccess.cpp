/*
 * Works out the person's role on the opened route (author, co-author or administrator mode) and
 * derives the page's controls from it, starting from an access that grants nothing.
 */
#include "features/routes/domain/EditRouteAccess.h"

namespace vrex {

EditRouteAccess EditRouteAccess::of(const ClimbingRoute& opened, const std::optional<QString>& signedInUid,
                                    bool adminMode, bool hidden)
{
    const QString uid = signedInUid.value_or(QString()).trimmed();
    const bool signedIn = !uid.isEmpty();
    const bool author = signedIn && uid == opened.creatorId;
    // The author is ruled out first, so a creator who is also listed as co-author is not offered
    // to leave.
    const bool coAuthor = signedIn && !author && opened.coAuthorIds.contains(uid);
    EditRouteAccess access;
    access.mayOpen = author || coAuthor || adminMode;
    if (!access.mayOpen) return access;
    access.authorCard = adminMode;
    access.coAuthorsEditor = !opened.isGenerated();
    access.coAuthorsEditable = author || adminMode;
    access.visibilityCard = (author || adminMode) && hidden;
    access.leaveCoAuthorship = coAuthor;
    access.deleteRoute = author;
    return access;
}

}  // namespace vrex
