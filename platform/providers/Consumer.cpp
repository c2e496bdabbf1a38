/*
 * Runs a widget's build function and keeps the subscriptions it collects. The binding starts the
 * first run; later ones are queued on the event loop and replace the old subscriptions with the
 * new run's.
 */
#include "platform/providers/WidgetRef.h"

#include <QMetaObject>

namespace vrex::providers {

Consumer::Consumer(QWidget* widget, Build build, ErrorHandler onError)
    : QObject(widget), binding_(new detail::WidgetBinding(widget, this)), build_(std::move(build)),
      onError_(std::move(onError))
{
    binding_->start([this](ProviderContainer& container) {
        scheduled_ = false;
        return runBuild(container);
    });
}

void Consumer::markNeedsBuild()
{
    if (scheduled_) return;
    scheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Already cleared when the binding's start callback ran a build in the meantime, so
            // this one is no longer needed.
            if (!scheduled_) return;
            scheduled_ = false;
            if (ProviderContainer* container = binding_->container()) {
                binding_->replaceSubscriptions(runBuild(*container));
            }
        },
        Qt::QueuedConnection);
}

std::vector<ProviderSubscription> Consumer::runBuild(ProviderContainer& container)
{
    WidgetRef ref(container, this);
    ++builds_;
    try {
        build_(ref);
    } catch (...) {
        // Subscriptions made before the throw are still returned.
        onError_(std::current_exception());
    }
    return std::move(ref.subscriptions_);
}

}  // namespace vrex::providers
