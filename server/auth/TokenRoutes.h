#pragma once

#include "platform/backend/http/RouteHandler.h"
#include "server/auth/TokenService.h"

#include <memory>

namespace vrex::server {

// The sign-in service over HTTP, for apps whose backend is vrex-server: what the app's embedded
// engine does in-process. JSON bodies ("Content-Type: application/json"); calls on a user carry
// "Authorization: Bearer <ID token>" and act on the token's own user only.
//
// POST   /v1/auth/signIn                    {providerId, idToken}: a provider's ID token for the
//                                           user (created at the first sign-in) and their tokens
// POST   /v1/auth/refresh                   {refreshToken}: a new ID token
// POST   /v1/auth/signOut                   {refreshToken}: the refresh token ends
// GET    /v1/auth/users/<uid>               the user's record
// PATCH  /v1/auth/users/<uid>               {displayName?, photoURL?}: a field present is set, null
//                                           removes it (a text of at most 2048 characters, none a
//                                           control character)
// DELETE /v1/auth/users/<uid>               the account, with an ID token of a recent sign-in
// POST   /v1/auth/users/<uid>/reauthenticate {providerId, idToken}: new tokens, signed in just now
// POST   /v1/auth/users/<uid>/link          {providerId, idToken}: the identity added; a new ID token
//
// Answers: {"user": {...}, "isNewUser", "providerId", "idToken", "expiresAt" (ms), "refreshToken"}
// as far as they apply. Failures: {"error": {"code", "message", "email"?}} with the sign-in
// service's codes ("invalid-credential" 400, "user-token-expired" 401, "user-mismatch" 403,
// "account-exists-with-different-credential" 409, "network-request-failed" 503 while the
// database is away, …). The database is never waited for on the server's event loop.
class TokenRoutes final : public backend::RouteHandler {
public:
    static constexpr char kPrefix[] = "/v1/auth/";
    // Tokens and profile fields are small; nothing larger is read.
    static constexpr qint64 kMaxBody = 16 * 1024;

    explicit TokenRoutes(std::shared_ptr<TokenService> service) : service_(std::move(service)) {}

    bool accepts(const backend::HttpRequest& request) const override;
    qint64 maxBodyBytes(const backend::HttpRequest& head) const override;
    QCoro::Task<backend::HttpResponse> respond(backend::HttpRequest request) override;

private:
    std::shared_ptr<TokenService> service_;
};

}  // namespace vrex::server
