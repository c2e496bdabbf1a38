/*
 * Keeps the elements of one container in creation order and decides when their follow-up work
 * runs. Changes only queue jobs and refreshes; flushIfIdle later drains them, outside builds and
 * never nested. Checks for unused auto-dispose providers wait for the event loop instead. Once
 * disposed_ is set, the queues accept nothing more.
 */
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProvidersLogging.h"

#include <QMetaObject>

#include <algorithm>

namespace vrex::providers {

ProviderContainer::ProviderContainer(std::vector<Override> overrides)
    : overrides_(std::move(overrides)), eventContext_(std::make_unique<QObject>())
{
}

std::shared_ptr<ProviderContainer> ProviderContainer::create(std::vector<Override> overrides)
{
    return std::make_shared<ProviderContainer>(std::move(overrides));
}

ProviderContainer::~ProviderContainer()
{
    Q_ASSERT_X(!flushing_ && buildDepth_ == 0, "ProviderContainer",
               "destroyed while delivering its own notifications; dispose() it and delete it later");
    dispose();
}

// An override for the member wins over one for the whole family wherever it stands in the list;
// among equals the first wins. With whole A, whole B and a member override for "x", "x" gets the
// last and "y" gets A.
const Override* ProviderContainer::findOverride(const void* provider, const void* key) const
{
    const Override* whole = nullptr;
    for (const Override& o : overrides_) {
        if (o.target() != provider) continue;
        if (o.isForMember()) {
            if (o.matches(key)) return &o;
        } else if (!whole) {
            whole = &o;
        }
    }
    return whole;
}

void ProviderContainer::mount(const std::shared_ptr<ElementBase>& element, std::function<void()> forget)
{
    requireAlive();
    // A provider counts as created once its first build is done, so what it watched while
    // building was created before it, and disposal (newest first) ends dependents first.
    element->mount();
    // If A first reads B while building, B's nested mount finishes first: B gets 1 and A gets 2.
    const quint64 index = ++nextCreationIndex_;
    element->creationIndex_ = index;
    byCreation_[index] = element;
    forgetters_[index] = std::move(forget);
}

void ProviderContainer::forget(ElementBase& element)
{
    const quint64 index = element.creationIndex();
    byCreation_.erase(index);
    pendingRefresh_.erase(index);
    auto it = forgetters_.find(index);
    if (it == forgetters_.end()) return;
    // Taken out of the map before it runs, so a nested forget() of the same element finds nothing
    // to call twice.
    auto forgetter = std::move(it->second);
    forgetters_.erase(it);
    if (forgetter) forgetter();
}

void ProviderContainer::dispose()
{
    if (disposed_) return;
    // Set before anything is torn down, so that work requested by disposers is dropped instead of
    // queued.
    disposed_ = true;
    jobs_.clear();
    pendingRefresh_.clear();
    disposeChecks_.clear();
    // Newest first, and a provider before the providers it was built from (ElementBase::dispose).
    while (!byCreation_.empty()) {
        auto last = std::prev(byCreation_.end());
        auto element = last->second.lock();
        if (!element) {
            byCreation_.erase(last);
            continue;
        }
        element->dispose();
        byCreation_.erase(element->creationIndex());
    }
    tables_.clear();
    forgetters_.clear();
    // Destroying the context object also discards a posted runDisposeChecks call, which captured
    // this.
    eventContext_.reset();
}

QStringList ProviderContainer::debugProviderNames() const
{
    QStringList names;
    for (const auto& [index, weak] : byCreation_) {
        if (auto element = weak.lock()) names.append(element->name());
    }
    return names;
}

void ProviderContainer::enqueue(std::function<void()> job)
{
    if (disposed_) return;
    jobs_.push_back(std::move(job));
}

void ProviderContainer::scheduleRefresh(ElementBase& element)
{
    if (disposed_) return;
    // Keyed by creation index, so repeated requests collapse: 5, 2, 5 refreshes 2, then 5.
    pendingRefresh_[element.creationIndex()] = element.weak_from_this();
}

void ProviderContainer::scheduleDisposeCheck(ElementBase& element)
{
    if (disposed_ || !element.isAutoDispose() || !element.isMounted()) return;
    disposeChecks_.push_back(element.weak_from_this());
    // A running pass reaches the new entry by itself, and one posted call serves all entries added
    // before it runs.
    if (inDisposePass_ || disposeChecksPosted_) return;
    disposeChecksPosted_ = true;
    QMetaObject::invokeMethod(eventContext_.get(), [this] { runDisposeChecks(); }, Qt::QueuedConnection);
}

void ProviderContainer::runDisposeChecks()
{
    disposeChecksPosted_ = false;
    if (disposed_) return;
    inDisposePass_ = true;
    // Disposing one provider may leave the providers it watched unused: they go in the same pass.
    for (std::size_t i = 0; i < disposeChecks_.size(); ++i) {
        // Indexed because dispose() can append to the vector, which would invalidate iterators.
        // Use is judged now, so a provider picked up again since it was queued stays.
        auto element = disposeChecks_[i].lock();
        if (element && element->isMounted() && !element->isInUse() && !element->isBuilding()) element->dispose();
    }
    disposeChecks_.clear();
    inDisposePass_ = false;
    flushIfIdle();
}

void ProviderContainer::flushIfIdle()
{
    // A job that gets here again returns at once; the outer loop picks up what it queued.
    if (flushing_ || buildDepth_ > 0 || disposed_) return;
    flushing_ = true;
    while (!disposed_) {
        // Jobs go before each refresh: if refreshing 2 queues a job, it runs before 5 is
        // refreshed.
        if (!jobs_.empty()) {
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            job();
            continue;
        }
        if (!pendingRefresh_.empty()) {
            auto first = pendingRefresh_.begin();
            auto element = first->second.lock();
            // Removed before the refresh, so that a request made during it is kept for another
            // round.
            pendingRefresh_.erase(first);
            if (!element) continue;
            try {
                element->ensureFresh();
            } catch (const std::exception& e) {
                qCCritical(lcProviders) << "refreshing provider" << element->name() << "failed:" << e.what();
            }
            continue;
        }
        break;
    }
    flushing_ = false;
}

}  // namespace vrex::providers
