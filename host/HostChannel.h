#pragma once

#include "platform/channels/MethodChannel.h"

namespace vrex::host {

class MainAppWindow;

// The host's answers on vrex/mac. The handler holds the window weakly and answers null once the
// window is gone.
struct HostChannel {
    static channels::MethodChannel::Handler handlerFor(MainAppWindow* window);
};

}  // namespace vrex::host
