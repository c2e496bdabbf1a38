#pragma once

// Who may use the edit-route page and which of its controls each person sees, from the route as
// opened, the signed-in user and whether the administrator mode is in effect. The page itself is
// only for the route's author, its co-authors and the administrator mode: anyone else gets the
// not-available page, since the route's access rules would refuse their writes anyway.
#include "core/routes/ClimbingRoute.h"

#include <QString>

#include <optional>

namespace vrex {

struct EditRouteAccess {
    bool mayOpen = false;               // the page at all; else the not-available page
    bool authorCard = false;            // the author card and its author change: administrator mode only
    bool coAuthorsEditor = false;       // the co-authors editor: not on a generated route
    bool coAuthorsEditable = false;     // the editor takes changes: the author or administrator mode
    bool visibilityCard = false;        // the publish card: the author or administrator mode, while hidden
    bool leaveCoAuthorship = false;     // a signed-in co-author who is not the author
    bool deleteRoute = false;           // the author only

    // `signedInUid` none or blank: nobody is signed in. `hidden` is the route's visibility as this
    // visit knows it (a publish in this visit, else the opened route's).
    static EditRouteAccess of(const ClimbingRoute& opened, const std::optional<QString>& signedInUid, bool adminMode,
                              bool hidden);

    bool operator==(const EditRouteAccess&) const = default;
};

}  // namespace vrex
