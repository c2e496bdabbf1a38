#pragma once

// Which photos the wall page's hero shows, in which order, and what it writes over them: the
// wall's (or sector's) own photos, topped up by the place's Google photos and an area's wiki
// photos, else one fallback picture; the title and subtitle; the credit of the photo on screen.
// Pure: the caller gathers the providers' values and the URLs known to fail.
#include "core/places/GooglePlacesService.h"
#include "core/walls/WallEntity.h"
#include "core/walls/WallProviders.h"
#include "core/walls/outdoor_photos/OutdoorPhotoCovers.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vrex {

namespace heroPhotoLimits {
// Photos of the hero in all, when topped up from other sources.
inline constexpr int total = 5;
// An outdoor area's own photos, and its Google photos, at most.
inline constexpr int outdoorOwn = 5;
inline constexpr int outdoorGoogle = 2;
// The recount after the wall's photos changed never counts past this.
inline constexpr int recountCap = 100;
}  // namespace heroPhotoLimits

// The own photos before any is left out: without a sector the wall's own candidates; with one the
// sector's cover, then its newest problem picture; each once, first occurrence kept.
QStringList heroOwnPhotoCandidates(const WallEntity& wall, const std::optional<WallSector>& sector,
                                   const OutdoorCoverMap& newestPhotos);

// How many Google place photos the hero asks for beside `ownCount` own photos: none for a sector,
// else 5 − own, at most 2 for an outdoor area.
int heroGoogleWanted(const WallEntity& wall, bool hasSector, int ownCount);

// The place lookup for `wanted` photos (none when none are wanted).
std::optional<WallPlaceQuery> heroPlaceQuery(const WallEntity& wall, int wanted);

struct HeroPhotoInput {
    std::optional<WallSector> sector;
    // The area's newest problem pictures ("" the whole area, else by sector id).
    OutdoorCoverMap newestPhotos;
    // The place lookup's photos (empty while it loads or when it failed).
    std::vector<GooglePlacePhoto> placePhotos;
    // An indoor wall's cover taken from its newest routes.
    std::optional<QString> childCover;
    // Photos dropped for the rest of the hero's life.
    QSet<QString> failed;
    // URLs given up process-wide (StickyPhoto::isDead in the app); none when empty.
    std::function<bool(const QString&)> isDead;
};

struct HeroPhotos {
    QStringList ownPhotos;
    std::vector<GooglePlacePhoto> googlePhotos;
    std::vector<WikiPhoto> wikiPhotos;
    // The pages in order: own, Google and wiki photos, else the fallback picture.
    QStringList pages;
    bool fallback = false;
    int googleWanted = 0;
    // The author of each Google photo and the record of each wiki photo, by URL.
    QMap<QString, QString> googleAuthors;
    QMap<QString, WikiPhoto> wikiByUrl;

    bool operator==(const HeroPhotos&) const = default;
};

HeroPhotos heroPhotos(const WallEntity& wall, const HeroPhotoInput& input);

// The page shown for a page index: clamped to the pages there are (0 without pages).
int heroPageIndex(int index, int count);

// The photos counted again after the wall's photos changed (no fallback), at most 100.
int heroPhotoRecount(const HeroPhotos& photos);

struct HeroTexts {
    QString title;
    // Empty: no subtitle line.
    QString subtitle;
    // The area's name over a sector's title; none without a sector.
    std::optional<QString> crumb;

    bool operator==(const HeroTexts&) const = default;
};

// The title (the sector's name, else the wall's), the subtitle (location · rock label; a sector's
// rock label alone) and the crumb, before censoring. `rockLabel` gives a rock's label.
HeroTexts heroTexts(const WallEntity& wall, const std::optional<WallSector>& sector,
                    const std::function<QString(const QString&)>& rockLabel);

struct HeroCredit {
    enum class Kind { none, google, wiki };
    Kind kind = Kind::none;
    // The author of a Google photo, the credit of a wiki photo.
    QString text;
    // A wiki photo's page.
    std::optional<QString> page;

    bool operator==(const HeroCredit&) const = default;
};

// What is written over a photo: the Google author, the wiki credit, or nothing.
HeroCredit heroCreditOf(const QString& url, const QMap<QString, QString>& googleAuthors,
                        const QMap<QString, WikiPhoto>& wikiByUrl);

}  // namespace vrex
