/*
 * Connects the app to its host through one method channel kept in process-wide state. init()
 * creates the channel and its handler, which passes picture-in-picture changes to the current
 * receiver; setTrainingActive() sends the other way and does nothing while no channel exists. The
 * receiver is stored apart from the channel, so it can be set before init() and outlasts detach().
 */
#include "core/training/TrainingNative.h"

#include "platform/channels/MethodChannel.h"

#include <memory>

namespace vrex {

namespace {

const QString kTrainingChannelName = QStringLiteral("com.vrex.sk/training");

struct TrainingNativeState {
    std::unique_ptr<channels::MethodChannel> channel;
    std::function<void(bool)> pipReceiver;
};

TrainingNativeState& trainingNativeState()
{
    static TrainingNativeState state;
    return state;
}

}  // namespace

void TrainingNative::init(channels::BinaryMessenger& messenger)
{
    TrainingNativeState& state = trainingNativeState();
    if (state.channel) return;
    state.channel = std::make_unique<channels::MethodChannel>(messenger, kTrainingChannelName);
    state.channel->setMethodCallHandler([](const channels::MethodCall& call, channels::MethodResult result) {
        if (call.method == QStringLiteral("onPipChanged")) {
            // A missing or non-boolean argument still reaches the receiver, as false.
            const bool* flag = call.arguments.getIf<bool>();
            const bool active = flag && *flag;
            // Copied, so a receiver that replaces itself does not destroy what runs.
            const std::function<void(bool)> receiver = trainingNativeState().pipReceiver;
            if (receiver) receiver(active);
        }
        result.success();
    });
}

void TrainingNative::detach()
{
    TrainingNativeState& state = trainingNativeState();
    // The handler is taken off while the channel still exists; the reset after it lets a later
    // init() attach anew.
    if (state.channel) state.channel->setMethodCallHandler({});
    state.channel.reset();
}

bool TrainingNative::isInitialised() { return trainingNativeState().channel != nullptr; }

void TrainingNative::setTrainingActive(bool active)
{
    const TrainingNativeState& state = trainingNativeState();
    if (!state.channel) return;
    state.channel->invokeMethod(QStringLiteral("setTrainingActive"), channels::EncodableValue(active));
}

void TrainingNative::setPipReceiver(std::function<void(bool active)> receiver)
{
    trainingNativeState().pipReceiver = std::move(receiver);
}

}  // namespace vrex
