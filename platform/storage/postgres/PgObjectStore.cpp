/*
 * Stores objects in PostgreSQL as a record in file_objects and its bytes in file_chunks, the two
 * joined by a content id. put() writes both in one transaction. A large file can instead arrive in
 * pieces: beginUpload() reserves a content id, appendToUpload() adds chunks under it in order, and
 * finishUpload() points the object's record at those chunks without copying them. Replacing an
 * object gives it a new content id and deletes the chunks of the old one. Writers of a path take
 * an advisory lock on it, and the calls that extend or finish an upload lock its row.
 */
#include "platform/storage/postgres/PgObjectStore.h"

#include "platform/crypto/SecureRandom.h"
#include "platform/storage/StorageException.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vrex::storage {

using postgres::PgBytes;
using postgres::PgConnection;
using postgres::PgParam;
using postgres::PgResult;

namespace {

// Writers of one path take this advisory lock (with the path's hash) for their transaction.
constexpr std::int64_t kPgFilePathLockClass = 0x46494c45;  // "FILE"

// pgRecordAt() reads these by position, and read() takes content_id from position 11, so a change
// of order has to be made in all three places.
const char* const kPgObjectColumns =
    "path, size, content_type, cache_control, custom_metadata, md5, token, generation, created_ms, updated_ms,"
    " uploader, content_id";

PgParam pgText(const QString& text)
{
    return PgParam(text.toUtf8());
}

// An absent value is sent as SQL NULL, which pgOptionalTextAt() turns back into an absent one; an
// empty text stays an empty text.
PgParam pgOptionalText(const std::optional<QString>& text)
{
    if (!text) return PgParam(nullptr);
    return pgText(*text);
}

QString pgCustomToText(const QMap<QString, QString>& custom)
{
    QJsonObject object;
    for (auto it = custom.begin(); it != custom.end(); ++it) object.insert(it.key(), it.value());
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Text that is not a JSON object gives an empty map, and a value that is not a string becomes an
// empty string.
QMap<QString, QString> pgCustomFromText(const QByteArray& text)
{
    QMap<QString, QString> custom;
    const QJsonObject object = QJsonDocument::fromJson(text).object();
    for (auto it = object.begin(); it != object.end(); ++it) custom.insert(it.key(), it.value().toString());
    return custom;
}

std::optional<QString> pgOptionalTextAt(const PgResult& result, int row, int column)
{
    if (result.isNull(row, column)) return std::nullopt;
    return QString::fromUtf8(result.text(row, column));
}

// A row selected with kPgObjectColumns.
ObjectRecord pgRecordAt(const PgResult& result, int row)
{
    ObjectRecord record;
    record.path = QString::fromUtf8(result.text(row, 0));
    record.size = result.integer(row, 1);
    record.contentType = QString::fromUtf8(result.text(row, 2));
    record.cacheControl = pgOptionalTextAt(result, row, 3);
    record.customMetadata = pgCustomFromText(result.text(row, 4));
    record.md5Hash = QString::fromUtf8(result.text(row, 5));
    record.token = QString::fromUtf8(result.text(row, 6));
    record.generation = result.integer(row, 7);
    record.createdMs = result.integer(row, 8);
    record.updatedMs = result.integer(row, 9);
    record.uploader = pgOptionalTextAt(result, row, 10);
    return record;
}

// pgUploadAt() reads the first nine by position. The last, content_id, is not part of
// PendingUpload, so appendToUpload() and finishUpload() take it from position 9 themselves.
const char* const kPgUploadColumns =
    "upload_id, path, uploader, total_size, content_type, cache_control, custom_metadata, received, expires_ms,"
    " content_id";

PendingUpload pgUploadAt(const PgResult& result, int row)
{
    PendingUpload upload;
    upload.id = QString::fromUtf8(result.text(row, 0));
    upload.path = QString::fromUtf8(result.text(row, 1));
    upload.uploader = pgOptionalTextAt(result, row, 2);
    upload.totalSize = result.integer(row, 3);
    upload.metadata.contentType = QString::fromUtf8(result.text(row, 4));
    upload.metadata.cacheControl = pgOptionalTextAt(result, row, 5);
    upload.metadata.customMetadata = pgCustomFromText(result.text(row, 6));
    upload.received = result.integer(row, 7);
    upload.expiresMs = result.integer(row, 8);
    return upload;
}

// Two absent records count as the same version, and an absent and a present one as different. Two
// present ones match when token, generation and uploader all agree; other fields, such as the
// size, are not compared.
bool pgSameVersion(const std::optional<ObjectRecord>& a, const std::optional<ObjectRecord>& b)
{
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->token == b->token && a->generation == b->generation && a->uploader == b->uploader);
}

}  // namespace

