/*
 * Merges two edits of one route, field by field, against their common base. Plain fields are
 * reduced to change tests that pick a Side, while photo urls and tags may become a union of both
 * lists; conflict names gather in one list handed from call to call. Holds need a second step once
 * the photo list is settled, because their indices refer to it. The outcome is laid over the
 * remote route, which makes remote the default for anything the merge does not set.
 */
#include "features/routes/domain/RouteMerge.h"

#include <cmath>

namespace vrex {

namespace routeMerge {

namespace {

constexpr double routeMergeTolerance = 1e-6;

bool routeMergeClose(double a, double b) { return std::abs(a - b) <= routeMergeTolerance; }

void routeMergeNoteConflict(QStringList& conflicts, const QString& fieldName)
{
    if (!conflicts.contains(fieldName)) conflicts << fieldName;
}

bool routeMergeTextEqual(const QString& a, const QString& b) { return a == b; }

bool routeMergeOptionalTextEqual(const std::optional<QString>& a, const std::optional<QString>& b) { return a == b; }

bool routeMergeFlagEqual(bool a, bool b) { return a == b; }

// The first position of the photo in the list, comparing trimmed texts (a merged union is trimmed).
qsizetype routeMergePhotoPosition(const QStringList& photos, const QString& url)
{
    const QString wanted = url.trimmed();
    for (qsizetype i = 0; i < photos.size(); ++i) {
        if (photos.at(i).trimmed() == wanted) return i;
    }
    return -1;
}

}  // namespace

QStringList conflictFieldNames()
{
    // Written out by hand, so a field added to the merge needs its name added here too, at the
    // matching place.
    return {field::name,    field::grade,      field::description, field::points, field::imageUrls,
            field::tags,    field::noMatching, field::allFeet,     field::campus, field::routeDate,
            field::mapX,    field::mapY,       field::creator};
}

bool stringListEqual(const QStringList& a, const QStringList& b) { return a == b; }

bool doubleEqual(const std::optional<double>& a, const std::optional<double>& b)
{
    // With at least one side empty, the result is whether both are, so setting or clearing a value
    // counts as a change.
    if (!a || !b) return !a && !b;
    return routeMergeClose(*a, *b);
}

bool dateTimeEqual(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b)
{
    if (!a || !b) return !a && !b;
    // Compares instants, not wall clock readings: 12:00 UTC equals 14:00 at UTC+2.
    return a->toMSecsSinceEpoch() == b->toMSecsSinceEpoch();
}

bool pointEqual(const RoutePoint& a, const RoutePoint& b)
{
    return routeMergeClose(a.x, b.x) && routeMergeClose(a.y, b.y) && a.type == b.type && a.size == b.size &&
           a.photoIndex == b.photoIndex;
}

bool pointsEqual(const QList<RoutePoint>& a, const QList<RoutePoint>& b)
{
    if (a.size() != b.size()) return false;
    // Compared position by position, so the same holds in another order count as a change.
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!pointEqual(a.at(i), b.at(i))) return false;
    }
    return true;
}

Side conflictWinner(const Editors& editors)
{
    if (editors.localTime > editors.remoteTime) return Side::local;
    // On equal times editor "b" wins locally against remote "a", and "a" loses against "b". Equal
    // ids also go to the local side, so there is a winner in every case.
    if (editors.localTime == editors.remoteTime && !(editors.editor < editors.remoteEditor)) return Side::local;
    return Side::remote;
}

Side mergeFieldSide(bool localChanged, bool remoteChanged, bool sidesEqual, QStringList& conflicts,
                    const QString& fieldName, const Editors& editors)
{
    // An unchanged local side yields to remote, whether or not remote changed. Both sides making
    // the same change gives local without a conflict. With base "6A", local "6B" and remote "6C",
    // the field is recorded and the editors decide: local time 200 against remote 100 gives "6B".
    if (!localChanged) return Side::remote;
    if (!remoteChanged || sidesEqual) return Side::local;
    routeMergeNoteConflict(conflicts, fieldName);
    return conflictWinner(editors);
}

QStringList mergeStringSetField(const QStringList& base, QStringList& conflicts, const QString& fieldName,
                                const QStringList& local, const QStringList& remote)
{
    const bool localChanged = !stringListEqual(local, base);
    const bool remoteChanged = !stringListEqual(remote, base);
    // Edit times play no part here, because a conflict keeps both lists. The base is not consulted
    // for the union either: base [a, b], local [a, b, c] and remote [b] give [b, a, c], so an
    // entry removed on one side stays if the other still has it.
    if (localChanged && remoteChanged && !stringListEqual(local, remote)) {
        routeMergeNoteConflict(conflicts, fieldName);
        QStringList merged;
        for (const QStringList* side : {&remote, &local}) {
            for (const QString& entry : *side) {
                QString text = entry.trimmed();
                if (!text.isEmpty() && !merged.contains(text)) merged << std::move(text);
            }
        }
        return merged;
    }
    // This path returns the chosen list as it is, untrimmed and with its repeats; only the union
    // above is normalised. Photo lookups therefore trim both texts before comparing.
    return localChanged ? local : remote;
}

QList<RoutePoint> repointHolds(const QList<RoutePoint>& points, const QStringList& fromPhotos,
                               const QStringList& toPhotos)
{
    QList<RoutePoint> result;
    result.reserve(points.size());
    for (const RoutePoint& point : points) {
        // An index outside its own photo list has no url to follow, so the hold is dropped; the
        // test also keeps the at() call below in range.
        if (point.photoIndex < 0 || point.photoIndex >= fromPhotos.size()) continue;
        // The url is the link between the lists: from [a, b] to [b, a], a hold with index 1 looks
        // up b and gets index 0.
        const qsizetype position = routeMergePhotoPosition(toPhotos, fromPhotos.at(point.photoIndex));
        if (position < 0) continue;
        const int index = static_cast<int>(position);
        result.push_back(index == point.photoIndex ? point : point.copyWith({.photoIndex = index}));
    }
    return result;
}

}  // namespace routeMerge

