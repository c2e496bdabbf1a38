/*
 * Turns storage calls into HTTP requests through one shared RemoteFileClient and their answers
 * into values or StorageExceptions. The one-shot operations follow one path: check the storage
 * path, send, judge the status, read the body. Uploads are handed to RemoteUpload objects that run
 * by themselves; the engine keeps weak references to them, just to abandon them when it closes.
 * open() checks the options and readies the journal folder before a client exists, so a
 * constructed engine has a usable address, bucket and folder.
 */
#include "platform/storage/remote/RemoteStorageEngine.h"

#include "platform/clock/Clock.h"
#include "platform/storage/DownloadUrl.h"
#include "platform/storage/StoragePath.h"
#include "platform/storage/remote/RemoteFileClient.h"
#include "platform/storage/remote/RemoteUpload.h"
#include "platform/storage/remote/UploadJournal.h"

#include <QJsonArray>

#include <algorithm>

namespace vrex::storage {

namespace {

// Runs inside the coroutines, so a bad path surfaces when the caller awaits the task, before any
// request is sent. The root passes for list() alone; the other operations need an object.
StoragePath remoteCheckedPath(const QString& path, bool rootAllowed)
{
    QString why;
    const auto parsed = StoragePath::parse(path, &why);
    if (!parsed)
        throw StorageException(QString::fromLatin1(codes::kInvalidArgument),
                               QStringLiteral("Invalid storage path: ") + why);
    if (parsed->isRoot() && !rootAllowed) {
        throw StorageException(QString::fromLatin1(codes::kInvalidArgument), QStringLiteral("The root is no object."));
    }
    return *parsed;
}

// A missing list is an error, not an empty one: an absent key gives an undefined value, which is
// no array. An empty array gives an empty list.
QStringList remoteTextsOf(const QJsonValue& value)
{
    if (!value.isArray()) throw remoteUnreadableAnswer(QStringLiteral("a listing without its lists"));
    QStringList texts;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString()) throw remoteUnreadableAnswer(QStringLiteral("a listing's entry is no path"));
        texts.append(item.toString());
    }
    return texts;
}

// Longer than the server keeps an upload no chunk reached (a day).
constexpr qint64 kRemoteJournalKeepMs = qint64(3) * 24 * 60 * 60 * 1000;

int remoteDefaultPort(const QString& scheme)
{
    return scheme == QLatin1String("https") ? 443 : 80;
}

}  // namespace

std::shared_ptr<RemoteStorageEngine> RemoteStorageEngine::open(RemoteStorageOptions options, QString* error)
{
    const QString scheme = options.baseUrl.scheme();
    if (!options.baseUrl.isValid() || options.baseUrl.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        if (error) *error = QStringLiteral("the file server's address is not an http(s) URL");
        return nullptr;
    }
    if (options.bucket.isEmpty()) {
        if (error) *error = QStringLiteral("the file server's bucket is not named");
        return nullptr;
    }
    // Old entries are dropped below, before an upload of this engine can look one up: with a limit
    // of three days, an entry kept four days ago goes and one of two days stays.
    const UploadJournal journal(options.folder);
    if (options.folder.isEmpty() || !journal.prepare()) {
        if (error) *error = QStringLiteral("cannot create the upload journal's folder ") + options.folder;
        return nullptr;
    }
    // What the server has long dropped is of no use to keep.
    journal.dropOlderThan(clock::Clock::current().now().toMSecsSinceEpoch() - kRemoteJournalKeepMs);
    // Plain new, because the constructor is private and std::make_shared cannot reach it. The
    // options are moved from here on.
    return std::shared_ptr<RemoteStorageEngine>(
        new RemoteStorageEngine(std::make_shared<RemoteFileClient>(std::move(options))));
}

RemoteStorageEngine::RemoteStorageEngine(std::shared_ptr<RemoteFileClient> client) : client_(std::move(client)) {}

// A running upload holds itself alive and would outlive the engine, so it is told to stop here.
// Its observer hears the failure from within this destructor; uploads that have already reported
// ignore the call.
RemoteStorageEngine::~RemoteStorageEngine()
{
    for (const auto& weak : uploads_) {
        if (const auto upload = weak.lock()) upload->abandon();
    }
}

QString RemoteStorageEngine::bucket() const
{
    return client_->options().bucket;
}

// Doesn't check the path: a bad one reaches the observer's onFailure later, like other failures of
// the upload, and is not thrown from here.
std::shared_ptr<UploadControl> RemoteStorageEngine::startUpload(QString path, QByteArray data,
                                                                SettableMetadata metadata, UploadObserver observer)
{
    // Finished uploads leave expired references behind; clearing them at each start keeps the list
    // from growing for as long as the engine lives.
    uploads_.erase(std::remove_if(uploads_.begin(), uploads_.end(), [](const auto& weak) { return weak.expired(); }),
                   uploads_.end());
    auto upload = std::make_shared<RemoteUpload>(client_, std::move(path), std::move(data), std::move(metadata),
                                                 std::move(observer));
    // Held weakly: the queued start and then the running coroutine own the upload, so the caller
    // may let go of the returned control without ending it.
    uploads_.push_back(upload);
    upload->start();
    return upload;
}

