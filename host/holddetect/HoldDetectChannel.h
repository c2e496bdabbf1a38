#pragma once

#include "platform/channels/MethodChannel.h"

#include <QObject>

namespace vrex::host {

// The host's end of com.vrex.sk/holddetect.
class HoldDetectChannel : public QObject {
    Q_OBJECT
public:
    explicit HoldDetectChannel(channels::BinaryMessenger& messenger, QObject* parent = nullptr);
    ~HoldDetectChannel() override;

private:
    channels::MethodChannel channel_;
};

}  // namespace vrex::host
