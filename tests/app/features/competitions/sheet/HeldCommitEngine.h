/*
 * Reads pass to the wrapped engine and come back rebuilt, so the references in their snapshots
 * belong to this engine and not to the inner one. Commits are counted at the call, then wait on a
 * gate if one is up, then either fail or go through. The gate and the failing flag are taken at
 * the moment of the call, so changing them later affects only later commits.
 */
#pragma once

// A database client that passes everything to the real one but can hold commits until the test
// releases them (a save still running), or fail them as an offline client does; it counts commits.
#include "platform/async/Completer.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/Snapshots.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "tests/support/ForwardingEngine.h"

#include <memory>
#include <optional>

namespace vrex::testing {

class HeldCommitEngine final : public ForwardingEngine {
public:
    using ForwardingEngine::ForwardingEngine;

    int commits = 0;
    bool failing = false;

    // Commits from now on wait until release().
    void hold() { gate_.emplace(); }
    void release()
    {
        // Waiting commits hold their own copy of the gate, so dropping it here cannot strand them;
        // without a hold() nothing happens.
        if (gate_) gate_->complete();
        gate_.reset();
    }
    bool holding() const { return gate_.has_value(); }

    QCoro::Task<firestore::DocumentSnapshot> getDocument(QString path, firestore::Source source) override
    {
        const firestore::DocumentSnapshot snapshot = co_await inner()->getDocument(path, source);
        co_return firestore::DocumentSnapshot(
            firestore::DocumentReference::fromNormalizedPath(shared_from_this(), snapshot.reference().path()),
            snapshot.rawData(), snapshot.metadata(), snapshot.pendingServerTimestamps());
    }
    QCoro::Task<firestore::QuerySnapshot> getQuery(firestore::QueryDefinition query, firestore::Source source) override
    {
        const firestore::QuerySnapshot snapshot = co_await inner()->getQuery(query, source);
        std::vector<firestore::DocumentSnapshot> docs;
        for (const auto& document : snapshot.docs())
            docs.emplace_back(firestore::DocumentReference::fromNormalizedPath(shared_from_this(), document.reference().path()),
                              document.rawData(), document.metadata(), document.pendingServerTimestamps());
        co_return firestore::QuerySnapshot(firestore::Query(shared_from_this(), query), std::move(docs), {}, snapshot.metadata());
    }
    QCoro::Task<void> commit(std::vector<firestore::Write> writes) override
    {
        // Counted before any waiting or failing, so held and failed commits are included.
        ++commits;
        return heldCommit(std::move(writes), gate_, failing);
    }

private:
    QCoro::Task<void> heldCommit(std::vector<firestore::Write> writes, std::optional<Completer<void>> gate, bool fail)
    {
        // The wait comes before the failure, so a commit that is both held and failing throws only
        // after release().
        if (gate) co_await gate->future();
        if (fail) throw firestore::FirestoreException(firestore::ErrorCode::Unavailable, QStringLiteral("offline"));
        co_await inner()->commit(std::move(writes));
    }

    // Set between hold() and release(). Release before holding again, since a second hold()
    // replaces the gate that earlier commits wait on.
    std::optional<Completer<void>> gate_;
};

}  // namespace vrex::testing
