/*
 * Converts a stored competition boulder into the values an edit page works on, and turns those
 * values back into a boulder to store. In between, it condenses the page's state into one text, so
 * that two states can be compared as plain strings. A save first copies the state into a snapshot,
 * builds the boulder from that copy, and can later compare the copy's signature with the page's.
 * The functions share no state, and even the current time is passed in.
 */
#include "features/competitions/presentation/sheet/BoulderSheetDraft.h"

#include "core/routes/HoldMarkerSize.h"
#include "core/routes/HoldType.h"

namespace vrex {

namespace {

// Seventeen significant digits tell any two different doubles apart, so the smallest move of a pin
// changes the text. An unset value gives an empty text, which differs from the "0" of a pin at the
// edge.
QString sheetSigNumber(std::optional<double> value)
{
    return value ? QString::number(*value, 'g', 17) : QString();
}

QString sheetSigFlag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

RoutePoint boulderPointToRoute(const CompetitionBoulderPoint& point)
{
    RoutePoint route;
    route.x = point.x;
    route.y = point.y;
    route.type = holdTypeFromName(point.type).value_or(HoldType::movement);
    route.size = holdMarkerSizeFromName(point.size).value_or(HoldMarkerSize::medium);
    route.photoIndex = static_cast<int>(point.photoIndex);
    // A hold without an outline stays without one instead of getting an empty list;
    // boulderPointFromRoute keeps the same distinction on the way back.
    if (point.outline) route.outline = QList<double>(point.outline->begin(), point.outline->end());
    return route;
}

CompetitionBoulderPoint boulderPointFromRoute(const RoutePoint& point)
{
    CompetitionBoulderPoint stored;
    stored.x = point.x;
    stored.y = point.y;
    stored.type = holdTypeName(point.type);
    stored.size = holdMarkerSizeName(point.size);
    stored.photoIndex = point.photoIndex;
    if (point.outline) stored.outline = std::vector<double>(point.outline->begin(), point.outline->end());
    return stored;
}

BoulderSheetFields boulderSheetFieldsOf(const std::optional<CompetitionBoulder>& boulder, const QString& defaultName)
{
    BoulderSheetFields fields;
    if (!boulder) {
        // The other fields keep the defaults of the struct, so a new boulder starts with the grade
        // "6A" and no pin.
        fields.name = defaultName;
        return fields;
    }
    fields.name = boulder->name;
    // A stored boulder without a grade keeps the default "6A", and saving the page then writes
    // that grade.
    if (boulder->grade) fields.grade = *boulder->grade;
    fields.description = boulder->description.value_or(QString());
    fields.tags = boulder->tags;
    fields.mapX = boulder->mapX;
    fields.mapY = boulder->mapY;
    fields.noMatching = boulder->noMatching;
    fields.allFeet = boulder->allFeet;
    // All feet and campus exclude each other; a stored boulder with both keeps all feet.
    fields.campus = boulder->campus && !boulder->allFeet;
    fields.coIds = boulder->coAuthorIds;
    fields.coNames = boulder->coAuthorNames;
    return fields;
}

BoulderSheetPhotos boulderSheetPhotosOf(const std::optional<CompetitionBoulder>& boulder)
{
    BoulderSheetPhotos photos;
    if (!boulder) return photos;
    // Stored photos come first in the page's photo order, so the holds' photo indexes can be taken
    // over unchanged.
    photos.existingUrls = boulder->photoUrls;
    photos.points.reserve(static_cast<qsizetype>(boulder->points.size()));
    for (const CompetitionBoulderPoint& point : boulder->points) photos.points.append(boulderPointToRoute(point));
    return photos;
}

// A hold at 0.5, 0.25 on photo 1 without an outline gives "0.5,0.25,", then the names of its type
// and size, then ",1,0". Holds are joined with ";" in list order, so the same holds in another
// order give another text.
QString boulderPointsSig(const QList<RoutePoint>& points)
{
    QString sig;
    // 64 characters per hold is only an estimate to save reallocations; a longer text still fits,
    // as the string grows.
    sig.reserve(points.size() * 64);
    bool first = true;
    for (const RoutePoint& point : points) {
        if (!first) sig += QLatin1Char(';');
        first = false;
        sig += QString::number(point.x, 'g', 17);
        sig += QLatin1Char(',');
        sig += QString::number(point.y, 'g', 17);
        sig += QLatin1Char(',');
        sig += holdTypeName(point.type);
        sig += QLatin1Char(',');
        sig += holdMarkerSizeName(point.size);
        sig += QLatin1Char(',');
        sig += QString::number(point.photoIndex);
        sig += QLatin1Char(',');
        sig += QString::number(point.outline ? point.outline->size() : 0);
    }
    return sig;
}

QString boulderSheetSig(const BoulderSheetFields& fields, const QStringList& storedUrls, const QStringList& newFiles,
                        const QString& pointsSig)
{
    // Name and description are compared trimmed, so typing a space at the end is no change. Stored
    // URLs and new files are separate parts: a photo that moves from the second list to the first
    // changes the text.
    const QStringList parts{
        fields.name.trimmed(),
        fields.grade,
        fields.description.trimmed(),
        fields.tags.join(QLatin1Char('|')),
        sheetSigNumber(fields.mapX),
        sheetSigNumber(fields.mapY),
        sheetSigFlag(fields.noMatching),
        sheetSigFlag(fields.allFeet),
        sheetSigFlag(fields.campus),
        storedUrls.join(QLatin1Char('|')),
        newFiles.join(QLatin1Char('|')),
        pointsSig,
        fields.coIds.join(QLatin1Char('|')),
    };
    return parts.join(QLatin1Char('#'));
}

QString boulderSheetSig(const BoulderSheetFields& fields, const BoulderSheetPhotos& photos)
{
    return boulderSheetSig(fields, photos.existingUrls, photos.newFiles, boulderPointsSig(photos.points));
}

// The pin is judged by mapX alone, and by whether it is set: 0.0 is a valid pin at the left edge.
bool boulderSheetIncomplete(int photoTotal, const QString& grade, bool competitionHasMap, std::optional<double> mapX)
{
    return photoTotal == 0 || grade.isEmpty() || (competitionHasMap && !mapX);
}

BoulderSaveSnapshot BoulderSaveSnapshot::of(const BoulderSheetFields& fields, const BoulderSheetPhotos& photos)
{
    BoulderSaveSnapshot snapshot;
    snapshot.fields = fields;
    // Trimming here lets boulderToSave test for a blank name with isEmpty(): "   " has become ""
    // by then.
    snapshot.fields.name = fields.name.trimmed();
    snapshot.fields.description = fields.description.trimmed();
    snapshot.storedUrls = photos.existingUrls;
    snapshot.newFiles = photos.newFiles;
    snapshot.points = photos.points;
    snapshot.pointsSig = boulderPointsSig(photos.points);
    return snapshot;
}

QString BoulderSaveSnapshot::savedSig(const QStringList& savedUrls) const
{
    // Once uploaded, the new files count as stored photos, so that list is empty here. The result
    // equals the page's signature if the page has taken over the same URLs and nothing else was
    // edited meanwhile.
    return boulderSheetSig(fields, savedUrls, {}, pointsSig);
}

CompetitionBoulder boulderToSave(const BoulderSaveSnapshot& snapshot, const BoulderSaveTarget& target,
                                 const std::optional<CompetitionBoulder>& saved,
                                 const std::optional<CompetitionBoulder>& edited, const QDateTime& now)
{
    const BoulderSheetFields& f = snapshot.fields;
    CompetitionBoulder boulder;
    if (saved) {
        boulder.id = saved->id;
    } else if (edited) {
        boulder.id = edited->id;
    }
    boulder.competitionId = target.competitionId;
    boulder.name = f.name.isEmpty() ? target.defaultName : f.name;
    boulder.order = target.order;
    boulder.photoUrls = snapshot.storedUrls;
    boulder.points.reserve(static_cast<std::size_t>(snapshot.points.size()));
    for (const RoutePoint& point : snapshot.points) boulder.points.push_back(boulderPointFromRoute(point));
    boulder.mapX = f.mapX;
    boulder.mapY = f.mapY;
    boulder.grade = f.grade;
    if (!f.description.isEmpty()) boulder.description = f.description;
    boulder.tags = f.tags;
    boulder.noMatching = f.noMatching;
    boulder.allFeet = f.allFeet;
    boulder.campus = f.campus;
    // A boulder added on the page keeps the time of its first save.
    if (edited && edited->createdAt.isValid()) {
        boulder.createdAt = edited->createdAt;
    } else if (saved && saved->createdAt.isValid()) {
        boulder.createdAt = saved->createdAt;
    } else {
        boulder.createdAt = now;
    }
    boulder.creatorId = target.creatorId;
    boulder.creatorName = target.creatorName;
    boulder.coAuthorIds = f.coIds;
    boulder.coAuthorNames = f.coNames;
    // New files have no URL yet and are absent from photoUrls, but they count as photos here. One
    // stored photo and one new file make 2, and a first save with nothing but new files is not
    // marked incomplete for lack of photos.
    const int total = static_cast<int>(snapshot.storedUrls.size() + snapshot.newFiles.size());
    boulder.incomplete = boulderSheetIncomplete(total, f.grade, target.competitionHasMap, f.mapX);
    return boulder;
}

}  // namespace vrex