// Each statement does nothing when its object exists, so the whole text can run again on a
// database that has the tables. No foreign key ties file_chunks to the other two tables: whoever
// deletes a record or an upload must delete its chunks in the same transaction, or they stay
// behind with no owner. The key (content_id, first_byte) refuses a second chunk at the same
// position and gives read() its range scan.
QByteArray fileStoreSchemaSql()
{
    // Paths compare byte by byte ("C"), so a folder's objects are one range of the primary key.
    return QByteArrayLiteral(
        "CREATE SEQUENCE IF NOT EXISTS file_content_ids;"
        "CREATE TABLE IF NOT EXISTS file_objects ("
        " path text COLLATE \"C\" PRIMARY KEY,"
        " content_id bigint NOT NULL UNIQUE,"
        " size bigint NOT NULL,"
        " content_type text NOT NULL,"
        " cache_control text,"
        " custom_metadata text NOT NULL,"
        " md5 text NOT NULL,"
        " token text NOT NULL,"
        " generation bigint NOT NULL,"
        " created_ms bigint NOT NULL,"
        " updated_ms bigint NOT NULL,"
        " uploader text);"
        "CREATE TABLE IF NOT EXISTS file_chunks ("
        " content_id bigint NOT NULL,"
        " first_byte bigint NOT NULL,"
        " bytes bytea NOT NULL,"
        " PRIMARY KEY (content_id, first_byte));"
        "CREATE TABLE IF NOT EXISTS file_uploads ("
        " upload_id text PRIMARY KEY,"
        " path text NOT NULL,"
        " uploader text,"
        " total_size bigint NOT NULL,"
        " content_type text NOT NULL,"
        " cache_control text,"
        " custom_metadata text NOT NULL,"
        " content_id bigint NOT NULL UNIQUE,"
        " received bigint NOT NULL,"
        " created_ms bigint NOT NULL,"
        " expires_ms bigint NOT NULL);"
        "CREATE INDEX IF NOT EXISTS file_uploads_by_expiry ON file_uploads (expires_ms);");
}

postgres::PgSchemaPart fileStoreSchemaPart()
{
    return postgres::PgSchemaPart{QByteArrayLiteral("files"), fileStoreSchemaSql()};
}

PgObjectStore::PgObjectStore(std::unique_ptr<PgConnection> connection) : connection_(std::move(connection)) {}

// Opens no transaction of its own, so finishUpload() can call it inside the one it holds.
std::optional<ObjectRecord> PgObjectStore::find(const QString& path) const
{
    const PgResult result = connection_->exec(
        QByteArray("SELECT ") + kPgObjectColumns + " FROM file_objects WHERE path = $1::text", {pgText(path)});
    if (result.rows() == 0) return std::nullopt;
    return pgRecordAt(result, 0);
}

// Objects and uploads draw from the same sequence, so an upload's id can pass to an object without
// a clash. A sequence does not go back when a transaction is undone, so gaps in the ids are
// normal.
qint64 PgObjectStore::newContentId()
{
    return connection_->exec("SELECT nextval('file_content_ids')").integer(0, 0);
}

