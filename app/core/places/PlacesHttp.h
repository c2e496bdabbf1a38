#pragma once

// Plain HTTP requests of the places client (the direct Places API), with a time-out measured on the
// app's clock.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <stdexcept>

class QNetworkAccessManager;

namespace vrex {

// The places client was closed (its session ended) before or while it was asked.
class PlacesClientClosed : public std::runtime_error {
public:
    PlacesClientClosed() : std::runtime_error("the places client is closed") {}
};

// No answer could be had (connection refused, reset, aborted).
class PlacesNetworkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PlacesHttpRequest {
    QByteArray verb = QByteArrayLiteral("GET");
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    std::chrono::milliseconds timeout{std::chrono::seconds(10)};
};

struct PlacesHttpResponse {
    int status = 0;
    QByteArray body;
};

// Any status is an answer. Fails with TimeoutError after the time-out, PlacesNetworkError when no
// answer came. Redirects are not followed.
QCoro::Task<PlacesHttpResponse> sendPlacesRequest(QNetworkAccessManager* network, PlacesHttpRequest request);

}  // namespace vrex
