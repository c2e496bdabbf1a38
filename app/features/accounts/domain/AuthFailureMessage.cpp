/*
 * Builds the text shown for a sign-in failure: a localised sentence picked by kind, then the
 * technical detail, untranslated, on a second line.
 */
#include "features/accounts/domain/AuthFailureMessage.h"

#include "app/l10n/AppLocalizations.h"

namespace vrex {

namespace {

QString authFailureKindText(const l10n::AppLocalizations& strings, AuthFailure::Kind kind)
{
    // Without a default label, compilers can warn when a new Kind lacks a text; the return after
    // the switch covers values outside the enumerators.
    switch (kind) {
    case AuthFailure::Kind::unknown: return strings.authErrorUnknown();
    case AuthFailure::Kind::accountExists: return strings.authAccountExistsTitle();
    case AuthFailure::Kind::credentialInUse: return strings.authErrorInUse();
    case AuthFailure::Kind::tooManyRequests: return strings.authErrorTooMany();
    case AuthFailure::Kind::userDisabled: return strings.authErrorDisabled();
    case AuthFailure::Kind::providerUnavailable: return strings.authErrorUnavailable();
    case AuthFailure::Kind::network: return strings.authErrorNetwork();
    case AuthFailure::Kind::configuration: return strings.authErrorConfig();
    }
    return strings.authErrorUnknown();
}

}  // namespace

// An empty detail still leaves the "[debug] " line; "timeout" gives the localised text, a line
// break and "[debug] timeout".
QString authFailureMessage(const l10n::AppLocalizations& strings, const AuthFailure& failure)
{
    // The detail follows in every build: a user's screenshot then names the cause.
    return authFailureKindText(strings, failure.kind()) + QStringLiteral("\n[debug] ") + failure.detail();
}

}  // namespace vrex
