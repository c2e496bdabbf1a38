/*
 * Publishes a shared container to the widgets below a scope widget; the free functions look it up,
 * returning null or throwing when none is found.
 */
#include "platform/providers/ProviderScope.h"

#include "platform/providers/Errors.h"

#include <QVBoxLayout>

namespace vrex::providers {

ProviderScope::ProviderScope(std::shared_ptr<ProviderContainer> container, QWidget* parent)
    : QWidget(parent), container_(std::move(container))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Only a raw pointer is published; container_ holds the reference that keeps it valid.
    providerContainerScope.provide(this, container_.get());
}

ProviderScope::~ProviderScope()
{
    // The children (and their subscriptions) go before the container reference does.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void ProviderScope::setChild(QWidget* child)
{
    // Without this, passing the current child again would delete it and then lay out a dangling
    // pointer.
    if (child_ == child) return;
    // The QPointer is null if the child was already destroyed elsewhere, making this a no-op.
    delete child_;
    child_ = child;
    if (child) layout()->addWidget(child);
}

ProviderContainer* findContainer(const QWidget* widget)
{
    return providerContainerScope.find(widget).value_or(nullptr);
}

ProviderContainer& containerOf(const QWidget* widget)
{
    auto* container = findContainer(widget);
    if (!container) throw NoProviderScopeError();
    return *container;
}

}  // namespace vrex::providers
