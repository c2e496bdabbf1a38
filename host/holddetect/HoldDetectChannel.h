#pragma once

#include "host/holddetect/InferenceRuntime.h"
#include "platform/channels/MethodChannel.h"

#include <QObject>
#include <QThreadPool>

#include <memory>

namespace vrex::host {

// The host's end of com.vrex.sk/holddetect: the app sends "detect" with a model file and a prepared
// image tensor and gets the model's four raw outputs back. Calls are checked on the UI thread, run
// one at a time in arrival order on a worker thread, and answered on the UI thread.
class HoldDetectChannel : public QObject {
    Q_OBJECT
public:
    explicit HoldDetectChannel(channels::BinaryMessenger& messenger, QObject* parent = nullptr);
    ~HoldDetectChannel() override;

private:
    void handle(const channels::MethodCall& call, channels::MethodResult result);

    QThreadPool queue_;  // one thread: calls are worked in the order they arrived
    channels::MethodChannel channel_;
    std::shared_ptr<inference::Runtime> runtime_;
};

}  // namespace vrex::host
