#pragma once

// The JSON pieces the kept route saves (a creation, an edit) keep in the preferences file: a whole
// route record, every field as the record holds it (not the stored document, which leaves some
// out), and the crop backups an edit asks for. Reading is tolerant: a value of the wrong type reads
// as the field's empty value.
#include "core/routes/ClimbingRoute.h"
#include "core/routes/PhotoBackupDraft.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <vector>

namespace vrex::keptRouteJson {

QJsonObject route(const ClimbingRoute& route);
ClimbingRoute routeFrom(const QJsonValue& value);

QJsonArray backups(const std::vector<PhotoBackupDraft>& backups);
std::vector<PhotoBackupDraft> backupsFrom(const QJsonValue& value);

QJsonArray texts(const QStringList& texts);
QStringList textsFrom(const QJsonValue& value);

}  // namespace vrex::keptRouteJson
