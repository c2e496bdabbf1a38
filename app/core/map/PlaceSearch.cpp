/*
 * Turns typed text into map points with one HTTP GET to the configured geocoder. A search trims
 * the text, builds the address, waits for the reply under a deadline and reads the JSON array into
 * hits. Unreadable elements are dropped one by one, and an answer other than 200 counts as no
 * hits. A lost connection or a time-out throws instead, so the caller can tell it from an empty
 * result.
 */
#include "core/map/PlaceSearch.h"

#include "core/config/AppConfig.h"
#include "platform/async/ReplyFinished.h"
#include "platform/async/Timeout.h"
#include "platform/clock/Clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>


#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace vrex {

namespace {

// "lat" and "lon" as the geocoder writes them (texts), or any other value in its text form.
std::optional<double> placeSearchNumber(const QJsonValue& value)
{
    QString text;
    if (value.isString()) {
        text = value.toString();
    } else if (value.isDouble()) {
        return value.toDouble();
    } else if (value.isBool()) {
        // Neither text converts to a number, so a bool ends as no value below.
        text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    } else {
        return std::nullopt;
    }
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    // QString reads "nan" and "inf" as numbers. A NaN would slip through the range test in
    // parse(), because each comparison with it is false.
    if (!ok || !std::isfinite(number)) return std::nullopt;
    return number;
}

struct PlaceSearchLaterDeleter {
    void operator()(QObject* object) const
    {
        if (object) object->deleteLater();
    }
};

}  // namespace

QUrl PlaceSearch::requestUrl(const QString& trimmedQuery)
{
    QUrl url(AppConfig::geocoderUrl());
    // Trailing slashes go first, so the paths "/geo" and "/geo/" both become "/geo/search",
    // without a double slash.
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    url.setPath(path + QStringLiteral("/search"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("q"), trimmedQuery);
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("jsonv2"));
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("6"));
    query.addQueryItem(QStringLiteral("accept-language"), QStringLiteral("sk,cs,en"));
    url.setQuery(query);
    return url;
}

std::vector<PlaceHit> PlaceSearch::parse(const QByteArray& body)
{
    std::vector<PlaceHit> hits;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Valid JSON that is not an array, such as an error object, gives no hits, just like a broken
    // body.
    if (error.error != QJsonParseError::NoError || !document.isArray()) return hits;
    for (const QJsonValue& element : document.array()) {
        if (!element.isObject()) continue;
        const QJsonObject object = element.toObject();
        const std::optional<double> latitude = placeSearchNumber(object.value(QStringLiteral("lat")));
        const std::optional<double> longitude = placeSearchNumber(object.value(QStringLiteral("lon")));
        const QJsonValue name = object.value(QStringLiteral("display_name"));
        if (!latitude || !longitude || !name.isString()) continue;
        // The limits themselves are allowed: latitude 90 with longitude -180 stays, latitude 90.1
        // drops the element.
        if (*latitude < -90 || *latitude > 90 || *longitude < -180 || *longitude > 180) continue;
        hits.push_back(PlaceHit{name.toString(), LatLng{*latitude, *longitude}});
    }
    return hits;
}

QCoro::Task<std::vector<PlaceHit>> PlaceSearch::search(QString query)
{
    const QString trimmed = query.trimmed();
    if (trimmed.size() < minQueryLength) co_return std::vector<PlaceHit>();
    const QUrl url = requestUrl(trimmed);
    // Checked before a client is made, so an address without a scheme, or with one such as "file",
    // fails without any request.
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) {
        throw PlaceSearchError("the geocoder address is not a web address");
    }

    // A client for this search alone, gone with it whatever happens. The search resumes inside
    // the reply's own signal, so both are deleted once that has returned, never at once.
    const std::unique_ptr<QNetworkAccessManager, PlaceSearchLaterDeleter> network(new QNetworkAccessManager);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, AppConfig::mapUserAgent());
    request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
    QNetworkReply* reply = network->get(request);
    // Shared with the timer's callback, so the flag it writes does not depend on this coroutine's
    // frame still being there.
    auto timedOut = std::make_shared<bool>(false);
    QPointer<QNetworkReply> guard = reply;
    clock::TimerHandle deadline = clock::Clock::current().singleShot(timeout, [guard, timedOut] {
        *timedOut = true;
        if (guard) guard->abort();
    });
    co_await async::replyFinished(reply);
    deadline.cancel();
    // From here the reply is released on each way out, the throws below included. Being declared
    // after the client, it is handed over for deletion first.
    const std::unique_ptr<QNetworkReply, PlaceSearchLaterDeleter> owned(reply);

    // Asked before the status, since an aborted reply may have none either and would then be
    // reported as an unreachable geocoder.
    if (*timedOut) throw TimeoutError(timeout);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        // The reason alone: the address carries what the user typed.
        throw PlaceSearchError("the geocoder could not be reached (network error " + std::to_string(static_cast<int>(reply->error())) + ")");
    }
    if (status.toInt() != 200) co_return std::vector<PlaceHit>();
    co_return parse(reply->readAll());
}

}  // namespace vrex