ClimbingRoute mergeRouteWithConflictResolution(const ClimbingRoute& base, QStringList& conflicts,
                                               const ClimbingRoute& local, std::int64_t localTime,
                                               const QString& editor, const ClimbingRoute& remote,
                                               std::int64_t remoteTime, const QString& remoteEditor)
{
    using namespace routeMerge;
    const Editors editors{localTime, editor, remoteTime, remoteEditor};

    const QString name = mergeField(base.name, conflicts, routeMergeTextEqual, field::name, editors, local.name,
                                    remote.name);
    const QString grade = mergeField(base.grade, conflicts, routeMergeTextEqual, field::grade, editors, local.grade,
                                     remote.grade);
    const std::optional<QString> description =
        mergeField(base.description, conflicts, routeMergeOptionalTextEqual, field::description, editors,
                   local.description, remote.description);
    // Keeps the side rather than the merged points, because the photo list of that same side is
    // needed below to interpret the hold indices.
    const Side pointsSide =
        mergeFieldSide(base.points, conflicts, pointsEqual, field::points, editors, local.points, remote.points);
    const QStringList imageUrls =
        mergeStringSetField(base.imageUrls, conflicts, field::imageUrls, local.imageUrls, remote.imageUrls);
    const QStringList tags = mergeStringSetField(base.tags, conflicts, field::tags, local.tags, remote.tags);
    const bool noMatching = mergeField(base.noMatching, conflicts, routeMergeFlagEqual, field::noMatching, editors,
                                       local.noMatching, remote.noMatching);
    const bool allFeet = mergeField(base.allFeet, conflicts, routeMergeFlagEqual, field::allFeet, editors,
                                    local.allFeet, remote.allFeet);
    const bool campus = mergeField(base.campus, conflicts, routeMergeFlagEqual, field::campus, editors,
                                   local.campus, remote.campus);
    const std::optional<QDateTime> routeDate = mergeField(base.routeDate, conflicts, dateTimeEqual, field::routeDate,
                                                          editors, local.routeDate, remote.routeDate);
    const std::optional<double> mapX =
        mergeField(base.mapX, conflicts, doubleEqual, field::mapX, editors, local.mapX, remote.mapX);
    const std::optional<double> mapY =
        mergeField(base.mapY, conflicts, doubleEqual, field::mapY, editors, local.mapY, remote.mapY);

    // The holds index the photo list of the side they came from; when the merged list is another,
    // each hold follows its photo.
    const ClimbingRoute& pointsSource = pointsSide == Side::local ? local : remote;
    QList<RoutePoint> points = pointsSource.points;
    // Compares the merged list with that of the side the holds came from, not with the base. If
    // the holds come from local [p, q] and the photos merge to [p, r, q], a hold on q moves from 1
    // to 2. Equal lists leave the holds untouched.
    if (!stringListEqual(pointsSource.imageUrls, imageUrls)) {
        points = repointHolds(points, pointsSource.imageUrls, imageUrls);
    }

    // The author: id and name move together.
    const bool localAuthorChanged = local.creatorId != base.creatorId || local.creatorName != base.creatorName;
    const bool remoteAuthorChanged = remote.creatorId != base.creatorId || remote.creatorName != base.creatorName;
    const bool authorsEqual = local.creatorId == remote.creatorId && local.creatorName == remote.creatorName;
    // Either half differing marks the pair as changed. If one side alters the id and the other the
    // name, that is a conflict and one whole pair wins, so an id is not joined to the other side's
    // name.
    const ClimbingRoute& author =
        mergeFieldSide(localAuthorChanged, remoteAuthorChanged, authorsEqual, conflicts, field::creator, editors) ==
                Side::local
            ? local
            : remote;

    // Co-authors and the sector follow the local side when it changed them, without conflicts.
    const ClimbingRoute& coAuthors = stringListEqual(local.coAuthorIds, base.coAuthorIds) ? remote : local;
    // The ids alone decide for both, and the names are later taken from the same side as the ids
    // to keep them matched.
    const ClimbingRoute& sector = local.sectorId == base.sectorId ? remote : local;

    ClimbingRoute::Changes changes;
    changes.name = name;
    changes.grade = grade;
    changes.description = description;
    changes.points = std::move(points);
    changes.imageUrls = imageUrls;
    changes.mapX = mapX;
    changes.mapY = mapY;
    changes.tags = tags;
    changes.noMatching = noMatching;
    // Each flag was merged by itself, so all feet switched on locally and campus switched on
    // remotely can both come out true without a conflict. All feet then takes precedence, and no
    // conflict name is added for it.
    changes.allFeet = allFeet;
    // Feet anywhere and hands only exclude each other.
    changes.campus = allFeet ? false : campus;
    changes.routeDate = routeDate;
    // Removing the date is signalled by a flag of its own, set exactly when the merged date is
    // empty.
    changes.clearRouteDate = !routeDate.has_value();
    changes.creatorId = author.creatorId;
    changes.creatorName = author.creatorName;
    changes.coAuthorIds = coAuthors.coAuthorIds;
    changes.coAuthorNames = coAuthors.coAuthorNames;
    changes.sectorId = sector.sectorId;
    changes.sectorName = sector.sectorName;
    return remote.copyWith(changes);
}

}  // namespace vrex
