/*
 * Serves storage calls inside the process from an object store in a local folder. Reads, listings,
 * deletions and uploads first pass checked(), which parses the path, gathers what the rules need
 * and asks storageAllows; only then is an object read or changed. An upload is an object of its
 * own that steps through the event loop and writes once, at the end. The server-side calls,
 * download() and readObject() do not ask the rules. The store may be opened on a thread, so it is
 * reached through index(), which waits for the opening and throws when it failed.
 */
#include "platform/storage/embedded/EmbeddedStorageEngine.h"

#include "platform/clock/Clock.h"
#include "platform/crypto/ConstantTime.h"
#include "platform/storage/DownloadUrl.h"
#include "platform/storage/StorageException.h"
#include "platform/storage/embedded/BlobFolderStore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QHostAddress>
#include <QPromise>

#include <qcoro/qcorofuture.h>

namespace vrex::storage {

namespace {

StorageException failure(const char* code, const QString& message)
{
    return StorageException(QString::fromLatin1(code), message);
}

qint64 nowMs()
{
    return clock::Clock::current().now().toMSecsSinceEpoch();
}

// Names other than localhost are not resolved: only a literal loopback address counts, so another
// name for this machine is treated as foreign.
bool isLoopback(const QString& host)
{
    if (host == QLatin1String("localhost")) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

}  // namespace

// One upload: checks, then reports progress one chunk per turn of the event loop, then stores
// the bytes as one change of the store.
class EmbeddedUpload final : public UploadControl, public std::enable_shared_from_this<EmbeddedUpload> {
public:
    EmbeddedUpload(std::weak_ptr<EmbeddedStorageEngine> engine, QString path, QByteArray data, SettableMetadata metadata,
                   UploadObserver observer)
        : engine_(std::move(engine)),
          path_(std::move(path)),
          data_(std::move(data)),
          metadata_(std::move(metadata)),
          observer_(std::move(observer))
    {
    }

    // The queued call holds the upload, so it lives from step to step even when its control has
    // been dropped.
    void scheduleStep()
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [self = shared_from_this()] { self->step(); }, Qt::QueuedConnection);
    }

    // The observer hears of the failure within this call. A step still queued, or a rule check
    // still waiting, later finds done_ set and does nothing more.
    void cancel() override { fail(std::make_exception_ptr(failure(codes::kCanceled, QStringLiteral("The upload was canceled.")))); }

private:
    void step()
    {
        if (done_) return;
        auto engine = engine_.lock();
        if (!engine) {
            fail(std::make_exception_ptr(failure(codes::kCanceled, QStringLiteral("The store was closed."))));
            return;
        }
        // No step is queued while the check runs, so it is started only once; it calls step()
        // itself when it is done.
        if (!allowed_) {
            // Runs on its own and steps on when the rules have answered; QCoro frees it when it ends.
            static_cast<void>(checkThenStep(std::move(engine)));
            return;
        }
        try {
            if (!begun_) begin(*engine);
            // With 250 bytes and chunks of 100, three turns report 100, 200 and 250, and the third
            // also stores the object. An empty upload reports 0 of 0 and is stored in the same
            // turn. The chunk size must be above zero, or an upload with data would never advance.
            const qint64 chunk = std::min<qint64>(engine->options_.uploadChunkBytes, data_.size() - written_);
            written_ += chunk;
            if (observer_.onProgress) observer_.onProgress(written_, data_.size());
            // A listener of the progress may have cancelled the upload.
            if (done_) return;
            if (written_ < data_.size()) {
                scheduleStep();
                return;
            }
            finish(*engine);
        } catch (...) {
            fail(std::current_exception());
        }
    }

    // The rules may read the database, whose answer comes later: the first step waits for them.
    QCoro::Task<> checkThenStep(std::shared_ptr<EmbeddedStorageEngine> engine)
    {
        // The coroutine itself holds only `this`; without this reference the upload could be
        // destroyed while the rules wait for the database.
        const std::shared_ptr<EmbeddedUpload> self = shared_from_this();
        try {
            engine->throwInjectedFailure();
            StorageRequest upload;
            upload.access = StorageAccess::Write;
            upload.size = data_.size();
            // An upload without a type is judged as application/octet-stream, so rules on the type
            // see a value rather than an unknown one. The metadata to be stored is left as it was
            // given.
            upload.contentType = metadata_.contentType.value_or(QStringLiteral("application/octet-stream"));
            // Taken when the rules are asked, so a change of user during the later chunks does not
            // change who is recorded as the uploader.
            uploader_ = engine->options_.uidSource ? engine->options_.uidSource() : std::nullopt;
            const StoragePath allowed = co_await engine->checked(path_, std::move(upload));
            path_ = allowed.text();
        } catch (...) {
            fail(std::current_exception());
            co_return;
        }
        // If the other owners let go of the engine during the check, this was the last hold on it,
        // and step() then reports the closed store.
        engine.reset();
        allowed_ = true;
        step();
    }

