#pragma once

// A route creation as the upload queue keeps it: the record the create form built, the id fixed
// before the first run (so a run again never makes a second route) and the photos in order, copies
// in the save's own folder among its creator's kept files.
#include "core/routes/ClimbingRoute.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace vrex {

struct KeptRouteCreation {
    QString folderKey;  // the save's folder among its creator's kept files
    QString routeId;
    ClimbingRoute route;  // its wall and creator are the save's
    QStringList photos;

    bool operator==(const KeptRouteCreation&) const = default;
};

QJsonObject keptRouteCreationToJson(const KeptRouteCreation& creation);
// None for anything that is not a whole record (a missing folder, id, wall or creator).
std::optional<KeptRouteCreation> keptRouteCreationFromJson(const QJsonObject& json);

}  // namespace vrex
