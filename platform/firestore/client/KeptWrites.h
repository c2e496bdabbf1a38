#pragma once

#include "platform/firestore/embedded/Sqlite.h"
#include "platform/firestore/embedded/Upstream.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace vrex::firestore::client {

// The writes made on this device that the server has not committed yet, in a SQLite file of their
// own beside the document cache (so a cache that has to be rebuilt never takes them along), one
// row per batch written in one transaction. Also who the cache's documents were read for. Used on
// the cache's database thread only.
class KeptWrites {
public:
    // Opens (creating when missing) the file; throws FirestoreException.
    explicit KeptWrites(const QString& file);

    // In the order they were kept.
    std::vector<embedded::KeptBatch> all();
    // Throws FirestoreException ("resource-exhausted" when the disk is full); nothing is kept then.
    void add(const embedded::KeptBatch& batch);
    void remove(const QString& writeId);
    bool contains(const QString& writeId) const { return ids_.contains(writeId); }

    // The user the cached documents were read for (none: signed out or never said).
    std::optional<QString> cacheOwner();
    void setCacheOwner(const std::optional<QString>& uid);

    // For tests: the file may grow by at most this many pages from now (a full disk).
    void limitGrowth(int pages);

private:
    embedded::SqliteDatabase db_;
    QSet<QString> ids_;
};

}  // namespace vrex::firestore::client
