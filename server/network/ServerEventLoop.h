// The event loop a server process runs.
#pragma once

#include <QtGlobal>

namespace vrex::server {

// A server's loop waits on its sockets with poll() alone. Qt's default loop on Linux (GLib's) wakes
// itself through an eventfd whenever a socket starts or stops waiting to write, which it does for
// every answer a session writes at once: two more system calls and one more turn of the loop per
// answer. A server uses nothing of GLib. Called before the QCoreApplication is made; the processes
// the server starts inherit the choice.
inline void choosePollEventLoop()
{
    qputenv("QT_NO_GLIB", "1");
}

}  // namespace vrex::server
