#pragma once

#include "platform/storage/ObjectStore.h"
#include "platform/storage/embedded/ObjectIndex.h"

#include <memory>

namespace vrex::storage {

// The embedded store's objects in one folder of this machine: the index (a small SQLite file)
// and one blob file per object with a random name. Fast enough to be called where the embedded
// engine runs.
class BlobFolderStore final : public ObjectStore {
public:
    // Opens (or creates) the store in the folder, owner-only, and drops blob files that no object
    // owns (the leftovers of an interrupted write); nullptr with the reason in `error` on failure.
    static std::unique_ptr<BlobFolderStore> open(const QString& folder, QString* error);

    std::optional<ObjectRecord> find(const QString& path) const override;
    void put(const ObjectRecord& record, const QByteArray& bytes) override;
    bool remove(const QString& path) override;
    QStringList pathsUnder(const QString& folder) const override;
    qint64 totalSize() const override;
    std::optional<ObjectSlice> read(const QString& path, const SliceChoice& choose) const override;

private:
    BlobFolderStore(QString folder, std::unique_ptr<ObjectIndex> index);

    QString blobFile(const QString& blob) const;
    void removeOrphanBlobs();

    QString blobFolder_;
    std::unique_ptr<ObjectIndex> index_;
};

}  // namespace vrex::storage