    // Refuses the root, which is a valid path but no object, and an upload over the quota, before
    // any progress is reported.
    void begin(EmbeddedStorageEngine& engine)
    {
        if (path_.isEmpty()) throw failure(codes::kInvalidArgument, QStringLiteral("An upload needs an object path."));
        engine.checkQuota(path_, data_.size());
        begun_ = true;
    }

    void finish(EmbeddedStorageEngine& engine)
    {
        // Other uploads may have finished meanwhile.
        engine.checkQuota(path_, data_.size());
        const QString md5 = QString::fromLatin1(QCryptographicHash::hash(data_, QCryptographicHash::Md5).toBase64());
        const ObjectRecord record = newObjectRecord(path_, data_.size(), md5, metadata_, uploader_, nowMs());
        engine.index().put(record, data_);
        // Set once the store holds the object and before the observer is told: an exception or a
        // cancel() from a listener can then no longer report a stored upload as failed. If put()
        // throws, the flag is still false and step() passes the error to fail().
        done_ = true;
        data_.clear();
        if (observer_.onSuccess) observer_.onSuccess(engine.metadataOf(record));
    }

    // The first outcome wins, so the observer is told at most once. The bytes are released here
    // because the control may be held long after the end.
    void fail(std::exception_ptr error)
    {
        if (done_) return;
        done_ = true;
        data_.clear();
        if (observer_.onFailure) observer_.onFailure(error);
    }

    // Weak, so an upload waiting between steps does not keep the store open.
    std::weak_ptr<EmbeddedStorageEngine> engine_;
    QString path_;
    std::optional<QString> uploader_;
    QByteArray data_;
    SettableMetadata metadata_;
    UploadObserver observer_;
    // Bytes reported as progress; nothing reaches the store before finish().
    qint64 written_ = 0;
    bool begun_ = false;
    bool allowed_ = false;  // the rules allowed the upload
    bool done_ = false;
};

// In the foreground a failed opening gives nullptr and the reason. In the background the engine is
// returned before the outcome is known, `error` stays untouched, and a failure shows when index()
// is first used or opened() is awaited.
std::shared_ptr<EmbeddedStorageEngine> EmbeddedStorageEngine::open(EmbeddedStorageOptions options, QString* error)
{
    std::shared_ptr<EmbeddedStorageEngine> engine(new EmbeddedStorageEngine(std::move(options)));
    QPromise<void> opening;
    engine->indexOpened_ = opening.future();
    opening.start();
    if (!engine->options_.openInBackground) {
        const bool ok = engine->openIndex(error);
        opening.finish();
        return ok ? engine : nullptr;
    }
    // The thread touches only the engine's index fields until it finishes the promise; the
    // engine's end waits for it.
    engine->indexOpener_ = std::thread([raw = engine.get(), opening = std::move(opening)]() mutable {
        // This thread gets a plain pointer: with a shared one it could become the last owner, and
        // the destructor would then have the thread join itself.
        QString reason;
        if (!raw->openIndex(&reason)) raw->indexError_ = reason;
        // Must stay last: index() reads index_ and indexError_ as soon as the promise is finished.
        opening.finish();
    });
    return engine;
}

EmbeddedStorageEngine::~EmbeddedStorageEngine()
{
    // Destroying a std::thread that is still joinable ends the program. An engine opened in the
    // foreground has no thread and skips this.
    if (indexOpener_.joinable()) indexOpener_.join();
}

bool EmbeddedStorageEngine::openIndex(QString* error)
{
    index_ = BlobFolderStore::open(options_.folder, error);
    return index_ != nullptr;
}

ObjectStore& EmbeddedStorageEngine::index() const
{
    // A call made while the index still opens (only at start-up, and rarely) waits for it; the
    // wait is also what makes the opening thread's writes visible here.
    indexOpened_.waitForFinished();
    // Only a background opening can lead here, since a failed foreground opening hands out no
    // engine; the thread has left its reason in indexError_.
    if (!index_) {
        throw failure(codes::kUnknown, QStringLiteral("The storage index is not open: ") + indexError_);
    }
    return *index_;
}

