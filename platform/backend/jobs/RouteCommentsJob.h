#pragma once

#include "platform/firestore/embedded/EmbeddedBackend.h"

namespace vrex::backend::jobs {

// The route documents of walls and of outdoor areas.
inline constexpr const char* kRoutePattern = "walls/{wallId}/routes/{routeId}";
inline constexpr const char* kProblemPattern = "outdoorAreas/{wallId}/problems/{routeId}";

// When a route document is deleted, removes its comments (`comments` of an indoor route,
// `outdoorComments` of an outdoor problem) with the server's authority, in batches the commit
// limit allows. Comments written after the deletion (a route made again under the same id) stay.
// Any other change of a route does nothing.
void removeDeletedRouteComments(firestore::embedded::EmbeddedBackend& backend,
                                const firestore::embedded::TriggerEvent& event);

// Registers removeDeletedRouteComments on both route patterns.
void registerRouteJobs(firestore::embedded::EmbeddedBackend& backend);

}  // namespace vrex::backend::jobs
