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

// The fields the create and edit forms share (name, description, place, rock, opening hours,
// position, sectors), written and read the same way for both.
template <typename Form>
void putFormFields(QJsonObject& json, const Form& form)
{
    json.insert(QStringLiteral("name"), form.name);
    json.insert(QStringLiteral("description"), form.description);
    json.insert(QStringLiteral("location"), form.location);
    json.insert(QStringLiteral("country"), form.country);
    json.insert(QStringLiteral("rock"), form.rock);
    json.insert(QStringLiteral("openingHours"), textMap(form.openingHours));
    json.insert(QStringLiteral("lat"), optional(form.lat));
    json.insert(QStringLiteral("lng"), optional(form.lng));
    json.insert(QStringLiteral("sectors"), sectors(form.sectors));
}

template <typename Form>
void takeFormFields(const QJsonObject& json, Form& form)
{
    form.name = json.value(QStringLiteral("name")).toString();
    form.description = json.value(QStringLiteral("description")).toString();
    form.location = json.value(QStringLiteral("location")).toString();
    form.country = json.value(QStringLiteral("country")).toString();
    form.rock = json.value(QStringLiteral("rock")).toString();
    form.openingHours = textMapFrom(json.value(QStringLiteral("openingHours")));
    form.lat = number(json.value(QStringLiteral("lat")));
    form.lng = number(json.value(QStringLiteral("lng")));
    form.sectors = sectorsFrom(json.value(QStringLiteral("sectors")));
}

}  // namespace vrex::keptWallJson
