#pragma once

#include "platform/auth/AuthCredential.h"

#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace vrex::auth {

// The codes a sign-in failure carries, the hosted service's own.
namespace codes {
inline constexpr char kAccountExistsWithDifferentCredential[] = "account-exists-with-different-credential";
inline constexpr char kCredentialAlreadyInUse[] = "credential-already-in-use";
inline constexpr char kProviderAlreadyLinked[] = "provider-already-linked";
inline constexpr char kEmailAlreadyInUse[] = "email-already-in-use";
inline constexpr char kInvalidCredential[] = "invalid-credential";
inline constexpr char kOperationNotAllowed[] = "operation-not-allowed";
inline constexpr char kUserDisabled[] = "user-disabled";
inline constexpr char kUserNotFound[] = "user-not-found";
inline constexpr char kUserMismatch[] = "user-mismatch";
inline constexpr char kUserTokenExpired[] = "user-token-expired";
inline constexpr char kRequiresRecentLogin[] = "requires-recent-login";
inline constexpr char kNoCurrentUser[] = "no-current-user";
inline constexpr char kNetworkRequestFailed[] = "network-request-failed";
inline constexpr char kTooManyRequests[] = "too-many-requests";
inline constexpr char kInternalError[] = "internal-error";
inline constexpr char kInvalidArgument[] = "invalid-argument";
}  // namespace codes

// A failure of the sign-in service: a code from `codes`, a message, and for
// "account-exists-with-different-credential" the e-mail and the credential that failed.
class AuthException : public std::exception {
public:
    AuthException(QString code, QString message, std::optional<QString> email = std::nullopt,
                  std::optional<AuthCredential> credential = std::nullopt);

    const QString& code() const { return code_; }
    const QString& message() const { return message_; }
    const std::optional<QString>& email() const { return email_; }
    const std::optional<AuthCredential>& credential() const { return credential_; }

    // "[auth/<code>] <message>": callers that match on the text find the code in it.
    const char* what() const noexcept override { return text_.c_str(); }

private:
    QString code_;
    QString message_;
    std::optional<QString> email_;
    std::optional<AuthCredential> credential_;
    std::string text_;
};

}  // namespace vrex::auth
