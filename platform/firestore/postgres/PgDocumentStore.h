#pragma once

#include "platform/firestore/embedded/DecodedCache.h"
#include "platform/firestore/postgres/CommitNotice.h"
#include "platform/firestore/embedded/DocumentStore.h"
#include "platform/postgres/PgConnection.h"
#include "platform/postgres/PgSchema.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

namespace vrex::firestore::embedded {
class EmbeddedBackend;
}

namespace vrex::firestore::postgres {

// The documents' part of the shared backend's schema: the tables of the embedded store (documents
// with their projection in JSONB, list elements), the commit counter, the changes of each commit
// (the change feed) and the backend jobs still to run.
vrex::postgres::PgSchemaPart documentSchema();

// Decoded documents by path and version, for every store of one server process (its database
// thread's and its read pool's, each on its own thread): what one decoded, the others find.
class SharedDecodedDocuments {
public:
    explicit SharedDecodedDocuments(std::int64_t budgetBytes) : cache_(budgetBytes) {}
    std::shared_ptr<const ValueMap> find(const QString& path, std::int64_t version)
    {
        const std::lock_guard lock(mutex_);
        return cache_.find(path, version);
    }
    void insert(const QString& path, std::int64_t version, std::shared_ptr<const ValueMap> data)
    {
        const std::lock_guard lock(mutex_);
        cache_.insert(path, version, std::move(data));
    }
    void remove(const QString& path)
    {
        const std::lock_guard lock(mutex_);
        cache_.remove(path);
    }

private:
    std::mutex mutex_;
    embedded::DecodedCache cache_;
};

// Called with the path at the start of every point read of a read pool's store, on its thread
// (tests hold a read there); armed only while set.
class ReadProbe {
public:
    void set(std::function<void(const QString& path)> probe)
    {
        const std::lock_guard lock(mutex_);
        probe_ = std::move(probe);
        armed_ = static_cast<bool>(probe_);
    }
    void operator()(const QString& path)
    {
        if (!armed_.load(std::memory_order_acquire)) return;
        std::function<void(const QString&)> probe;
        {
            const std::lock_guard lock(mutex_);
            probe = probe_;
        }
        if (probe) probe(path);
    }

private:
    std::atomic<bool> armed_{false};
    std::mutex mutex_;
    std::function<void(const QString&)> probe_;
};

// The documents in PostgreSQL, shared by every server process on the database. A commit holds the
// commit counter's row lock from its first statement to its end, so commits are serial in version
// order across all servers and each one's reads see every earlier commit; it notifies
// kCommitChannel with its notice (CommitNotice.h) and records its changed paths, so other servers'
// listeners follow it (follow, catchUp), and the changes backend jobs follow, so exactly one
// server runs each (runJobs).
// Decoded documents are kept by path and version as the SQLite store keeps them (versions are the
// database's, so a kept version is the one every server sees). Used by its database thread only.
// Failures answer FirestoreException: "unavailable" while the database cannot be reached (the next
// call connects again), "internal" otherwise.
class PgDocumentStore final : public embedded::DocumentStore {
public:
    // Connects; throws "unavailable" when the database cannot be reached, and "failed-precondition"
    // when its schema is missing or newer than this program's.
    explicit PgDocumentStore(QString connectionString, std::shared_ptr<SharedDecodedDocuments> decoded = {});
    // A store for reads alone, over a connection of its own (a read pool's): no commits, the schema
    // checked by the server's own store already. Between beginRead() and endRead() its statements
    // are one read-only REPEATABLE READ transaction, which begins with the first of them and whose
    // COMMIT goes out without waiting: so a request's reads (a document and what its rules read)
    // see one state of the database, no older than any commit answered before the first of them.
    PgDocumentStore(std::unique_ptr<vrex::postgres::PgConnection> connection,
                    std::shared_ptr<SharedDecodedDocuments> decoded, std::shared_ptr<ReadProbe> probe);
    ~PgDocumentStore() override;

    static constexpr std::int64_t kDecodedBudgetBytes = 96 * 1024 * 1024;

    void beginRead();
    void endRead();
    // The connection of a store made over one (a read pool's).
    vrex::postgres::PgConnection& pgConnection() { return *connection_; }

    embedded::SqlDialect dialect() const override { return embedded::SqlDialect::postgres; }

    std::optional<embedded::StoredDocument> get(const QString& path) override;
    // From what the last announcements told of the document, when they told it; else read.
    std::optional<embedded::StoredDocument> getAnnounced(const QString& path) override;
    std::vector<embedded::StoredDocument> listCollection(const QString& collectionPath) override;
    std::vector<embedded::StoredDocument> listGroup(const QString& collectionId) override;
    std::vector<embedded::StoredDocument> select(const embedded::SqlQuery& query) override;
    std::int64_t count(const embedded::SqlQuery& query) override;
    QStringList plan(const embedded::SqlQuery& query) override;
    void ensureIndexes(const backend::rules::IndexList& indexes) override;
    std::int64_t lastVersion() const override;
    std::optional<std::int64_t> announcedThrough() const override { return caughtUpTo_; }
    std::unique_ptr<Commit> beginCommit(const CommitStart& start) override;

