#pragma once

// What one page of the route page shows for the route document as it stands and the person looking:
// the route, or one of the pages that stand in for it. A route that is not there (deleted, or an
// error of its stream) or that the viewer may not see (hidden, and neither its creator nor the
// administrator mode) is gone; one whose creator is hidden from the viewer, or whose path the
// viewer reported, is unavailable (the creator sees their own route whatever the shield says).
#include "core/routes/ClimbingRoute.h"
#include "core/social/shield/ContentShield.h"

#include <QString>

#include <optional>

namespace vrex {

enum class RoutePageCase {
    route,
    gone,
    authorBlocked,
    routeReported,
};

// `viewerUid` is empty when nobody is signed in; `wallId` is the page's wall (the reported path is
// "walls/<wallId>/routes/<routeId>" for outdoor problems too).
RoutePageCase routePageCaseFor(const std::optional<ClimbingRoute>& route, const QString& wallId,
                               const QString& viewerUid, bool adminMode, const ContentShield& shield);

}  // namespace vrex