QCoro::Task<> EmbeddedStorageEngine::opened()
{
    const std::shared_ptr<EmbeddedStorageEngine> self = shared_from_this();
    QFuture<void> opening = indexOpened_;
    co_await opening;
    // Called for its exception: the future finishes the same way after a failed opening, and
    // index() is what throws the reason.
    self->index();
}

void EmbeddedStorageEngine::setDownloadHost(const QUrl& host)
{
    downloadHost_ = host;
}

// Hits the next read, listing, deletion or first step of an upload, whichever comes first. Setting
// another code before that replaces this one.
void EmbeddedStorageEngine::failNextCall(const QString& code)
{
    injectedFailure_ = code;
}

void EmbeddedStorageEngine::throwInjectedFailure()
{
    // The exchange empties the field before the throw, so one injected failure ends one call only.
    if (auto code = std::exchange(injectedFailure_, std::nullopt)) {
        throw StorageException(*code, QStringLiteral("An injected failure."));
    }
}

QCoro::Task<StoragePath> EmbeddedStorageEngine::checked(QString path, StorageAccess access) const
{
    StorageRequest request;
    request.access = access;
    const StoragePath allowed = co_await checked(std::move(path), std::move(request));
    co_return allowed;
}

// The order matters. Path, user and time are filled in first, because the list of documents to
// read depends on the request. The coroutine holds only `this`, so the engine must outlive the
// wait for the database.
QCoro::Task<StoragePath> EmbeddedStorageEngine::checked(QString path, StorageRequest request) const
{
    QString why;
    const auto parsed = StoragePath::parse(path, &why);
    if (!parsed) throw failure(codes::kInvalidArgument, QStringLiteral("Invalid storage path: ") + why);
    request.path = *parsed;
    request.uid = options_.uidSource ? options_.uidSource() : std::nullopt;
    request.time = clock::Clock::current().now();
    // With a database attached, `documents` is set even when nothing had to be read; without one
    // it stays none. The rules tell the two apart and refuse writes in the walls' folders in the
    // second case.
    if (options_.documents) {
        const QStringList paths = storageRuleDocumentPaths(request);
        StorageDocuments documents;
        if (!paths.isEmpty()) documents = co_await options_.documents(paths);
        request.documents = std::move(documents);
    }
    // Looked up after the wait for the documents, so the rules judge what is stored now and not
    // what was stored when the call began.
    if (request.access == StorageAccess::Write) {
        const auto stored = index().find(parsed->text());
        request.objectExists = stored.has_value();
        if (stored) request.existingUploader = stored->uploader;
    }
    if (!storageAllows(request)) {
        throw failure(codes::kUnauthorized,
                      QStringLiteral("User does not have permission to access '%1'.").arg(parsed->text()));
    }
    co_return StoragePath(*parsed);
}

// Callers ask the rules first, so a refused user gets the same unauthorized error whether or not
// the object exists.
ObjectRecord EmbeddedStorageEngine::existing(const StoragePath& path) const
{
    auto row = index().find(path.text());
    if (!row) throw failure(codes::kObjectNotFound, QStringLiteral("No object exists at '%1'.").arg(path.text()));
    return *row;
}

FullMetadata EmbeddedStorageEngine::metadataOf(const ObjectRecord& row) const
{
    return fullMetadataOf(row, options_.bucket);
}

// The object being replaced gives its space back. With 900 bytes stored, 300 of them at this path,
// and a quota of 1000, a new size of 400 gives exactly 1000 and fits, while 500 gives 1100 and is
// refused.
void EmbeddedStorageEngine::checkQuota(const QString& path, qint64 size) const
{
    const auto previous = index().find(path);
    const qint64 after = index().totalSize() - (previous ? previous->size : 0) + size;
    if (after > options_.quotaBytes) {
        throw failure(codes::kQuotaExceeded, QStringLiteral("The store's quota has been exceeded."));
    }
}

std::shared_ptr<UploadControl> EmbeddedStorageEngine::startUpload(QString path, QByteArray data,
                                                                  SettableMetadata metadata, UploadObserver observer)
{
    auto upload = std::make_shared<EmbeddedUpload>(weak_from_this(), std::move(path), std::move(data),
                                                   std::move(metadata), std::move(observer));
    // The first step comes from the event loop and not from inside this call, so the caller can
    // keep the control before the observer hears anything.
    upload->scheduleStep();
    return upload;
}

