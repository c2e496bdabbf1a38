/*
 * Composes a failure's printable text once, at construction, from the class name of its kind and
 * the detail.
 */
#include "features/accounts/domain/AuthFailure.h"

namespace vrex {

AuthFailure::AuthFailure(Kind kind, QString detail) : kind_(kind), detail_(std::move(detail))
{
    // Needs kind_ and detail_ already set, as toString reads both. Storing the result keeps the
    // pointer from what() valid while the exception lives; network with "timeout" gives
    // "AuthNetworkFailure(timeout)".
    text_ = toString().toStdString();
}

QString AuthFailure::typeName() const
{
    switch (kind_) {
    case Kind::unknown: return QStringLiteral("AuthUnknownFailure");
    case Kind::accountExists: return QStringLiteral("AuthAccountExistsFailure");
    case Kind::credentialInUse: return QStringLiteral("AuthCredentialInUseFailure");
    case Kind::tooManyRequests: return QStringLiteral("AuthTooManyRequestsFailure");
    case Kind::userDisabled: return QStringLiteral("AuthUserDisabledFailure");
    case Kind::providerUnavailable: return QStringLiteral("AuthProviderUnavailableFailure");
    case Kind::network: return QStringLiteral("AuthNetworkFailure");
    case Kind::configuration: return QStringLiteral("AuthConfigurationFailure");
    }
    // Reached only by a value outside the enumerators.
    return QStringLiteral("AuthFailure");
}

QString AuthFailure::toString() const { return typeName() + QLatin1Char('(') + detail_ + QLatin1Char(')'); }

}  // namespace vrex
