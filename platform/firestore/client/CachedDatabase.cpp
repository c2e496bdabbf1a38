/*
 * Puts together the device's document database and swaps its contents when the user changes.
 * open() opens the document cache, then runs a job on it that opens the kept writes and empties
 * the cache if it belongs to another user; after that it builds the remote engine, the upstream
 * that joins remote, cache and kept writes, and the engine on top. The recorded owner, held in
 * kept-writes.sqlite and in owner_, decides in both open() and userChanged() whether the documents
 * may stay.
 */
#include "platform/firestore/client/CachedDatabase.h"

#include "platform/backend/rules/AccessRules.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/client/CacheUpdates.h"
#include "platform/firestore/client/KeptWrites.h"
#include "platform/firestore/client/ServerUpstream.h"
#include "platform/firestore/embedded/SqliteDocumentStore.h"
#include "platform/fs/OwnerOnlyFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCachedDatabase, "vrex.firestore.cache")

namespace vrex::firestore::client {

using embedded::EmbeddedBackend;

namespace {

// Moves a SQLite file that cannot be read (and its journal) aside, where it can still be looked at.
void moveUnreadableAside(const QString& file)
{
    // The UTC time to the second keeps files moved aside at different times apart.
    const QString aside = file + QStringLiteral(".unreadable-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
    // The -wal and -shm files go along under the same new name: left behind, SQLite would find
    // them beside the new database.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFile::exists(file + suffix)) QFile::rename(file + suffix, aside + suffix);
    }
}

// Opens the SQLite file; one that does not open as a database is moved aside and made anew.
template <typename T>
std::unique_ptr<T> openOrRebuild(const QString& file, const char* what)
{
    try {
        return std::make_unique<T>(file);
    } catch (const FirestoreException& e) {
        // Unavailable is not taken as a damaged file: it is passed on and the file stays where it
        // is.
        if (e.code() == ErrorCode::Unavailable) throw;
        qCWarning(lcCachedDatabase) << what << "cannot be read and is moved aside:" << e.what();
        moveUnreadableAside(file);
        return std::make_unique<T>(file);
    }
}

}  // namespace

QCoro::Task<std::shared_ptr<CachedDatabase>> CachedDatabase::open(CachedDatabaseOptions options)
{
    // What the cache holds is the signed-in person's: their eyes only.
    if (!fs::makeOwnerOnlyPath(options.folder))
        throw FirestoreException(ErrorCode::Unavailable, QStringLiteral("cannot create the cache folder ") + options.folder);
    const QString documents = QDir(options.folder).filePath(QStringLiteral("documents.sqlite"));
    const QString keptFile = QDir(options.folder).filePath(QStringLiteral("kept-writes.sqlite"));
    std::shared_ptr<CachedDatabase> database(new CachedDatabase());
    // The writes not yet sent first: they must be read even when the documents cannot be.
    database->cache_ = EmbeddedBackend::openStore(
        [documents] { return openOrRebuild<embedded::SqliteDocumentStore>(documents, "the document cache"); },
        backend::rules::RuleTable::allowAll(), options.indexes, EmbeddedBackend::Opening::inBackground);
    database->cache_->setStrictIndexes(false);
    const std::optional<QString> signedIn = options.uid ? options.uid() : std::nullopt;
    struct Opened {
        std::shared_ptr<KeptWrites> kept;
        std::vector<embedded::KeptBatch> batches;
        std::optional<QString> owner;
    };
    auto openKept = [keptFile, signedIn](EmbeddedBackend& cache) {
        Opened opened;
        opened.kept = std::shared_ptr<KeptWrites>(openOrRebuild<KeptWrites>(keptFile, "the writes kept on this device"));
        try {
            // Assigned only if all() succeeds; on failure opening goes on with no batches, and the
            // rows stay in the file.
            opened.batches = opened.kept->all();
        } catch (const FirestoreException& e) {
            qCWarning(lcCachedDatabase) << "the writes kept on this device cannot be read:" << e.what();
        }
        opened.owner = opened.kept->cacheOwner();
        // With owner a, starting signed in as b empties the cache, while starting signed out or as
        // a keeps it.
        if (signedIn && opened.owner != signedIn) {
            // Cleared before the new owner is recorded: if the app stops in between, the next
            // start still sees the old owner and clears again.
            clearCache(cache);
            opened.kept->setCacheOwner(signedIn);
            opened.owner = signedIn;
        }
        return opened;
    };
    co_await database->cache_->opened();
    Opened opened = co_await database->cache_->run(std::move(openKept));
    database->kept_ = std::move(opened.kept);
    database->owner_ = std::move(opened.owner);
    database->remote_ = remote::RemoteEngine::create(std::move(options.remote));
    database->upstream_ =
        std::make_shared<ServerUpstream>(database->remote_, database->cache_, database->kept_, std::move(opened.batches));
    if (options.tokenLapsed) database->upstream_->setTokenLapseHandler(std::move(options.tokenLapsed));
    if (options.uid) {
        database->upstream_->setExpectedUser([uid = options.uid]() -> std::optional<QString> {
            std::optional<QString> who = uid();
            // An empty uid counts as signed out, so it compares equal to a session without a uid.
            if (who && who->isEmpty()) return std::nullopt;
            return who;
        });
    }
    // options.uid is moved only here, after the handler above took its copy.
    database->engine_ = embedded::EmbeddedEngine::create(database->cache_, std::move(options.uid), database->upstream_);
    database->firestore_ = Firestore(database->engine_);
    co_return database;
}

CachedDatabase::~CachedDatabase() = default;

void CachedDatabase::userChanged(std::optional<QString> uid, std::optional<QString> idToken)
{
    remote_->setIdToken(std::move(idToken));
    // Signing out leaves cache and owner alone: a, then none, then a again keeps the documents; a,
    // then b clears them.
    if (uid && uid != owner_) {
        owner_ = uid;
        // Handed over without waiting; the lambda's own shared_ptr keeps KeptWrites alive until it
        // has run.
        cache_->handOver([kept = kept_, uid](EmbeddedBackend& cache) {
            clearCache(cache);
            kept->setCacheOwner(uid);
        });
        // What the listeners showed left with the cache: the server sends it again, whole.
        upstream_->followAllAgain();
    }
    // Runs for a renewed token of the same user too.
    engine_->authChanged();
}

QCoro::Task<void> CachedDatabase::limitKeptWritesGrowth(int pages)
{
    auto limit = [kept = kept_, pages](EmbeddedBackend&) { kept->limitGrowth(pages); };
    co_await cache_->run(std::move(limit));
}

}  // namespace vrex::firestore::client
