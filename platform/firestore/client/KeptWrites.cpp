/*
 * Stores batches of writes in a SQLite table until they are removed, and a single cache owner in a
 * second table. add() and remove() change the row first and then ids_, the in-memory set that
 * contains() answers from, so the set follows the file. all() rebuilds the batches from their
 * rows.
 */
#include "platform/firestore/client/KeptWrites.h"

#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/wire/WireCodec.h"

#include <QCborValue>

namespace vrex::firestore::client {

using embedded::KeptBatch;
using embedded::SqliteTransaction;

KeptWrites::KeptWrites(const QString& file) : db_(file)
{
    db_.execute("PRAGMA journal_mode = WAL");
    // A write the app said was saved on this device must survive a power cut.
    db_.execute("PRAGMA synchronous = FULL");
    // AUTOINCREMENT never hands out a seq again, even after rows are deleted, so ORDER BY seq is
    // the order of keeping. UNIQUE makes a second add() of the same write_id fail.
    db_.execute(
        "CREATE TABLE IF NOT EXISTS kept_writes (seq INTEGER PRIMARY KEY AUTOINCREMENT, write_id TEXT NOT NULL UNIQUE, "
        "uid TEXT, local_seconds INTEGER NOT NULL, local_nanos INTEGER NOT NULL, writes BLOB NOT NULL)");
    db_.execute("CREATE TABLE IF NOT EXISTS kept_meta (key TEXT PRIMARY KEY, value TEXT)");
    // Fills ids_ with what an earlier run left, so contains() knows those ids.
    auto statement = db_.prepare("SELECT write_id FROM kept_writes");
    while (statement.step()) ids_.insert(statement.text(0));
}

std::vector<KeptBatch> KeptWrites::all()
{
    std::vector<KeptBatch> batches;
    auto statement = db_.prepare("SELECT write_id, uid, local_seconds, local_nanos, writes FROM kept_writes ORDER BY seq");
    while (statement.step()) {
        KeptBatch batch;
        batch.writeId = statement.text(0);
        // Signed-out writes keep an empty uid (no user's uid is empty).
        if (!statement.text(1).isEmpty()) batch.uid = statement.text(1);
        batch.localTime = Timestamp{statement.integer(2), static_cast<std::int32_t>(statement.integer(3))};
        QCborParserError error;
        const QCborValue writes = QCborValue::fromCbor(statement.blob(4), &error);
        // One unreadable row fails the whole call; batches read before it are not returned.
        if (error.error != QCborError::NoError)
            throw FirestoreException(ErrorCode::DataLoss, QStringLiteral("a kept write cannot be read: ") + error.errorString());
        batch.writes = wire::decodeWrites(writes);
        batches.push_back(std::move(batch));
    }
    return batches;
}

void KeptWrites::add(const KeptBatch& batch)
{
    // Encoded before the transaction opens, so a failure there touches neither file nor set.
    const QByteArray writes = wire::encodeWrites(batch.writes).toCbor();
    SqliteTransaction transaction(db_);
    auto& insert = db_.cached(
        "INSERT INTO kept_writes (write_id, uid, local_seconds, local_nanos, writes) VALUES (?1, ?2, ?3, ?4, ?5)");
    insert.bind(1, batch.writeId).bind(2, batch.uid.value_or(QString()));
    insert.bind(3, batch.localTime.seconds).bind(4, static_cast<std::int64_t>(batch.localTime.nanoseconds)).bind(5, writes);
    insert.run();
    transaction.commit();
    // Reached only when the commit went through: a failed insert leaves the id unknown.
    ids_.insert(batch.writeId);
}

void KeptWrites::remove(const QString& writeId)
{
    auto& statement = db_.cached("DELETE FROM kept_writes WHERE write_id = ?1");
    statement.bind(1, writeId);
    statement.run();
    ids_.remove(writeId);
}

std::optional<QString> KeptWrites::cacheOwner()
{
    auto& statement = db_.cached("SELECT value FROM kept_meta WHERE key = 'cache_owner'");
    std::optional<QString> owner;
    if (statement.step() && !statement.text(0).isEmpty()) owner = statement.text(0);
    // The statement is cached and may still stand on its row; without the reset it could keep a
    // read open on the database.
    statement.reset();
    return owner;
}

void KeptWrites::setCacheOwner(const std::optional<QString>& uid)
{
    auto& statement = db_.cached("INSERT OR REPLACE INTO kept_meta (key, value) VALUES ('cache_owner', ?1)");
    // A missing uid goes in as an empty QString, which cacheOwner() reads back as none.
    statement.bind(1, uid.value_or(QString()));
    statement.run();
}

void KeptWrites::limitGrowth(int pages)
{
    auto count = db_.prepare("PRAGMA page_count");
    count.step();
    const std::int64_t now = count.integer(0);
    // With 20 pages in the file and pages at 3, the limit becomes 23.
    const QByteArray pragma = "PRAGMA max_page_count = " + QByteArray::number(now + pages);
    db_.execute(pragma.constData());
}

}  // namespace vrex::firestore::client
