#pragma once

#include "platform/async/Completer.h"
#include "platform/firestore/FirestoreEngine.h"
#include "platform/firestore/FirestoreException.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>
#include <utility>

namespace vrex::testing {

// The real engine behind a gate: it counts route reads (all, and at once), can hold them until the
// test lets them go, can fail chosen route reads, and can make the records query fail.
class TagReadsEngine final : public firestore::FirestoreEngine {
public:
    explicit TagReadsEngine(std::shared_ptr<firestore::FirestoreEngine> inner) : inner_(std::move(inner)) {}

    QCoro::Task<firestore::DocumentSnapshot> getDocument(QString path, firestore::Source source) override
    {
        ++reads[path];
        ++inFlight;
        mostAtOnce = std::max(mostAtOnce, inFlight);
        if (holding) {
            const Completer<void> gate = gate_;
            co_await gate.future();
        }
        if (failing.contains(path)) {
            --inFlight;
            throw firestore::FirestoreException(firestore::ErrorCode::Unavailable, QStringLiteral("route read failed"));
        }
        const firestore::DocumentSnapshot snapshot = co_await inner_->getDocument(path, source);
        --inFlight;
        co_return snapshot;
    }
    QCoro::Task<firestore::QuerySnapshot> getQuery(firestore::QueryDefinition query, firestore::Source source) override
    {
        return inner_->getQuery(std::move(query), source);
    }
    QCoro::Task<std::int64_t> count(firestore::QueryDefinition query) override { return inner_->count(std::move(query)); }
    QCoro::Task<void> commit(std::vector<firestore::Write> writes) override { return inner_->commit(std::move(writes)); }
    Stream<firestore::DocumentSnapshot> listenDocument(QString path, bool includeMetadataChanges) override
    {
        return inner_->listenDocument(path, includeMetadataChanges);
    }
    Stream<firestore::QuerySnapshot> listenQuery(firestore::QueryDefinition query, bool includeMetadataChanges) override
    {
        if (failQueries)
            return Stream<firestore::QuerySnapshot>::error(std::make_exception_ptr(
                firestore::FirestoreException(firestore::ErrorCode::PermissionDenied, QStringLiteral("records refused"))));
        return inner_->listenQuery(std::move(query), includeMetadataChanges);
    }
    std::unique_ptr<firestore::TransactionContext> beginTransaction() override { return inner_->beginTransaction(); }
    QCoro::Task<void> enableNetwork() override { return inner_->enableNetwork(); }
    QCoro::Task<void> disableNetwork() override { return inner_->disableNetwork(); }

    // Lets every held read go on; later reads are held again while holding stays on.
    void release()
    {
        const Completer<void> opened = std::exchange(gate_, Completer<void>());
        opened.complete();
    }
    int totalReads() const
    {
        int total = 0;
        for (int n : reads) total += n;
        return total;
    }

    QHash<QString, int> reads;
    QSet<QString> failing;
    int inFlight = 0;
    int mostAtOnce = 0;
    bool holding = false;
    bool failQueries = false;

private:
    std::shared_ptr<firestore::FirestoreEngine> inner_;
    Completer<void> gate_;
};

}  // namespace vrex::testing
