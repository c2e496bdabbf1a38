#pragma once

#include "platform/firestore/embedded/EmbeddedBackend.h"

namespace vrex::backend::jobs {

// The route generator's templates, and the field the backend keeps on each.
inline constexpr const char* kWallTemplatesCollection = "wallTemplates";
inline constexpr const char* kTemplateRouteCountField = "routeCount";

// Keeps `routeCount` of the templates a route write touches (its `templateId` before and after):
// the number of routes on the template's own wall that name the template, counted again after each
// such write, so a create raises it by one and a deletion lowers it by one, once each; a retried
// create, a repeated delivery or any other edit of the route changes nothing. Routes on other walls
// never count (nobody raises another wall's template from their own wall). A template that does not
// exist is not made; a write that leaves the count as stored writes nothing.
void keepTemplateRouteCount(firestore::embedded::EmbeddedBackend& backend,
                            const firestore::embedded::TriggerEvent& event);

// Registers keepTemplateRouteCount on the walls' routes.
void registerTemplateJobs(firestore::embedded::EmbeddedBackend& backend);

}  // namespace vrex::backend::jobs
