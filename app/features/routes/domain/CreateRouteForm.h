#pragma once

// The create-route form's rules apart from the page: the values it opens with, the checks of a save
// and their messages in order, the record and the upload meta a save builds, whether leaving loses
// anything, and the sector the page opens on.
#include "core/account/AppUser.h"
#include "core/routes/ClimbingRoute.h"
#include "core/walls/WallEntity.h"
#include "features/routes/domain/RouteFormValues.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <vector>

namespace vrex::l10n {
class AppLocalizations;
}

namespace vrex {

// A new route: the Font scale on "6A", no tags, no rules, no sector, and the route set now (local
// time of the app's clock), whatever scale the user reads grades in elsewhere.
RouteFormValues createRouteStartValues(const QDateTime& now);

// Why a save stops before the allowance is asked, each with its line under the Save button.
enum class CreateRouteSaveProblem {
    needName,     // "Route not saved: enter a route name."
    needTag,      // "Route not saved: at least one tag is required."
    checkFields,  // "Route not saved: check the required fields."
    needPhoto,    // "Route not saved: a photo is required."
};

// The message of a form whose fields failed validation: a blank name first, then no tag, then, with
// a photo attached, "check the required fields", else the missing photo.
CreateRouteSaveProblem createRouteValidationProblem(const RouteFormValues& values, int photoCount);

// The checks of a save in their order: the fields (the name is the only field with a validator),
// then a photo, then a tag; none when the save may go on to the allowance.
std::optional<CreateRouteSaveProblem> createRouteSaveProblem(const RouteFormValues& values, int photoCount);

QString createRouteSaveProblemText(const l10n::AppLocalizations& l, CreateRouteSaveProblem problem);

// What a save knows besides the fields when it builds the record.
struct NewRouteInputs {
    QString wallId;
    RouteFormValues values;
    QList<RoutePoint> points;  // the holds of all photos
    bool hideChoice = false;   // the user asked for the route to start hidden
    bool wallHidden = false;   // the wall as last loaded
    AppUser creator;           // the signed-in user
    QDateTime createdAt;       // the app's clock at the save
};

// The route record of a save: trimmed name, the grade as shown, the trimmed description or none
// when blank, none for a cleared date, hidden when asked or when the wall is hidden, the creator,
// co-authors and sector; no id and no photos (the repository stores both), order 0.
ClimbingRoute newRouteRecord(const NewRouteInputs& inputs);

// The upload job's meta, read by the pending-route cards and the upload status: kind "route", the
// wall, the name and grade, and the first photo's local path.
QMap<QString, QString> newRouteUploadMeta(const ClimbingRoute& record, const QString& firstPhotoPath);
// The job's label: "Route “{name}”".
QString newRouteUploadLabel(const l10n::AppLocalizations& l, const ClimbingRoute& record);

// What the leave guard asks about.
struct CreateRouteFormState {
    const RouteFormValues& values;
    std::optional<QString> openedSectorId;  // the sector the page opened on (RouteSectorPreset)
    int photoCount = 0;
    int holdCount = 0;
    bool saving = false;
};

// Leaving loses something: never while saving; else a photo or hold, a name or description that is
// not blank, a sector other than the one the page opened on, or a co-author. A grade, tag, rule,
// date or map position alone is quickly set again and does not count.
bool createRouteFormDirty(const CreateRouteFormState& state);

// The sector the create page opens on, from the page's sector parameter: chosen once, the first
// time the wall's sector list is known and not empty; later loads never change the user's choice.
class RouteSectorPreset {
public:
    explicit RouteSectorPreset(std::optional<QString> sectorId) : sectorId_(std::move(sectorId)) {}

    // The sector to show with these sectors: the first time the list has sectors, the first one
    // with the parameter's id (none when none matches, or without a parameter); otherwise current.
    std::optional<WallSector> chooseFrom(const std::vector<WallSector>& sectors, const std::optional<WallSector>& current);

    bool done() const { return done_; }
    // The id of the sector the preset chose; none before it ran or when it chose none.
    const std::optional<QString>& chosenId() const { return chosenId_; }

private:
    std::optional<QString> sectorId_;
    bool done_ = false;
    std::optional<QString> chosenId_;
};

}  // namespace vrex
