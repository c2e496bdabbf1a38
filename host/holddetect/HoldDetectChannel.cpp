#include "host/holddetect/HoldDetectChannel.h"

namespace vrex::host {

HoldDetectChannel::HoldDetectChannel(channels::BinaryMessenger& messenger, QObject* parent)
    : QObject(parent), channel_(messenger, QStringLiteral("com.vrex.sk/holddetect"))
{
}

HoldDetectChannel::~HoldDetectChannel()
{
    channel_.setMethodCallHandler({});
}

}  // namespace vrex::host
