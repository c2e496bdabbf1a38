/*
 * Carries a new route from the opening values to the record that is uploaded. A save is first
 * checked against the values and the photo count, and a problem found there is turned into its
 * message. Otherwise the record is built from the inputs, and the upload's meta and label are
 * taken from that record. The leave check compares the form with the sector it opened on, which
 * the preset chooses. Apart from the preset, which remembers that it has run, nothing here keeps
 * state between calls.
 */
#include "features/routes/domain/CreateRouteForm.h"

#include "app/l10n/AppLocalizations.h"

namespace vrex {

RouteFormValues createRouteStartValues(const QDateTime& now)
{
    RouteFormValues values;
    values.grade = RouteFormGrade();
    values.routeDate = now.toLocalTime();
    return values;
}

// The tag is asked for before the photo, the reverse of createRouteSaveProblem: a named route with
// neither gives needTag here and needPhoto there.
CreateRouteSaveProblem createRouteValidationProblem(const RouteFormValues& values, int photoCount)
{
    if (routeNameMissing(values.name)) return CreateRouteSaveProblem::needName;
    if (values.tags.isEmpty()) return CreateRouteSaveProblem::needTag;
    if (photoCount > 0) return CreateRouteSaveProblem::checkFields;
    return CreateRouteSaveProblem::needPhoto;
}

// Only the first problem is reported. A blank name with nothing else filled in gives needName; a
// name with two photos and no tag gives needTag.
std::optional<CreateRouteSaveProblem> createRouteSaveProblem(const RouteFormValues& values, int photoCount)
{
    const bool fieldsValid = !routeNameMissing(values.name);
    if (!fieldsValid) return createRouteValidationProblem(values, photoCount);
    if (photoCount == 0) return CreateRouteSaveProblem::needPhoto;
    if (values.tags.isEmpty()) return CreateRouteSaveProblem::needTag;
    return std::nullopt;
}

QString createRouteSaveProblemText(const l10n::AppLocalizations& l, CreateRouteSaveProblem problem)
{
    switch (problem) {
    case CreateRouteSaveProblem::needName: return l.routeSaveNeedName();
    case CreateRouteSaveProblem::needTag: return l.routeSaveNeedTag();
    case CreateRouteSaveProblem::checkFields: return l.routeSaveCheckFields();
    case CreateRouteSaveProblem::needPhoto: return l.routeSaveNeedPhoto();
    }
    // Reached only by a value outside the enum; it gives such a value the general message.
    return l.routeSaveCheckFields();
}

ClimbingRoute newRouteRecord(const NewRouteInputs& inputs)
{
    const RouteFormValues& values = inputs.values;
    ClimbingRoute route;
    route.wallId = inputs.wallId;
    route.name = values.name.trimmed();
    route.grade = values.grade.grade();
    const QString description = values.description.trimmed();
    // Left unset for blank text, so a description of spaces is stored as none and not as an empty
    // string.
    if (!description.isEmpty()) route.description = description;
    route.points = inputs.points;
    route.mapX = values.mapX;
    route.mapY = values.mapY;
    route.tags = values.tags;
    route.noMatching = values.noMatching;
    route.allFeet = values.allFeet;
    route.campus = values.campus;
    route.routeDate = values.routeDate;
    route.creatorId = inputs.creator.uid;
    route.creatorName = inputs.creator.displayName;
    route.createdAt = inputs.createdAt;
    // Either reason is enough: on a hidden wall the route starts hidden even when the user did not
    // ask for it.
    route.hidden = inputs.hideChoice || inputs.wallHidden;
    route.generator = false;
    route.coAuthorIds = values.coAuthorIds;
    route.coAuthorNames = values.coAuthorNames;
    // The id and the name are set together or not at all, so the record never has one from the
    // form without the other.
    if (values.sector) {
        route.sectorId = values.sector->id;
        route.sectorName = values.sector->name;
    }
    route.order = 0;
    return route;
}

// Takes the values from the finished record and not from the form, so the name is the trimmed one
// that is stored.
QMap<QString, QString> newRouteUploadMeta(const ClimbingRoute& record, const QString& firstPhotoPath)
{
    return {{QStringLiteral("kind"), QStringLiteral("route")},
            {QStringLiteral("wallId"), record.wallId},
            {QStringLiteral("name"), record.name},
            {QStringLiteral("grade"), record.grade},
            {QStringLiteral("photo"), firstPhotoPath}};
}

QString newRouteUploadLabel(const l10n::AppLocalizations& l, const ClimbingRoute& record)
{
    return l.uploadRouteLabel(record.name.trimmed());
}

bool createRouteFormDirty(const CreateRouteFormState& state)
{
    if (state.saving) return false;
    const RouteFormValues& values = state.values;
    if (state.photoCount > 0 || state.holdCount > 0) return true;
    if (!values.name.trimmed().isEmpty() || !values.description.trimmed().isEmpty()) return true;
    // A sector or a co-author is looked up by hand in a list and is easy to miss once gone, so a
    // page that differs only in them asks too, as the edit form does for its sector and author.
    const std::optional<QString> sectorId = values.sector ? std::optional<QString>(values.sector->id) : std::nullopt;
    // Both sides may be none. A page opened on a sector that was then cleared differs and asks;
    // one opened without a sector and left so does not.
    if (sectorId != state.openedSectorId) return true;
    return !values.coAuthorIds.isEmpty();
}

std::optional<WallSector> RouteSectorPreset::chooseFrom(const std::vector<WallSector>& sectors,
                                                        const std::optional<WallSector>& current)
{
    // An empty list does not use up the one choice, so a list that loads later can still set the
    // sector.
    if (done_ || sectors.empty()) return current;
    // Set before the search, so a list without the wanted id ends the preset too. With the id "b",
    // an empty list keeps current, then a list of "a" and "b" gives "b", and each later call
    // returns current.
    done_ = true;
    for (const WallSector& sector : sectors) {
        if (sectorId_ && sector.id == *sectorId_) {
            chosenId_ = sector.id;
            return sector;
        }
    }
    return std::nullopt;
}

}  // namespace vrex
