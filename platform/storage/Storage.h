#pragma once

#include "platform/storage/Reference.h"
#include "platform/storage/StorageEngine.h"
#include "platform/storage/StorageException.h"
#include "platform/storage/UploadTask.h"

#include <memory>

namespace vrex::storage {

// The file store client, shaped like the hosted service's: references by path or by download
// URL, answered by an engine (the embedded store, or a client of the hosted one). One instance
// is installed for the process at start; tests make their own.
class Storage {
public:
    explicit Storage(std::shared_ptr<StorageEngine> engine);
    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    // The process's client; throws std::logic_error when none is installed.
    static Storage& instance();
    static bool hasInstance();
    // Installs the process's client (nullptr removes it); the caller keeps ownership.
    static void install(Storage* storage);

    QString bucket() const;
    // The root, or the place at `path` (a bad path throws "invalid-argument").
    Reference ref(const QString& path = {}) const;
    // The place a download URL or gs:// URL of this store names; other URLs throw "invalid-url".
    Reference refFromURL(const QString& url) const;

    // Where a download URL is fetched now: this store's own URLs at the address its server has
    // today (the embedded store's port can change between runs, while documents keep the URL they
    // were given), every other URL unchanged. Every download of a stored URL goes through here.
    QUrl currentDownloadUrl(const QUrl& url) const;
    // The same through the installed client; unchanged when none is installed.
    static QUrl currentDownloadUrlOf(const QUrl& url);

    // Expires when this client is gone: work that keeps the client across a wait looks at it
    // before using the client again.
    std::weak_ptr<Storage> lifetime() const { return lifetime_; }

private:
    std::shared_ptr<StorageEngine> engine_;
    // Owns nothing: it only points here, and ends with this client.
    std::shared_ptr<Storage> lifetime_{this, [](Storage*) {}};
};

}  // namespace vrex::storage
