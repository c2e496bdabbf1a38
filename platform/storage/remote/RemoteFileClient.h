#pragma once

#include "platform/storage/StorageException.h"
#include "platform/storage/remote/RemoteStorageEngine.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPair>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>

namespace vrex::storage {

// What one request to the file routes came back with.
struct RemoteFileAnswer {
    int status = 0;  // the HTTP status; 0 when no answer came
    QByteArray body;
    bool timedOut = false;
    bool stopped = false;     // its sender stopped it (RemoteFileRequest::stop)
    bool tlsRefused = false;  // the server's certificate was not accepted
    QString transportError;

    bool answered() const { return status != 0; }
    // Worth sending again: no answer, or the server says it is busy or away for now.
    bool passing() const { return !stopped && !tlsRefused && (!answered() || status == 429 || status >= 500); }
};

// A request under way, so that whoever waits for it can stop it (an upload that is cancelled).
class RemoteFileRequest {
public:
    void stop();
    bool stopped() const { return stopped_; }

private:
    friend class RemoteFileClient;
    QPointer<QNetworkReply> reply_;
    bool stopped_ = false;
};

// Sends the requests of one engine: to the server's base URL, each with the TLS configuration
// given, "Authorization: Bearer <ID token>" when signed in and the time limit on the app's clock.
// Shared by the engine and its running uploads, so an upload can end cleanly after the engine.
class RemoteFileClient {
public:
    explicit RemoteFileClient(RemoteStorageOptions options);

    const RemoteStorageOptions& options() const { return options_; }

    // `route` is the encoded path and query after the base URL ("/v1/files/…").
    QCoro::Task<RemoteFileAnswer> send(QByteArray verb, QByteArray route, QByteArray body = {},
                                       QList<QPair<QByteArray, QByteArray>> headers = {},
                                       std::shared_ptr<RemoteFileRequest> handle = {});

private:
    RemoteStorageOptions options_;
    QNetworkAccessManager network_;
};

// The StorageException a failed request stands for: the server's refusal with its code, or the
// missing answer.
StorageException remoteFileFailure(const RemoteFileAnswer& answer);
// The answer's body as a JSON object when its status is `expected`; else throws its failure, and
// "unknown" for a body that does not parse.
QJsonObject remoteFileJson(const RemoteFileAnswer& answer, int expected);
// "unknown": the server's answer could not be read.
StorageException remoteUnreadableAnswer(const QString& what);

// The route of the object at `path` ("/v1/files/objects/<path as one encoded segment>").
QByteArray remoteObjectRoute(const QString& path);
// An object's metadata and download token as the server sends them; throws "unknown" when a
// field is missing or of the wrong kind.
struct RemoteObject {
    FullMetadata metadata;
    QString downloadToken;
};
RemoteObject remoteObjectFromJson(const QJsonObject& json);

}  // namespace vrex::storage
