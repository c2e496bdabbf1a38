#include "platform/firestore/postgres/SharedDocuments.h"

#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/postgres/PgDocumentReadPool.h"
#include "platform/firestore/postgres/PgDocumentStore.h"
#include "platform/postgres/PgListener.h"

#include <QLoggingCategory>

namespace vrex::firestore::postgres {

Q_LOGGING_CATEGORY(lcSharedFeed, "vrex.firestore.postgres.feed", QtWarningMsg)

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
    store.forgetOldChanges();
}

}  // namespace

std::shared_ptr<embedded::EmbeddedBackend> openSharedBackend(const QString& connectionString,
                                                             backend::rules::RuleTable rules,
                                                             backend::rules::IndexList indexes, int readConnections)
{
    // One server's stores find each other's decoded documents.
    auto decoded = std::make_shared<SharedDecodedDocuments>(PgDocumentStore::kDecodedBudgetBytes);
    auto backend = embedded::EmbeddedBackend::openStore(
        [connectionString, decoded]() -> std::unique_ptr<embedded::DocumentStore> {
            return std::make_unique<PgDocumentStore>(connectionString, decoded);
        },
        std::move(rules), std::move(indexes), embedded::EmbeddedBackend::Opening::wait);
    // Other servers' commits reach the held documents only through a feed that hears them all.
    backend->heldDocuments().close();
    if (readConnections > 0) {
        try {
            backend->setReadStores(PgDocumentReadPool::open(connectionString, readConnections, decoded));
        } catch (const vrex::postgres::PgError& e) {
            throw FirestoreException(ErrorCode::Unavailable, QStringLiteral("The database cannot be reached: ") + e.message());
        }
    }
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
    : QObject(parent), backend_(std::move(backend)), connectionString_(connectionString)
{
    thread_.setObjectName(QStringLiteral("vrex-document-feed"));
    context_ = new QObject;
    context_->moveToThread(&thread_);
    thread_.start();
    startListening();
    sweep_ = clock::Clock::current().periodic(sweep, [this] {
        if (!listening_) startListening();
        poke();
    });
    poke();
}

SharedDocumentFeed::~SharedDocumentFeed()
{
    sweep_.cancel();
    // The listener and its connection end on their own thread, before it stops.
    QMetaObject::invokeMethod(context_, [this] { delete context_; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void SharedDocumentFeed::startListening()
{
    QMetaObject::invokeMethod(
        context_,
        [this] {
            if (listener_) return;
            try {
                auto* listener = new vrex::postgres::PgListener(connectionString_, {}, context_);
                // Both straight from the listener's thread: handing work over is all they do.
                connect(listener, &vrex::postgres::PgListener::notified, context_,
                        [this](const vrex::postgres::PgNotification& notification) { heard(notification.payload); },
                        Qt::DirectConnection);
                // Whatever was committed while the connection was away is caught up once it is back.
                connect(listener, &vrex::postgres::PgListener::reconnected, context_, [this] {
                    listeningChanged(true);
                    poke();
                }, Qt::DirectConnection);
                connect(listener, &vrex::postgres::PgListener::connectionLost, context_,
                        [this] { listeningChanged(false); }, Qt::DirectConnection);
                listener->listen(QByteArray(kCommitChannel));
                listener_ = listener;
                listeningChanged(true);
                poke();
            } catch (const std::exception& e) {
                qCWarning(lcSharedFeed).noquote() << "cannot hear the other servers' commits yet:" << e.what();
            }
        },
        Qt::QueuedConnection);
}

void SharedDocumentFeed::listeningChanged(bool listening)
{
    listening_ = listening;
    const std::lock_guard lock(gate_->mutex);
    gate_->listening = listening;
    if (listening) {
        ++gate_->listenings;
        return;
    }
    // Commits made meanwhile are not heard: what is held could stay behind them.
    backend_->heldDocuments().close();
}

void SharedDocumentFeed::poke()
{
    std::uint64_t listenings = 0;
    {
        const std::lock_guard lock(gate_->mutex);
        listenings = gate_->listening ? gate_->listenings : 0;
    }
    backend_->handOver([gate = gate_, listenings](embedded::EmbeddedBackend& backend) {
        catchUpAndRunJobs(backend);
        // Caught up with everything before the connection came up; the notifications tell the rest.
        const std::lock_guard lock(gate->mutex);
        if (listenings > 0 && gate->listening && gate->listenings == listenings) backend.heldDocuments().open();
    });
}

void SharedDocumentFeed::heard(const QByteArray& payload)
{
    // Read here, off the database thread, which only applies it.
    std::optional<CommitNotice> notice = decodeCommitNotice(payload);
    if (!notice) return poke();
    backend_->handOver([notice = std::move(*notice)](embedded::EmbeddedBackend& backend) {
        PgDocumentStore& store = sharedStoreOf(backend);
        store.follow(backend, notice);
        if (notice.jobs) store.runJobs(backend);
    });
}

}  // namespace vrex::firestore::postgres
