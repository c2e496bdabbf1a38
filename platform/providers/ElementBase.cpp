/*
 * Keeps the graph of providers up to date, rebuilding as late as possible. A change marks direct
 * dependents Dirty and those further down Check; a stale element is rebuilt only when ensureFresh
 * reaches it. Each rebuild first ends the previous build, which closes its subscriptions, runs its
 * disposers and drops its dependency edges, and then takes a new generation number by which
 * leftovers of older builds are recognised. An element that loses its last use is handed to the
 * container for a dispose check.
 */
#include "platform/providers/ElementBase.h"

#include "platform/providers/Errors.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProvidersLogging.h"
#include "platform/providers/Ref.h"

#include <algorithm>

namespace vrex::providers {

Q_LOGGING_CATEGORY(lcProviders, "vrex.providers", QtWarningMsg)

ElementBase::ElementBase(ProviderContainer& container, QString name, bool autoDispose)
    : container_(&container), name_(std::move(name)), autoDispose_(autoDispose)
{
}

ElementBase::~ElementBase() = default;

void ElementBase::mount()
{
    mounted_ = true;
    rebuild();
}

void ElementBase::ensureFresh()
{
    if (!mounted_) return;
    // Reached when a provider reads itself, directly or through others. The flag is needed because
    // rebuild has already set the freshness to Clean by then.
    if (building_) throw CircularDependencyError(name_);
    // Check means that something further up changed. Say C watches B and B watches A: a change of
    // A makes B Dirty and C Check. C asks B, which rebuilds; if B's value comes out equal, C turns
    // Clean without a build, otherwise B's announcement makes C Dirty.
    if (freshness_ == Freshness::Check) {
        const auto dependencies = dependencies_;
        for (ElementBase* dependency : dependencies) {
            dependency->ensureFresh();
            if (freshness_ == Freshness::Dirty) break;
        }
        if (freshness_ == Freshness::Check) freshness_ = Freshness::Clean;
    }
    if (freshness_ == Freshness::Dirty) rebuild();
}

void ElementBase::rebuild()
{
    auto keep = shared_from_this();
    ++container_->buildDepth_;
    std::vector<ElementBase*> released;
    endBuild(&released);
    // Set before the build, so that a dependency changing while it runs can mark this element
    // Dirty again and the mark isn't overwritten afterwards.
    freshness_ = Freshness::Clean;
    building_ = true;
    buildActive_ = true;
    ++generation_;
    const auto ref = std::make_shared<Ref>(weak_from_this(), generation_);
    try {
        performBuild(ref);
    } catch (const std::exception& e) {
        // The typed element turns the build's own errors into its error state; what reaches here
        // is a fault of the machinery itself.
        qCCritical(lcProviders) << "provider" << name_ << "failed to build:" << e.what();
    }
    building_ = false;
    // Cleared before the deferred invalidate below, which sets it again for the next build.
    refreshBuild_ = false;
    releaseDependencies(released);
    if (std::exchange(invalidateAfterBuild_, false)) invalidate();
    --container_->buildDepth_;
    if (autoDispose_ && !isInUse()) container_->scheduleDisposeCheck(*this);
    container_->flushIfIdle();
}

void ElementBase::endBuild(std::vector<ElementBase*>* released)
{
    if (!buildActive_) return;
    buildActive_ = false;
    stopBuild();
    for (auto& subscription : std::exchange(ownSubscriptions_, {})) subscription.close();
    // The build is over before its disposers run: one that tries to use its ref gets an error.
    for (auto& disposer : std::exchange(disposers_, {})) {
        try {
            disposer();
        } catch (const std::exception& e) {
            qCCritical(lcProviders) << "a disposer of provider" << name_ << "threw:" << e.what();
        }
    }
    // Links still open from this build later meet a zero count or a newer generation in
    // releaseKeepAlive, so they can't lower the count of another build.
    keepAliveCount_ = 0;
    for (ElementBase* dependency : std::exchange(dependencies_, {})) {
        dependency->removeDependent(this);
        if (released) released->push_back(dependency);
    }
}

void ElementBase::releaseDependencies(const std::vector<ElementBase*>& released)
{
    for (ElementBase* dependency : released) {
        // Called after the new build for this reason: if the old one read A and B and the new one
        // only A, A is skipped and just B is checked.
        if (std::find(dependencies_.begin(), dependencies_.end(), dependency) != dependencies_.end()) continue;
        if (dependency->mounted_ && !dependency->isInUse()) container_->scheduleDisposeCheck(*dependency);
    }
}

void ElementBase::invalidate()
{
    if (!mounted_) return;
    if (building_) {
        // Asked from inside its own build: end that build once it is done, not halfway through.
        invalidateAfterBuild_ = true;
        return;
    }
    std::vector<ElementBase*> released;
    // The old build's disposers run now, although the rebuild waits until the value is next
    // needed.
    endBuild(&released);
    refreshBuild_ = true;
    markDirty();
    releaseDependencies(released);
    if (!isInUse()) container_->scheduleDisposeCheck(*this);
}

void ElementBase::dispose()
{
    if (!mounted_) return;
    auto keep = shared_from_this();
    // What was built from this provider goes first, also a provider made before it that watched it
    // only in a later build (the container's newest-first order puts that one after it): none is
    // left pointing at it once it is gone.
    while (!dependents_.empty()) {
        ElementBase* dependent = dependents_.begin()->first;
        dependent->dispose();
        // Disposing the dependent normally removes its entry through endBuild. An entry that is
        // still there is erased here, or the loop would never end.
        if (dependents_.erase(dependent) > 0) std::erase(dependent->dependencies_, this);
    }
    std::vector<ElementBase*> released;
    endBuild(&released);
    mounted_ = false;
    ++generation_;
    // Deliveries skip inactive records, and a handle closed later finds nothing left to do.
    for (auto& listener : std::exchange(listeners_, {})) listener->active = false;
    dependents_.clear();
    afterDispose();
    container_->forget(*this);
    releaseDependencies(released);
}

void ElementBase::addDependent(ElementBase& dependent, Trigger trigger, std::function<bool()> test)
{
    auto& edges = dependents_[&dependent];
    // Plain edges with the same trigger are merged. An edge with a test is added each time, since
    // functions can't be compared.
    if (!test) {
        for (const Edge& edge : edges) {
            if (edge.trigger == trigger && !edge.test) return;
        }
    }
    edges.push_back(Edge{trigger, std::move(test)});
}

void ElementBase::recordDependency(ElementBase& dependency)
{
    if (std::find(dependencies_.begin(), dependencies_.end(), &dependency) == dependencies_.end()) {
        dependencies_.push_back(&dependency);
    }
}

void ElementBase::removeDependent(const ElementBase* dependent)
{
    dependents_.erase(const_cast<ElementBase*>(dependent));
}

void ElementBase::addListenerRecord(std::shared_ptr<ListenerRecordBase> record)
{
    listeners_.push_back(std::move(record));
}

void ElementBase::removeListenerRecord(const ListenerRecordBase* record)
{
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [record](const auto& r) { return r.get() == record; }),
                     listeners_.end());
    if (mounted_ && !isInUse()) container_->scheduleDisposeCheck(*this);
}

