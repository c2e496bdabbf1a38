#pragma once

// The JSON pieces the kept wall saves (a creation, an edit) share in the preferences file: optional
// values, sectors and form photos. Reading is tolerant: a value of the wrong type reads as none.
#include "core/walls/WallEntity.h"
#include "core/walls/photos/WallPhotoDraft.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <optional>
#include <vector>

namespace vrex::keptWallJson {

QJsonValue optional(const std::optional<double>& value);
QJsonValue optional(const std::optional<QString>& value);
std::optional<QString> text(const QJsonValue& value);
std::optional<double> number(const QJsonValue& value);

QJsonArray sectors(const std::vector<WallSector>& sectors);
std::vector<WallSector> sectorsFrom(const QJsonValue& value);

// Photos in order, each {"url": …} or {"file": …}.
QJsonArray photos(const std::vector<WallPhotoDraft>& photos);
std::vector<WallPhotoDraft> photosFrom(const QJsonValue& value);

// Texts by key (opening hours by day key); entries that are not texts are skipped.
QJsonObject textMap(const QMap<QString, QString>& map);
QMap<QString, QString> textMapFrom(const QJsonValue& value);

QJsonArray texts(const QStringList& texts);
QStringList textsFrom(const QJsonValue& value);

}  // namespace vrex::keptWallJson
