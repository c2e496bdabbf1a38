#pragma once

#include "platform/storage/Metadata.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>

namespace vrex::storage {

// One stored object as a store records it: its metadata, its download token and who stored it.
struct ObjectRecord {
    QString path;
    qint64 size = 0;
    QString contentType;
    std::optional<QString> cacheControl;
    QMap<QString, QString> customMetadata;
    QString md5Hash;  // Base64 of the MD5 digest of the bytes
    QString token;
    qint64 generation = 0;
    qint64 createdMs = 0;
    qint64 updatedMs = 0;
    std::optional<QString> uploader;  // the signed-in user who stored it; none for the server's own

    bool operator==(const ObjectRecord&) const = default;
};

// Which bytes of a found object to read: `length` bytes from `first` (within the object), or
// nothing but the record.
struct SliceWanted {
    bool read = true;
    qint64 first = 0;
    qint64 length = 0;
};
// Decides what to read once the object's record is known (its size, its token).
using SliceChoice = std::function<SliceWanted(const ObjectRecord&)>;

// Bytes of one object read together with the record of that same version: a reader never sees
// half of a replaced object.
struct ObjectSlice {
    ObjectRecord record;
    qint64 first = 0;
    QByteArray bytes;
    bool read = false;  // whether the bytes were read (the choice asked for them)
};

// Where the file store keeps its objects: the records and the bytes behind one interface, so the
// same engine and the same download logic serve a folder on this machine or a shared database.
// Paths reach it already checked. Calls may block on the disk or the network: a store whose
// calls wait on a server is used from a thread of its own, never the UI thread. Failures are
// StorageExceptions.
class ObjectStore {
public:
    virtual ~ObjectStore() = default;

    virtual std::optional<ObjectRecord> find(const QString& path) const = 0;
    // Adds or replaces the object at record.path with these bytes as one change: before it
    // readers see the old object whole, after it the new one.
    virtual void put(const ObjectRecord& record, const QByteArray& bytes) = 0;
    // Removes the object and its bytes as one change; false when none is stored there.
    virtual bool remove(const QString& path) = 0;
    // Every path in the folder (directly or deeper), in order; the root's folder ("") holds all.
    virtual QStringList pathsUnder(const QString& folder) const = 0;
    // The sum of the sizes of every object stored.
    virtual qint64 totalSize() const = 0;
    // The object at the path with the part `choose` asks for; none when no object is stored there.
    virtual std::optional<ObjectSlice> read(const QString& path, const SliceChoice& choose) const = 0;
};

// The record of a new object (or a new version of one) at `path`, stored at `timeMs` with a fresh
// download token; `md5Hash` is Base64 of the bytes' MD5 digest.
ObjectRecord newObjectRecord(const QString& path, qint64 size, const QString& md5Hash, const SettableMetadata& metadata,
                             const std::optional<QString>& uploader, qint64 timeMs);
// What a client is told of the object.
FullMetadata fullMetadataOf(const ObjectRecord& record, const QString& bucket);

// The part of an object of `size` bytes that starts at `first` and is at most `length` long.
inline SliceWanted clampedSlice(qint64 size, qint64 first, qint64 length)
{
    SliceWanted wanted;
    wanted.first = std::clamp<qint64>(first, 0, size);
    wanted.length = std::clamp<qint64>(length, 0, size - wanted.first);
    return wanted;
}

}  // namespace vrex::storage
