#pragma once

#include <functional>

namespace vrex::firestore {

// The document database's link to its server, as the app shows it.
enum class ConnectionState {
    online,      // the server answers
    connecting,  // a connection is being made
    offline,     // no connection: between attempts, or with the network switched off
};

// An engine whose link can be followed (one that talks to a server; the embedded engine has no
// link and is always online).
class ConnectionStateSource {
public:
    virtual ~ConnectionStateSource() = default;
    virtual ConnectionState connectionState() const = 0;
    // Calls `observer` on each change from now on, on the engine's thread, until the id is removed.
    virtual int addConnectionObserver(std::function<void(ConnectionState)> observer) = 0;
    virtual void removeConnectionObserver(int id) = 0;
};

}  // namespace vrex::firestore
