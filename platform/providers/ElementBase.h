#pragma once

#include "platform/providers/Subscription.h"

#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vrex::providers {

class ProviderContainer;
class Ref;

// One provider (or family member) living in one container: its place in the dependency graph,
// whether it is up to date, and its build's lifetime (disposers, own listens, keep-alive links).
// The value itself lives in the typed Element<S>.
//
// Freshness: a change of a value marks its direct dependents Dirty and everything further down
// Check ("something upstream may have changed"). Reading a Check element first brings its own
// dependencies up to date, in the order it watched them, and rebuilds only if one of them really
// changed. So a read anywhere, at any time, sees values consistent with every change made so far.
class ElementBase : public std::enable_shared_from_this<ElementBase> {
public:
    enum class Freshness { Clean, Check, Dirty };
    enum class Trigger {
        StateChange,  // the value changed (optionally filtered by a test, as select does)
        Rebuild,      // the provider built a new instance (a notifier watched through .notifier())
    };

    ElementBase(ProviderContainer& container, QString name, bool autoDispose);
    virtual ~ElementBase();
    ElementBase(const ElementBase&) = delete;
    ElementBase& operator=(const ElementBase&) = delete;

    const QString& name() const { return name_; }
    ProviderContainer& container() const { return *container_; }
    bool isMounted() const { return mounted_; }
    bool isAutoDispose() const { return autoDispose_; }
    quint64 creationIndex() const { return creationIndex_; }
    // Incremented at every build; a Ref or async result of an older build is stale.
    quint64 generation() const { return generation_; }
    bool isBuildCurrent(quint64 generation) const { return mounted_ && buildActive_ && generation == generation_; }
    bool isBuilding() const { return building_; }

    // First build, right after the container created the element.
    void mount();
    // Rebuilds if something it depends on really changed.
    void ensureFresh();
    // Ends the current build now (disposers run) and rebuilds on the next read, or at once when
    // something listens to it.
    void invalidate();
    void dispose();

    // The graph. A dependent's edges are dropped when it rebuilds or is disposed.
    void addDependent(ElementBase& dependent, Trigger trigger, std::function<bool()> test = {});
    void recordDependency(ElementBase& dependency);
    bool hasDependents() const { return !dependents_.empty(); }

    void addListenerRecord(std::shared_ptr<ListenerRecordBase> record);
    void removeListenerRecord(const ListenerRecordBase* record);
    bool hasListeners() const;
    // Something keeps it: a listener, a dependent or a keep-alive link.
    bool isInUse() const;

    // Belong to the current build.
    void addDisposer(std::function<void()> disposer);
    void addOwnSubscription(ListenHandle handle);
    KeepAliveLink keepAlive();
    void releaseKeepAlive(quint64 generation);

protected:
    // Computes the state for a new build (the typed element stores it and announces a change).
    virtual void performBuild(const std::shared_ptr<Ref>& ref) = 0;
    // Stops what the build started on its own (a stream subscription), before the disposers run.
    virtual void stopBuild() {}
    virtual void afterDispose() {}

    // Called by the typed element when its value changed: marks dependents at once.
    void markDependents(bool stateChanged, bool instanceChanged);
    // Whether the coming build was asked for by invalidate/refresh (async values keep showing
    // their previous value then).
    bool isRefreshBuild() const { return refreshBuild_; }
    void markDirty();

private:
    struct Edge {
        Trigger trigger;
        std::function<bool()> test;
    };

    void rebuild();
    void endBuild(std::vector<ElementBase*>* released);
    void markCheck();
    void noteStale();
    void releaseDependencies(const std::vector<ElementBase*>& released);
    void removeDependent(const ElementBase* dependent);

    ProviderContainer* container_;
    QString name_;
    bool autoDispose_;
    bool mounted_ = false;
    bool building_ = false;
    bool buildActive_ = false;
    bool refreshBuild_ = false;
    bool invalidateAfterBuild_ = false;
    quint64 creationIndex_ = 0;  // set by the container once the first build is done
    quint64 generation_ = 0;
    Freshness freshness_ = Freshness::Dirty;

    // By dependent, so that a dependent's rebuild drops its edges in constant time. Marking walks
    // them in no particular order, which is fine: marking only sets flags and queues refreshes,
    // which run in creation order.
    std::unordered_map<ElementBase*, std::vector<Edge>> dependents_;
    std::vector<ElementBase*> dependencies_;
    std::vector<std::shared_ptr<ListenerRecordBase>> listeners_;
    std::vector<std::function<void()>> disposers_;
    std::vector<ListenHandle> ownSubscriptions_;
    int keepAliveCount_ = 0;

    template <typename>
    friend class Element;
    friend class ProviderContainer;
};

}  // namespace vrex::providers
