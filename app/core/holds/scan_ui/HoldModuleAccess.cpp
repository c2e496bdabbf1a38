/*
 * Supplies the standard start and remove commands of the hold module: each finds the module's
 * notifier in the container it is given and awaits the notifier's own coroutine.
 */
#include "core/holds/scan_ui/HoldModuleAccess.h"

#include "platform/providers/ProviderContainer.h"

namespace vrex {

namespace {

QCoro::Task<> holdModuleAccessStart(providers::ProviderContainer& container)
{
    auto module = container.read(holdModuleProvider.notifier());
    co_await module->start();
}

QCoro::Task<> holdModuleAccessRemove(providers::ProviderContainer& container)
{
    auto module = container.read(holdModuleProvider.notifier());
    co_await module->remove();
}

}  // namespace

HoldModuleCommands HoldModuleCommands::standard()
{
    return HoldModuleCommands{holdModuleAccessStart, holdModuleAccessRemove};
}

}  // namespace vrex
