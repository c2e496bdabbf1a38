/*
 * Passes picture-in-picture changes from the native side to a callback and to the session's
 * pipModeProvider. The receiver can outlive this object, so it captures shared or weak handles and
 * never the object itself.
 */
#include "features/training/data/tracking/TrainingPipLink.h"

#include "core/navigation/ShellNav.h"
#include "core/training/TrainingNative.h"
#include "platform/providers/ProviderContainer.h"

namespace vrex {

namespace {

void setPipMode(const std::weak_ptr<providers::ProviderContainer>& weak, bool active)
{
    const std::shared_ptr<providers::ProviderContainer> container = weak.lock();
    // The session may end before the link does; the change is then dropped.
    if (!container || container->isDisposed()) return;
    container->read(pipModeProvider.notifier())->setState(active);
}

}  // namespace

TrainingPipLink::TrainingPipLink(providers::ProviderContainer& container, std::function<void(bool active)> onChange)
    : container_(container.weakHandle())
{
    TrainingNative::setPipReceiver(
        [alive = std::weak_ptr<bool>(alive_), active = active_, weak = container_, onChange = std::move(onChange)](bool on) {
            if (alive.expired()) return;
            *active = on;
            if (onChange) onChange(on);
            setPipMode(weak, on);
        });
}

TrainingPipLink::~TrainingPipLink()
{
    // alive_ is the only strong owner, so this expires the receiver's weak pointer and turns later
    // calls into no-ops.
    alive_.reset();
    setPipMode(container_, false);
}

}  // namespace vrex