    // Announces to the backend's observers every commit since the last catch-up that this
    // server's own commits did not announce already (another server's, or a job transaction's).
    void catchUp(embedded::EmbeddedBackend& backend);
    // Follows a commit another server notified: from its notice alone when that tells every
    // document the commit wrote and every earlier commit was announced here, else by catchUp.
    void follow(embedded::EmbeddedBackend& backend, const CommitNotice& notice);
    // Whether the commit of this version was announced here already (a catch-up would find
    // nothing new in it).
    bool hasAnnounced(std::int64_t version) const { return version <= caughtUpTo_ || announcedAbove_.count(version) > 0; }
    // Runs the recorded jobs no other server is running, one transaction each: the job's writes
    // and its removal from the table commit together, so a server that dies mid-job leaves the job
    // to the next one and nothing of it behind. A job that throws is logged and its writes undone.
    // Answers how many jobs ran.
    int runJobs(embedded::EmbeddedBackend& backend);
    // The changed paths of commits older than the last `keep` are what no server still catching
    // up needs: they leave the table, with those commits' write ids.
    void forgetOldChanges(std::int64_t keep = kKeptChanges);
    static constexpr std::int64_t kKeptChanges = 1'000'000;

private:
    class PgCommit;

    vrex::postgres::PgConnection& connection() const;
    // `smallAnswer`: a row or a few (a point read), whose read transaction's start may go with it.
    vrex::postgres::PgResult exec(const QByteArray& sql, const std::vector<embedded::SqlParameter>& parameters,
                                  bool smallAnswer = false) const;
    // Statements with parameters, in one round trip.
    std::vector<vrex::postgres::PgResult> pipeline(const std::vector<vrex::postgres::PgStatement>& statements) const;
    vrex::postgres::PgResult run(const QByteArray& sql, const std::vector<vrex::postgres::PgParam>& parameters,
                                 bool smallAnswer = false) const;
    static embedded::StoredDocument rowAt(const vrex::postgres::PgResult& rows, int row);
    void keepDecoded(embedded::StoredDocument& document, const QByteArray& encoded);
    // Rows that carry their encoded fields (a point read).
    std::vector<embedded::StoredDocument> readRowsWithData(const vrex::postgres::PgResult& rows);
    // A statement selecting the document columns (SqlQuery.h), the fields fetched for the rows
    // not decoded here.
    std::vector<embedded::StoredDocument> selectDocuments(const QByteArray& sql,
                                                          const std::vector<vrex::postgres::PgParam>& parameters);
    void noteAnnounced(std::int64_t version);
    // The document's state after an announced commit of this version (none: removed), kept for
    // getAnnounced unless a later one is kept already.
    void keepAnnounced(const QString& path, std::int64_t version, const std::optional<embedded::StoredDocument>& after);
    // Every version up to caughtUpTo_ was announced: the ones this server announced itself follow.
    void absorbAnnounced();

    QString connectionString_;
    mutable std::unique_ptr<vrex::postgres::PgConnection> connection_;
    std::shared_ptr<SharedDecodedDocuments> decoded_;
    // A read pool's store: no commits; its read transaction to begin with the next statement, and
    // begun.
    bool readOnly_ = false;
    std::shared_ptr<ReadProbe> probe_;
    mutable bool readToBegin_ = false;
    mutable bool inRead_ = false;
    // The statements to send: the read transaction's start before them when it is due.
    std::vector<vrex::postgres::PgStatement> withReadStart(std::vector<vrex::postgres::PgStatement> statements) const;
    // Inside a job's transaction (commits there are savepoints) / with writes not yet committed
    // (what is read then is not kept).
    bool inJob_ = false;
    // The commit under way, whose start read the documents it writes.
    PgCommit* activeCommit_ = nullptr;
    int uncommittedWriters_ = 0;
    // Every version up to here was announced; above it, those this server announced itself.
    std::int64_t caughtUpTo_ = 0;
    std::set<std::int64_t> announcedAbove_;
    // The documents the announcements told of, by path. Only the latest few: a listener reads them
    // moments after the announcement, and anything missing here is read from the database.
    struct AnnouncedState {
        std::int64_t version = 0;
        std::optional<embedded::StoredDocument> document;
    };
    QHash<QString, AnnouncedState> announced_;
    static constexpr qsizetype kMaxAnnounced = 4'096;
};

}  // namespace vrex::firestore::postgres
