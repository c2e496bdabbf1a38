#pragma once

#include "platform/providers/ElementBase.h"
#include "platform/providers/Errors.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/Subscription.h"

#include <functional>
#include <memory>
#include <utility>

namespace vrex::providers {

// What a provider's body (or a notifier) uses to reach other providers. A Ref belongs to one build
// of one provider: once that provider rebuilds or is disposed, every call throws
// ProviderDisposedError (mounted() tells beforehand) — so code resumed after a co_await cannot
// act for a build that is gone.
class Ref {
public:
    Ref(std::weak_ptr<ElementBase> element, quint64 generation)
        : element_(std::move(element)), generation_(generation)
    {
    }

    // The value, and rebuild this provider when it changes (only when it really changes: ==).
    // Works on a provider, a family member, provider.select(...), .notifier() and .future().
    template <typename Listenable>
    auto watch(const Listenable& listenable) const
    {
        ElementBase& self = current();
        return listenable.watchFrom(self);
    }

    // The value, without depending on it.
    template <typename Listenable>
    auto read(const Listenable& listenable) const
    {
        return current().container().read(listenable);
    }

    // Calls onChange(previous, next) — or onChange(next) — on every change, until this provider
    // rebuilds or is disposed (or the returned handle is closed). Keeps the listened provider alive.
    template <typename Listenable, typename OnChange>
    ListenHandle listen(const Listenable& listenable, OnChange&& onChange, ListenOptions options = {}) const
    {
        ElementBase& self = current();
        ListenHandle handle = listenable.listenFrom(self.container(), std::forward<OnChange>(onChange), options, true);
        self.addOwnSubscription(handle);
        return handle;
    }

    // Runs when this build ends: the provider rebuilds, is invalidated or disposed.
    void onDispose(std::function<void()> disposer) const { current().addDisposer(std::move(disposer)); }

    template <typename Provider>
    void invalidate(const Provider& provider) const
    {
        current().container().invalidate(provider);
    }
    template <typename Provider>
    auto refresh(const Provider& provider) const
    {
        return current().container().refresh(provider);
    }
    // Builds this provider again (after the current delivery).
    void invalidateSelf() const { current().invalidate(); }

    // Keeps this (auto-dispose) provider alive until the link is closed or the provider rebuilds.
    KeepAliveLink keepAlive() const { return current().keepAlive(); }

    // Whether this build is still the provider's current one.
    bool mounted() const
    {
        auto element = element_.lock();
        return element && element->isBuildCurrent(generation_);
    }

    ProviderContainer& container() const { return current().container(); }

    // The element of this build (for the provider kinds).
    ElementBase& current() const
    {
        auto element = element_.lock();
        if (!element || !element->isBuildCurrent(generation_)) {
            throw ProviderDisposedError(element ? element->name() : QStringLiteral("(gone)"));
        }
        return *element;
    }

private:
    std::weak_ptr<ElementBase> element_;
    quint64 generation_;
};

}  // namespace vrex::providers
