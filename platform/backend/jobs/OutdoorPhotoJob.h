#pragma once

#include "platform/firestore/embedded/EmbeddedBackend.h"

namespace vrex::backend::jobs {

// The community photos climbers add of outdoor places: outdoorPhotos/{target}__{uid}__{slot}.
inline constexpr const char* kOutdoorPhotoPattern = "outdoorPhotos/{photoId}";

// Keeps the community covers of the photo's place equal to its newest remaining photo (by
// createdAt; equal times: the greater document id):
//   area    "a~{areaId}":           communityImageUrl of outdoorAreas/{areaId};
//   sector  "s~{areaId}~{sectorId}": sectorCommunity.{sectorId} of that area;
//   problem "r~{areaId}~{routeId}":  communityPhotoUrl and communityPhotoAt (the photo's createdAt)
//                                    of outdoorAreas/{areaId}/problems/{routeId}.
// With no photo left the fields are removed. The place is read from the document id, never from
// its fields; a photo counts only when its `path` is its slot's object under
// walls/{areaId}/community/{uid}/ and its `url` is a download address of that object, so a
// document cannot put any other picture on a cover. Writes with the server's authority, only
// when a value changes, never creates an area or problem, and sets a sector's cover only for a
// sector the area lists (an unknown sector's stale entry is still removed).
void keepOutdoorCommunityCovers(firestore::embedded::EmbeddedBackend& backend,
                                const firestore::embedded::TriggerEvent& event);

}  // namespace vrex::backend::jobs