QCoro::Task<FullMetadata> EmbeddedStorageEngine::getMetadata(QString path)
{
    throwInjectedFailure();
    const StoragePath allowed = co_await checked(path, StorageAccess::Read);
    co_return metadataOf(existing(allowed));
}

QCoro::Task<QByteArray> EmbeddedStorageEngine::getData(QString path, qint64 maxSize)
{
    throwInjectedFailure();
    const StoragePath allowed = co_await checked(path, StorageAccess::Read);
    // The store calls this with the record it is about to read, so the size tested belongs to the
    // bytes returned even if the object is replaced meanwhile. For 5000 bytes and a limit of 4000
    // no bytes are read: the slice comes back with `read` false and the record, whose size goes
    // into the error.
    auto whole = [maxSize](const ObjectRecord& record) {
        SliceWanted wanted;
        wanted.read = record.size <= maxSize;
        wanted.length = record.size;
        return wanted;
    };
    const auto slice = index().read(allowed.text(), whole);
    if (!slice) throw failure(codes::kObjectNotFound, QStringLiteral("No object exists at '%1'.").arg(allowed.text()));
    if (!slice->read) {
        throw failure(codes::kDownloadSizeExceeded, QStringLiteral("The object is %1 bytes, more than the %2 allowed.")
                                                        .arg(slice->record.size)
                                                        .arg(maxSize));
    }
    co_return slice->bytes;
}

// The right to read is checked here, when the URL is made. The URL carries the object's token, and
// download() later compares that token without asking the rules about a user.
QCoro::Task<QString> EmbeddedStorageEngine::getDownloadURL(QString path)
{
    throwInjectedFailure();
    const StoragePath allowed = co_await checked(path, StorageAccess::Read);
    const ObjectRecord row = existing(allowed);
    if (!downloadHost_.isValid()) {
        throw failure(codes::kUnknown, QStringLiteral("Download URLs need the loopback server, which is not running."));
    }
    co_return downloadUrl(downloadHost_, options_.bucket, row.path, row.token).toString(QUrl::FullyEncoded);
}

// Lists one level. For "walls/w1", the stored "walls/w1/cover.jpg" leaves "cover.jpg" without a
// slash and becomes an item; "walls/w1/gallery/1_0.jpg" leaves "gallery/1_0.jpg" and becomes the
// prefix "walls/w1/gallery". For the root the prefix is empty, so first segments are split off the
// same way.
QCoro::Task<Listing> EmbeddedStorageEngine::list(QString folder)
{
    throwInjectedFailure();
    const StoragePath checkedFolder = co_await checked(folder, StorageAccess::Read);
    const QString prefix = checkedFolder.isRoot() ? QString() : checkedFolder.text() + QLatin1Char('/');
    Listing listing;
    for (const QString& path : index().pathsUnder(checkedFolder.text())) {
        const QString rest = path.mid(prefix.size());
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        if (slash < 0) {
            listing.items.append(path);
        } else {
            const QString sub = prefix + rest.left(slash);
            // Comparing with the last prefix alone is enough only while pathsUnder() gives the
            // paths of one subfolder one after another; in another order a subfolder would be
            // listed twice.
            if (listing.prefixes.isEmpty() || listing.prefixes.last() != sub) listing.prefixes.append(sub);
        }
    }
    co_return listing;
}

QCoro::Task<> EmbeddedStorageEngine::deleteObject(QString path)
{
    throwInjectedFailure();
    StorageRequest removal;
    removal.access = StorageAccess::Write;
    // Lets the rules tell a removal from an upload, as both are writes.
    removal.removes = true;
    const StoragePath allowed = co_await checked(path, std::move(removal));
    if (!index().remove(allowed.text())) {
        throw failure(codes::kObjectNotFound, QStringLiteral("No object exists at '%1'.").arg(allowed.text()));
    }
    co_return;
}

bool EmbeddedStorageEngine::ownsUrl(const QUrl& url) const
{
    if (url.scheme() == QLatin1String("gs")) return true;
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) return false;
    // Any loopback port: the server's port can change between runs when the one used before is
    // taken, and URLs stored in documents must still name their objects.
    if (isLoopback(url.host())) return true;
    // Beyond loopback both host and port must match. QUrl gives -1 for a port that is not written
    // out, so a URL with an explicit default port differs from one without.
    return downloadHost_.isValid() && url.host() == downloadHost_.host() && url.port() == downloadHost_.port();
}

