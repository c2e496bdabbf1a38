#pragma once

#include "platform/providers/ElementBase.h"
#include "platform/providers/Errors.h"
#include "platform/providers/Keys.h"
#include "platform/providers/Override.h"
#include "platform/providers/Subscription.h"

#include <QObject>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vrex::providers {

// The providers of one user session. Each provider is created lazily, the first time something
// reads, watches or listens to it, and lives until the container is disposed — or, for an
// auto-dispose provider, until nothing watches or listens to it at the end of an event-loop turn.
//
// Notification order (the rules every caller may rely on):
// 1. A change is stored at once; everything that depends on it is marked stale at once, so any
//    read anywhere afterwards sees the new world (stale providers rebuild when read).
// 2. Listeners of a changed provider are called in the order they started listening, with the
//    previous and the new value. Changes are delivered one after another in the order they
//    happened; a change made by a listener (or by a rebuild) while a delivery runs is queued and
//    delivered after the current one — never nested inside it.
// 3. Once the queue is empty, providers that someone listens to and that are stale are rebuilt in
//    the order they were created; a rebuild whose value is equal (==) to the old one notifies
//    nobody and leaves its dependents alone.
// 4. Nothing is delivered while a provider is being built; delivery resumes when the outermost
//    build ends. Auto-dispose happens in a later event-loop turn, never during a delivery.
//
// One thread only: the UI thread that created it.
class ProviderContainer : public std::enable_shared_from_this<ProviderContainer> {
public:
    explicit ProviderContainer(std::vector<Override> overrides = {});
    static std::shared_ptr<ProviderContainer> create(std::vector<Override> overrides = {});
    ~ProviderContainer();
    ProviderContainer(const ProviderContainer&) = delete;
    ProviderContainer& operator=(const ProviderContainer&) = delete;

    // The value of a provider (or of provider.select(...), provider.notifier(), provider.future()).
    // A plain provider whose build threw rethrows that error here.
    template <typename Listenable>
    auto read(const Listenable& listenable)
    {
        requireAlive();
        FlushOnExit flush(*this);
        return listenable.readFrom(*this);
    }

    // Calls onChange(previous, next) — or onChange(next) — after every change of the value.
    template <typename Listenable, typename OnChange>
    ProviderSubscription listen(const Listenable& listenable, OnChange&& onChange, ListenOptions options = {})
    {
        requireAlive();
        FlushOnExit flush(*this);
        return ProviderSubscription(listenable.listenFrom(*this, std::forward<OnChange>(onChange), options, true));
    }

    // Ends the provider's current state (its disposers run) and builds it again when it is next
    // needed — at once when something listens to it. On a family: every member.
    template <typename Provider>
    void invalidate(const Provider& provider)
    {
        if (disposed_) return;
        FlushOnExit flush(*this);
        provider.invalidateIn(*this);
    }

    // invalidate, then read.
    template <typename Provider>
    auto refresh(const Provider& provider)
    {
        invalidate(provider);
        return read(provider);
    }

    // Whether the provider currently lives in this container (without creating it).
    template <typename Provider>
    bool exists(const Provider& provider) const
    {
        return provider.existsIn(*this);
    }

    // Disposes every provider, the most recently created first. Later reads throw.
    void dispose();
    bool isDisposed() const { return disposed_; }

    // Names of the living providers, in creation order (for diagnostics and tests).
    QStringList debugProviderNames() const;

    // A weak handle for work that may outlive the container (empty unless made by create()).
    std::weak_ptr<ProviderContainer> weakHandle() { return weak_from_this(); }

    // ---- Used by provider kinds and handles, not by feature code. ----

    struct TableBase {
        virtual ~TableBase() = default;
        virtual std::vector<std::shared_ptr<ElementBase>> elements() const = 0;
    };
    template <typename Key>
    struct Table final : TableBase {
        detail::KeyMap<Key, std::shared_ptr<ElementBase>> members;
        std::vector<std::shared_ptr<ElementBase>> elements() const override
        {
            std::vector<std::shared_ptr<ElementBase>> out;
            for (const auto& [key, element] : members) out.push_back(element);
            return out;
        }
    };

    template <typename Key>
    Table<Key>& table(const void* provider)
    {
        auto& slot = tables_[provider];
        if (!slot) slot = std::make_unique<Table<Key>>();
        return static_cast<Table<Key>&>(*slot);
    }
    const TableBase* findTable(const void* provider) const
    {
        auto it = tables_.find(provider);
        return it == tables_.end() ? nullptr : it->second.get();
    }

    // The override for this provider and key: a member's own first, else the whole provider's.
    const Override* findOverride(const void* provider, const void* key) const;

    // Registers a new element (its table entry and forget function are the caller's) and builds it.
    void mount(const std::shared_ptr<ElementBase>& element, std::function<void()> forget);
    void forget(ElementBase& element);

    void enqueue(std::function<void()> job);
    quint64 nextChangeNumber() { return ++changeNumber_; }
    quint64 changeNumber() const { return changeNumber_; }
    void scheduleRefresh(ElementBase& element);
    void scheduleDisposeCheck(ElementBase& element);
    void flushIfIdle();
    void requireAlive() const
    {
        if (disposed_) throw ContainerDisposedError();
    }

private:
    friend class ElementBase;

    struct FlushOnExit {
        explicit FlushOnExit(ProviderContainer& c) : container(c) {}
        ~FlushOnExit() { container.flushIfIdle(); }
        ProviderContainer& container;
    };

    void runDisposeChecks();

    std::vector<Override> overrides_;
    std::unordered_map<const void*, std::unique_ptr<TableBase>> tables_;
    std::map<quint64, std::weak_ptr<ElementBase>> byCreation_;
    std::map<quint64, std::function<void()>> forgetters_;
    quint64 nextCreationIndex_ = 0;
    quint64 changeNumber_ = 0;

    std::deque<std::function<void()>> jobs_;
    std::map<quint64, std::weak_ptr<ElementBase>> pendingRefresh_;
    std::vector<std::weak_ptr<ElementBase>> disposeChecks_;
    bool disposeChecksPosted_ = false;
    bool inDisposePass_ = false;
    bool flushing_ = false;
    int buildDepth_ = 0;
    bool disposed_ = false;
    // Receives the queued auto-dispose pass; deleting it with the container drops a pending pass.
    std::unique_ptr<QObject> eventContext_;
};

}  // namespace vrex::providers
