/*
 * Hides projects from a list at once and writes the change to the repository afterwards. remove()
 * and undo() change the shared state, tell the listeners and then start a write, whose failure
 * comes back through Impl::failed(). The state sits in a shared Impl because writes and the
 * offer's timer can outlast the public object; its owner pointer tells them whether anybody is
 * still there to hear.
 */
#include "features/home/data/feed/ProjectRemovals.h"

#include "platform/clock/Clock.h"

#include <utility>

namespace vrex {

struct ProjectRemovals::Impl : std::enable_shared_from_this<ProjectRemovals::Impl> {
    std::shared_ptr<AscentRepository> repository;
    QString uid;
    ProjectRemovals* owner = nullptr;  // none once the object is gone
    QSet<QString> removed;
    std::optional<QString> offer;
    clock::TimerHandle offerTimer;
    std::optional<Failure> failure;
    int failureSerial = 0;

    void changed()
    {
        if (owner) owner->notifyListeners();
    }

    void failed(const QString& routeId, std::exception_ptr error, bool hiding)
    {
        // The rising serial tells apart two failures of the same route.
        failure = Failure{routeId, error, ++failureSerial};
        if (hiding) {
            // The record was never hidden: the tile comes back and the offer goes.
            removed.remove(routeId);
            // The offer may belong to a later removal: if A is removed, then B, and A's write
            // fails, A comes back but the offer for B stays.
            if (offer == routeId) {
                offer.reset();
                offerTimer.cancel();
            }
        }
        changed();
    }

    // Takes the shared pointer by value, so the coroutine keeps the Impl alive until the write
    // ends, even after the owner is destroyed.
    static QCoro::Task<void> write(std::shared_ptr<Impl> self, QString routeId, bool hidden)
    {
        const std::shared_ptr<AscentRepository> repository = self->repository;
        const QString uid = self->uid;
        std::exception_ptr error;
        try {
            co_await repository->setProjectHidden(uid, routeId, hidden);
        } catch (...) {
            error = std::current_exception();
        }
        // A failed undo is reported as well, but with hiding false it leaves the removed set as it
        // is, so the tile stays in the list.
        if (error && self->owner) self->failed(routeId, error, hidden);
    }
};

ProjectRemovals::ProjectRemovals(std::shared_ptr<AscentRepository> repository, QString uid)
    : impl_(std::make_shared<Impl>())
{
    impl_->repository = std::move(repository);
    impl_->uid = std::move(uid);
    impl_->owner = this;
}

ProjectRemovals::~ProjectRemovals()
{
    // Cleared first, so a write that ends later finds no owner and does not call into a destroyed
    // notifier.
    impl_->owner = nullptr;
    impl_->offerTimer.cancel();
}

void ProjectRemovals::remove(QString routeId)
{
    // A copy: the tile that asked goes while the listeners below rebuild the list.
    if (impl_->uid.isEmpty() || routeId.isEmpty()) return;
    impl_->removed.insert(routeId);
    impl_->offer = routeId;  // a new note replaces the one shown
    // The timer holds the Impl weakly, so a waiting offer does not keep it alive.
    const std::weak_ptr<Impl> weak = impl_;
    impl_->offerTimer = clock::Clock::current().singleShot(undoWindow, [weak] {
        if (const auto impl = weak.lock()) {
            impl->offer.reset();
            impl->changed();
        }
    });
    impl_->changed();
    // Started last: a write that fails at once then finds the removal and the offer in place to
    // take back. The task is not awaited and runs on by itself.
    Impl::write(impl_, routeId, true);
}

void ProjectRemovals::undo()
{
    if (!impl_->offer) return;
    // Copied before the offer is reset, as the steps below still need the id.
    const QString routeId = *impl_->offer;
    impl_->offer.reset();
    impl_->offerTimer.cancel();
    impl_->removed.remove(routeId);
    impl_->changed();
    Impl::write(impl_, routeId, false);
}

std::optional<QString> ProjectRemovals::undoOffer() const
{
    return impl_->offer;
}

const QSet<QString>& ProjectRemovals::removed() const
{
    return impl_->removed;
}

std::optional<ProjectRemovals::Failure> ProjectRemovals::lastFailure() const
{
    return impl_->failure;
}

// Filters a copy and keeps the order; the caller's list stays whole, so an undone project
// reappears in its old place.
std::vector<RouteStat> ProjectRemovals::shown(const std::vector<RouteStat>& projects) const
{
    std::vector<RouteStat> kept;
    for (const RouteStat& project : projects)
        if (!impl_->removed.contains(project.routeId)) kept.push_back(project);
    return kept;
}

}  // namespace vrex
