#pragma once

#include "platform/backend/rules/IndexDefinition.h"
#include "platform/firestore/Value.h"
#include "platform/firestore/embedded/SqlQuery.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vrex::firestore::embedded {

// The service's limit on one stored document, encoded.
inline constexpr qsizetype kMaxStoredDocumentBytes = 1024 * 1024;

// A document as the server stores it.
struct StoredDocument {
    QString path;
    std::shared_ptr<const ValueMap> data;
    Timestamp createTime;
    Timestamp updateTime;
    // The commit that last wrote it; commits are numbered from 1 upwards.
    std::int64_t version = 0;
};

// A commit as a write id recalls it.
struct StoredCommit {
    std::int64_t version = 0;
    Timestamp commitTime;
};

// Where the database server keeps its documents: one SQLite file on this machine
// (SqliteDocumentStore), or PostgreSQL shared by several server processes. Either keeps the same
// two tables (documents with their projection beside them, and the list elements), so one SQL
// compiler (SqlQuery.h) serves both and the server above them (EmbeddedBackend: rules, commits,
// jobs) is one. A store is used by the database thread only.
class DocumentStore {
public:
    virtual ~DocumentStore() = default;

    virtual SqlDialect dialect() const = 0;
    // The list fields whose elements the store keeps rows of (SqlQuery.h); null: every one.
    virtual const ElementFields* elementFields() const { return nullptr; }

    virtual std::optional<StoredDocument> get(const QString& path) = 0;
    // The document as of the last commit announced to the backend's observers, for a listener
    // bringing itself up to date after an announcement (any later commit is announced in turn). A
    // store that other processes write may answer from what the announcements told it, without
    // reading; by default it reads.
    virtual std::optional<StoredDocument> getAnnounced(const QString& path) { return get(path); }
    virtual std::vector<StoredDocument> listCollection(const QString& collectionPath) = 0;
    virtual std::vector<StoredDocument> listGroup(const QString& collectionId) = 0;

    // The rows of a compiled query, in the statement's order.
    virtual std::vector<StoredDocument> select(const SqlQuery& query) = 0;
    // The single number a compiled count returns.
    virtual std::int64_t count(const SqlQuery& query) = 0;
    // The database's plan for the statement, one line per step.
    virtual QStringList plan(const SqlQuery& query) = 0;

    // Creates the declared indexes that are missing and drops the ones no longer declared; throws
    // FirestoreException "failed-precondition" naming the index that cannot be created.
    virtual void ensureIndexes(const backend::rules::IndexList& indexes) = 0;

    // The number of the last commit this store knows of.
    virtual std::int64_t lastVersion() const = 0;
    // A store shared with other servers: every commit up to this version has been announced to
    // this server's observers. None when every commit the store holds is this server's own,
    // announced as it was made.
    virtual std::optional<std::int64_t> announcedThrough() const { return std::nullopt; }

    // Gives back what the store keeps in memory of its file and can read again (SQLite's page
    // cache), and answers how many bytes that cache holds now. Nothing by default.
    virtual void releaseMemory() {}
    virtual std::int64_t pageCacheBytes() const { return 0; }

    // One commit, written atomically. Its version is settled when it begins, and from then on no
    // other commit can come between: every read until finish() sees the store with all earlier
    // commits and this one's own writes. Destroying it unfinished leaves nothing behind.
    class Commit {
    public:
        virtual ~Commit() = default;
        virtual std::int64_t version() const = 0;
        virtual void put(const StoredDocument& document) = 0;
        virtual void remove(const QString& path) = 0;
        // Backend jobs: a store shared by several servers keeps the changes that jobs must follow
        // in the commit itself, so that exactly one server runs each; a store of one process runs
        // them in that process (false).
        virtual bool recordsJobs() const { return false; }
        virtual void recordJob(const QString& path, const std::optional<StoredDocument>& before,
                               const std::optional<StoredDocument>& after, Timestamp commitTime)
        {
            (void)path, (void)before, (void)after, (void)commitTime;
        }
        // Write ids: a store shared by several servers keeps the id a client gave a commit with the
        // commit, per sender, so that a resend finds it (commitOfWriteId) wherever it arrives.
        virtual bool keepsWriteIds() const { return false; }
        virtual std::optional<StoredCommit> commitOfWriteId(const QString& sender, const QString& writeId)
        {
            (void)sender, (void)writeId;
            return std::nullopt;
        }
        virtual void recordWriteId(const QString& sender, const QString& writeId, Timestamp commitTime)
        {
            (void)sender, (void)writeId, (void)commitTime;
        }
        // Whether the commit is final when finish() returns (false: it is part of a larger
        // transaction, a backend job's, and its changes are announced when that one ends).
        virtual bool isFinal() const { return true; }
        virtual void finish() = 0;
    };
    // What a commit's start may fetch with it (a store that reads over a network does): the
    // documents the commit will read and then write, and the write id it may be a resend of.
    struct CommitStart {
        std::vector<QString> paths;
        QString sender;
        QString writeId;  // empty: none
    };
    virtual std::unique_ptr<Commit> beginCommit(const CommitStart& start) = 0;
};

}  // namespace vrex::firestore::embedded
