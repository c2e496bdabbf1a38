/*
 * Sorts whatever a sign-in attempt threw into an AuthFailure subtype, handed back as an exception
 * pointer and not thrown here. Sign-in and linking enter through mapSignInError, which drops
 * cancellations, gives service errors to mapFirebaseError and leaves the rest to mapGoogleError.
 * Re-authentication calls mapFirebaseError directly, so no cancellation is filtered out on that
 * path.
 */
#include "features/accounts/data/AuthErrorMapping.h"

#include "core/platform/mac/MacNative.h"
#include "core/utils/ErrorText.h"

namespace vrex {

namespace {

// The detail of a service error: its code and message, so the code stays findable in the text
// (account deletion looks for "requires-recent-login" in it).
QString authErrorMappingDetail(const auth::AuthException& error)
{
    return error.code() + QStringLiteral(": ") + error.message();
}

// A host channel error, read as the platform errors of a sign-in interface are: the code, a space
// and the message, sorted by the markers of configuration and network faults in it.
std::exception_ptr authErrorMappingOfChannel(const MacChannelError& error)
{
    const QString detail = error.code() + QLatin1Char(' ') + error.message();
    // The markers are searched in code and message together, case-sensitively. Configuration is
    // tested first, so a text holding both "10:" and "network" becomes AuthConfigurationFailure.
    if (detail.contains(QLatin1String("10:")) || detail.contains(QLatin1String("12500")) ||
        detail.contains(QLatin1String("DEVELOPER_ERROR")))
        return std::make_exception_ptr(AuthConfigurationFailure(detail));
    if (detail.contains(QLatin1String("7:")) || detail.contains(QLatin1String("network")))
        return std::make_exception_ptr(AuthNetworkFailure(detail));
    return std::make_exception_ptr(AuthUnknownFailure(detail));
}

}  // namespace

bool isAuthCancelCode(const QString& code)
{
    static const QStringList cancelCodes{QStringLiteral("canceled"), QStringLiteral("cancelled"),
                                         QStringLiteral("web-context-canceled"), QStringLiteral("user-cancelled"),
                                         QStringLiteral("popup-closed-by-user")};
    // Whole codes are compared, case-sensitively; a code that merely contains "canceled" is no
    // cancellation.
    return cancelCodes.contains(code);
}

std::exception_ptr mapFirebaseError(const auth::AuthException& error, AuthProviderKind kind)
{
    const QString& code = error.code();
    const QString detail = authErrorMappingDetail(error);
    // With kind google the failure names apple as the existing provider, and the reverse. This
    // holds only while there are two kinds; a third would need another way to find the provider.
    if (code == QLatin1String("account-exists-with-different-credential")) {
        // The account exists with the provider that was not used.
        const AuthProviderKind existing =
            kind == AuthProviderKind::google ? AuthProviderKind::apple : AuthProviderKind::google;
        // The credential travels with the failure so that a later signIn with the existing
        // provider can take it as its pending credential and link it.
        return std::make_exception_ptr(
            AuthAccountExistsFailure(detail, providerIdOf(existing), error.email(), error.credential()));
    }
    if (code == QLatin1String("credential-already-in-use") || code == QLatin1String("provider-already-linked") ||
        code == QLatin1String("email-already-in-use"))
        return std::make_exception_ptr(AuthCredentialInUseFailure(detail));
    if (code == QLatin1String("network-request-failed")) return std::make_exception_ptr(AuthNetworkFailure(detail));
    if (code == QLatin1String("user-disabled")) return std::make_exception_ptr(AuthUserDisabledFailure(detail));
    if (code == QLatin1String("too-many-requests")) return std::make_exception_ptr(AuthTooManyRequestsFailure(detail));
    static const QStringList configurationCodes{
        QStringLiteral("operation-not-allowed"), QStringLiteral("invalid-credential"),
        QStringLiteral("app-not-authorized"),    QStringLiteral("invalid-api-key"),
        QStringLiteral("missing-client-identifier"), QStringLiteral("invalid-cert-hash"),
        QStringLiteral("internal-error")};
    if (configurationCodes.contains(code)) return std::make_exception_ptr(AuthConfigurationFailure(detail));
    // Cancel codes land here too when the caller has not filtered them with isAuthCancelCode
    // first.
    return std::make_exception_ptr(AuthUnknownFailure(detail));
}

std::exception_ptr mapGoogleError(std::exception_ptr error)
{
    try {
        // Rethrowing is how the type behind the pointer is found; the pointer must not be null, as
        // rethrowing null is undefined.
        std::rethrow_exception(error);
    } catch (const AuthFailure&) {
        // Returning the same pointer keeps the concrete failure type, which a copy through the
        // base reference would slice off.
        return error;
    } catch (const MacChannelError& channelError) {
        return authErrorMappingOfChannel(channelError);
    } catch (const MacChannelMissing& missing) {
        // The host has no browser sign-in to offer.
        return std::make_exception_ptr(AuthProviderUnavailableFailure(QString::fromUtf8(missing.what())));
    } catch (...) {
        return std::make_exception_ptr(AuthUnknownFailure(errorText(error)));
    }
}

std::exception_ptr mapSignInError(std::exception_ptr error, AuthProviderKind kind)
{
    try {
        std::rethrow_exception(error);
    } catch (const auth::AuthException& serviceError) {
        // Null means cancelled, so callers must test the result before rethrowing it: signIn then
        // gives no user and link gives false.
        if (isAuthCancelCode(serviceError.code())) return nullptr;
        return mapFirebaseError(serviceError, kind);
    } catch (const AuthFailure&) {
        return error;
    } catch (...) {
        // A token answer that is not JSON, for example, arrives here as a std::runtime_error and
        // ends as AuthUnknownFailure.
        return mapGoogleError(error);
    }
}

}  // namespace vrex
