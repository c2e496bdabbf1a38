#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace vrex::backend {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// A request as the loopback server received it, copied out of the socket's parser so handlers
// may keep it across waits.
struct HttpRequest {
    QByteArray method;    // "GET", "POST", …
    QString encodedPath;  // the path as sent, still percent-encoded ("%2F" stays as it is)
    QByteArray encodedQuery;
    HttpHeaders headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const;  // case-insensitive; empty when absent
    // The media type of Content-Type, lower-cased, without parameters.
    QByteArray mediaType() const;
};

struct HttpResponse {
    int status = 200;
    HttpHeaders headers;
    QByteArray body;

    HttpResponse& setHeader(const QByteArray& name, const QByteArray& value);
    QByteArray header(const QByteArray& name) const;

    static HttpResponse json(int status, const QJsonObject& body);
    static HttpResponse html(int status, const QByteArray& body);
    static HttpResponse text(int status, const QByteArray& body);
    // 303 See Other: after a form is sent the browser fetches the location with GET.
    static HttpResponse seeOther(const QUrl& location);
};

}  // namespace vrex::backend
