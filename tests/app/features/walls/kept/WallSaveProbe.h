#pragma once

// What the wall save probe and the test that kills it share: the signed-in person, the form it
// saves, the wall it edits, and how a data folder's identity provider vouches for that person.
#include "core/walls/WallEntity.h"
#include "features/walls/domain/EditedWallRecord.h"
#include "features/walls/domain/NewWallRecord.h"
#include "platform/crypto/Jwt.h"

#include <QDateTime>
#include <QFile>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace vrex::testing::wallSaveProbe {

inline const QString subject = QStringLiteral("200000000000000000042");

// A token of the data folder's identity provider for the probe's person.
inline QString signInToken(const QString& dataDir, const QUrl& issuer, const QString& clientId, const QDateTime& now)
{
    QFile key(dataDir + QStringLiteral("/identity/signing.key"));
    if (!key.open(QIODevice::ReadOnly)) return {};
    const QJsonObject claims{{"iss", issuer.toString()},        {"aud", clientId},
                             {"sub", subject},                  {"email", "probe@example.com"},
                             {"name", "Probe Climber"},         {"iat", crypto::jwtTime(now)},
                             {"exp", crypto::jwtTime(now) + 3600}};
    return crypto::signJwt(claims, key.readAll());
}

// The form the probe saves: a wall with the two photos, a position and opening hours.
inline NewWallForm form(const QStringList& photos)
{
    NewWallForm form;
    form.name = QStringLiteral("Probe Boulders");
    form.description = QStringLiteral("Two rooms");
    form.location = QStringLiteral("Košice");
    form.country = QStringLiteral("Slovensko");
    form.openingHours = {{QStringLiteral("Pondelok"), QStringLiteral("16:00-22:00")}};
    form.lat = 48.7164;
    form.lng = 21.2611;
    for (const QString& photo : photos) form.photos.push_back(WallPhotoDraft::ofFile(photo));
    return form;
}

// The wall the probe edits: another climber's, with two photos from elsewhere.
inline const QString editedWallId = QStringLiteral("wEdited01");
inline WallEntity wallToEdit(const QDateTime& createdAt)
{
    WallEntity wall;
    wall.id = editedWallId;
    wall.name = QStringLiteral("Old Boulders");
    wall.country = QStringLiteral("Slovensko");
    wall.creatorId = QStringLiteral("someone-else");
    wall.creatorName = QStringLiteral("Eva");
    wall.createdAt = createdAt;
    wall.photoUrls = {QStringLiteral("https://example.com/old-1.jpg"), QStringLiteral("https://example.com/old-2.jpg")};
    wall.imageUrl = wall.photoUrls.first();
    return wall;
}

// The edit the probe saves: renamed, the second old photo taken out, the two photos added.
inline EditWallDraft edit(const WallEntity& opened, const QStringList& photos)
{
    EditWallDraft draft;
    draft.form.name = QStringLiteral("Probe Boulders Edited");
    draft.form.country = opened.country;
    draft.photos.push_back(WallPhotoDraft::ofUrl(opened.photoUrls.first()));
    for (const QString& photo : photos) draft.photos.push_back(WallPhotoDraft::ofFile(photo));
    return draft;
}

}  // namespace vrex::testing::wallSaveProbe
