#pragma once

#include "platform/async/Completer.h"
#include "platform/firestore/FirestoreException.h"
#include "tests/support/ForwardingEngine.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>
#include <utility>

namespace vrex::testing {

// The real engine behind a gate: it counts route reads (all, and at once), can hold them until the
// test lets them go, can fail chosen route reads, and can make the records query fail.
class TagReadsEngine final : public ForwardingEngine {
public:
    using ForwardingEngine::ForwardingEngine;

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
        const firestore::DocumentSnapshot snapshot = co_await inner()->getDocument(path, source);
        --inFlight;
        co_return snapshot;
    }
    Stream<firestore::QuerySnapshot> listenQuery(firestore::QueryDefinition query, bool includeMetadataChanges) override
    {
        if (failQueries)
            return Stream<firestore::QuerySnapshot>::error(std::make_exception_ptr(
                firestore::FirestoreException(firestore::ErrorCode::PermissionDenied, QStringLiteral("records refused"))));
        return inner()->listenQuery(std::move(query), includeMetadataChanges);
    }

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
    Completer<void> gate_;
};

}  // namespace vrex::testing
