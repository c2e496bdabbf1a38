#pragma once

// The cover photos of an outdoor area and of each of its sectors, chosen from the photos of its
// problems: for each place the newest problem photo (a community photo first, else the problem's
// own first picture).
#include "platform/firestore/Value.h"
#include "platform/providers/Providers.h"

#include <QMap>
#include <QString>

#include <vector>

namespace vrex {

// Key "" is the whole area, every other key a sector id; the value is the photo's URL. A sector
// without a usable problem photo has no key.
using OutdoorCoverMap = QMap<QString, QString>;

// One pass over the problems in the given order. Skipped: hidden problems (exactly true), and
// problems without a photo. A problem's photo is its trimmed `communityPhotoUrl` when that is not
// blank (dated by `communityPhotoAt`, else `createdAt`), else the first of `imageUrls` (dated by
// `createdAt`); no date at all counts as the epoch. Each problem counts for "" and for its
// non-empty `sectorId` (a non-text id in its text form); a kept photo is replaced only by a
// strictly later one, so among equal times the first problem keeps the place. Malformed fields
// never throw.
OutdoorCoverMap newestRoutePhotos(const std::vector<firestore::ValueMap>& problems);

// The problems read for the covers of one area, at most.
inline constexpr std::int64_t kOutdoorCoverProblemLimit = 3000;

// The cover map of an area, live: an indoor id gives one empty map and reads nothing; an outdoor
// id follows the first 3000 problems of the area (in no particular order). Not disposed when
// unwatched: once an area's covers were watched, its listener stays for the session.
extern const providers::StreamProviderFamily<OutdoorCoverMap, QString> outdoorPhotoCoversProvider;

}  // namespace vrex
