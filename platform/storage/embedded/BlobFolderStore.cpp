#include "platform/storage/embedded/BlobFolderStore.h"

#include "platform/crypto/SecureRandom.h"
#include "platform/fs/OwnerOnlyFiles.h"
#include "platform/storage/StorageException.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThreadPool>

#include <unistd.h>

namespace vrex::storage {

namespace {

const char* const kBlobStoreIndexFile = "index.sqlite";
const char* const kBlobStoreBlobFolder = "blobs";
const char* const kBlobStoreWritePrefix = ".upload-";

StorageException blobStoreFailure(const QString& message)
{
    return StorageException(QString::fromLatin1(codes::kUnknown), message);
}

// Blob files kept before they were created owner-only are tightened on a worker thread: a store
// may hold thousands, and start-up must not walk them. The folder goes last, so a pass cut short
// by the end of the process leaves it open to others and is run again by the next start.
void restrictEarlierBlobsInBackground(const QString& folder)
{
    QThreadPool::globalInstance()->start([folder] {
        QDirIterator blobs(folder, QDir::Files | QDir::Hidden);
        while (blobs.hasNext()) fs::restrictToOwner(blobs.next());
        fs::restrictToOwner(folder);
    });
}

}  // namespace

std::unique_ptr<BlobFolderStore> BlobFolderStore::open(const QString& folder, QString* error)
{
    const QString blobs = QDir(folder).filePath(QLatin1String(kBlobStoreBlobFolder));
    const bool earlierBlobsMayBeOpen = QFileInfo(blobs).isDir() && !fs::isOwnerOnly(blobs);
    if (!fs::makeOwnerOnlyPath(blobs)) {
        if (error) *error = QStringLiteral("cannot create ") + blobs;
        return nullptr;
    }
    fs::restrictToOwner(folder);
    const QString indexFile = QDir(folder).filePath(QLatin1String(kBlobStoreIndexFile));
    // Two files, tightened at once; the blobs are many and are left to the worker.
    fs::restrictToOwner(indexFile);
    fs::restrictToOwner(indexFile + QStringLiteral("-journal"));
    std::unique_ptr<ObjectIndex> index = ObjectIndex::open(indexFile, error);
    if (!index) return nullptr;
    std::unique_ptr<BlobFolderStore> store(new BlobFolderStore(blobs, std::move(index)));
    store->removeOrphanBlobs();
    if (earlierBlobsMayBeOpen) restrictEarlierBlobsInBackground(blobs);
    return store;
}

BlobFolderStore::BlobFolderStore(QString folder, std::unique_ptr<ObjectIndex> index)
    : blobFolder_(std::move(folder)), index_(std::move(index))
{
}

QString BlobFolderStore::blobFile(const QString& blob) const
{
    return QDir(blobFolder_).filePath(blob);
}

void BlobFolderStore::removeOrphanBlobs()
{
    const QStringList owned = index_->blobs();
    const QSet<QString> keep(owned.begin(), owned.end());
    QDir folder(blobFolder_);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (!keep.contains(name)) folder.remove(name);
    }
}

std::optional<ObjectRecord> BlobFolderStore::find(const QString& path) const
{
    auto row = index_->find(path);
    if (!row) return std::nullopt;
    return static_cast<const ObjectRecord&>(*row);
}

void BlobFolderStore::put(const ObjectRecord& record, const QByteArray& bytes)
{
    // The bytes go to a file of their own first; the index row that names it is the one change
    // that replaces the object, so an interrupted write leaves only an orphan the next open drops.
    QFile file(blobFile(QLatin1String(kBlobStoreWritePrefix) + crypto::randomToken(16)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, fs::kOwnerOnlyFile) ||
        file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        file.remove();
        throw blobStoreFailure(QStringLiteral("The object could not be written."));
    }
    file.close();
    ObjectIndex::Row row;
    static_cast<ObjectRecord&>(row) = record;
    row.blob = crypto::randomToken(24);
    if (!file.rename(blobFile(row.blob))) {
        file.remove();
        throw blobStoreFailure(QStringLiteral("The object could not be stored."));
    }
    const auto previous = index_->find(record.path);
    if (!index_->put(row)) {
        QFile::remove(blobFile(row.blob));
        throw blobStoreFailure(QStringLiteral("The object could not be recorded."));
    }
    if (previous) QFile::remove(blobFile(previous->blob));
}

bool BlobFolderStore::remove(const QString& path)
{
    const auto row = index_->find(path);
    if (!row) return false;
    if (!index_->remove(path)) throw blobStoreFailure(QStringLiteral("The object could not be deleted."));
    QFile::remove(blobFile(row->blob));
    return true;
}

QStringList BlobFolderStore::pathsUnder(const QString& folder) const
{
    return index_->pathsUnder(folder);
}

qint64 BlobFolderStore::totalSize() const
{
    return index_->totalSize();
}

std::optional<ObjectSlice> BlobFolderStore::read(const QString& path, const SliceChoice& choose) const
{
    // An open blob file keeps its bytes when a replacement removes it; a replacement between the
    // look-up and the opening is met by looking again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto row = index_->find(path);
        if (!row) return std::nullopt;
        ObjectSlice slice;
        slice.record = *row;
        const SliceWanted wanted = choose(slice.record);
        if (!wanted.read) return slice;
        QFile file(blobFile(row->blob));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const SliceWanted part = clampedSlice(row->size, wanted.first, wanted.length);
        if (!file.seek(part.first)) throw blobStoreFailure(QStringLiteral("The object could not be read."));
        slice.first = part.first;
        slice.bytes = file.read(part.length);
        if (slice.bytes.size() != part.length) throw blobStoreFailure(QStringLiteral("The object could not be read."));
        slice.read = true;
        return slice;
    }
    throw blobStoreFailure(QStringLiteral("The object could not be read."));
}

}  // namespace vrex::storage
