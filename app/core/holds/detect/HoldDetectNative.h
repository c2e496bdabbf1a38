#pragma once

#include "platform/channels/EncodableValue.h"

#include <QByteArray>

#include <qcoro/qcorotask.h>

namespace vrex::channels {
class BinaryMessenger;
}

namespace vrex {

// The application's end of the host channel "com.vrex.sk/holddetect" (standard method codec). The
// host runs the detection network there; the application only calls it. Attached once at start-up
// on the app side of the channels, detached when the app stops. UI thread only.
class HoldDetectNative {
public:
    // The first call wins; later calls do nothing until detach().
    static void init(channels::BinaryMessenger& messenger);
    // Later calls fail as on a host without the channel; a call already sent still gets its answer.
    static void detach();
    static bool isInitialised();

    // Sends a "detect" call already encoded with the standard method codec (encodeDetectCall: the
    // large tensor is encoded on a worker, not here) and answers the host's reply as it came (null
    // included). Throws HoldDetectChannelError for a channel error, HoldDetectReplyError for a
    // reply that cannot be decoded, and HoldDetectChannelMissing when no handler answers or the
    // channel is not attached.
    static QCoro::Task<channels::EncodableValue> detect(QByteArray encodedCall);
};

}  // namespace vrex
