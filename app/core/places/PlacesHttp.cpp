/*
 * Sends one HTTP request and waits for it, with a timer that aborts the reply at the deadline so
 * that both outcomes resume the coroutine at the same point.
 */
#include "core/places/PlacesHttp.h"

#include "platform/async/ReplyFinished.h"
#include "platform/async/Timeout.h"
#include "platform/clock/Clock.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>


#include <memory>

namespace vrex {

QCoro::Task<PlacesHttpResponse> sendPlacesRequest(QNetworkAccessManager* network, PlacesHttpRequest request)
{
    QNetworkRequest networkRequest(request.url);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : request.headers) networkRequest.setRawHeader(name, value);
    QNetworkReply* reply = request.verb == "GET" ? network->get(networkRequest)
                                                 : network->sendCustomRequest(networkRequest, request.verb, request.body);
    auto timedOut = std::make_shared<bool>(false);
    QPointer<QNetworkReply> guard = reply;
    clock::TimerHandle deadline = clock::Clock::current().singleShot(request.timeout, [guard, timedOut] {
        *timedOut = true;
        if (guard) guard->abort();
    });
    co_await async::replyFinished(reply);
    deadline.cancel();
    // Deletion waits for the event loop, so the reply can still be read below.
    reply->deleteLater();
    // Checked before the status, since an aborted reply would otherwise pass for a network error
    // or a partial answer.
    if (*timedOut) throw TimeoutError(request.timeout);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A 404 or 500 carries a status and is returned as an answer; only a reply without one throws.
    if (!status.isValid()) throw PlacesNetworkError("places request failed: " + reply->errorString().toStdString());
    PlacesHttpResponse response;
    response.status = status.toInt();
    response.body = reply->readAll();
    co_return response;
}

}  // namespace vrex
