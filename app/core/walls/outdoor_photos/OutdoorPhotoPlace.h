#pragma once

// The place an outdoor community photo shows (a whole area, one of its sectors, or one problem)
// and the names derived from it: the target that keys a person's photos of the place, the photo
// document ids and the storage paths. Each person has five slots per place.
#include <QString>
#include <QStringList>

#include <optional>

namespace vrex {

struct OutdoorPhotoPlace {
    // How many photos one person may add to one place; the slots are 0 to kPhotoSlots - 1.
    static constexpr int kPhotoSlots = 5;

    QString areaId;
    std::optional<QString> sectorId;
    std::optional<QString> routeId;

    // "r~{areaId}~{routeId}" for a problem (its sector is not part of it), "s~{areaId}~{sectorId}"
    // for a sector, else "a~{areaId}".
    QString target() const;
    // "route", "sector" or "area".
    QString kind() const;
    // The photo document's id: "{target}__{uid}__{slot}".
    QString documentId(const QString& uid, int slot) const;
    // "walls/{areaId}/community/{uid}/{kind}-{routeId, else sectorId, else "area"}-{slot}.jpg".
    QString storagePath(const QString& uid, int slot) const;

    // Whether every id can be part of a target, a document id and a storage path without changing
    // their meaning: an outdoor area id, and ids that are one path segment and hold neither "~" nor
    // "__" (so no target or document id can be read two ways). A place of outside data is checked
    // before anything is written for it.
    bool isWritable() const;

    // Places are the same when their targets are.
    friend bool operator==(const OutdoorPhotoPlace& a, const OutdoorPhotoPlace& b) { return a.target() == b.target(); }
};

size_t qHash(const OutdoorPhotoPlace& place, size_t seed = 0);

// The document id of one slot: target + "__" + uid + "__" + slot.
QString outdoorPhotoDocumentId(const QString& target, const QString& uid, int slot);

// The lowest slot whose document id is not among the ids; none when all five are taken.
std::optional<int> freePhotoSlot(const QStringList& ids, const QString& target, const QString& uid);

}  // namespace vrex
