#pragma once

// The session's walls as every screen watches them: the visible walls and outdoor areas with their
// tints, one wall by id, the user's own walls, whether another may be created, the cover taken from
// a wall's newest routes and a wall's place photos. Read-once providers are refreshed only by
// invalidation: whoever writes a wall invalidates what it changed.
#include "core/places/GooglePlacesService.h"
#include "core/social/shield/ContentShield.h"
#include "core/walls/WallEntity.h"
#include "core/walls/WallList.h"
#include "core/walls/WallRepository.h"
#include "platform/providers/Providers.h"

#include <QString>

#include <compare>
#include <memory>
#include <optional>
#include <vector>

namespace vrex {

// The key of a wall's place photos (compared field by field; ordered so it can key a family, with
// the coordinates in a total order so that even a NaN cannot break the ordering).
struct WallPlaceQuery {
    bool isOutdoor = false;
    std::optional<double> lat;
    std::optional<double> lng;
    std::optional<QString> location;
    int maxPhotos = 1;
    std::optional<QString> placeId;
    QString wallId;
    QString wallName;

    std::strong_ordering operator<=>(const WallPlaceQuery& other) const;
    bool operator==(const WallPlaceQuery&) const = default;
};

// The wall repository. Its body belongs to the walls feature (given to every session by the
// composition root); read without it, it fails loudly.
extern const providers::Provider<std::shared_ptr<WallRepository>> wallRepositoryProvider;

// The walls and outdoor areas the signed-in user may see: indoor by routeCount, then the areas in
// id order; tints filled in, hidden walls only for their creator or in admin mode, nothing the
// content shield hides. Each record is held once, shared by the merged list and this one.
extern const providers::StreamProvider<WallList> allWallsProvider;
// Outdoor areas without a tint get one from their place in the name order.
std::vector<WallEntity> withOutdoorTints(std::vector<WallEntity> walls);
// What allWallsProvider makes of each listed batch: tints, then only the walls the user may see
// (visibility window, content shield).
std::vector<WallEntity> visibleWallsOf(std::vector<WallEntity> walls, bool adminMode, const QString& uid,
                                       const ContentShield& shield);
// The same over shared records: the visible ones are shared, not copied (an area given a tint is a
// new record).
WallList visibleWallsOf(const std::vector<WallList::Record>& walls, bool adminMode, const QString& uid,
                        const ContentShield& shield);

extern const providers::FutureProviderFamily<std::optional<WallEntity>, QString> wallByIdProvider;
extern const providers::StreamProvider<std::vector<WallEntity>> myWallsProvider;
extern const providers::FutureProvider<bool> canCreateWallProvider;
extern const providers::FutureProviderFamily<std::optional<QString>, QString> wallChildCoverProvider;

extern const providers::Provider<std::shared_ptr<GooglePlacesService>> googlePlacesServiceProvider;
extern const providers::FutureProviderFamily<std::vector<GooglePlacePhoto>, QString> wallPlacePhotosProvider;
extern const providers::FutureProviderFamily<std::vector<GooglePlacePhoto>, WallPlaceQuery>
    wallResolvedPlacePhotosProvider;
// The query of a wall's cover picture; none for a hidden wall, Google photos switched off, or an
// outdoor area without a linked place.
std::optional<WallPlaceQuery> wallCoverPlaceQuery(const WallEntity& wall);
// Forgets the automatic place lookup of the wall (process-wide), so its next build decides afresh.
void clearWallPlaceCache(const QString& wallId);

}  // namespace vrex