// `offset` is where `bytes` begins in the whole object, and first_byte is counted from the
// object's start. With kChunkBytes + 1 bytes at offset 0, the loop writes a full chunk at 0 and a
// chunk of one byte at kChunkBytes. Empty input writes no row. Each call starts a new chunk, so an
// upload may have short chunks in its middle, not just at its end.
void PgObjectStore::writeChunks(qint64 contentId, qint64 offset, const QByteArray& bytes)
{
    for (qint64 at = 0; at < bytes.size(); at += kChunkBytes) {
        const QByteArray part = bytes.mid(at, kChunkBytes);
        connection_->exec("INSERT INTO file_chunks (content_id, first_byte, bytes) VALUES ($1, $2, $3)",
                          {std::int64_t(contentId), std::int64_t(offset + at), PgBytes{part}});
    }
}

// The lock lasts until the transaction ends, so this has to be called inside one. It also works
// for a path that has no row yet, which a row lock could not cover. Two paths with the same hash
// merely wait for each other. The two-key form of the function takes integers, hence the cast of
// the first value.
void PgObjectStore::lockPath(const QString& path)
{
    connection_->exec("SELECT pg_advisory_xact_lock($1::bigint::integer, hashtext($2::text))",
                      {std::int64_t(kPgFilePathLockClass), pgText(path)});
}

// Makes `contentId` the content of the record's path and removes what was there. Both callers hold
// the path's lock in an open transaction and have already written the chunks under that id.
void PgObjectStore::storeRecord(const ObjectRecord& record, qint64 contentId)
{
    // Read before the upsert, which overwrites content_id and with it the only link to the old
    // chunks.
    const PgResult previous =
        connection_->exec("SELECT content_id FROM file_objects WHERE path = $1::text", {pgText(record.path)});
    connection_->exec(
        "INSERT INTO file_objects (path, size, content_type, cache_control, custom_metadata, md5, token, generation,"
        " created_ms, updated_ms, uploader, content_id)"
        " VALUES ($1::text, $2, $3::text, $4::text, $5::text, $6::text, $7::text, $8, $9, $10, $11::text, $12)"
        " ON CONFLICT (path) DO UPDATE SET size = EXCLUDED.size, content_type = EXCLUDED.content_type,"
        " cache_control = EXCLUDED.cache_control, custom_metadata = EXCLUDED.custom_metadata, md5 = EXCLUDED.md5,"
        " token = EXCLUDED.token, generation = EXCLUDED.generation, created_ms = EXCLUDED.created_ms,"
        " updated_ms = EXCLUDED.updated_ms, uploader = EXCLUDED.uploader, content_id = EXCLUDED.content_id",
        {pgText(record.path), std::int64_t(record.size), pgText(record.contentType), pgOptionalText(record.cacheControl),
         pgText(pgCustomToText(record.customMetadata)), pgText(record.md5Hash), pgText(record.token),
         std::int64_t(record.generation), std::int64_t(record.createdMs), std::int64_t(record.updatedMs),
         pgOptionalText(record.uploader), std::int64_t(contentId)});
    // The new content id came fresh from the sequence, so it differs from the previous one and
    // this delete cannot touch the new chunks.
    if (previous.rows() > 0) {
        connection_->exec("DELETE FROM file_chunks WHERE content_id = $1", {std::int64_t(previous.integer(0, 0))});
    }
}

void PgObjectStore::put(const ObjectRecord& record, const QByteArray& bytes)
{
    // read() cuts its ranges by the recorded size and throws when the chunks do not fill them, so
    // a wrong size is refused before anything is written.
    if (record.size != bytes.size()) {
        throw StorageException(QString::fromLatin1(codes::kInvalidArgument), QStringLiteral("The size is not the bytes'."));
    }
    PgConnection::Transaction transaction(*connection_);
    lockPath(record.path);
    const qint64 contentId = newContentId();
    writeChunks(contentId, 0, bytes);
    storeRecord(record, contentId);
    transaction.commit();
}

bool PgObjectStore::remove(const QString& path)
{
    PgConnection::Transaction transaction(*connection_);
    lockPath(path);
    // RETURNING hands over the content id in the same statement that deletes the record, since
    // afterwards nothing links the path to its chunks.
    const PgResult removed =
        connection_->exec("DELETE FROM file_objects WHERE path = $1::text RETURNING content_id", {pgText(path)});
    if (removed.rows() == 0) return false;
    connection_->exec("DELETE FROM file_chunks WHERE content_id = $1", {std::int64_t(removed.integer(0, 0))});
    transaction.commit();
    return true;
}