// Points a saved loopback URL at the server's present scheme, host and port, keeping its path and
// query: a URL saved with port 4001 gets port 5002 when the server now listens there. Whatever
// does not qualify is returned unchanged.
QUrl EmbeddedStorageEngine::currentDownloadUrl(const QUrl& url) const
{
    if (!downloadHost_.isValid() || downloadHost_.host().isEmpty()) return url;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return url;
    // Only this store's own URLs move: the loopback host, the download route and this bucket. A
    // loopback URL of anything else (another program's server, another bucket) is left alone.
    if (!isLoopback(url.host())) return url;
    const auto location = objectLocationOf(url.path(QUrl::FullyEncoded));
    if (!location || location->bucket != options_.bucket) return url;
    QUrl current = url;
    current.setScheme(downloadHost_.scheme());
    current.setHost(downloadHost_.host());
    current.setPort(downloadHost_.port());
    return current;
}

// The token takes the place of a signed-in user here. An invalid path, the root and a missing
// object all give the same default result, while a wrong token for an existing object gives
// Forbidden.
EmbeddedStorageEngine::Download EmbeddedStorageEngine::download(const QString& path, const QString& token) const
{
    Download result;
    const auto parsed = StoragePath::parse(path);
    if (!parsed || parsed->isRoot()) return result;
    const auto row = index().find(parsed->text());
    if (!row) return result;
    // An empty token is refused before any comparison. The comparison takes constant time, so its
    // duration does not tell how much of a token matched.
    if (token.isEmpty() || !crypto::constantTimeEquals(token.toUtf8(), row->token.toUtf8())) {
        result.status = Download::Status::Forbidden;
        return result;
    }
    result.status = Download::Status::Found;
    result.metadata = metadataOf(*row);
    return result;
}

// Asks neither the rules nor for a token, so the caller must have settled the right to read
// beforehand.
std::optional<ObjectSlice> EmbeddedStorageEngine::readObject(const StoragePath& path, const SliceChoice& choose) const
{
    if (path.isRoot()) return std::nullopt;
    return index().read(path.text(), choose);
}

}  // namespace vrex::storage

namespace vrex::storage {

void EmbeddedStorageEngine::putAsServer(const QString& path, const QByteArray& data, const QString& contentType)
{
    SettableMetadata metadata;
    metadata.contentType = contentType;
    putAsServer(path, data, metadata);
}

// Writes at once, past the rules, the quota and injected failures, and replaces an object already
// at the path. The root is refused like an invalid path.
void EmbeddedStorageEngine::putAsServer(const QString& path, const QByteArray& data, const SettableMetadata& metadata,
                                        const std::optional<QString>& uploader)
{
    QString why;
    const auto parsed = StoragePath::parse(path, &why);
    if (!parsed || parsed->text().isEmpty()) {
        throw failure(codes::kInvalidArgument, QStringLiteral("Invalid storage path: ") + why);
    }
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toBase64());
    index().put(newObjectRecord(parsed->text(), data.size(), md5, metadata, uploader, nowMs()), data);
}

// Gives none where getDownloadURL() would throw: for an invalid path, the root, a missing object
// or a download host that is not set.
std::optional<QString> EmbeddedStorageEngine::downloadUrlAsServer(const QString& path) const
{
    const auto parsed = StoragePath::parse(path);
    if (!parsed || parsed->isRoot() || !downloadHost_.isValid()) return std::nullopt;
    const auto row = index().find(parsed->text());
    if (!row) return std::nullopt;
    return downloadUrl(downloadHost_, options_.bucket, row->path, row->token).toString(QUrl::FullyEncoded);
}

// A missing object gives false, unlike deleteObject(), which throws; an invalid path or the root
// still throws.
bool EmbeddedStorageEngine::removeAsServer(const QString& path)
{
    QString why;
    const auto parsed = StoragePath::parse(path, &why);
    if (!parsed || parsed->text().isEmpty()) {
        throw failure(codes::kInvalidArgument, QStringLiteral("Invalid storage path: ") + why);
    }
    return index().remove(parsed->text());
}

// An invalid path counts as not held instead of being an error.
bool EmbeddedStorageEngine::holdsObject(const QString& path) const
{
    const auto parsed = StoragePath::parse(path, nullptr);
    return parsed && index().find(parsed->text()).has_value();
}

// The folder goes to the store unparsed, so it must already have the form list() passes on: no
// slash at either end, and empty for the root. Paths of every depth come back, not one level.
QStringList EmbeddedStorageEngine::objectPathsUnder(const QString& folder) const
{
    return index().pathsUnder(folder);
}

}  // namespace vrex::storage
