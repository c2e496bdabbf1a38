/*
 * Holds the values of an edit from the opened route to the updated one. Hydration copies the route
 * in, and a snapshot taken right after it is the mark against which later snapshots show a change.
 * The form's fields work on a separate set of values, which is handed out and taken back around
 * the photos, holds and author. A save is first tested for a refusal, then the values are laid
 * over the opened route. The snapshot must cover whatever the user can change, or the edit would
 * be lost without a question.
 */
#include "features/routes/domain/EditRouteForm.h"

#include "app/l10n/AppLocalizations.h"
#include "core/constants/GradeScales.h"
#include "core/utils/RouteTagUtils.h"

#include <QLocale>

#include <algorithm>

namespace vrex {

namespace {

// The shortest text that reads back as the same double, so two positions give equal texts only
// when they are equal.
QString editFormNumber(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The word keeps an unset position apart from a real zero, which is written as "0".
QString editFormOptionalNumber(const std::optional<double>& value)
{
    return value ? editFormNumber(*value) : QStringLiteral("none");
}

QString editFormFlag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// A hold as the snapshot compares it: the position at four decimals, so a hold moved by less than
// that is no change.
QString editFormPointPart(const RoutePoint& point)
{
    // At four decimals 0.12341 and 0.12344 both give 0.1234 and count as the same place. The photo
    // index is included, so a hold that changes photo is a change even at the same position.
    return QStringList{QString::number(point.x, 'f', 4), QString::number(point.y, 'f', 4), holdTypeName(point.type),
                       holdMarkerSizeName(point.size), QString::number(point.photoIndex)}
        .join(QLatin1Char(','));
}

}  // namespace

EditRouteForm EditRouteForm::hydratedFrom(const ClimbingRoute& route)
{
    EditRouteForm form;
    form.hydrate(route);
    return form;
}

// Works on a form already in use as well as on a new one, so each optional value must also be
// cleared when the route has none; a sector from the earlier value would otherwise stay.
void EditRouteForm::hydrate(const ClimbingRoute& route)
{
    name = route.name;
    description = route.description.value_or(QString());
    if (route.sectorId) {
        sectorId = route.sectorId;
        sectorName = route.sectorName.value_or(QString());
    } else {
        sectorId.reset();
        sectorName.reset();
    }
    points = route.points;
    existingUrls = route.imageUrls;
    tags = route.tags;
    newPhotos.clear();
    // The generator tag cannot be removed: a generated route that lost it gets it back in front.
    if (route.isGenerated() && std::none_of(tags.cbegin(), tags.cend(), RouteTagUtils::isGeneratorTag))
        tags.prepend(RouteTagUtils::generatorTag);
    coAuthorIds = route.coAuthorIds;
    coAuthorNames = route.coAuthorNames;
    noMatching = route.noMatching;
    allFeet = route.allFeet;
    campus = route.campus;
    routeDate = route.routeDate;
    mapX = route.mapX;
    mapY = route.mapY;
    creatorId = route.creatorId;
    creatorName = route.creatorName;
    // The unknown-grade note stays open when the grade stays "?".
    const bool noteShown = grade.showsUnknownNote();
    // The note's flag is read before this line because the assignment replaces the grade object
    // that holds it.
    grade = RouteFormGrade::opened(route.grade);
    if (noteShown && grade.grade() == GradeScales::unknown) grade.chooseGrade(GradeScales::unknown);
}

QString EditRouteForm::snapshot() const
{
    QStringList parts;
    parts.reserve(points.size() + 13);
    // Trimmed as in updatedRoute, so spaces typed around the text, which a save would drop, do not
    // count as a change.
    parts.push_back(name.trimmed());
    parts.push_back(description.trimmed());
    parts.push_back(grade.grade());
    for (const RoutePoint& point : points) parts.push_back(editFormPointPart(point));
    parts.push_back(existingUrls.join(QLatin1Char('|')));
    // The count is enough because hydration empties the list: any photo added since then makes it
    // differ from the starting 0.
    parts.push_back(QString::number(newPhotos.size()));
    parts.push_back(tags.join(QLatin1Char('|')));
    parts.push_back(coAuthorIds.join(QLatin1Char('|')));
    parts.push_back(editFormFlag(noMatching) + QLatin1Char(',') + editFormFlag(allFeet) + QLatin1Char(',') + editFormFlag(campus));
    // Compared as an instant in milliseconds, so the same moment given in another time zone is no
    // change.
    parts.push_back(routeDate ? QString::number(routeDate->toMSecsSinceEpoch()) : QStringLiteral("none"));
    parts.push_back(editFormOptionalNumber(mapX) + QLatin1Char(',') + editFormOptionalNumber(mapY));
    // The sector and the author count too: a change of only one of them is not dropped unasked.
    parts.push_back(sectorId.value_or(QStringLiteral("none")));
    parts.push_back(creatorId);
    return parts.join(QLatin1Char(';'));
}

bool EditRouteForm::changedSince(const QString& initialSnapshot, bool saving) const
{
    return !saving && snapshot() != initialSnapshot;
}

// A copied route shares its lists with the source until one of them is written, so such a copy
// compares as the same at no cost. A route built anew has lists of its own and fills the form
// again, even when their contents are equal.
bool EditRouteForm::hydratesAgain(const ClimbingRoute& before, const ClimbingRoute& after)
{
    const bool same = before.id == after.id && before.name == after.name && before.grade == after.grade &&
                      before.description == after.description && before.points.isSharedWith(after.points) &&
                      before.imageUrls.isSharedWith(after.imageUrls) && before.tags.isSharedWith(after.tags) &&
                      before.coAuthorIds.isSharedWith(after.coAuthorIds) && before.noMatching == after.noMatching &&
                      before.routeDate == after.routeDate && before.mapX == after.mapX && before.mapY == after.mapY;
    return !same;
}

std::optional<QString> EditRouteForm::saveRefusal(const l10n::AppLocalizations& l) const
{
    if (name.trimmed().isEmpty()) return l.routeSaveNeedName();
    if (tags.isEmpty()) return l.routeSaveNeedTag();
    return std::nullopt;
}

ClimbingRoute EditRouteForm::updatedRoute(const ClimbingRoute& opened) const
{
    ClimbingRoute::Changes changes;
    changes.name = name.trimmed();
    changes.grade = grade.grade();
    const QString text = description.trimmed();
    changes.description = text.isEmpty() ? std::optional<QString>() : std::optional<QString>(text);
    changes.points = points;
    // Only the stored photos go in; the new ones are not part of the result, though holds may
    // already refer to them. With two stored photos and one new one, photo index 2 means the new
    // photo.
    changes.imageUrls = existingUrls;
    changes.tags = tags;
    changes.coAuthorIds = coAuthorIds;
    changes.coAuthorNames = coAuthorNames;
    changes.noMatching = noMatching;
    changes.allFeet = allFeet;
    changes.campus = campus;
    // An unset date in the changes means no change, so removing the date needs its own flag.
    if (routeDate) changes.routeDate = routeDate;
    else changes.clearRouteDate = true;
    changes.mapX = mapX;
    changes.mapY = mapY;
    changes.creatorId = creatorId;
    changes.creatorName = creatorName;
    if (sectorId) {
        changes.sectorId = sectorId;
        changes.sectorName = sectorName.value_or(QString());
    }
    return opened.copyWith(changes);
}

// The texts are handed over as typed, without trimming, so passing them to the fields and back
// does not alter what the user is writing.
RouteFormValues EditRouteForm::fieldValues() const
{
    RouteFormValues values;
    values.name = name;
    values.description = description;
    values.grade = grade;
    // Only the id and the name are known here; the sector's other members keep their defaults and
    // must not be relied on.
    if (sectorId) values.sector = WallSector{.id = *sectorId, .name = sectorName.value_or(QString())};
    values.coAuthorIds = coAuthorIds;
    values.coAuthorNames = coAuthorNames;
    values.tags = tags;
    values.noMatching = noMatching;
    values.allFeet = allFeet;
    values.campus = campus;
    values.routeDate = routeDate;
    values.mapX = mapX;
    values.mapY = mapY;
    return values;
}

void EditRouteForm::takeFieldValues(const RouteFormValues& values)
{
    name = values.name;
    description = values.description;
    grade = values.grade;
    // Without a sector both the id and the name are cleared, and the snapshot then shows "none"
    // for it.
    sectorId = values.sector ? std::optional<QString>(values.sector->id) : std::nullopt;
    sectorName = values.sector ? std::optional<QString>(values.sector->name) : std::nullopt;
    coAuthorIds = values.coAuthorIds;
    coAuthorNames = values.coAuthorNames;
    tags = values.tags;
    noMatching = values.noMatching;
    allFeet = values.allFeet;
    campus = values.campus;
    routeDate = values.routeDate;
    mapX = values.mapX;
    mapY = values.mapY;
}

}  // namespace vrex