QStringList PgObjectStore::pathsUnder(const QString& folder) const
{
    PgResult result;
    if (folder.isEmpty()) {
        // The column's "C" collation also makes this order bytewise, whatever the database's
        // locale.
        result = connection_->exec("SELECT path FROM file_objects ORDER BY path");
    } else {
        // Paths that start with "folder/" are exactly those from "folder/" up to "folder0" ("0"
        // follows "/"), compared byte by byte.
        result = connection_->exec(
            "SELECT path FROM file_objects WHERE path >= $1::text AND path < $2::text ORDER BY path",
            {pgText(folder + QLatin1Char('/')), pgText(folder + QLatin1Char('0'))});
    }
    QStringList paths;
    paths.reserve(result.rows());
    for (int row = 0; row < result.rows(); ++row) paths.append(QString::fromUtf8(result.text(row, 0)));
    return paths;
}

qint64 PgObjectStore::totalSize() const
{
    // PostgreSQL sums bigint values as numeric, so the result is cast back to be read as an
    // integer. Without objects the sum is NULL and becomes 0.
    return connection_->exec("SELECT COALESCE(SUM(size), 0)::bigint FROM file_objects").integer(0, 0);
}

std::optional<ObjectSlice> PgObjectStore::read(const QString& path, const SliceChoice& choose) const
{
    // One snapshot for the record and its chunks: a replacement committed meanwhile is not seen.
    PgConnection::Transaction transaction(*connection_, PgConnection::Isolation::repeatableRead);
    const PgResult found = connection_->exec(
        QByteArray("SELECT ") + kPgObjectColumns + " FROM file_objects WHERE path = $1::text", {pgText(path)});
    if (found.rows() == 0) {
        transaction.commit();
        return std::nullopt;
    }
    ObjectSlice slice;
    slice.record = pgRecordAt(found, 0);
    const qint64 contentId = found.integer(0, 11);
    // The caller decides from the record, before any bytes are fetched. When it wants none, the
    // slice carries the record alone and no chunk is read.
    const SliceWanted wanted = choose(slice.record);
    if (wanted.read) {
        const SliceWanted part = clampedSlice(slice.record.size, wanted.first, wanted.length);
        // `end` is exclusive. If kChunkBytes were 100, a part of 100 bytes from 150 would end at
        // 250 and select chunks starting after 50 and before 250, say those at 100 and 200. A
        // chunk at 50 could reach no further than byte 149, so the strict comparison loses
        // nothing.
        const qint64 end = part.first + part.length;
        // No chunk is longer than kChunkBytes, so those that overlap the part start after this.
        const PgResult chunks = connection_->exec(
            "SELECT first_byte, bytes FROM file_chunks WHERE content_id = $1 AND first_byte > $2 AND first_byte < $3"
            " ORDER BY first_byte",
            {std::int64_t(contentId), std::int64_t(part.first - kChunkBytes), std::int64_t(end)});
        slice.bytes.reserve(part.length);
        for (int row = 0; row < chunks.rows(); ++row) {
            const qint64 first = chunks.integer(row, 0);
            const QByteArray bytes = chunks.bytes(row, 1);
            // Cuts the chunk to its overlap with the part, in positions of the whole object. In
            // the same example the chunk at 100 gives bytes 150 to 199, copied from 50 into the
            // chunk, and the one at 200 gives 200 to 249.
            const qint64 from = std::max(part.first, first);
            const qint64 to = std::min(end, first + bytes.size());
            // A short chunk can be selected and still end before the part begins, which leaves
            // `to` at or below `from`.
            if (to > from) slice.bytes.append(bytes.constData() + (from - first), to - from);
        }
        // A missing or short chunk leaves the total too small. The caller gets an exception then,
        // not bytes that have moved to the wrong place.
        if (slice.bytes.size() != part.length) {
            throw StorageException(QString::fromLatin1(codes::kUnknown), QStringLiteral("The object's bytes are damaged."));
        }
        slice.first = part.first;
        slice.read = true;
    }
    transaction.commit();
    return slice;
}

