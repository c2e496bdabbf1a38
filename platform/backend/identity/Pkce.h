#pragma once

#include <QString>

namespace vrex::backend {

// The S256 challenge of a PKCE code verifier: SHA-256 of its ASCII bytes, Base64 URL-safe,
// without "=".
QString pkceChallenge(const QString& verifier);

// A verifier as RFC 7636 allows it: 43 to 128 characters of A-Z a-z 0-9 - . _ ~.
bool isValidPkceVerifier(const QString& verifier);
// A challenge of the S256 method: 43 characters of Base64 URL-safe.
bool isValidPkceChallenge(const QString& challenge);

}  // namespace vrex::backend
