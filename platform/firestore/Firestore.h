#pragma once

#include "platform/firestore/FieldPath.h"
#include "platform/firestore/FirestoreEngine.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/QueryDefinition.h"
#include "platform/firestore/References.h"
#include "platform/firestore/Snapshots.h"
#include "platform/firestore/Transaction.h"
#include "platform/firestore/Value.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/WriteBatch.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace vrex::firestore {

// The document database as feature code sees it, shaped after the hosted client: references,
// queries, batches, transactions and the network switch. A Firestore is a cheap handle on an
// engine; start-up installs the process-wide one, tests construct their own.
class Firestore {
public:
    Firestore() = default;
    explicit Firestore(std::shared_ptr<FirestoreEngine> engine);

    // The process-wide database; throws "failed-precondition" when start-up has not installed one.
    static Firestore instance();
    static void install(Firestore firestore);
    static void uninstall();
    static bool isInstalled();

    CollectionReference collection(const QString& path) const;
    DocumentReference doc(const QString& path) const;
    // Every collection with this id, wherever it is nested.
    Query collectionGroup(const QString& collectionId) const;
    WriteBatch batch() const;

    // Runs the body against consistent server reads and commits its writes atomically; when a
    // document it read changes before the commit, the body runs again (at most maxAttempts times,
    // then "aborted"). An exception thrown by the body ends the transaction with nothing written.
    // Needs the network ("unavailable" offline).
    template <typename T>
    QCoro::Task<T> runTransaction(std::function<QCoro::Task<T>(Transaction&)> body,
                                  TransactionOptions options = {}) const;

    QCoro::Task<void> enableNetwork() const;
    QCoro::Task<void> disableNetwork() const;

    const std::shared_ptr<FirestoreEngine>& engine() const { return engine_; }
    bool isValid() const { return engine_ != nullptr; }

private:
    const std::shared_ptr<FirestoreEngine>& requireEngine() const;

    std::shared_ptr<FirestoreEngine> engine_;
};

namespace detail {

template <typename T>
QCoro::Task<T> runTransaction(std::shared_ptr<FirestoreEngine> engine,
                              std::function<QCoro::Task<T>(Transaction&)> body, TransactionOptions options)
{
    for (int attempt = 1;; ++attempt) {
        Transaction transaction(engine, engine->beginTransaction());
        try {
            if constexpr (std::is_void_v<T>) {
                co_await body(transaction);
                co_await transaction.commit();
                co_return;
            } else {
                T result = co_await body(transaction);
                co_await transaction.commit();
                co_return result;
            }
        } catch (const FirestoreException& e) {
            if (e.code() != ErrorCode::Aborted) throw;
            if (attempt >= options.maxAttempts)
                throw FirestoreException(ErrorCode::Aborted,
                                         QStringLiteral("Transaction failed after %1 attempts: %2")
                                             .arg(attempt)
                                             .arg(e.message()));
        }
    }
}

}  // namespace detail

template <typename T>
QCoro::Task<T> Firestore::runTransaction(std::function<QCoro::Task<T>(Transaction&)> body,
                                         TransactionOptions options) const
{
    return detail::runTransaction<T>(requireEngine(), std::move(body), options);
}

}  // namespace vrex::firestore
