/*
 * Converts photo backups between stored values and records. Reading is lenient: an unusable
 * element is skipped without losing its neighbours, and a bad crop edge falls back alone. Writing
 * uses the same keys, so the two directions must change together.
 */
#include "core/routes/PhotoBackupInfo.h"

#include "core/utils/FsParse.h"

namespace vrex {

namespace {

using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// Only stored numbers count as an edge.
double photoBackupEdge(const Value& value, double fallback)
{
    // Whole numbers can be stored as integers, so an edge of 1 must be accepted here as well as
    // 0.5.
    if (const auto* integer = value.getIf<std::int64_t>()) return static_cast<double>(*integer);
    if (const auto* real = value.getIf<double>()) return *real;
    return fallback;
}

}  // namespace

QList<PhotoBackupInfo> PhotoBackupInfo::listFrom(const Value& value)
{
    QList<PhotoBackupInfo> backups;
    const ValueList* list = value.toList();
    // A missing field or one of another type gives no backups rather than an error.
    if (!list) return backups;
    for (const Value& element : *list) {
        const ValueMap* map = element.toMap();
        if (!map) continue;
        const ValueMap* rect = map->value(QStringLiteral("rect")).toMap();
        if (!rect) continue;
        PhotoBackupInfo backup;
        backup.url = FsParse::string(map->value(QStringLiteral("url")));
        backup.cropped = FsParse::string(map->value(QStringLiteral("cropped")));
        if (backup.url.isEmpty() || backup.cropped.isEmpty()) continue;
        // Each fallback is the matching edge of the whole photo: a stored rect with only r = 0.5
        // becomes (0, 0, 0.5, 1).
        backup.rect = CropRect{photoBackupEdge(rect->value(QStringLiteral("l")), 0.0),
                               photoBackupEdge(rect->value(QStringLiteral("t")), 0.0),
                               photoBackupEdge(rect->value(QStringLiteral("r")), 1.0),
                               photoBackupEdge(rect->value(QStringLiteral("b")), 1.0)};
        backup.until = FsParse::integer(map->value(QStringLiteral("until")), 0);
        backups.push_back(std::move(backup));
    }
    return backups;
}

ValueMap PhotoBackupInfo::toMap() const
{
    return ValueMap{{QStringLiteral("url"), url},
                    {QStringLiteral("cropped"), cropped},
                    {QStringLiteral("rect"), rect.toJson()},
                    {QStringLiteral("until"), until}};
}

}  // namespace vrex
