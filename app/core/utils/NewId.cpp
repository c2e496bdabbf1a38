#include "core/utils/NewId.h"

#include "core/data/WallSpace.h"

#include <QRandomGenerator>

namespace vrex {

QString newDocId()
{
    static constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr int kLength = 10;
    QString id(kLength, Qt::Uninitialized);
    for (int i = 0; i < kLength; ++i) {
        // bounded() rejects out-of-range draws, so every character is equally likely.
        id[i] = QChar(kAlphabet[QRandomGenerator::system()->bounded(62)]);
    }
    return id;
}

QString newOutdoorId(const QString& id) { return QStringLiteral("o-") + id; }

QString newRouteId(const QString& wallId)
{
    return isOutdoorId(wallId) ? newOutdoorId(newDocId()) : newDocId();
}

}  // namespace vrex
