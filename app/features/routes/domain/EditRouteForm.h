#pragma once

// The edit-route form apart from its widgets: the values the page edits, filled from the route as
// opened, the snapshot that tells whether anything changed, when a new route value from outside
// fills the form again, the texts that refuse a save, and the updated route a save hands over.
#include "core/routes/ClimbingRoute.h"
#include "features/routes/domain/RouteFormGrade.h"
#include "features/routes/domain/RouteFormValues.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vrex::l10n {
class AppLocalizations;
}

namespace vrex {

// How the edit page closed; leaving by going back, or discarding the changes, gives no result.
enum class EditRouteResult {
    saved,    // an update job was handed to the upload queue
    deleted,  // the route was deleted, or the user gave up the co-authorship
};

struct EditRouteForm {
    QString name;         // the name field's text as typed
    QString description;  // the description field's text as typed
    RouteFormGrade grade;
    std::optional<QString> sectorId;
    std::optional<QString> sectorName;
    QList<RoutePoint> points;  // the holds of all photos; photoIndex indexes the combined photo list
    QStringList existingUrls;  // the stored photos still in the route, in order
    QStringList newPhotos;     // local files added in this visit, after the stored photos
    QStringList tags;
    bool noMatching = false;
    bool allFeet = false;
    bool campus = false;
    std::optional<QDateTime> routeDate;
    std::optional<double> mapX;
    std::optional<double> mapY;
    QStringList coAuthorIds;
    QStringList coAuthorNames;  // parallel to coAuthorIds
    QString creatorId;
    QString creatorName;

    // The form of the route: its values copied; a generated route that lost its generator tag gets
    // "✨" back in front; the grade opens on its scale (an off-list grade such as "P" is kept as it
    // is until the user picks another).
    static EditRouteForm hydratedFrom(const ClimbingRoute& route);

    // Fills the form again from a route value, keeping what hydration leaves alone (the unknown-grade
    // note's flag). The photos added in this visit are dropped.
    void hydrate(const ClimbingRoute& route);

    // The form as one text; only the equality of two snapshots matters. Besides the fields of the
    // form that the page always compared (name, description, grade, holds with positions at four
    // decimals, photos, tags, co-authors, rules, date, plan position), it holds the sector id and the
    // creator id, so that a change of only the sector or only the author counts as a change and
    // the leave guard asks about it instead of dropping it.
    QString snapshot() const;

    // Whether the page counts as changed: not while a save, deletion or leave runs, and only when
    // the snapshot differs from the one taken after the last hydration.
    bool changedSince(const QString& initialSnapshot, bool saving) const;

    // Whether a new route value from outside fills the form again. Not when the two values have the
    // same id, name, grade and description, the very same holds, photo, tag and co-author lists
    // (the same shared lists, not equal contents), the same no-matching rule and an equal date and
    // plan position: a change of only the other rules, the sector, the author or the visibility
    // keeps the edits in progress.
    static bool hydratesAgain(const ClimbingRoute& before, const ClimbingRoute& after);

    // The share of the form the route form's fields show and edit (all but the photos, holds and
    // author), and taking their values back.
    RouteFormValues fieldValues() const;
    void takeFieldValues(const RouteFormValues& values);

    // The stored photos followed by the new ones.
    int totalPhotos() const { return static_cast<int>(existingUrls.size() + newPhotos.size()); }

    // Why the form may not be saved, in the order the page checks: an empty name, then no tag.
    // None when it may be saved.
    std::optional<QString> saveRefusal(const l10n::AppLocalizations& l) const;

    // The route the save hands over: the opened route with the form's values. A blank description
    // and a cleared date are removed; no plan position, or no sector, keeps the opened route's.
    // Everything else (id, wall, creation, visibility, generator, backups) stays the opened route's.
    ClimbingRoute updatedRoute(const ClimbingRoute& opened) const;
};

}  // namespace vrex
