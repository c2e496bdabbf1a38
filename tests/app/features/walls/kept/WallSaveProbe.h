#pragma once

// What the wall save probe and the test that kills it share: the signed-in person, the form it
// saves, and how a data folder's identity provider vouches for that person.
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

}  // namespace vrex::testing::wallSaveProbe