QCoro::Task<FullMetadata> RemoteStorageEngine::getMetadata(QString path)
{
    // A copy in the coroutine's frame, here and in the operations below: the engine may be
    // destroyed while the request is under way, so client_ must not be touched after the co_await.
    const std::shared_ptr<RemoteFileClient> client = client_;
    const StoragePath checked = remoteCheckedPath(path, false);
    const RemoteFileAnswer answer = co_await client->send("GET", remoteObjectRoute(checked.text()));
    co_return remoteObjectFromJson(remoteFileJson(answer, 200)).metadata;
}

// The limit goes to the server and is checked again on arrival. It is inclusive: with maxSize 10,
// a body of 10 bytes is returned and one of 11 throws. A negative limit is sent as 0.
QCoro::Task<QByteArray> RemoteStorageEngine::getData(QString path, qint64 maxSize)
{
    const std::shared_ptr<RemoteFileClient> client = client_;
    const StoragePath checked = remoteCheckedPath(path, false);
    const QByteArray route =
        remoteObjectRoute(checked.text()) + "?alt=media&maxSize=" + QByteArray::number(std::max<qint64>(0, maxSize));
    const RemoteFileAnswer answer = co_await client->send("GET", route);
    // Checked by hand, since a good answer here is the object's raw bytes and not JSON.
    if (answer.status != 200) throw remoteFileFailure(answer);
    // The server judges the size; a body past it is not the answer asked for.
    if (answer.body.size() > maxSize) {
        throw StorageException(
            QString::fromLatin1(codes::kDownloadSizeExceeded),
            QStringLiteral("The object is %1 bytes, more than the %2 allowed.").arg(answer.body.size()).arg(maxSize));
    }
    co_return answer.body;
}

// The server is asked for the object's metadata, not for a URL; the URL is put together here from
// the base address, the bucket, the path the server reported and the download token.
QCoro::Task<QString> RemoteStorageEngine::getDownloadURL(QString path)
{
    const std::shared_ptr<RemoteFileClient> client = client_;
    const StoragePath checked = remoteCheckedPath(path, false);
    const RemoteFileAnswer answer = co_await client->send("GET", remoteObjectRoute(checked.text()));
    const RemoteObject object = remoteObjectFromJson(remoteFileJson(answer, 200));
    if (object.downloadToken.isEmpty())
        throw remoteUnreadableAnswer(QStringLiteral("an object without a download token"));
    const RemoteStorageOptions& options = client->options();
    co_return downloadUrl(options.baseUrl, options.bucket, object.metadata.fullPath, object.downloadToken)
        .toString(QUrl::FullyEncoded);
}

QCoro::Task<Listing> RemoteStorageEngine::list(QString folder)
{
    const std::shared_ptr<RemoteFileClient> client = client_;
    const StoragePath checked = remoteCheckedPath(folder, true);
    // Percent-encoding covers slashes too, so the folder "a/b" travels as "a%2Fb" and stays one
    // query value.
    const QByteArray route = "/v1/files/objects?folder=" + QUrl::toPercentEncoding(checked.text());
    const RemoteFileAnswer answer = co_await client->send("GET", route);
    const QJsonObject json = remoteFileJson(answer, 200);
    Listing listing;
    listing.items = remoteTextsOf(json.value(QStringLiteral("items")));
    listing.prefixes = remoteTextsOf(json.value(QStringLiteral("prefixes")));
    co_return listing;
}

QCoro::Task<> RemoteStorageEngine::deleteObject(QString path)
{
    const std::shared_ptr<RemoteFileClient> client = client_;
    const StoragePath checked = remoteCheckedPath(path, false);
    const RemoteFileAnswer answer = co_await client->send("DELETE", remoteObjectRoute(checked.text()));
    // Both statuses count as deleted; anything else throws, including the 404 of an object that is
    // not there.
    if (answer.status != 204 && answer.status != 200) throw remoteFileFailure(answer);
}

bool RemoteStorageEngine::ownsUrl(const QUrl& url) const
{
    const RemoteStorageOptions& options = client_->options();
    // In a gs URL the bucket stands where the host would be, so the server's address plays no
    // part.
    if (url.scheme() == QLatin1String("gs")) return url.host() == options.bucket;
    const QUrl& base = options.baseUrl;
    if (url.scheme() != base.scheme()) return false;
    if (url.host().compare(base.host(), Qt::CaseInsensitive) != 0) return false;
    // Ports are compared after filling in the scheme's default, so a base without a port still
    // owns a URL that ends its host with ":443" under https.
    if (url.port(remoteDefaultPort(url.scheme())) != base.port(remoteDefaultPort(base.scheme()))) return false;
    // The same server is not enough: the URL must also name an object, or other pages of that
    // server would count as owned.
    return objectLocationOfUrl(url).has_value();
}

}  // namespace vrex::storage