bool ElementBase::hasListeners() const
{
    return std::any_of(listeners_.begin(), listeners_.end(), [](const auto& r) { return r->active; });
}

// Narrower than hasListeners: a listener without keepsAlive receives changes but doesn't hold off
// disposal.
bool ElementBase::isInUse() const
{
    if (!dependents_.empty() || keepAliveCount_ > 0) return true;
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [](const auto& r) { return r->active && r->keepsAlive; });
}

void ElementBase::addDisposer(std::function<void()> disposer)
{
    disposers_.push_back(std::move(disposer));
}

void ElementBase::addOwnSubscription(ListenHandle handle)
{
    ownSubscriptions_.push_back(std::move(handle));
}

KeepAliveLink ElementBase::keepAlive()
{
    ++keepAliveCount_;
    return KeepAliveLink(weak_from_this(), generation_);
}

void ElementBase::releaseKeepAlive(quint64 generation)
{
    if (!isBuildCurrent(generation) || keepAliveCount_ == 0) return;
    --keepAliveCount_;
    if (!isInUse()) container_->scheduleDisposeCheck(*this);
}

// Marking only changes freshness flags and the refresh queue, never the graph, so the edges are
// walked in place.
void ElementBase::markDependents(bool stateChanged, bool instanceChanged)
{
    for (const auto& [dependent, edges] : dependents_) {
        bool dirty = false;
        // Every selector is evaluated, so that each keeps the value it last saw.
        for (const Edge& edge : edges) {
            if (edge.trigger == Trigger::Rebuild) {
                dirty = instanceChanged || dirty;
            } else if (stateChanged) {
                // dirty stands on the right of ||, because on the left a true value would skip the
                // test.
                dirty = (!edge.test || edge.test()) || dirty;
            }
        }
        if (dirty) dependent->markDirty();
    }
}

void ElementBase::markDirty()
{
    if (!mounted_ || freshness_ == Freshness::Dirty) return;
    const bool wasClean = freshness_ == Freshness::Clean;
    freshness_ = Freshness::Dirty;
    noteStale();
    // Coming from Check, the dependents were already marked when this element was.
    if (wasClean) {
        for (const auto& entry : dependents_) entry.first->markCheck();
    }
}

void ElementBase::markCheck()
{
    if (!mounted_ || freshness_ != Freshness::Clean) return;
    freshness_ = Freshness::Check;
    noteStale();
    for (const auto& entry : dependents_) entry.first->markCheck();
}

void ElementBase::noteStale()
{
    // Without listeners nothing is scheduled; the element stays stale until it is read.
    if (hasListeners()) container_->scheduleRefresh(*this);
}

void ListenHandle::close()
{
    auto record = record_.lock();
    auto element = element_.lock();
    record_.reset();
    element_.reset();
    if (!record || !record->active) return;
    // Cleared before removal, so a delivery loop working on its own copy of the list also skips
    // this record.
    record->active = false;
    if (element) element->removeListenerRecord(record.get());
}

void KeepAliveLink::close()
{
    if (!open_ || !*open_) return;
    *open_ = false;
    if (auto element = element_.lock()) element->releaseKeepAlive(generation_);
}

}  // namespace vrex::providers
