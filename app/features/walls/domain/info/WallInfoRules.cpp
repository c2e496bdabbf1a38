/*
 * Decides from a wall and its viewer what may be shown, keeping no state between calls, so the
 * functions can run in any order. The creator test feeds both the missing-location banner and the
 * Google photo button, so changing it moves both. The remaining functions derive the map point and
 * the texts from the wall's own fields, with the author's record taking precedence for the name.
 */
#include "features/walls/domain/info/WallInfoRules.h"

#include "core/utils/AuthorNames.h"

#include <QStringList>

namespace vrex {

bool isWallCreator(const WallEntity& wall, const std::optional<QString>& uid)
{
    // The empty check keeps a blank uid from matching a wall whose creatorId is also empty.
    return uid && !uid->isEmpty() && *uid == wall.creatorId;
}

bool showsMissingLocationBanner(const WallEntity& wall, const WallInfoViewer& viewer)
{
    // Tests presence, not value, so a coordinate of 0 still counts.
    if (wall.lat && wall.lng) return false;
    if (wall.competitionId) return false;
    return viewer.adminModeEffective || isWallCreator(wall, viewer.uid);
}

std::optional<WallPoint> wallPointOf(const WallEntity& wall)
{
    if (!wall.lat || !wall.lng) return std::nullopt;
    return WallPoint{*wall.lat, *wall.lng};
}

WallInfoPhotoButtons wallInfoPhotoButtons(const WallEntity& wall, const WallInfoViewer& viewer)
{
    if (wall.isOutdoor()) return {};
    const bool signedIn = viewer.uid && !viewer.uid->isEmpty();
    return WallInfoPhotoButtons{.addPhotos = signedIn,
                                .googlePhotos = isWallCreator(wall, viewer.uid) || viewer.adminAccessAllowed};
}

QString wallAddressLine(const WallEntity& wall)
{
    QStringList parts;
    const QString location = wall.location.value_or(QString()).trimmed();
    if (!location.isEmpty()) parts.append(location);
    const QString country = wall.country.trimmed();
    if (!country.isEmpty()) parts.append(country);
    return parts.join(QStringLiteral(", "));
}

QString wallAuthorName(const WallEntity& wall, const std::optional<AppUser>& author)
{
    if (!isBlank(wall.creatorId) && author) {
        const QString current = author->displayName.trimmed();
        if (!current.isEmpty()) return capitalizeName(current);
    }
    return capitalizeName(wall.creatorName);
}

QString wallReportPath(const WallEntity& wall)
{
    // The parentheses are needed because + binds tighter than ?:, which would add the id to the
    // outdoor path only.
    return (wall.isOutdoor() ? QStringLiteral("outdoorAreas/") : QStringLiteral("walls/")) + wall.id;
}

}  // namespace vrex
