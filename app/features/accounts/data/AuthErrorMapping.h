#pragma once

#include "features/accounts/domain/AuthFailure.h"
#include "features/accounts/domain/AuthProviderKind.h"
#include "platform/auth/AuthException.h"

#include <QString>

#include <exception>

namespace vrex {

// How errors of sign-in, linking and re-authentication become the one AuthFailure the screens show.
// Each mapping answers the failure as an exception to throw (std::rethrow_exception), so the
// failure keeps its own type.

// The service's codes that mean the person gave up: "canceled", "cancelled",
// "web-context-canceled", "user-cancelled", "popup-closed-by-user".
bool isAuthCancelCode(const QString& code);

// A sign-in service error while signing in or linking with `kind`. The detail is the code, ": " and
// the service's message. "account-exists-with-different-credential" names the other provider as the
// existing one and keeps the error's e-mail and credential.
std::exception_ptr mapFirebaseError(const auth::AuthException& error, AuthProviderKind kind);

// Any other error of the Google flow: an AuthFailure unchanged; a host channel error by its code
// and message; anything else AuthUnknownFailure with the error's text.
std::exception_ptr mapGoogleError(std::exception_ptr error);

// The whole rule of sign-in and linking: none when the error is a cancellation by the service,
// else the mapped failure (service errors by mapFirebaseError, AuthFailures unchanged, the rest by
// mapGoogleError).
std::exception_ptr mapSignInError(std::exception_ptr error, AuthProviderKind kind);

}  // namespace vrex