// Fills in the id, the count received and the expiry on its own copy and returns that copy. With
// nowMs 1000 and a lifetime of 500 the upload expires at 1500: pendingUpload() still finds it at
// 1499 but not at 1500, when expireUploads() may delete it.
PendingUpload PgObjectStore::beginUpload(PendingUpload upload, qint64 nowMs, qint64 lifetimeMs)
{
    // Clears out expired uploads and their chunks first, in a transaction that is over before the
    // one below begins.
    expireUploads(nowMs);
    upload.id = crypto::randomToken(32);
    upload.received = 0;
    upload.expiresMs = nowMs + lifetimeMs;
    PgConnection::Transaction transaction(*connection_);
    const qint64 contentId = newContentId();
    // A missing content type is stored as application/octet-stream. The returned copy keeps it
    // unset, while later reads of the row show the stored default.
    connection_->exec(
        "INSERT INTO file_uploads (upload_id, path, uploader, total_size, content_type, cache_control, custom_metadata,"
        " content_id, received, created_ms, expires_ms)"
        " VALUES ($1::text, $2::text, $3::text, $4, $5::text, $6::text, $7::text, $8, 0, $9, $10)",
        {pgText(upload.id), pgText(upload.path), pgOptionalText(upload.uploader), std::int64_t(upload.totalSize),
         pgText(upload.metadata.contentType.value_or(QStringLiteral("application/octet-stream"))),
         pgOptionalText(upload.metadata.cacheControl), pgText(pgCustomToText(upload.metadata.customMetadata)),
         std::int64_t(contentId), std::int64_t(nowMs), std::int64_t(upload.expiresMs)});
    transaction.commit();
    return upload;
}

// An expired upload counts as absent even while its row still exists.
std::optional<PendingUpload> PgObjectStore::pendingUpload(const QString& id, qint64 nowMs) const
{
    const PgResult found =
        connection_->exec(QByteArray("SELECT ") + kPgUploadColumns + " FROM file_uploads WHERE upload_id = $1::text"
                                                                    " AND expires_ms > $2",
                          {pgText(id), std::int64_t(nowMs)});
    if (found.rows() == 0) return std::nullopt;
    return pgUploadAt(found, 0);
}

// Gives nothing for an unknown or expired id. A chunk that does not fit gives the upload's present
// state with `written` left unset, so the caller can see from `received` where to go on.
std::optional<PgObjectStore::Appended> PgObjectStore::appendToUpload(const QString& id, qint64 offset,
                                                                     const QByteArray& bytes, qint64 nowMs,
                                                                     qint64 lifetimeMs)
{
    PgConnection::Transaction transaction(*connection_);
    // The row's lock orders two servers that take chunks of one upload.
    const PgResult found = connection_->exec(QByteArray("SELECT ") + kPgUploadColumns +
                                                 " FROM file_uploads WHERE upload_id = $1::text AND expires_ms > $2"
                                                 " FOR UPDATE",
                                             {pgText(id), std::int64_t(nowMs)});
    if (found.rows() == 0) return std::nullopt;
    Appended appended;
    appended.upload = pgUploadAt(found, 0);
    const qint64 contentId = found.integer(0, 9);
    // Only the next byte in order is accepted, which keeps the chunks free of gaps and overlaps.
    // With 300 of 1000 bytes received, a repeat at 200 is refused, 800 bytes at 300 are refused
    // because they would reach 1100, and 700 bytes at 300 complete the upload.
    if (offset != appended.upload.received || offset + bytes.size() > appended.upload.totalSize) {
        transaction.commit();
        return appended;
    }
    writeChunks(contentId, offset, bytes);
    appended.upload.received += bytes.size();
    // Each accepted chunk renews the lifetime, so an upload expires after a pause of that length,
    // however long it takes as a whole.
    appended.upload.expiresMs = nowMs + lifetimeMs;
    connection_->exec("UPDATE file_uploads SET received = $2, expires_ms = $3 WHERE upload_id = $1::text",
                      {pgText(id), std::int64_t(appended.upload.received), std::int64_t(appended.upload.expiresMs)});
    transaction.commit();
    appended.written = true;
    return appended;
}

