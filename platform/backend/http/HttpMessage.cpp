/*
 * Gives requests and responses their header lookup and builds the usual kinds of answer. Both
 * sides share one case-insensitive search, and the builders go through setHeader, so a handler can
 * later replace what they set with the same call. Content-Length is not set here; it is added when
 * the response is serialized.
 */
#include "platform/backend/http/HttpMessage.h"

#include <QJsonDocument>

namespace vrex::backend {

namespace {

QByteArray headerIn(const HttpHeaders& headers, const QByteArray& name)
{
    // When a header is present twice, the first one counts.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
}

}  // namespace

QByteArray HttpRequest::header(const QByteArray& name) const
{
    return headerIn(headers, name);
}

QByteArray HttpRequest::mediaType() const
{
    QByteArray type = header("Content-Type");
    // "Text/HTML; charset=x" is cut to "Text/HTML" and then lower-cased, so callers can compare it
    // exactly.
    const qsizetype semicolon = type.indexOf(';');
    if (semicolon >= 0) type.truncate(semicolon);
    return type.trimmed().toLower();
}

HttpResponse& HttpResponse::setHeader(const QByteArray& name, const QByteArray& value)
{
    // Removing every spelling first keeps a name unique: "location" set after "Location" replaces
    // it.
    headers.removeIf([&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
    headers.append({name, value});
    return *this;
}

QByteArray HttpResponse::header(const QByteArray& name) const
{
    return headerIn(headers, name);
}

HttpResponse HttpResponse::json(int status, const QJsonObject& body)
{
    HttpResponse r{status, {}, QJsonDocument(body).toJson(QJsonDocument::Compact)};
    r.setHeader("Content-Type", "application/json; charset=utf-8");
    return r;
}

HttpResponse HttpResponse::html(int status, const QByteArray& body)
{
    HttpResponse r{status, {}, body};
    r.setHeader("Content-Type", "text/html; charset=utf-8");
    return r;
}

HttpResponse HttpResponse::text(int status, const QByteArray& body)
{
    HttpResponse r{status, {}, body};
    r.setHeader("Content-Type", "text/plain; charset=utf-8");
    return r;
}

HttpResponse HttpResponse::seeOther(const QUrl& location)
{
    HttpResponse r{303, {}, {}};
    r.setHeader("Location", location.toEncoded());
    return r;
}

}  // namespace vrex::backend
