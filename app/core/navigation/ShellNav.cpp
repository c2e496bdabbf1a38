#include "core/navigation/ShellNav.h"

#include "platform/providers/ProviderContainer.h"

#include <QCoreApplication>
#include <QTimer>

namespace vrex {

ShellNavPublisher::~ShellNavPublisher()
{
    if (container_.expired()) return;
    // Not while the views are being torn down: the side bar and the frame react in a later turn.
    QTimer::singleShot(0, QCoreApplication::instance(), [weak = container_] {
        const std::shared_ptr<providers::ProviderContainer> container = weak.lock();
        if (!container || container->isDisposed()) return;
        const std::optional<ShellNavState> published = container->read(shellNavProvider);
        // Another shell's state stays.
        if (!published || !published->publisher.expired()) return;
        container->read(shellNavProvider.notifier())->setState(std::nullopt);
    });
}

void ShellNavPublisher::attach(providers::ProviderContainer& container)
{
    if (!container_.expired()) return;
    container_ = container.weakHandle();
}

void ShellNavPublisher::publish(int index, std::function<void(int index)> tapTab)
{
    const std::shared_ptr<providers::ProviderContainer> container = container_.lock();
    if (!container || container->isDisposed()) return;
    const std::optional<ShellNavState> published = container->read(shellNavProvider);
    if (published && published->currentIndex == index && published->publisher.lock() == token_) return;
    container->read(shellNavProvider.notifier())->setState(ShellNavState{index, std::move(tapTab), token_});
}

void ShellNavPublisher::withdraw()
{
    const std::shared_ptr<providers::ProviderContainer> container = container_.lock();
    if (!container || container->isDisposed()) return;
    const std::optional<ShellNavState> published = container->read(shellNavProvider);
    // Only its own: a shell that replaced this one keeps what it published.
    if (!published || (published->publisher.lock() != token_ && !published->publisher.expired())) return;
    container->read(shellNavProvider.notifier())->setState(std::nullopt);
}

}  // namespace vrex
