#pragma once

#include "platform/storage/ObjectStore.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct sqlite3;

namespace vrex::storage {

// The embedded store's index, a small SQLite file: object path → the blob file that holds its
// bytes and its metadata. Blob files have random names, so no object path ever becomes a file
// path; one row is one object, so replacing or removing an object is atomic.
class ObjectIndex {
public:
    // An object's record and the blob file that holds its bytes.
    struct Row : ObjectRecord {
        QString blob;
    };

    static std::unique_ptr<ObjectIndex> open(const QString& file, QString* error);
    ~ObjectIndex();
    ObjectIndex(const ObjectIndex&) = delete;
    ObjectIndex& operator=(const ObjectIndex&) = delete;

    std::optional<Row> find(const QString& path) const;
    bool put(const Row& row);  // adds or replaces the row of row.path
    bool remove(const QString& path);
    // Every path in the folder (directly or deeper), in order; the root's folder holds all.
    QStringList pathsUnder(const QString& folder) const;
    qint64 totalSize() const;
    QStringList blobs() const;

private:
    explicit ObjectIndex(sqlite3* db) : db_(db) {}
    sqlite3* db_;
};

}  // namespace vrex::storage
