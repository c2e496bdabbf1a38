#pragma once

#include "platform/firestore/Value.h"
#include "platform/firestore/embedded/Sqlite.h"

#include <QHash>
#include <QString>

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
// collection and by its collection id (for collection groups). Decoded documents are kept in
// memory by version, so repeated queries decode each document once.
class DocumentStore {
public:
    explicit DocumentStore(const QString& file);

    std::optional<StoredDocument> get(const QString& path);
    std::vector<StoredDocument> listCollection(const QString& collectionPath);
    std::vector<StoredDocument> listGroup(const QString& collectionId);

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
    std::vector<StoredDocument> readRows(SqliteStatement& statement);
    void remember(const StoredDocument& document);

    SqliteDatabase db_;
    std::int64_t lastVersion_ = 0;
    struct Decoded {
        std::int64_t version;
        std::shared_ptr<const ValueMap> data;
    };
    QHash<QString, Decoded> decoded_;
};

}  // namespace vrex::firestore::embedded
