#pragma once

#include "platform/backend/functions/FunctionRegistry.h"
#include "platform/backend/http/RouteHandler.h"

#include <functional>
#include <memory>
#include <optional>

namespace vrex::backend {

// Serves POST /<project>/<region>/<function> from the registry. The body must be a JSON object
// sent as application/json (so a web page cannot post to a function with a plain form). A bearer
// token is checked and its uid handed to the function. Errors are {"error": {"status", "message"}}:
// 404 NOT_FOUND for an unknown function, 503 UNAVAILABLE with the reason "not-available-offline"
// for one that needs the internet.
class FunctionsRoute final : public RouteHandler {
public:
    // The largest body a function takes. What the app sends is a small JSON object: a security
    // event (a type and a line of details, kept to 1000 characters) or a place search, each well
    // under a kibibyte; a longer body is refused (413) unread.
    static constexpr qint64 kMaxBodyBytes = 16 * 1024;

    using TokenVerifier = std::function<std::optional<QString>(const QString& idToken)>;

    FunctionsRoute(QString projectId, QString region, std::shared_ptr<FunctionRegistry> registry, TokenVerifier verifier);

    bool accepts(const HttpRequest& request) const override;
    qint64 maxBodyBytes(const HttpRequest& head) const override;
    QCoro::Task<HttpResponse> respond(HttpRequest request) override;

private:
    QString prefix_;  // "/<project>/<region>/"
    std::shared_ptr<FunctionRegistry> registry_;
    TokenVerifier verifier_;
};

// The reason a function that needs the internet answers with.
inline constexpr char kNotAvailableOffline[] = "not-available-offline";

}  // namespace vrex::backend
