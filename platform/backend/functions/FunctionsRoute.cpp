/*
 * Answers function calls by stripping the project and region prefix from the path, looking up the
 * rest in the registry and awaiting the handler found there. Checks run in a fixed order, name,
 * method, media type, body and then offline availability, and the first that fails decides the
 * error. A handler therefore runs just for a POST with a JSON object, and its status and body
 * become the response.
 */
#include "platform/backend/functions/FunctionsRoute.h"

#include <QJsonDocument>
#include <QUrl>

namespace vrex::backend {

namespace {

HttpResponse functionError(int status, const char* code, const QString& message, const QString& reason = {})
{
    QJsonObject body{{QStringLiteral("error"), QJsonObject{{QStringLiteral("status"), QString::fromLatin1(code)},
                                                           {QStringLiteral("message"), message}}}};
    if (!reason.isEmpty()) body.insert(QStringLiteral("reason"), reason);
    return HttpResponse::json(status, body);
}

}  // namespace

// The prefix is percent-encoded because it is compared with the request's still encoded path: a
// project "a b" is matched as "/a%20b/".
FunctionsRoute::FunctionsRoute(QString projectId, QString region, std::shared_ptr<FunctionRegistry> registry,
                               TokenVerifier verifier)
    : prefix_(QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(projectId)) + QLatin1Char('/') +
              QString::fromLatin1(QUrl::toPercentEncoding(region)) + QLatin1Char('/')),
      registry_(std::move(registry)),
      verifier_(std::move(verifier))
{
}

bool FunctionsRoute::accepts(const HttpRequest& request) const
{
    return request.encodedPath.startsWith(prefix_);
}

qint64 FunctionsRoute::maxBodyBytes(const HttpRequest&) const
{
    return kMaxBodyBytes;
}

QCoro::Task<HttpResponse> FunctionsRoute::respond(HttpRequest request)
{
    const QString encodedName = request.encodedPath.mid(prefix_.size());
    const QString name = QUrl::fromPercentEncoding(encodedName.toLatin1());
    // The slash is looked for before decoding, so further path segments give 404, while an encoded
    // "%2F" stays part of the name that is looked up.
    const FunctionRegistry::Entry* entry = encodedName.contains(QLatin1Char('/')) ? nullptr : registry_->find(name);
    if (!entry) co_return functionError(404, "NOT_FOUND", QStringLiteral("There is no function %1.").arg(name));
    if (request.method != "POST") co_return functionError(405, "INVALID_ARGUMENT", QStringLiteral("Use POST."));
    if (request.mediaType() != "application/json") {
        co_return functionError(415, "INVALID_ARGUMENT", QStringLiteral("The body must be application/json."));
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        co_return functionError(400, "INVALID_ARGUMENT", QStringLiteral("The body must be a JSON object."));
    }
    // Comes after the request checks, so a GET to an offline function gets 405, not 503.
    if (entry->needsInternet()) {
        co_return functionError(503, "UNAVAILABLE", QStringLiteral("%1 is not available offline.").arg(name),
                                QString::fromLatin1(kNotAvailableOffline));
    }

    // The uid stays empty without a "Bearer " header (7 characters, case-sensitive) or without a
    // verifier. The call still goes ahead, and it is up to the handler what an unknown caller may
    // do.
    std::optional<QString> uid;
    const QByteArray authorization = request.header("Authorization");
    if (authorization.startsWith("Bearer ") && verifier_) {
        uid = verifier_(QString::fromLatin1(authorization.mid(7).trimmed()));
    }
    // Copied into the coroutine's frame, so the callable outlives the suspension even if the
    // registry entry is replaced meanwhile.
    const FunctionHandler handler = entry->handler;
    // A named call, not a braced temporary: g++ 12 destroys braced temporaries of a co_await
    // expression twice.
    FunctionCall call{name, document.object(), request.headers, uid};
    const FunctionReply reply = co_await handler(std::move(call));
    co_return HttpResponse::json(reply.status, reply.body);
}

}  // namespace vrex::backend
