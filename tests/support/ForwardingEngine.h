#pragma once

// A database client in front of the real engine that passes every call through; a test's engine
// derives from it and overrides only the calls it counts, holds, scripts or refuses.
//
//   class IndexRefusingEngine final : public ForwardingEngine {
//   public:
//       using ForwardingEngine::ForwardingEngine;
//       QCoro::Task<void> commit(std::vector<firestore::Write> writes) override { ... return inner()->commit(...); }
//   };
#include "platform/firestore/FirestoreEngine.h"

#include <memory>

namespace vrex::testing {

class ForwardingEngine : public firestore::FirestoreEngine {
public:
    explicit ForwardingEngine(std::shared_ptr<firestore::FirestoreEngine> inner) : inner_(std::move(inner)) {}

    QCoro::Task<firestore::DocumentSnapshot> getDocument(QString path, firestore::Source source) override
    {
        return inner_->getDocument(path, source);
    }
    QCoro::Task<firestore::QuerySnapshot> getQuery(firestore::QueryDefinition query, firestore::Source source) override
    {
        return inner_->getQuery(query, source);
    }
    QCoro::Task<std::int64_t> count(firestore::QueryDefinition query) override { return inner_->count(query); }
    QCoro::Task<void> commit(std::vector<firestore::Write> writes) override { return inner_->commit(std::move(writes)); }
    Stream<firestore::DocumentSnapshot> listenDocument(QString path, bool includeMetadataChanges) override
    {
        return inner_->listenDocument(path, includeMetadataChanges);
    }
    Stream<firestore::QuerySnapshot> listenQuery(firestore::QueryDefinition query, bool includeMetadataChanges) override
    {
        return inner_->listenQuery(query, includeMetadataChanges);
    }
    std::unique_ptr<firestore::TransactionContext> beginTransaction() override { return inner_->beginTransaction(); }
    QCoro::Task<void> enableNetwork() override { return inner_->enableNetwork(); }
    QCoro::Task<void> disableNetwork() override { return inner_->disableNetwork(); }

protected:
    const std::shared_ptr<firestore::FirestoreEngine>& inner() const { return inner_; }

private:
    std::shared_ptr<firestore::FirestoreEngine> inner_;
};

}  // namespace vrex::testing
