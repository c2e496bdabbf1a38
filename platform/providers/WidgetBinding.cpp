/*
 * Keeps a widget's subscriptions in step with the container its scope offers. The watch set up by
 * start leads to attachTo, which drops everything tied to the previous container before attaching
 * to the new one, while deliverLater folds a burst of requests into one queued call.
 */
#include "platform/providers/WidgetBinding.h"

#include "platform/providers/ProviderScope.h"

#include <QMetaObject>

namespace vrex::providers::detail {

WidgetBinding::WidgetBinding(QWidget* widget, QObject* owner) : QObject(owner ? owner : widget), widget_(widget) {}

void WidgetBinding::start(Attach attach)
{
    // Stored before watching: if attachTo ran without it, container_ would be recorded and a
    // repeat call for the same container would return early.
    attach_ = std::move(attach);
    providerContainerScope.watch(widget_, [this](ProviderContainer* container) { attachTo(container); }, this);
}

void WidgetBinding::attachTo(ProviderContainer* container)
{
    if (container == container_) return;
    subscriptions_.clear();
    pending_ = nullptr;
    container_ = container;
    if (this->container() && attach_) subscriptions_ = attach_(*container);
}

void WidgetBinding::replaceSubscriptions(std::vector<ProviderSubscription> subscriptions)
{
    // The new ones exist before the old ones close, so nothing still watched is let go meanwhile.
    std::swap(subscriptions_, subscriptions);
}

void WidgetBinding::deliverLater(std::function<void()> deliver)
{
    pending_ = std::move(deliver);
    if (deliveryQueued_) return;
    deliveryQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before next runs, so a request made during the delivery queues another turn
            // instead of waiting forever.
            deliveryQueued_ = false;
            auto next = std::exchange(pending_, nullptr);
            if (next && container()) next();
        },
        Qt::QueuedConnection);
}

}  // namespace vrex::providers::detail
