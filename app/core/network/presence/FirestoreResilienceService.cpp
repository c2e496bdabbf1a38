#include "core/network/presence/FirestoreResilienceService.h"

#include "core/utils/ServerClock.h"

namespace vrex {

FirestoreResilienceService& FirestoreResilienceService::instance()
{
    // A process that starts the app again installs another database: its link is the one to follow,
    // and the service over the old one, which would keep that database, goes.
    static FirestoreResilienceService* service = nullptr;
    firestore::Firestore db = firestore::Firestore::instance();
    if (!service || service->db_.engine() != db.engine()) {
        delete service;
        service = new FirestoreResilienceService(std::move(db));
    }
    return *service;
}

FirestoreResilienceService::FirestoreResilienceService(firestore::Firestore db) : db_(std::move(db)) {}

namespace {
firestore::ConnectionStateSource* resilienceLinkOf(const firestore::Firestore& db,
                                                    const std::shared_ptr<firestore::ConnectionStateSource>& named)
{
    return named ? named.get() : dynamic_cast<firestore::ConnectionStateSource*>(db.engine().get());
}
}  // namespace

FirestoreResilienceService::~FirestoreResilienceService()
{
    if (auto* source = linkObserver_ ? resilienceLinkOf(db_, link_) : nullptr) source->removeConnectionObserver(*linkObserver_);
}

QCoro::Task<> FirestoreResilienceService::start()
{
    if (started_) co_return;
    started_ = true;
    firestore::ConnectionStateSource* link = resilienceLinkOf(db_, link_);
    state_.setValue(FirestoreConnectionState{true, link ? link->connectionState() : firestore::ConnectionState::online});
    if (link) {
        linkObserver_ = link->addConnectionObserver([this](firestore::ConnectionState now) {
            FirestoreConnectionState next = state_.value();
            next.link = now;
            state_.setValue(next);
        });
    }
    firestore::Firestore db = db_;
    // The server's answers keep the app's estimate of the server's clock.
    ServerClock::followCommits();
    try {
        co_await db.enableNetwork();
    } catch (...) {
        // The client keeps serving its local store; nothing for the caller to do.
    }
}

bool FirestoreResilienceService::isEnabled() const
{
    return injectorEnabled_ && injectorEnabled_();
}

void FirestoreResilienceService::setFaultInjectorSwitch(std::function<bool()> injectorEnabled)
{
    injectorEnabled_ = std::move(injectorEnabled);
}

}  // namespace vrex
