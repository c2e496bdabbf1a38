#pragma once

#include "platform/providers/ProviderContainer.h"
#include "platform/scopes/Scope.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace vrex::providers {

// The container a widget belongs to: the one of the nearest ProviderScope among its parents.
inline const scopes::Scope<ProviderContainer*> providerContainerScope("ProviderScope", nullptr);

// Holds a provider container for the widget tree below it (the session root places one per
// session). Widgets find it through their parent chain — see containerOf(), watch(), Consumer.
// The scope keeps the container alive; disposing it is its owner's decision.
class ProviderScope : public QWidget {
    Q_OBJECT
public:
    explicit ProviderScope(std::shared_ptr<ProviderContainer> container, QWidget* parent = nullptr);
    ~ProviderScope() override;

    ProviderContainer& container() const { return *container_; }
    // Shows child filling the scope (the previous child is deleted).
    void setChild(QWidget* child);
    QWidget* child() const { return child_; }

private:
    std::shared_ptr<ProviderContainer> container_;
    QPointer<QWidget> child_;
};

// The container of the nearest ProviderScope at or above the widget; nullptr when there is none.
ProviderContainer* findContainer(const QWidget* widget);
// The same, or NoProviderScopeError.
ProviderContainer& containerOf(const QWidget* widget);

}  // namespace vrex::providers
