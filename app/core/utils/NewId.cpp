/*
 * Draws ids from the system's random generator and adds the "o-" prefix where an id belongs to the
 * outdoor space, which for a route is decided by its wall's id.
 */
#include "core/utils/NewId.h"

#include "core/data/WallSpace.h"

#include <QRandomGenerator>

namespace vrex {

namespace {

QString randomAlphanumericId(int length)
{
    // The array ends with a null as its 63rd element, so the bound of 62 below must match the real
    // characters: 26 + 26 + 10.
    static constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString id(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i) {
        // bounded() rejects out-of-range draws, so every character is equally likely.
        id[i] = QChar(kAlphabet[QRandomGenerator::system()->bounded(62)]);
    }
    return id;
}

}  // namespace

QString newDocId() { return randomAlphanumericId(10); }

QString newAutoDocId() { return randomAlphanumericId(20); }

QString newOutdoorId(const QString& id) { return QStringLiteral("o-") + id; }

QString newRouteId(const QString& wallId)
{
    return isOutdoorId(wallId) ? newOutdoorId(newDocId()) : newDocId();
}

}  // namespace vrex
