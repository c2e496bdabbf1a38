#pragma once

#include "platform/backend/rules/AccessRules.h"
#include "platform/backend/rules/IndexDefinition.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

namespace vrex::postgres {
class PgListener;
}

namespace vrex::firestore::postgres {

// A database server over PostgreSQL (PgDocumentStore), opened before the call returns: commits on
// its database thread, reads on a pool of `readConnections` connections of their own
// (PgDocumentReadPool; none: on the database thread too). Throws FirestoreException "unavailable"
// when the database cannot be reached, "failed-precondition" when its schema is missing or of a
// newer version.
inline constexpr int kDefaultReadConnections = 2;
std::shared_ptr<embedded::EmbeddedBackend> openSharedBackend(const QString& connectionString,
                                                             backend::rules::RuleTable rules,
                                                             backend::rules::IndexList indexes = {},
                                                             int readConnections = kDefaultReadConnections);

// Keeps a server over PostgreSQL in step with the other servers of its database: their commits
// reach this server's observers (so its clients' listeners follow them), and the backend jobs
// recorded by any server run here when this server claims them first. It hears the commits'
// notifications on a connection of its own, on a thread of its own (connecting blocks); a lost
// connection is made again and everything missed meanwhile is caught up. Every `sweep` (on the
// thread that makes the feed) it catches up and looks for jobs a stopped server left behind.
// The backend's held documents (EmbeddedBackend::heldDocuments) are kept only while the feed hears
// every commit: closed when the connection is lost, open again once a catch-up begun after it was
// back has ended (openSharedBackend leaves them closed until then).
class SharedDocumentFeed final : public QObject {
    Q_OBJECT
public:
    SharedDocumentFeed(std::shared_ptr<embedded::EmbeddedBackend> backend, const QString& connectionString,
                       std::chrono::milliseconds sweep = std::chrono::seconds(10), QObject* parent = nullptr);
    ~SharedDocumentFeed() override;

    // Hands a catch-up and a run of the jobs to the database thread.
    void poke();
    // What a commit's notification hands over: a catch-up unless the commit is known here, and a
    // run of the jobs when it recorded some.
    void heard(const QByteArray& payload);

    // Whether the notifications' connection is up (for tests).
    bool isListening() const { return listening_; }

private:
    // Makes the listener on its thread unless it is there already; a failure is logged and the
    // next sweep tries again.
    void startListening();

    std::shared_ptr<embedded::EmbeddedBackend> backend_;
    QString connectionString_;
    QThread thread_;
    QObject* context_ = nullptr;                      // lives on thread_
    vrex::postgres::PgListener* listener_ = nullptr;  // on thread_, a child of context_
    std::atomic<bool> listening_{false};
    // Whether the connection is up, and how often it came up, beside the held documents' state.
    struct HoldGate {
        std::mutex mutex;
        bool listening = false;
        std::uint64_t listenings = 0;
    };
    std::shared_ptr<HoldGate> gate_ = std::make_shared<HoldGate>();
    void listeningChanged(bool listening);
    clock::TimerHandle sweep_;
};

}  // namespace vrex::firestore::postgres