// Turns a complete upload into the object at its path, provided that the object there is still the
// one in `expected` (absent when the caller saw none). When it answers Incomplete or Changed, the
// upload and its chunks stay, so the caller can send the rest or try again with a newer record.
PgObjectStore::Finished PgObjectStore::finishUpload(const QString& id, const std::optional<ObjectRecord>& expected,
                                                    qint64 nowMs)
{
    Finished finished;
    PgConnection::Transaction transaction(*connection_);
    const PgResult found = connection_->exec(QByteArray("SELECT ") + kPgUploadColumns +
                                                 " FROM file_uploads WHERE upload_id = $1::text AND expires_ms > $2"
                                                 " FOR UPDATE",
                                             {pgText(id), std::int64_t(nowMs)});
    if (found.rows() == 0) return finished;
    const PendingUpload upload = pgUploadAt(found, 0);
    const qint64 contentId = found.integer(0, 9);
    if (upload.received != upload.totalSize) {
        finished.status = Finished::Status::Incomplete;
        transaction.commit();
        return finished;
    }
    // The upload's row is locked before the path. Code that needs both has to keep this order, or
    // two transactions could each wait for the other. The comparison below comes after the lock,
    // so no other writer that takes it can replace the object between the check and the store.
    lockPath(upload.path);
    if (!pgSameVersion(find(upload.path), expected)) {
        finished.status = Finished::Status::Changed;
        transaction.commit();
        return finished;
    }
    // Joins the chunks in byte order and hashes them in the database, so the bytes need not travel
    // to this process. md5() gives 32 hex digits, which become 16 bytes and then 24 base64
    // characters. An upload of zero bytes has no chunks, so string_agg gives NULL and COALESCE
    // supplies empty bytes to hash.
    const PgResult digest = connection_->exec(
        "SELECT encode(decode(md5(COALESCE(string_agg(bytes, ''::bytea ORDER BY first_byte), ''::bytea)), 'hex'),"
        " 'base64') FROM file_chunks WHERE content_id = $1",
        {std::int64_t(contentId)});
    finished.record = newObjectRecord(upload.path, upload.totalSize, QString::fromLatin1(digest.text(0, 0)),
                                      upload.metadata, upload.uploader, nowMs);
    // The object takes over the upload's content id. For that reason only the upload's row is
    // deleted next; deleting its chunks as cancelUpload() does would empty the new object.
    storeRecord(finished.record, contentId);
    connection_->exec("DELETE FROM file_uploads WHERE upload_id = $1::text", {pgText(id)});
    transaction.commit();
    finished.status = Finished::Status::Stored;
    return finished;
}

// Does not look at the expiry, so an expired upload whose row remains can be cancelled too. After
// finishUpload() has stored the object the row is gone, so this returns false and leaves the
// object's chunks alone.
bool PgObjectStore::cancelUpload(const QString& id)
{
    PgConnection::Transaction transaction(*connection_);
    const PgResult removed =
        connection_->exec("DELETE FROM file_uploads WHERE upload_id = $1::text RETURNING content_id", {pgText(id)});
    if (removed.rows() == 0) return false;
    connection_->exec("DELETE FROM file_chunks WHERE content_id = $1", {std::int64_t(removed.integer(0, 0))});
    transaction.commit();
    return true;
}

// Deletes the uploads whose time is up, the exact millisecond included, together with their
// chunks, and returns how many uploads went. Finished uploads have no row here, so their content
// is not affected.
int PgObjectStore::expireUploads(qint64 nowMs)
{
    PgConnection::Transaction transaction(*connection_);
    const PgResult removed = connection_->exec(
        "DELETE FROM file_uploads WHERE expires_ms <= $1 RETURNING content_id", {std::int64_t(nowMs)});
    for (int row = 0; row < removed.rows(); ++row) {
        connection_->exec("DELETE FROM file_chunks WHERE content_id = $1", {std::int64_t(removed.integer(row, 0))});
    }
    transaction.commit();
    return removed.rows();
}

}  // namespace vrex::storage
