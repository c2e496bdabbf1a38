/*
 * Moves around the store's tree and hands operations on a place to the engine. Each Reference
 * pairs a shared engine with a checked path, and those derived from it share that engine. Uploads
 * report through an UploadTask, the other operations through coroutines. Without an engine, moving
 * between paths still works but the operations fail.
 */
#include "platform/storage/Reference.h"

#include "platform/storage/StorageEngine.h"
#include "platform/storage/StorageException.h"
#include "platform/storage/UploadTask.h"

#include <QFile>
#include <QMimeDatabase>

namespace vrex::storage {

namespace {

StorageException invalidPath(const QString& why)
{
    return StorageException(QString::fromLatin1(codes::kInvalidArgument), QStringLiteral("Invalid storage path: ") + why);
}

}  // namespace

Reference::Reference(std::shared_ptr<StorageEngine> engine, StoragePath path)
    : engine_(std::move(engine)), path_(std::move(path))
{
}

QString Reference::bucket() const
{
    return engine_ ? engine_->bucket() : QString();
}

std::optional<Reference> Reference::parent() const
{
    // "a/b" leads to "a", "a" to the root, and the root to nothing, which ends a loop that climbs.
    if (path_.isRoot()) return std::nullopt;
    return Reference(engine_, path_.parent());
}

Reference Reference::root() const
{
    return Reference(engine_, StoragePath());
}

Reference Reference::child(const QString& path) const
{
    QString why;
    const auto childPath = path_.child(path, &why);
    if (!childPath) throw invalidPath(why);
    return Reference(engine_, *childPath);
}

UploadTask Reference::putData(QByteArray data, SettableMetadata metadata) const
{
    // The failure travels inside the task instead of being thrown here, unlike in child(), so a
    // caller meets it where other upload failures arrive. The root is refused because it names no
    // object.
    if (!engine_ || path_.isRoot()) {
        return UploadTask(*this, std::make_exception_ptr(invalidPath(QStringLiteral("an upload needs an object path"))));
    }
    return UploadTask(*this, engine_, std::move(data), std::move(metadata));
}

UploadTask Reference::putFile(const QString& localPath, SettableMetadata metadata) const
{
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return UploadTask(*this, std::make_exception_ptr(StorageException(
                                     QString::fromLatin1(codes::kInvalidArgument),
                                     QStringLiteral("The file could not be read: ") + localPath)));
    }
    // The type is guessed from the name alone, without looking at the contents. A type the caller
    // set is kept, even an empty one.
    if (!metadata.contentType) {
        metadata.contentType = QMimeDatabase().mimeTypeForFile(localPath, QMimeDatabase::MatchExtension).name();
    }
    // The whole file is read into memory before this returns, so later changes to it do not affect
    // the upload.
    return putData(file.readAll(), std::move(metadata));
}

QCoro::Task<QString> Reference::getDownloadURL() const
{
    // The local copy keeps the engine alive across the wait even if this Reference is destroyed
    // meanwhile. The throw below sits in a coroutine, so it surfaces when the task is awaited, not
    // at the call.
    auto engine = engine_;
    if (!engine) throw invalidPath(QStringLiteral("no store"));
    co_return co_await engine->getDownloadURL(path_.text());
}

QCoro::Task<QByteArray> Reference::getData(qint64 maxSize) const
{
    auto engine = engine_;
    if (!engine) throw invalidPath(QStringLiteral("no store"));
    co_return co_await engine->getData(path_.text(), maxSize);
}

QCoro::Task<FullMetadata> Reference::getMetadata() const
{
    auto engine = engine_;
    if (!engine) throw invalidPath(QStringLiteral("no store"));
    co_return co_await engine->getMetadata(path_.text());
}

QCoro::Task<ListResult> Reference::listAll() const
{
    auto engine = engine_;
    if (!engine) throw invalidPath(QStringLiteral("no store"));
    // From here on only locals are used, engine and not engine_, since this Reference may be gone
    // once the wait ends.
    const Listing listing = co_await engine->list(path_.text());
    ListResult result;
    for (const QString& item : listing.items) {
        // An entry whose path does not pass StoragePath's checks is left out; it does not fail the
        // listing.
        if (auto path = StoragePath::parse(item)) result.items.append(Reference(engine, *path));
    }
    for (const QString& prefix : listing.prefixes) {
        if (auto path = StoragePath::parse(prefix)) result.prefixes.append(Reference(engine, *path));
    }
    co_return result;
}

QCoro::Task<> Reference::deleteObject() const
{
    auto engine = engine_;
    if (!engine) throw invalidPath(QStringLiteral("no store"));
    co_await engine->deleteObject(path_.text());
}

}  // namespace vrex::storage
