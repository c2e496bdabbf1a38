/*
 * Works out what a filled create form becomes: the wall record, its id and the files to upload.
 * The id is made apart from the record, which newWallRecord returns with an empty one, so the
 * caller has to join the two. Both take the outdoor flag separately, and it must be the same for
 * the record and its id.
 */
#include "features/walls/domain/NewWallRecord.h"

#include "core/data/WallSpace.h"
#include "core/utils/NewId.h"
#include "core/walls/OutdoorColors.h"

namespace vrex {

namespace {

std::optional<QString> newWallOptionalText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

}  // namespace

WallEntity newWallRecord(const NewWallForm& form, const AppUser& creator, const QDateTime& createdAt,
                         const std::vector<WallEntity>& knownWalls)
{
    WallEntity wall;
    wall.id = QString();
    wall.name = form.name.trimmed();
    wall.description = newWallOptionalText(form.description);
    wall.location = newWallOptionalText(form.location);
    const QString country = form.country.trimmed();
    wall.country = country.isEmpty() ? defaultWallCountry() : country;
    wall.creatorId = creator.uid;
    wall.creatorName = creator.displayName;
    wall.createdAt = createdAt;
    wall.routeCount = 0;
    wall.hidden = false;
    wall.lat = form.lat;
    wall.lng = form.lng;
    wall.openingHours = form.openingHours;
    if (form.outdoor) {
        wall.sectors = form.sectors;
        wall.rock = capitalizeRock(form.rock);
        std::vector<double> tints;
        for (const WallEntity& known : knownWalls) {
            // Outdoor areas without a tint add nothing to the list, and indoor walls are passed
            // over even if they have one.
            if (isOutdoorId(known.id) && known.tint) tints.push_back(*known.tint);
        }
        wall.tint = freshOutdoorTint(tints);
    }
    return wall;
}

QString newWallId(bool outdoor)
{
    return outdoor ? newOutdoorId(newDocId()) : newAutoDocId();
}

NewWallFiles newWallFiles(const std::vector<WallPhotoDraft>& photos)
{
    NewWallFiles files;
    for (const WallPhotoDraft& photo : photos) {
        // Photos known by address are skipped, so the first picked file becomes the cover even
        // when it is not the first photo: address, A, B gives cover A and gallery B.
        if (!photo.file) continue;
        if (!files.cover) files.cover = *photo.file;
        else files.gallery.append(*photo.file);
    }
    return files;
}

// Spaces alone do not count as text, but any photo does, whether a file or an address.
bool newWallFormDirty(const NewWallForm& form)
{
    return !form.name.trimmed().isEmpty() || !form.description.trimmed().isEmpty() ||
           !form.location.trimmed().isEmpty() || !form.photos.empty() || form.mapImage.has_value() ||
           form.lat.has_value() || form.lng.has_value();
}

}  // namespace vrex
