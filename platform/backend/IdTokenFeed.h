#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vrex::auth {
class Auth;
}

namespace vrex::backend {

// Keeps a server connection's ID token current: the signed-in user's token on every sign-in,
// sign-out and token change, and a fresh one `refreshMargin` before the current one expires (timed on
// the app's clock; a refresh that fails is tried again after `retryDelay`). `deliver` is told the
// user and each new token, and none, none once signed out; never twice the same.
class IdTokenFeed {
public:
    struct Options {
        std::chrono::seconds refreshMargin{std::chrono::minutes(5)};
        std::chrono::milliseconds retryDelay{std::chrono::seconds(30)};
        // The user and token the receiver holds already (its connection opened with them): not told again.
        std::optional<QString> alreadyGivenUid;
        std::optional<QString> alreadyGiven;
    };

    using Deliver = std::function<void(std::optional<QString> uid, std::optional<QString> idToken)>;
    IdTokenFeed(auth::Auth& auth, Deliver deliver, Options options);
    ~IdTokenFeed();
    IdTokenFeed(const IdTokenFeed&) = delete;
    IdTokenFeed& operator=(const IdTokenFeed&) = delete;

    // The token delivered last (none: signed out, or not known yet).
    const std::optional<QString>& current() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace vrex::backend
