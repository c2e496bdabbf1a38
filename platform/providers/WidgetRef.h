#pragma once

#include "platform/providers/Element.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/providers/ProvidersLogging.h"
#include "platform/providers/WidgetBinding.h"

#include <QObject>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Widgets and providers. A widget finds its container through its parents: the nearest
// ProviderScope (looked up at once, and again when the widget gets a parent or is shown).
// Everything here stops when the widget is destroyed.
//
//   watch(this, wallByIdProvider(wallId), [this](const AsyncValue<std::optional<WallEntity>>& wall) { show(wall); });
//   listen(this, authStateProvider, [this](const auto& previous, const auto& next) { ... });
//   read(this, routeRepositoryProvider)->create(route);
//   new Consumer(this, [this](WidgetRef& ref) { auto walls = ref.watch(allWallsProvider); ... });
namespace vrex::providers {

namespace detail {
inline void reportWidgetError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qCWarning(lcProviders) << "a provider a widget watches failed:" << e.what();
    } catch (...) {
        qCWarning(lcProviders) << "a provider a widget watches failed";
    }
}
}  // namespace detail

using ErrorHandler = std::function<void(std::exception_ptr)>;

// Calls onValue with the provider's value as soon as the widget is under a ProviderScope, then
// with the latest value after changes: in the next event-loop turn, once per turn however many
// changes came (as a screen redraws once per frame), so a handler may safely rebuild the widget
// that caused the change. A provider that fails reaches onError (default: logged).
// Returns the link; delete it to stop before the widget goes.
template <typename Listenable, typename OnValue>
QObject* watch(QWidget* widget, Listenable listenable, OnValue onValue, ErrorHandler onError = detail::reportWidgetError)
{
    auto* binding = new detail::WidgetBinding(widget);
    auto callbacks = std::make_shared<std::pair<OnValue, ErrorHandler>>(std::move(onValue), std::move(onError));
    auto deliver = [binding, listenable, callbacks] {
        auto* container = binding->container();
        if (!container) return;
        try {
            auto value = container->read(listenable);
            callbacks->first(value);
        } catch (...) {
            callbacks->second(std::current_exception());
        }
    };
    binding->start([binding, listenable, deliver](ProviderContainer& container) {
        std::vector<ProviderSubscription> subscriptions;
        auto later = [binding, deliver](const auto&...) { binding->deliverLater(deliver); };
        subscriptions.push_back(container.listen(listenable, later, ListenOptions{false, later}));
        deliver();
        return subscriptions;
    });
    return binding;
}

// Calls onChange(previous, next) — or onChange(next) — on every change, synchronously, as
// ref.listen does (options.fireImmediately: also at once). Returns the link; delete it to stop.
template <typename Listenable, typename OnChange>
QObject* listen(QWidget* widget, Listenable listenable, OnChange onChange, ListenOptions options = {})
{
    auto* binding = new detail::WidgetBinding(widget);
    binding->start([listenable, onChange, options](ProviderContainer& container) {
        std::vector<ProviderSubscription> subscriptions;
        subscriptions.push_back(container.listen(listenable, onChange, options));
        return subscriptions;
    });
    return binding;
}

// The value now, from the widget's container (NoProviderScopeError without one).
template <typename Listenable>
auto read(const QWidget* widget, const Listenable& listenable)
{
    return containerOf(widget).read(listenable);
}

class Consumer;

// What a Consumer's build uses: watch (build again after the value changes), read, listen (for
// this build: the next build listens anew).
class WidgetRef {
public:
    template <typename Listenable>
    auto watch(const Listenable& listenable)
    {
        auto rebuild = [consumer = consumer_](const auto&...) { scheduleBuild(consumer); };
        subscriptions_.push_back(container_.listen(listenable, rebuild, ListenOptions{false, rebuild}));
        return container_.read(listenable);
    }
    template <typename Listenable>
    auto read(const Listenable& listenable)
    {
        return container_.read(listenable);
    }
    template <typename Listenable, typename OnChange>
    void listen(const Listenable& listenable, OnChange&& onChange, ListenOptions options = {})
    {
        subscriptions_.push_back(container_.listen(listenable, std::forward<OnChange>(onChange), std::move(options)));
    }
    ProviderContainer& container() const { return container_; }

private:
    friend class Consumer;
    WidgetRef(ProviderContainer& container, Consumer* consumer) : container_(container), consumer_(consumer) {}
    static void scheduleBuild(Consumer* consumer);

    ProviderContainer& container_;
    Consumer* consumer_;
    std::vector<ProviderSubscription> subscriptions_;
};

// A widget's build function that depends on providers: runs as soon as the widget is under a
// ProviderScope, and again — in the next event-loop turn, once however many values changed —
// whenever something it watched in its last build changed. A child of the widget.
class Consumer final : public QObject {
    Q_OBJECT
public:
    using Build = std::function<void(WidgetRef&)>;

    Consumer(QWidget* widget, Build build, ErrorHandler onError = detail::reportWidgetError);

    // Builds again in the next turn (at most once).
    void markNeedsBuild();
    int buildCount() const { return builds_; }

private:
    std::vector<ProviderSubscription> runBuild(ProviderContainer& container);

    detail::WidgetBinding* binding_;
    Build build_;
    ErrorHandler onError_;
    bool scheduled_ = false;
    int builds_ = 0;
};

inline void WidgetRef::scheduleBuild(Consumer* consumer)
{
    consumer->markNeedsBuild();
}

}  // namespace vrex::providers
