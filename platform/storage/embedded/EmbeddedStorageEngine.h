#pragma once

#include "platform/storage/StorageEngine.h"
#include "platform/storage/StoragePath.h"
#include "platform/storage/StorageRules.h"
#include "platform/storage/ObjectStore.h"

#include <QFuture>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace vrex::storage {

struct EmbeddedStorageOptions {
    QString folder;  // the index and the blob files live here
    QString bucket;
    qint64 quotaBytes = qint64(10) * 1024 * 1024 * 1024;
    // The signed-in uid, read at each call, for the rules.
    std::function<std::optional<QString>()> uidSource;
    // An upload writes this much per turn of the event loop and reports progress after each.
    qint64 uploadChunkBytes = 256 * 1024;
    // The document database, for rules that ask who owns what (a wall's or route's author, a
    // role), read without waiting. The backend always installs it; without it nothing is written
    // in the walls' folders.
    StorageDocumentLookup documents;
    // The index opens on a thread of its own and open() returns at once (a program's start-up
    // does not wait on the disk for it); opened() tells how it went, and a call that needs the
    // index before then waits for it.
    bool openInBackground = false;
};

// The file store that runs in the process: an index (SQLite) and blob files with random names in
// one folder (`BlobFolderStore`). Every path is checked (`StoragePath`) and every call passes the rules
// (StorageRules.cpp) with the signed-in user. Download URLs point at the loopback server, which
// serves them through `download`.
class EmbeddedStorageEngine final : public StorageEngine,
                                    public std::enable_shared_from_this<EmbeddedStorageEngine> {
public:
    // Opens (or creates) the store in its folder and drops blob files that no object owns (the
    // leftovers of an interrupted upload); nullptr with the reason in `error` on failure.
    static std::shared_ptr<EmbeddedStorageEngine> open(EmbeddedStorageOptions options, QString* error = nullptr);
    ~EmbeddedStorageEngine() override;
    EmbeddedStorageEngine(const EmbeddedStorageEngine&) = delete;
    EmbeddedStorageEngine& operator=(const EmbeddedStorageEngine&) = delete;

    // Resolves once the index is open; throws StorageException with the reason when it could not be.
    QCoro::Task<> opened();

    // The scheme, host and port that download URLs name (the loopback server, once it listens).
    void setDownloadHost(const QUrl& host);
    QUrl downloadHost() const { return downloadHost_; }

    QString bucket() const override { return options_.bucket; }
    std::shared_ptr<UploadControl> startUpload(QString path, QByteArray data, SettableMetadata metadata,
                                               UploadObserver observer) override;
    QCoro::Task<FullMetadata> getMetadata(QString path) override;
    QCoro::Task<QByteArray> getData(QString path, qint64 maxSize) override;
    QCoro::Task<QString> getDownloadURL(QString path) override;
    QCoro::Task<Listing> list(QString folder) override;
    QCoro::Task<> deleteObject(QString path) override;
    bool ownsUrl(const QUrl& url) const override;
    // A loopback download URL of this bucket, whatever port it names, at the server's current
    // scheme, host and port (the stored text keeps the port it was made on).
    QUrl currentDownloadUrl(const QUrl& url) const override;

    // Whether the path names an object and the token is its download token, with its metadata.
    struct Download {
        enum class Status { Found, NotFound, Forbidden };
        Status status = Status::NotFound;
        FullMetadata metadata;
    };
    Download download(const QString& path, const QString& token) const;
    // What the loopback server reads to answer a download URL (which checks the object's token
    // itself): the object at the checked path with the part `choose` asks for, past the rules.
    std::optional<ObjectSlice> readObject(const StoragePath& path, const SliceChoice& choose) const;

    // The backend's own writes, past the rules (what it publishes, such as app modules): stores
    // the bytes at the path at once; throws StorageException for a bad path or a failed write.
    void putAsServer(const QString& path, const QByteArray& data, const QString& contentType);
    // The same with the whole upload metadata and, for a file stored in a person's name (a seeded
    // photo the rules were asked about first), its uploader.
    void putAsServer(const QString& path, const QByteArray& data, const SettableMetadata& metadata,
                     const std::optional<QString>& uploader = std::nullopt);
    // The download URL of the object at the path, past the read rules (a link the backend stores
    // in a document it writes); none when nothing is stored there or the server is not listening.
    std::optional<QString> downloadUrlAsServer(const QString& path) const;
    // The backend's own removals, past the rules (files its jobs find nothing names any more):
    // removes the object at the path at once; false when none is stored there. Throws
    // StorageException for a bad path or a failed removal.
    bool removeAsServer(const QString& path);
    // Whether an object is stored at the path, whoever may read it.
    bool holdsObject(const QString& path) const;
    // The paths of the objects stored under the folder at any depth, in order, whoever may list
    // them (the backend's own view; no user lists beyond their own folder).
    QStringList objectPathsUnder(const QString& folder) const;

    // The next call (or upload) fails with this code ("unknown", "retry-limit-exceeded" …), so the
    // app's handling of such failures can be tried.
    void failNextCall(const QString& code);

private:
    friend class EmbeddedUpload;

    explicit EmbeddedStorageEngine(EmbeddedStorageOptions options) : options_(std::move(options)) {}

    // Opens the store (and drops orphan blobs); the reason in `error` when it cannot.
    bool openIndex(QString* error);
    // The open store, once the opening is over (waited for here when it is not); throws
    // StorageException when it could not be opened.
    ObjectStore& index() const;
    void throwInjectedFailure();
    // The checked path; throws "invalid-argument" for a bad one and "unauthorized" when the rules refuse.
    // Ready at once unless the rules read the database (a write in a wall's or route's folder),
    // whose answer it awaits.
    QCoro::Task<StoragePath> checked(QString path, StorageAccess access) const;
    // The same for a write described by `request` (an upload's size and type, or a removal);
    // its path, user and documents are filled in here.
    QCoro::Task<StoragePath> checked(QString path, StorageRequest request) const;
    ObjectRecord existing(const StoragePath& path) const;
    FullMetadata metadataOf(const ObjectRecord& row) const;
    // Room for `size` more bytes at `path` (replacing what is there); throws "quota-exceeded".
    void checkQuota(const QString& path, qint64 size) const;

    EmbeddedStorageOptions options_;
    // Written by the opening (on its thread, if in the background) before indexOpened_ finishes,
    // read only after.
    std::unique_ptr<ObjectStore> index_;
    QString indexError_;
    mutable QFuture<void> indexOpened_;
    std::thread indexOpener_;
    QUrl downloadHost_;
    std::optional<QString> injectedFailure_;
};

}  // namespace vrex::storage
