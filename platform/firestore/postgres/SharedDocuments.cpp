#include "platform/firestore/postgres/SharedDocuments.h"

#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/postgres/PgDocumentStore.h"
#include "platform/postgres/PgListener.h"

namespace vrex::firestore::postgres {

namespace {

PgDocumentStore& sharedStoreOf(embedded::EmbeddedBackend& backend)
{
    return static_cast<PgDocumentStore&>(backend.documentStore());
}

void catchUpAndRunJobs(embedded::EmbeddedBackend& backend)
{
    PgDocumentStore& store = sharedStoreOf(backend);
    store.catchUp(backend);
    store.runJobs(backend);
}

}  // namespace

std::shared_ptr<embedded::EmbeddedBackend> openSharedBackend(const QString& connectionString,
                                                             backend::rules::RuleTable rules,
                                                             backend::rules::IndexList indexes)
{
    auto backend = embedded::EmbeddedBackend::openStore(
        [connectionString]() -> std::unique_ptr<embedded::DocumentStore> {
            return std::make_unique<PgDocumentStore>(connectionString);
        },
        std::move(rules), std::move(indexes), embedded::EmbeddedBackend::Opening::wait);
    // A commit that recorded jobs starts them here at once; the other servers hear of it too.
    std::weak_ptr<embedded::EmbeddedBackend> weak = backend;
    backend->setAfterCommit([weak](const embedded::CommitResult& result) {
        const auto self = weak.lock();
        if (!self) return;
        for (const embedded::DocumentWrite& write : result.writes) {
            if (self->triggersFor(write.path, nullptr, nullptr, result.commitTime).empty()) continue;
            self->handOver([](embedded::EmbeddedBackend& b) { sharedStoreOf(b).runJobs(b); });
            return;
        }
    });
    return backend;
}

SharedDocumentFeed::SharedDocumentFeed(std::shared_ptr<embedded::EmbeddedBackend> backend,
                                       const QString& connectionString, std::chrono::milliseconds sweep, QObject* parent)
    : QObject(parent), backend_(std::move(backend))
{
    listener_ = new vrex::postgres::PgListener(connectionString, {}, this);
    connect(listener_, &vrex::postgres::PgListener::notified, this,
            [this](const vrex::postgres::PgNotification&) { poke(); });
    // Whatever was committed while the connection was away is caught up once it is back.
    connect(listener_, &vrex::postgres::PgListener::reconnected, this, [this] { poke(); });
    listener_->listen(QByteArray(kCommitChannel));
    sweep_ = clock::Clock::current().periodic(sweep, [this] { poke(); });
    poke();
}

SharedDocumentFeed::~SharedDocumentFeed() = default;

void SharedDocumentFeed::poke()
{
    backend_->handOver(catchUpAndRunJobs);
}

}  // namespace vrex::firestore::postgres
