/*
 * Connects hold detection to the session's hold module and to the detection runner. The two
 * coroutines are handed out as plain functions, so a controller can be given others in their
 * place.
 */
#include "core/holds/controller/HoldDetectServices.h"

#include "core/holds/detect/HoldDetectRunner.h"
#include "core/holds/module/HoldModuleNotifier.h"
#include "platform/providers/ProviderContainer.h"

namespace vrex {

namespace {

QCoro::Task<std::optional<QString>> holdDetectServicesModelPath(providers::ProviderContainer& container)
{
    // The container is a reference and is used only before the wait; after it the coroutine needs
    // just `module`, which lives in its frame.
    auto module = container.read(holdModuleProvider.notifier());
    co_return co_await module->modelPath();
}

QCoro::Task<ScannedHolds> holdDetectServicesRun(QString modelPath, HoldImageLoader image,
                                                std::function<void(int)> onStage)
{
    co_return co_await HoldDetectRunner::run(std::move(modelPath), std::move(image), std::move(onStage));
}

}  // namespace

HoldDetectServices HoldDetectServices::standard()
{
    return HoldDetectServices{holdDetectServicesModelPath, holdDetectServicesRun};
}

}  // namespace vrex
