#pragma once

#include "platform/firestore/embedded/DecodedCache.h"
#include "platform/firestore/embedded/DocumentProjection.h"
#include "platform/firestore/embedded/DocumentStore.h"
#include "platform/firestore/embedded/SqlQuery.h"
#include "platform/firestore/embedded/Sqlite.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vrex::firestore::embedded {

// The documents in one SQLite file (write-ahead log): one row per document, indexed by its
// collection and by its collection id (for collection groups), with its projection beside its
// encoded value (DocumentProjection.h: the fields' order-preserving keys, and the elements of its
// lists in a table of their own), written in the same statements, so queries run in SQL. Decoded
// documents are kept in memory by version, within a memory budget, so documents read again are
// not decoded again.
class SqliteDocumentStore final : public DocumentStore {
public:
    // Opens the file; a projection that is missing, of another version or unreadable is rebuilt
    // from the encoded values first, in one transaction.
    explicit SqliteDocumentStore(const QString& file);

    SqlDialect dialect() const override { return SqlDialect::sqlite; }
    // The list fields a declared index holds (ensureIndexes): only theirs have element rows.
    const ElementFields* elementFields() const override { return &elementFields_; }

    std::optional<StoredDocument> get(const QString& path) override;
    std::vector<StoredDocument> listCollection(const QString& collectionPath) override;
    std::vector<StoredDocument> listGroup(const QString& collectionId) override;

    // The rows of a compiled query, in the statement's order.
    std::vector<StoredDocument> select(const SqlQuery& query) override;
    // The single number a compiled count returns.
    std::int64_t count(const SqlQuery& query) override;
    // SQLite's plan for the statement (EXPLAIN QUERY PLAN), one line per step.
    QStringList plan(const SqlQuery& query) override;

    // Creates the declared indexes that are missing and drops the ones no longer declared; throws
    // FirestoreException "failed-precondition" naming the index that cannot be created. The element
    // rows follow: written from the stored documents for a list field an index newly names, removed
    // for one no index names any more.
    void ensureIndexes(const backend::rules::IndexList& indexes) override;

    // The number of the last commit.
    std::int64_t lastVersion() const override { return lastVersion_; }

    std::unique_ptr<Commit> beginCommit(const CommitStart& start) override;

    // Frees the connection's page cache (the decoded documents stay): the next reads fill it again
    // from the file, which the system's own cache usually still holds.
    void releaseMemory() override;
    std::int64_t pageCacheBytes() const override;

    // Removes every document at once (a local cache read for another user); the paths it held.
    std::vector<QString> removeAll();

private:
    class SqliteCommit;

    StoredDocument readRow(SqliteStatement& statement);
    QByteArray encodedFields(const QString& path);
    std::vector<StoredDocument> readRows(SqliteStatement& statement);
    SqliteStatement& prepared(const SqlQuery& query);
    void upgradeSchema();
    bool projectionIsCurrent();
    void adoptElementRowsOfVersionOne();
    void rebuildProjection();
    void writeElements(const QString& path, const QString& collectionId, const DocumentProjection& projection);
    // The projection names of the collection id's fields with element rows.
    const QSet<QString>& elementFieldsOf(const QString& collectionId) const;
    void loadElementFields();
    void keepElementRows(const ElementFields& wanted);

    SqliteDatabase db_;
    std::int64_t lastVersion_ = 0;
    DecodedCache decoded_;
    ElementFields elementFields_;
    QHash<QString, QSet<QString>> elementFieldsById_;  // the same, by collection id
    std::unique_ptr<SqliteCheckpointer> checkpointer_;  // last: it ends before the connection
};

}  // namespace vrex::firestore::embedded
