#pragma once

#include "platform/storage/StorageEngine.h"

#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vrex::storage {

class RemoteFileClient;
class RemoteUpload;

struct RemoteStorageOptions {
    QUrl baseUrl;    // vrex-server's ("https://vrex.gym.example"); its file routes lie under /v1/files/
    QString bucket;  // the server's bucket, which its download URLs name
    // The signed-in user's ID token, asked for before each request; none when signed out.
    std::function<QCoro::Task<std::optional<QString>>()> idToken;
    // Where the upload journal is kept (owner-only): what lets an upload continue after a restart.
    QString folder;
    // Used for every request: its certificate authorities judge the server's certificate.
    std::optional<QSslConfiguration> tls;
    // How long a request may go on without a byte sent or received, on the app's clock.
    std::chrono::milliseconds requestTimeout{30'000};
    // The bytes one request of an upload carries.
    qint64 chunkBytes = qint64(4) * 1024 * 1024;
};

// The file store of vrex-server, reached over its file routes: uploads go by chunks and resume
// from what the server has got, after a dropped connection (the server is asked how far it got)
// and after a restart (the journal names the server's upload of the same path and bytes). The
// server judges every request by the storage rules; its refusals arrive as StorageExceptions
// with the embedded store's codes, and a request without an answer in time as
// "retry-limit-exceeded".
class RemoteStorageEngine final : public StorageEngine, public std::enable_shared_from_this<RemoteStorageEngine> {
public:
    // Makes the journal's folder; nullptr with the reason in `error` when it cannot be made or the
    // options lack the server.
    static std::shared_ptr<RemoteStorageEngine> open(RemoteStorageOptions options, QString* error = nullptr);
    // Uploads still running end "canceled" and keep their journal, to go on at the next start.
    ~RemoteStorageEngine() override;
    RemoteStorageEngine(const RemoteStorageEngine&) = delete;
    RemoteStorageEngine& operator=(const RemoteStorageEngine&) = delete;

    QString bucket() const override;
    std::shared_ptr<UploadControl> startUpload(QString path, QByteArray data, SettableMetadata metadata,
                                               UploadObserver observer) override;
    QCoro::Task<FullMetadata> getMetadata(QString path) override;
    QCoro::Task<QByteArray> getData(QString path, qint64 maxSize) override;
    QCoro::Task<QString> getDownloadURL(QString path) override;
    QCoro::Task<Listing> list(QString folder) override;
    QCoro::Task<> deleteObject(QString path) override;
    // gs://<bucket>/… and the server's download URLs (its scheme, host and port).
    bool ownsUrl(const QUrl& url) const override;

private:
    explicit RemoteStorageEngine(std::shared_ptr<RemoteFileClient> client);

    std::shared_ptr<RemoteFileClient> client_;
    std::vector<std::weak_ptr<RemoteUpload>> uploads_;
};

}  // namespace vrex::storage
