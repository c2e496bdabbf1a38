#pragma once

#include "platform/providers/ProviderContainer.h"
#include "platform/providers/Subscription.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <vector>

namespace vrex::providers::detail {

// Ties what a widget does with providers to the container of its ProviderScope: attaches when the
// widget finds a scope (at once, or once it is parented under one or shown), attaches again when
// that changes, and lets everything go when the widget (or owner) is destroyed.
class WidgetBinding final : public QObject {
    Q_OBJECT
public:
    // Starts with this container; returns the subscriptions to keep until detached.
    using Attach = std::function<std::vector<ProviderSubscription>(ProviderContainer&)>;

    explicit WidgetBinding(QWidget* widget, QObject* owner = nullptr);
    void start(Attach attach);

    ProviderContainer* container() const
    {
        return container_ && !container_->isDisposed() ? container_ : nullptr;
    }
    void replaceSubscriptions(std::vector<ProviderSubscription> subscriptions);
    // Runs deliver in the next event-loop turn; further requests before then replace it (one run).
    void deliverLater(std::function<void()> deliver);

private:
    void attachTo(ProviderContainer* container);

    QWidget* widget_;
    Attach attach_;
    ProviderContainer* container_ = nullptr;
    std::vector<ProviderSubscription> subscriptions_;
    std::function<void()> pending_;
    bool deliveryQueued_ = false;
};

}  // namespace vrex::providers::detail
