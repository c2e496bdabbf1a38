/*
 * Works out what saving the edit-wall form stores and whether leaving it would lose a change.
 * Opening the form and testing it for changes share openingPhotoUrls, so an untouched form
 * compares equal to its wall. For a save, the two merge functions add what others stored meanwhile
 * to the form's lists, and editedWallRecord builds the record from the settled values. All
 * functions work on their arguments alone and keep no state.
 */
#include "features/walls/domain/EditedWallRecord.h"

#include "features/walls/domain/WallOpeningHours.h"

#include <QSet>

namespace vrex {

namespace {

std::optional<QString> editedWallTextOrNone(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

QString editedWallTrimmed(const std::optional<QString>& text)
{
    return text.value_or(QString()).trimmed();
}

}  // namespace

QStringList openingPhotoUrls(const WallEntity& wall)
{
    if (!wall.photoUrls.isEmpty()) return wall.photoUrls;
    if (wall.imageUrl && !wall.imageUrl->isEmpty()) return QStringList{*wall.imageUrl};
    return {};
}

WallEntity withWallPictures(WallEntity record, const QStringList& photoUrls, const std::optional<QString>& mapImageUrl)
{
    // The cover is derived from the list, so both must be set together; with no photos the cover
    // is cleared as well.
    record.photoUrls = photoUrls;
    record.imageUrl = photoUrls.isEmpty() ? std::nullopt : std::optional<QString>(photoUrls.first());
    record.mapImageUrl = mapImageUrl;
    return record;
}

WallEntity editedWallRecord(const WallEntity& wall, const EditWallForm& form, const QStringList& photoUrls,
                            const std::optional<QString>& placeId, const std::optional<QString>& mapImageUrl)
{
    // Starts from an empty record, not a copy of the wall, so a field not assigned below keeps its
    // default. A new wall field that an edit has to carry over needs a line here.
    WallEntity record;
    record.id = wall.id;
    record.name = form.name.trimmed();
    record.description = editedWallTextOrNone(form.description);
    record.placeId = placeId;
    record.openingHours = editedOpeningHours(form.openingHours);
    record.location = editedWallTextOrNone(form.location);
    const QString country = form.country.trimmed();
    record.country = country.isEmpty() ? defaultWallCountry() : country;
    record.creatorId = wall.creatorId;
    record.creatorName = wall.creatorName;
    record.createdAt = wall.createdAt;
    record.routeCount = wall.routeCount;
    record.hidden = false;
    // A position is taken only when both coordinates are there; half a position leaves both empty.
    if (form.lat && form.lng) {
        record.lat = form.lat;
        record.lng = form.lng;
    }
    record.sectors = form.sectors;
    record.rock = capitalizeRock(form.rock);
    record.district = wall.district;
    record.tint = wall.tint;
    return withWallPictures(std::move(record), photoUrls, mapImageUrl);
}

// Opened with a and b, b taken out in the form and c added, while a, b and d are stored now: the
// form's a, c is followed by d. The known list is what keeps b from coming back.
QStringList photosKeepingLaterAdds(const QStringList& formUrls, const QStringList& knownUrls,
                                   const QStringList& storedUrls, const std::function<bool(const QString& url)>& isOwnUpload)
{
    QStringList result = formUrls;
    const QSet<QString> known(knownUrls.cbegin(), knownUrls.cend());
    QSet<QString> present(formUrls.cbegin(), formUrls.cend());
    for (const QString& url : storedUrls) {
        if (url.isEmpty() || known.contains(url) || present.contains(url)) continue;
        if (isOwnUpload && isOwnUpload(url)) continue;
        result.append(url);
        // Added to the set as well, so an address stored twice is appended once.
        present.insert(url);
    }
    return result;
}

std::vector<WallSector> sectorsKeepingLaterAdds(const std::vector<WallSector>& formSectors,
                                                const std::vector<WallSector>& openedSectors,
                                                const std::vector<WallSector>& storedSectors)
{
    std::vector<WallSector> result = formSectors;
    // Ids of both lists count as known: the opened ones keep a sector removed in the form from
    // returning, the form's own ones prevent doubles. Sectors are matched by id alone, so for a
    // shared id the form's version stands.
    QSet<QString> known;
    for (const WallSector& sector : openedSectors) known.insert(sector.id);
    for (const WallSector& sector : formSectors) known.insert(sector.id);
    for (const WallSector& sector : storedSectors) {
        if (known.contains(sector.id)) continue;
        result.push_back(sector);
        known.insert(sector.id);
    }
    return result;
}

bool editWallPhotosDirty(const QStringList& openedUrls, const std::vector<WallPhotoDraft>& photos)
{
    // Must come before the loop, which uses the same index in both lists.
    if (photos.size() != static_cast<std::size_t>(openedUrls.size())) return true;
    for (std::size_t i = 0; i < photos.size(); ++i) {
        const WallPhotoDraft& draft = photos[i];
        if (draft.isPicked() || draft.url.value_or(QString()) != openedUrls[static_cast<qsizetype>(i)]) return true;
    }
    return false;
}

bool editWallFormDirty(const WallEntity& wall, const EditWallDraft& draft)
{
    const EditWallForm& form = draft.form;
    if (editWallPhotosDirty(openingPhotoUrls(wall), draft.photos) || draft.mapPicked || draft.mapRemoved) return true;
    if (form.name.trimmed() != wall.name.trimmed()) return true;
    if (form.description.trimmed() != editedWallTrimmed(wall.description)) return true;
    if (form.location.trimmed() != editedWallTrimmed(wall.location)) return true;
    if (form.country.trimmed() != wall.country.trimmed()) return true;
    if (draft.placeText.trimmed() != editedWallTrimmed(wall.linkedPlaceId())) return true;
    // Compared as typed, before capitalizeRock is applied, so a change of case alone counts as a
    // change.
    if (form.rock.trimmed() != editedWallTrimmed(wall.rock)) return true;
    // A day missing from either map reads as an empty text, so absent and blank hours are equal.
    for (const QString& day : openingHoursDayKeys()) {
        if (form.openingHours.value(day).trimmed() != wall.openingHours.value(day).trimmed()) return true;
    }
    // A lone latitude or longitude counts as no position, matching what editedWallRecord writes.
    // The check for a difference also ensures that both sides have values before they are
    // dereferenced below.
    const bool hadPosition = wall.lat && wall.lng;
    const bool hasPosition = form.lat && form.lng;
    if (hadPosition != hasPosition) return true;
    if (hasPosition && (*form.lat != *wall.lat || *form.lng != *wall.lng)) return true;
    return false;
}

}  // namespace vrex
