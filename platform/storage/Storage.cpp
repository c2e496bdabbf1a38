/*
 * Keeps the process's one installed client and turns paths and URLs into References on a client's
 * engine. Installing only records a pointer, so the client must be kept alive by whoever installed
 * it, and its destructor withdraws it.
 */
#include "platform/storage/Storage.h"

#include "platform/storage/DownloadUrl.h"

#include <stdexcept>

namespace vrex::storage {

namespace {
Storage* installedStorage = nullptr;
}  // namespace

// The engine must not be null: bucket(), refFromURL() and currentDownloadUrl() use it without a
// check.
Storage::Storage(std::shared_ptr<StorageEngine> engine) : engine_(std::move(engine)) {}

Storage::~Storage()
{
    // Destroying a client that is not the installed one, such as a second one made by a test,
    // leaves the installed one in place.
    if (installedStorage == this) installedStorage = nullptr;
}

Storage& Storage::instance()
{
    if (!installedStorage) throw std::logic_error("no storage client is installed");
    return *installedStorage;
}

bool Storage::hasInstance()
{
    return installedStorage != nullptr;
}

void Storage::install(Storage* storage)
{
    installedStorage = storage;
}

QString Storage::bucket() const
{
    return engine_->bucket();
}

Reference Storage::ref(const QString& path) const
{
    // Going through child() brings its path check and its exception; an empty path comes back as
    // the root.
    return Reference(engine_, StoragePath()).child(path);
}

Reference Storage::refFromURL(const QString& url) const
{
    const QUrl parsed(url, QUrl::StrictMode);
    const auto location = objectLocationOfUrl(parsed);
    const auto path = location ? StoragePath::parse(location->path) : std::nullopt;
    // A matching bucket is not enough: the location has lost the URL's host, so the engine is
    // asked about the whole URL as well.
    if (!location || !path || location->bucket != engine_->bucket() || !engine_->ownsUrl(parsed)) {
        // The text never carries the query: a download URL's token is there, and errors are shown
        // and logged.
        const QString shown = parsed.isValid()
                                  ? parsed.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                                        .toString()
                                  : QStringLiteral("(not a URL)");
        throw StorageException(QString::fromLatin1(codes::kInvalidUrl),
                               QStringLiteral("The URL names no object of this store: ") + shown);
    }
    return Reference(engine_, *path);
}

QUrl Storage::currentDownloadUrl(const QUrl& url) const
{
    return engine_->currentDownloadUrl(url);
}

QUrl Storage::currentDownloadUrlOf(const QUrl& url)
{
    return installedStorage ? installedStorage->currentDownloadUrl(url) : url;
}

}  // namespace vrex::storage
