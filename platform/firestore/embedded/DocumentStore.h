#pragma once

#include "platform/backend/rules/IndexDefinition.h"
#include "platform/firestore/Value.h"
#include "platform/firestore/embedded/DecodedCache.h"
#include "platform/firestore/embedded/DocumentProjection.h"
#include "platform/firestore/embedded/SqlQuery.h"
#include "platform/firestore/embedded/Sqlite.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vrex::firestore::embedded {

// A document as the server stores it.
struct StoredDocument {
    QString path;
    std::shared_ptr<const ValueMap> data;
    Timestamp createTime;
    Timestamp updateTime;
    // The commit that last wrote it; commits are numbered from 1 upwards.
    std::int64_t version = 0;
};

// The documents in one SQLite file (write-ahead log): one row per document, indexed by its
// collection and by its collection id (for collection groups), with its projection beside its
// encoded value (DocumentProjection.h: the fields' order-preserving keys, and the elements of its
// lists in a table of their own), written in the same statements, so queries run in SQL. Decoded
// documents are kept in memory by version, within a memory budget, so documents read again are
// not decoded again.
class DocumentStore {
public:
    // Opens the file; a projection that is missing, of another version or unreadable is rebuilt
    // from the encoded values first, in one transaction.
    explicit DocumentStore(const QString& file);

    std::optional<StoredDocument> get(const QString& path);
    std::vector<StoredDocument> listCollection(const QString& collectionPath);
    std::vector<StoredDocument> listGroup(const QString& collectionId);

    // The rows of a compiled query, in the statement's order.
    std::vector<StoredDocument> select(const SqlQuery& query);
    // The single number a compiled count returns.
    std::int64_t count(const SqlQuery& query);
    // SQLite's plan for the statement (EXPLAIN QUERY PLAN), one line per step.
    QStringList plan(const SqlQuery& query);

    // Creates the declared indexes that are missing and drops the ones no longer declared; throws
    // FirestoreException "failed-precondition" naming the index that cannot be created.
    void ensureIndexes(const backend::rules::IndexList& indexes);

    // The number of the last commit.
    std::int64_t lastVersion() const { return lastVersion_; }

    // Writes one commit atomically. Each change is a path and its new state (none: deleted).
    // Between begin() and finish() reads see the commit's own writes; abort() (or destroying the
    // Commit unfinished) leaves nothing behind.
    class Commit {
    public:
        explicit Commit(DocumentStore& store);
        void put(const StoredDocument& document);
        void remove(const QString& path);
        void finish(std::int64_t version);

    private:
        DocumentStore& store_;
        SqliteTransaction transaction_;
        std::vector<std::pair<QString, std::optional<StoredDocument>>> changes_;
    };

private:
    StoredDocument readRow(SqliteStatement& statement);
    QByteArray encodedFields(const QString& path);
    std::vector<StoredDocument> readRows(SqliteStatement& statement);
    SqliteStatement& prepared(const SqlQuery& query);
    void upgradeSchema();
    bool projectionIsCurrent();
    void rebuildProjection();
    void writeElements(const QString& path, const QString& collectionId, const DocumentProjection& projection);

    SqliteDatabase db_;
    std::int64_t lastVersion_ = 0;
    DecodedCache decoded_;
};

}  // namespace vrex::firestore::embedded
