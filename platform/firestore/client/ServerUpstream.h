#pragma once

#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/Upstream.h"
#include "platform/firestore/remote/RemoteEngine.h"

#include <chrono>
#include <memory>
#include <vector>

namespace vrex::firestore::client {

class KeptWrites;

// vrex-server as the upstream of this device's cache: listeners are followed with the network
// engine's listeners and their documents stored in the cache; documents a query no longer shows
// are asked for again, so the cache never keeps showing what the server removed; what the
// server sends reaches the engine's listeners before the cache stores it; pending writes are
// sent one at a time in order under their write ids as they are made, kept in KeptWrites in the
// same turn, and applied to the cache with the server's commit time once committed.
class ServerUpstream final : public embedded::Upstream {
public:
    // `kept` lives on the cache's database thread; `keptAtStart` are its writes when it opened.
    ServerUpstream(std::shared_ptr<remote::RemoteEngine> remote, std::shared_ptr<embedded::EmbeddedBackend> cache,
                   std::shared_ptr<KeptWrites> kept, std::vector<embedded::KeptBatch> keptAtStart);
    ~ServerUpstream() override;

    std::uint64_t follow(embedded::FollowTarget target, Follower follower) override;
    void unfollow(std::uint64_t id) override;
    QCoro::Task<void> fetchDocument(QString path) override;
    QCoro::Task<void> fetchQuery(QueryDefinition query) override;
    QCoro::Task<std::int64_t> count(QueryDefinition query) override;
    std::unique_ptr<TransactionContext> beginTransaction() override;
    std::vector<embedded::KeptBatch> keptBatches() override;
    QCoro::Task<void> keep(embedded::KeptBatch batch) override;
    QCoro::Task<bool> send(embedded::KeptBatch batch) override;
    void discard(QString writeId) override;
    void setWake(std::function<void()> wake) override;
    void setNetworkEnabled(bool enabled) override;
    void setArrivals(Arrivals arrivals) override;

    // After a write could not go for a reason the connection does not tell (the server did not
    // answer in time), the next try waits this long, doubling up to the most.
    void setRetryDelays(std::chrono::milliseconds first, std::chrono::milliseconds most);

    // A refusal may be the server's word on a token that lapsed meanwhile (the server then treats
    // the connection as signed out without telling): before a listener ends or a write is dropped
    // for it, this is called for a fresh token, and it is tried once more with that.
    void setTokenLapseHandler(std::function<void()> handler);

    // Every listener listens again from scratch, its documents stored whole (the cache was emptied).
    void followAllAgain();

    // Who the engine shows the documents for: until the connection speaks for that user (a token
    // on its way after a start without the server), the server's refusals do not count and reads
    // answer from the cache.
    void setExpectedUser(std::function<std::optional<QString>()> uid);

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace vrex::firestore::client
