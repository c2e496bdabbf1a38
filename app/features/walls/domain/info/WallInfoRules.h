#pragma once

// What the wall information page shows of a wall, and to whom: the missing-location banner, the
// photo buttons of an indoor wall, the address line, the author's name and the report path.
#include "core/account/AppUser.h"
#include "core/walls/WallEntity.h"

#include <QString>

#include <optional>

namespace vrex {

// The viewer as the page's rules see them.
struct WallInfoViewer {
    std::optional<QString> uid;        // none while signed out
    bool adminModeEffective = false;   // adminModeEffectiveProvider
    bool adminAccessAllowed = false;   // adminAccessAllowedProvider

    bool operator==(const WallInfoViewer&) const = default;
};

// The viewer is signed in as the wall's creator.
bool isWallCreator(const WallEntity& wall, const std::optional<QString>& uid);

// Only for a wall without both coordinates that came from no competition, and only to its creator
// or in the administrator mode.
bool showsMissingLocationBanner(const WallEntity& wall, const WallInfoViewer& viewer);

// Both coordinates, when the wall has them.
struct WallPoint {
    double latitude = 0;
    double longitude = 0;
};
std::optional<WallPoint> wallPointOf(const WallEntity& wall);

// Which photo buttons an indoor wall offers (an outdoor area none): adding photos to anyone signed
// in, Google Maps photos to the creator and to whoever may open the administrator tools.
struct WallInfoPhotoButtons {
    bool addPhotos = false;
    bool googlePhotos = false;

    bool operator==(const WallInfoPhotoButtons&) const = default;
};
WallInfoPhotoButtons wallInfoPhotoButtons(const WallEntity& wall, const WallInfoViewer& viewer);

// The trimmed location and country, each when not empty, joined by ", ".
QString wallAddressLine(const WallEntity& wall);

// The author's name as shown: the current display name of the author's record when the wall names
// its creator and the record has a non-blank one, else the stored creator name; capitalised.
QString wallAuthorName(const WallEntity& wall, const std::optional<AppUser>& author);

// Where a report about the wall points: "walls/<id>", or "outdoorAreas/<id>" for an outdoor area.
QString wallReportPath(const WallEntity& wall);

}  // namespace vrex
