#pragma once

// The three-way merge of a route update: the base (the route as the editor started from it), the
// local version (the edit) and the remote version (the document as stored now). A field only one
// side changed takes that side's value; a field both sides changed to different values is a
// conflict, won by the later client clock and then by the larger editor id, and named in the
// conflict list the update records. Pure: no state, no I/O.
#include "core/routes/ClimbingRoute.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace vrex {

namespace routeMerge {

// The conflict names: the fields, and "creator" for the author pair.
namespace field {
inline const QString name = QStringLiteral("name");
inline const QString grade = QStringLiteral("grade");
inline const QString description = QStringLiteral("description");
inline const QString points = QStringLiteral("points");
inline const QString imageUrls = QStringLiteral("imageUrls");
inline const QString tags = QStringLiteral("tags");
inline const QString noMatching = QStringLiteral("noMatching");
inline const QString allFeet = QStringLiteral("allFeet");
inline const QString campus = QStringLiteral("campus");
inline const QString routeDate = QStringLiteral("routeDate");
inline const QString mapX = QStringLiteral("mapX");
inline const QString mapY = QStringLiteral("mapY");
inline const QString creator = QStringLiteral("creator");
}  // namespace field

// Every conflict name, in the order the merge visits the fields.
QStringList conflictFieldNames();

// Equality tests of the merge.
bool stringListEqual(const QStringList& a, const QStringList& b);
// None equals only none; otherwise within 1e-6 (NaN equals nothing).
bool doubleEqual(const std::optional<double>& a, const std::optional<double>& b);
// None equals only none; otherwise the same millisecond since the epoch.
bool dateTimeEqual(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b);
// Position within 1e-6, same role, size and photo; the outline is not compared.
bool pointEqual(const RoutePoint& a, const RoutePoint& b);
bool pointsEqual(const QList<RoutePoint>& a, const QList<RoutePoint>& b);

enum class Side { local, remote };

// The two edits behind a merge: when each was made (client clock, ms since the epoch) and by whom.
struct Editors {
    std::int64_t localTime = 0;
    QString editor;
    std::int64_t remoteTime = 0;
    QString remoteEditor;
};

// The side of a conflict that wins: the later edit, or at the same time the editor whose id does not
// sort below the other's (UTF-16 code units).
Side conflictWinner(const Editors& editors);

// The side whose value a plain field takes; records the field as a conflict (once) when both sides
// changed it to different values.
Side mergeFieldSide(bool localChanged, bool remoteChanged, bool sidesEqual, QStringList& conflicts,
                    const QString& fieldName, const Editors& editors);

template <typename T, typename Equal>
Side mergeFieldSide(const T& base, QStringList& conflicts, Equal equal, const QString& fieldName,
                    const Editors& editors, const T& local, const T& remote)
{
    return mergeFieldSide(!equal(local, base), !equal(remote, base), equal(local, remote), conflicts, fieldName,
                          editors);
}

// The merge of one plain field.
template <typename T, typename Equal>
T mergeField(const T& base, QStringList& conflicts, Equal equal, const QString& fieldName, const Editors& editors,
             const T& local, const T& remote)
{
    return mergeFieldSide(base, conflicts, equal, fieldName, editors, local, remote) == Side::local ? local : remote;
}

// The merge of a list of texts: the changed side's list, or, when both sides changed it
// differently, a conflict whose result is the union (remote entries first, trimmed, blanks and
// repeats dropped).
QStringList mergeStringSetField(const QStringList& base, QStringList& conflicts, const QString& fieldName,
                                const QStringList& local, const QStringList& remote);

// The holds re-pointed from one photo list to another: each hold's photo index follows its photo's
// URL into the new list; a hold whose photo is not there is dropped. Holds whose index does not
// change keep their record (and outline list).
QList<RoutePoint> repointHolds(const QList<RoutePoint>& points, const QStringList& fromPhotos,
                               const QStringList& toPhotos);

}  // namespace routeMerge

// The merged route: the remote version with every merged field put in. Appends the names of the
// fields resolved as conflicts to `conflicts`. Holds keep pointing at their own photos whichever
// side the photo list came from.
ClimbingRoute mergeRouteWithConflictResolution(const ClimbingRoute& base, QStringList& conflicts,
                                               const ClimbingRoute& local, std::int64_t localTime,
                                               const QString& editor, const ClimbingRoute& remote,
                                               std::int64_t remoteTime, const QString& remoteEditor);

}  // namespace vrex
