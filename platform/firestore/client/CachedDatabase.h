#pragma once

#include "platform/backend/rules/IndexDefinition.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/firestore/remote/RemoteEngine.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <memory>
#include <optional>

namespace vrex::firestore::client {

class KeptWrites;
class ServerUpstream;

struct CachedDatabaseOptions {
    remote::RemoteOptions remote;
    // Where the cache lives: the documents (documents.sqlite) and the writes not yet sent
    // (kept-writes.sqlite), both owner-only.
    QString folder;
    // The indexes the cache answers queries with (the app's declared ones).
    backend::rules::IndexList indexes;
    // Who is signed in now (the engine asks it as it does on the embedded backend).
    embedded::EmbeddedEngine::UidSource uid;
    // Asked for a fresh ID token when the server refused what it allowed before (its token may have
    // lapsed); the answer comes back through userChanged().
    std::function<void()> tokenLapsed;
};

// The app's document database on a shared server: the engine of the local view (pending writes,
// listeners, the matcher: the one the embedded backend has) over a cache of the server's
// documents on this device, kept current by ServerUpstream through one network connection.
// Reads and listeners work from the cache without a connection; writes are shown at once, sent
// in the turn they are made when the connection allows (else when it does), kept on disk in that
// same turn, in order and once each, also after a restart; what the server sends reaches a
// synced listener before the cache stores it. A cache file that cannot be read is moved aside and rebuilt from the server; the kept
// writes are in a file of their own, read first.
class CachedDatabase {
public:
    // Opens both files on the cache's database thread, then connects. Fails "unavailable" when
    // the folder cannot be used.
    static QCoro::Task<std::shared_ptr<CachedDatabase>> open(CachedDatabaseOptions options);
    ~CachedDatabase();

    Firestore& firestore() { return firestore_; }
    const std::shared_ptr<embedded::EmbeddedEngine>& engine() const { return engine_; }
    const std::shared_ptr<remote::RemoteEngine>& remote() const { return remote_; }
    const std::shared_ptr<embedded::EmbeddedBackend>& cache() const { return cache_; }
    ServerUpstream& upstream() { return *upstream_; }

    // The signed-in user changed (or their token was refreshed): the connection speaks with the
    // new token; a cache read for another user is emptied first, so no one sees another person's
    // documents on this device.
    void userChanged(std::optional<QString> uid, std::optional<QString> idToken);

    // For tests: the kept writes' file may grow by at most this many pages (a full disk).
    QCoro::Task<void> limitKeptWritesGrowth(int pages);

private:
    CachedDatabase() = default;

    std::shared_ptr<embedded::EmbeddedBackend> cache_;
    std::shared_ptr<KeptWrites> kept_;
    std::shared_ptr<remote::RemoteEngine> remote_;
    std::shared_ptr<ServerUpstream> upstream_;
    std::shared_ptr<embedded::EmbeddedEngine> engine_;
    Firestore firestore_;
    std::optional<QString> owner_;
};

}  // namespace vrex::firestore::client
