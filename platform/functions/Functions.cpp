/*
 * Calls named server functions over HTTP: a JSON object is posted to a URL made from the base URL
 * and the name, and the answer comes back through a coroutine. post() hands back the HTTP answer
 * whatever its status and throws when none arrives in time; call() builds on it and turns statuses
 * outside 200 to 299 and bodies that are not JSON into FunctionsException. One client can be
 * shared through a plain pointer that does not own it, so install() must come before instance().
 */
#include "platform/functions/Functions.h"

#include "platform/async/ReplyFinished.h"
#include "platform/clock/Clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>


#include <stdexcept>

namespace vrex::functions {

namespace {

Functions* installedFunctions = nullptr;

// The code a body names: {"error": {"status": "UNAVAILABLE", "message": …}} or {"error": "unavailable"}.
std::optional<QString> codeInBody(const QJsonValue& body, QString* message)
{
    // toObject() gives an empty object for any other kind of body, so an array or Undefined ends
    // as nullopt.
    const QJsonValue error = body.toObject().value(QStringLiteral("error"));
    QString name;
    if (error.isObject()) {
        name = error.toObject().value(QStringLiteral("status")).toString();
        // Filled even when there is no status, so a message can come back alongside nullopt.
        if (message) *message = error.toObject().value(QStringLiteral("message")).toString();
    } else if (error.isString()) {
        name = error.toString();
    }
    if (name.isEmpty()) return std::nullopt;
    // Brings both spellings to one form: DEADLINE_EXCEEDED becomes deadline-exceeded.
    return name.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
}

}  // namespace

QByteArray FunctionResponse::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
}

QJsonValue FunctionResponse::json() const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Undefined marks a body that does not parse, an empty one included, and stays distinct from
    // valid JSON such as {}. call() relies on the difference.
    if (error.error != QJsonParseError::NoError) return QJsonValue(QJsonValue::Undefined);
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

Functions::Functions(QUrl baseUrl, QNetworkAccessManager* network) : baseUrl_(std::move(baseUrl)), network_(network)
{
    if (!network_) {
        network_ = new QNetworkAccessManager;
        ownsNetwork_ = true;
    }
}

Functions::~Functions()
{
    // Another client may have been installed since; that one stays.
    if (installedFunctions == this) installedFunctions = nullptr;
    if (ownsNetwork_ && network_) network_->deleteLater();
}

Functions& Functions::instance()
{
    if (!installedFunctions) throw std::logic_error("no functions client is installed");
    return *installedFunctions;
}

bool Functions::hasInstance()
{
    return installedFunctions != nullptr;
}

void Functions::install(Functions* functions)
{
    installedFunctions = functions;
}

QUrl Functions::urlOf(const QString& name) const
{
    QUrl url = baseUrl_;
    // One trailing slash is dropped before the name is joined: "/v1/" and "/v1" both give
    // "/v1/sum" for "sum", and an empty path gives "/sum".
    url.setPath(baseUrl_.path().chopped(baseUrl_.path().endsWith(QLatin1Char('/')) ? 1 : 0) + QLatin1Char('/') + name);
    return url;
}

QCoro::Task<FunctionResponse> Functions::post(QString name, QJsonObject body, CallOptions options)
{
    QPointer<QNetworkAccessManager> network = network_;
    if (!network) throw FunctionsException(QString::fromLatin1(codes::kInternal), QStringLiteral("The client is gone."));
    QNetworkRequest request(urlOf(name));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Redirects are answers too; the caller sees them as they are.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (tls_) request.setSslConfiguration(*tls_);
    // Set after the content type, so a caller's own Content-Type header replaces it.
    for (const auto& [key, value] : options.headers) request.setRawHeader(key, value);

    QNetworkReply* reply = network->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    auto timedOut = std::make_shared<bool>(false);
    QPointer<QNetworkReply> guard = reply;
    // abort() makes the reply finish, which resumes the wait below, so a timeout leaves by the
    // same path as an answer.
    clock::TimerHandle deadline = clock::Clock::current().singleShot(options.timeout, [guard, timedOut] {
        *timedOut = true;
        if (guard) guard->abort();
    });
    co_await async::replyFinished(reply);
    deadline.cancel();
    // Only schedules the deletion; the reply can still be read below because nothing there returns
    // to the event loop first.
    reply->deleteLater();

    // Checked before the status, because an aborted reply may already carry one from headers that
    // came in time.
    if (*timedOut) {
        throw FunctionsException(QString::fromLatin1(codes::kDeadlineExceeded),
                                 QStringLiteral("The function %1 did not answer in time.").arg(name));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        throw FunctionsException(QString::fromLatin1(codes::kUnavailable),
                                 QStringLiteral("The function %1 could not be reached: %2").arg(name, reply->errorString()));
    }
    FunctionResponse response;
    response.status = status.toInt();
    response.headers = reply->rawHeaderPairs();
    response.body = reply->readAll();
    co_return response;
}

QCoro::Task<QJsonValue> Functions::call(QString name, QJsonObject body, CallOptions options)
{
    const FunctionResponse response = co_await post(name, std::move(body), std::move(options));
    const QJsonValue json = response.json();
    if (response.status < 200 || response.status > 299) {
        QString message;
        // The body's own code wins over the one for the HTTP status: a 503 with {"error":
        // "not_found"} gives not-found.
        const QString code = codeInBody(json, &message).value_or(codeForHttpStatus(response.status));
        if (message.isEmpty()) message = QStringLiteral("The function %1 answered HTTP %2.").arg(name).arg(response.status);
        throw FunctionsException(code, message, response.status, json);
    }
    // A 204 with an empty body ends here too.
    if (json.isUndefined()) {
        throw FunctionsException(QString::fromLatin1(codes::kInternal),
                                 QStringLiteral("The function %1 answered with no JSON.").arg(name), response.status);
    }
    co_return json;
}

}  // namespace vrex::functions
