/*
 * Makes the record kept for an upload and derives from a record the metadata a client sees. The
 * derived metadata leaves out the download token and the uploader, so neither reaches a client
 * this way.
 */
#include "platform/storage/ObjectStore.h"

#include "platform/crypto/SecureRandom.h"

namespace vrex::storage {

ObjectRecord newObjectRecord(const QString& path, qint64 size, const QString& md5Hash, const SettableMetadata& metadata,
                             const std::optional<QString>& uploader, qint64 timeMs)
{
    ObjectRecord record;
    record.path = path;
    record.size = size;
    record.contentType = metadata.contentType.value_or(QStringLiteral("application/octet-stream"));
    record.cacheControl = metadata.cacheControl;
    record.customMetadata = metadata.customMetadata;
    record.md5Hash = md5Hash;
    record.token = crypto::randomToken(24);
    // Milliseconds scaled by 1000, so a version stored at a later timeMs gets a higher generation:
    // 1700 becomes 1700000.
    record.generation = timeMs * 1000;
    record.createdMs = timeMs;
    record.updatedMs = timeMs;
    record.uploader = uploader;
    return record;
}

FullMetadata fullMetadataOf(const ObjectRecord& record, const QString& bucket)
{
    FullMetadata m;
    m.bucket = bucket;
    m.fullPath = record.path;
    // The part after the last slash: "users/abc/avatar.jpg" gives "avatar.jpg", and a path without
    // a slash is its own name.
    m.name = record.path.section(QLatin1Char('/'), -1);
    m.size = record.size;
    m.contentType = record.contentType;
    m.cacheControl = record.cacheControl;
    m.customMetadata = record.customMetadata;
    m.md5Hash = record.md5Hash;
    m.generation = record.generation;
    m.timeCreated = QDateTime::fromMSecsSinceEpoch(record.createdMs, Qt::UTC);
    m.updated = QDateTime::fromMSecsSinceEpoch(record.updatedMs, Qt::UTC);
    return m;
}

}  // namespace vrex::storage
