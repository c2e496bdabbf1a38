#pragma once

#include "platform/async/Stream.h"
#include "platform/auth/AuthEngine.h"
#include "platform/auth/User.h"

#include <memory>
#include <optional>

namespace vrex::auth::detail {

// The state that `Auth` and every `User` value share: the engine, the signed-in user and the
// last ID token, and the streams that report their changes.
class AuthCore : public std::enable_shared_from_this<AuthCore> {
public:
    explicit AuthCore(std::shared_ptr<AuthEngine> engine) : engine(std::move(engine)) {}

    std::shared_ptr<AuthEngine> engine;

    std::optional<User> currentUser();
    std::optional<QString> currentUid() const;
    // The stream of one controller that first gives the user at the time of listening.
    Stream<std::optional<User>> currentThen(const StreamController<std::optional<User>>& changes);

    // Throws "no-current-user" unless `uid` is the signed-in user.
    void requireCurrent(const QString& uid) const;

    // Takes the new state and tells each stream that has something new.
    void apply(std::optional<UserRecord> user, std::optional<IdToken> token);
    void applyRecord(const UserRecord& user) { apply(user, token_); }
    void applyToken(const IdToken& token) { apply(current_, token); }

    // A failure that ends the session at the service (account disabled, deleted or its tokens
    // revoked) ends it here too, as the hosted client does.
    QCoro::Task<> endSessionIfRevoked(QString code);

    UserCredential credentialOf(const SignInResult& result, std::optional<AuthCredential> credential);

    StreamController<std::optional<User>> authState;
    StreamController<std::optional<User>> idTokens;
    StreamController<std::optional<User>> userChanges;

private:
    std::optional<UserRecord> current_;
    std::optional<IdToken> token_;
};

}  // namespace vrex::auth::detail
