#pragma once

#include "platform/auth/AuthCredential.h"

#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace vrex {

// Every failure of sign-in, linking and re-authentication reaches the screens as exactly one of
// the eight failures below (thrown as the exception). `detail` is a technical text: the service's
// code and message, or the browser flow's own words; it is shown only after the localised message
// and "[debug] ".
class AuthFailure : public std::exception {
public:
    enum class Kind {
        unknown,
        accountExists,
        credentialInUse,
        tooManyRequests,
        userDisabled,
        providerUnavailable,
        network,
        configuration,
    };

    ~AuthFailure() override = default;

    Kind kind() const { return kind_; }
    const QString& detail() const { return detail_; }
    // The class name: "AuthUnknownFailure", "AuthNetworkFailure", ...
    QString typeName() const;
    // The class name followed by the detail in round brackets.
    QString toString() const;
    const char* what() const noexcept override { return text_.c_str(); }

protected:
    AuthFailure(Kind kind, QString detail);

private:
    Kind kind_;
    QString detail_;
    std::string text_;
};

class AuthUnknownFailure final : public AuthFailure {
public:
    explicit AuthUnknownFailure(QString detail) : AuthFailure(Kind::unknown, std::move(detail)) {}
};

// The e-mail's account already signs in with the other provider.
class AuthAccountExistsFailure final : public AuthFailure {
public:
    AuthAccountExistsFailure(QString detail, QString existingProviderId, std::optional<QString> email,
                             std::optional<auth::AuthCredential> pendingCredential)
        : AuthFailure(Kind::accountExists, std::move(detail)),
          existingProviderId(std::move(existingProviderId)),
          email(std::move(email)),
          pendingCredential(std::move(pendingCredential))
    {
    }

    // The provider id of the existing account's sign-in method.
    QString existingProviderId;
    std::optional<QString> email;
    // The credential that failed to sign in; linked to the account once the user signs in with
    // the existing method.
    std::optional<auth::AuthCredential> pendingCredential;
};

class AuthCredentialInUseFailure final : public AuthFailure {
public:
    explicit AuthCredentialInUseFailure(QString detail) : AuthFailure(Kind::credentialInUse, std::move(detail)) {}
};

class AuthTooManyRequestsFailure final : public AuthFailure {
public:
    explicit AuthTooManyRequestsFailure(QString detail) : AuthFailure(Kind::tooManyRequests, std::move(detail)) {}
};

class AuthUserDisabledFailure final : public AuthFailure {
public:
    explicit AuthUserDisabledFailure(QString detail) : AuthFailure(Kind::userDisabled, std::move(detail)) {}
};

class AuthProviderUnavailableFailure final : public AuthFailure {
public:
    explicit AuthProviderUnavailableFailure(QString detail)
        : AuthFailure(Kind::providerUnavailable, std::move(detail))
    {
    }
};

class AuthNetworkFailure final : public AuthFailure {
public:
    explicit AuthNetworkFailure(QString detail) : AuthFailure(Kind::network, std::move(detail)) {}
};

class AuthConfigurationFailure final : public AuthFailure {
public:
    explicit AuthConfigurationFailure(QString detail) : AuthFailure(Kind::configuration, std::move(detail)) {}
};

}  // namespace vrex
