#pragma once

#include "platform/postgres/PgConnection.h"
#include "platform/postgres/PgSchema.h"
#include "platform/storage/Metadata.h"
#include "platform/storage/ObjectStore.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace vrex::storage {

// The statements that create the file store's tables (`file_*`), each only when missing.
QByteArray fileStoreSchemaSql();
// The file store's part of the server's schema.
postgres::PgSchemaPart fileStoreSchemaPart();

// An upload that goes on over several requests, perhaps to several servers: what it will store
// and how many of its bytes have arrived.
struct PendingUpload {
    QString id;
    QString path;
    std::optional<QString> uploader;
    qint64 totalSize = 0;
    SettableMetadata metadata;
    qint64 received = 0;
    qint64 expiresMs = 0;  // dropped, with its bytes, once this passes without a new chunk
};

// The file store in PostgreSQL, so that every server process sees one store. An object is a row
// of `file_objects` naming a content id, and its bytes are rows of `file_chunks` of that id, at
// most `kChunkBytes` each, keyed by their first byte. A table of chunks rather than large
// objects: a chunk goes with its object in the same transaction as any other row (large objects
// outlive their rows until someone unlinks them), a range reads only the rows it overlaps through
// the primary key, and every byte travels as a bound bytea parameter.
//
// Replacing or removing an object is one transaction (its path's writers wait for each other); a
// read takes the record and the bytes from one snapshot, so it never sees half an object. The
// upload's bytes go into chunks of a content id of their own as they arrive, and finishing it
// makes that content the object's, without copying.
//
// Calls block on the database: they are made on the store's own thread (PgStoreThread), never the
// UI thread. Database failures are PgErrors; the rest StorageExceptions.
class PgObjectStore final : public ObjectStore {
public:
    static constexpr qint64 kChunkBytes = 256 * 1024;

    explicit PgObjectStore(std::unique_ptr<postgres::PgConnection> connection);

    postgres::PgConnection& connection() { return *connection_; }

    std::optional<ObjectRecord> find(const QString& path) const override;
    void put(const ObjectRecord& record, const QByteArray& bytes) override;
    bool remove(const QString& path) override;
    QStringList pathsUnder(const QString& folder) const override;
    qint64 totalSize() const override;
    std::optional<ObjectSlice> read(const QString& path, const SliceChoice& choose) const override;

    // Resumable uploads. `nowMs` is the caller's clock; each chunk moves the expiry `lifetimeMs`
    // past it. An expired upload is answered as a missing one.

    // Records a new upload (its id, received and expiry are filled in here) and drops the uploads
    // that expired; answers it.
    PendingUpload beginUpload(PendingUpload upload, qint64 nowMs, qint64 lifetimeMs);
    std::optional<PendingUpload> pendingUpload(const QString& id, qint64 nowMs) const;
    // Appends bytes that start at `offset`, which must be where the upload has got to and must not
    // pass its size; otherwise nothing is written. Answers the upload as it stands after.
    struct Appended {
        bool written = false;
        PendingUpload upload;
    };
    std::optional<Appended> appendToUpload(const QString& id, qint64 offset, const QByteArray& bytes, qint64 nowMs,
                                           qint64 lifetimeMs);
    // Makes a complete upload the object at its path in one transaction. `expected` is the object
    // the rules were asked about (none when there was none): when another one has taken its place
    // since, nothing is stored and the answer says so, so that the rules are asked again.
    struct Finished {
        enum class Status { Stored, Missing, Incomplete, Changed };
        Status status = Status::Missing;
        ObjectRecord record;
    };
    Finished finishUpload(const QString& id, const std::optional<ObjectRecord>& expected, qint64 nowMs);
    // Drops an upload and its bytes; false when there was none.
    bool cancelUpload(const QString& id);
    // Drops every upload whose expiry passed, with its bytes; answers how many.
    int expireUploads(qint64 nowMs);

private:
    qint64 newContentId();
    void writeChunks(qint64 contentId, qint64 offset, const QByteArray& bytes);
    void lockPath(const QString& path);
    // Makes contentId the object's content at record.path, dropping the content it replaces.
    void storeRecord(const ObjectRecord& record, qint64 contentId);

    std::unique_ptr<postgres::PgConnection> connection_;
};

}  // namespace vrex::storage
