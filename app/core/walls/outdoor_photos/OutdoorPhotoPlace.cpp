/*
 * Builds the strings that identify a place's photos and finds a free slot for a new one. target()
 * is the root: document ids, equality and the hash all derive from it, so changing its format
 * changes them together and stored ids stop matching. The names are plain concatenation and check
 * nothing, so isWritable() has to pass before they are used for a write.
 */
#include "core/walls/outdoor_photos/OutdoorPhotoPlace.h"

#include "core/data/WallSpace.h"

#include <QHash>
#include <QSet>

namespace vrex {

namespace {

// One path segment that cannot blur the separators of targets and document ids.
bool outdoorPhotoIdIsSafe(const QString& id)
{
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String("..")) return false;
    if (id.contains(QLatin1Char('/')) || id.contains(QLatin1Char('~'))) return false;
    // "__" separates target, uid and slot: an area id "x__u" would give "a~x__u__v__0", which
    // could also be read as area "x" with uid "u__v".
    if (id.contains(QLatin1String("__"))) return false;
    // Ids are single document names: no control characters either.
    for (const QChar c : id) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    }
    return true;
}

}  // namespace

QString OutdoorPhotoPlace::target() const
{
    if (routeId) return QStringLiteral("r~") + areaId + QLatin1Char('~') + *routeId;
    if (sectorId) return QStringLiteral("s~") + areaId + QLatin1Char('~') + *sectorId;
    return QStringLiteral("a~") + areaId;
}

QString OutdoorPhotoPlace::kind() const
{
    if (routeId) return QStringLiteral("route");
    if (sectorId) return QStringLiteral("sector");
    return QStringLiteral("area");
}

QString OutdoorPhotoPlace::documentId(const QString& uid, int slot) const
{
    return outdoorPhotoDocumentId(target(), uid, slot);
}

QString OutdoorPhotoPlace::storagePath(const QString& uid, int slot) const
{
    // The problem goes before the sector as in kind(), so both parts of the file name agree: area
    // "x", sector "s", uid "u", slot 2 gives "walls/x/community/u/sector-s-2.jpg".
    const QString id = routeId ? *routeId : sectorId ? *sectorId : QStringLiteral("area");
    return QStringLiteral("walls/") + areaId + QStringLiteral("/community/") + uid + QLatin1Char('/') + kind() +
           QLatin1Char('-') + id + QLatin1Char('-') + QString::number(slot) + QStringLiteral(".jpg");
}

bool OutdoorPhotoPlace::isWritable() const
{
    if (!isOutdoorId(areaId) || !outdoorPhotoIdIsSafe(areaId)) return false;
    if (sectorId && !outdoorPhotoIdIsSafe(*sectorId)) return false;
    if (routeId && !outdoorPhotoIdIsSafe(*routeId)) return false;
    return true;
}

size_t qHash(const OutdoorPhotoPlace& place, size_t seed)
{
    // Equality compares targets, so the hash must use nothing else, such as a problem's sector.
    return qHash(place.target(), seed);
}

QString outdoorPhotoDocumentId(const QString& target, const QString& uid, int slot)
{
    return target + QStringLiteral("__") + uid + QStringLiteral("__") + QString::number(slot);
}

std::optional<int> freePhotoSlot(const QStringList& ids, const QString& target, const QString& uid)
{
    // Gaps are reused: with slots 0 and 2 taken the answer is 1.
    const QSet<QString> taken(ids.begin(), ids.end());
    for (int slot = 0; slot < OutdoorPhotoPlace::kPhotoSlots; ++slot) {
        if (!taken.contains(outdoorPhotoDocumentId(target, uid, slot))) return slot;
    }
    return std::nullopt;
}

}  // namespace vrex
