#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace vrex::server {

struct SessionOptions {
    // The uid an ID token proves, or none when it does not verify (the sign-in service decides;
    // the session never sees a key). Throws when it cannot tell now (its accounts cannot be
    // read): the session then keeps whom it had, and a hello or auth answers "unavailable".
    std::function<std::optional<QString>(const QString& idToken)> verifyIdToken;
    // The rule pattern that decides an access to the path (for a list: to the collection), for the
    // log to name with a refusal; none when no pattern matches or nobody said.
    std::function<std::optional<QString>(const QString& path, bool list)> ruleFor;
    // Larger incoming messages close the connection.
    qsizetype maxFrameBytes = 16 * 1024 * 1024;
    // A client whose unsent bytes pass this is cut off (it does not read).
    qint64 maxQueuedBytes = 32 * 1024 * 1024;
    // From the connection to its hello, on the app's clock.
    std::chrono::milliseconds handshakeTimeout{10'000};
    // Without any frame or pong for this long the session ends; it pings at a third of it.
    std::chrono::milliseconds idleTimeout{90'000};
    // Transactions a client may hold open at once.
    int maxOpenTransactions = 16;
    // Listeners a client may hold at once.
    int maxListeners = 1000;
    // Requests a client may have served at once; more answer "resource-exhausted".
    int maxRequestsInFlight = 1000;
};

}  // namespace vrex::server
