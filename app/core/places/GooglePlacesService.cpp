/*
 * Looks up Google places by name, fetches a place's photos and turns pasted text into a place,
 * either through a backend function called with the user's token or directly with an API key. The
 * public lookups clean their input, take a copy of the shared PlacesClientState and ask
 * shouldUseProxy for the route. Search and resolve report failed requests as exceptions, while
 * photo calls give an empty list. Photo answers pass through a cache outside the service, which
 * also joins equal requests under way. dispose closes the shared state, after which no new request
 * can start.
 */
#include "core/places/GooglePlacesService.h"

#include "core/config/AppConfig.h"
#include "core/places/PlacesHttp.h"
#include "core/places/PlacesPhotoCache.h"
#include "platform/async/Completer.h"
#include "platform/functions/Functions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace vrex {

namespace {

using std::chrono::seconds;

const QString kPlacesProxyFunction = QStringLiteral("placesProxy");
const QString kPlacesDefaultLanguage = QStringLiteral("sk");
const QString kPlacesGoogleAuthor = QStringLiteral("Google");
constexpr int kPlacesMaxPhotoCount = 5;
constexpr qsizetype kPlacesMaxResolveInput = 2000;
constexpr qsizetype kPlacesMaxReasonLength = 60;
constexpr seconds kPlacesSearchTimeout{8};
constexpr seconds kPlacesPhotosTimeout{10};
constexpr seconds kPlacesResolveTimeout{20};
constexpr seconds kPlacesDirectPlaceTimeout{8};
constexpr seconds kPlacesDirectMediaTimeout{10};

const QRegularExpression& placeIdPattern()
{
    // \z matches only at the very end of the text, whereas $ would also accept a trailing line
    // break.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{12,120}\\z"));
    return pattern;
}

const QRegularExpression& wholeChijPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^ChIJ[A-Za-z0-9_-]{10,120}\\z"));
    return pattern;
}

const QRegularExpression& chijPattern()
{
    // Without anchors this finds an id inside a longer link; the match ends before the first
    // character outside the set, or after 120 of them.
    static const QRegularExpression pattern(QStringLiteral("ChIJ[A-Za-z0-9_-]{10,120}"));
    return pattern;
}

// Photo names of the Places API as they may go into a request path: nothing that could step out of
// "/v1/places/…/photos/…".
const QRegularExpression& photoNamePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^places/[A-Za-z0-9_-]{1,200}/photos/[A-Za-z0-9_-]{1,1000}\\z"));
    return pattern;
}

// Accepts only absolute http or https addresses with a host, so relative paths and file or data
// addresses from an answer never become a photo's address. The scheme is compared in lower case,
// and strict parsing refuses malformed text instead of repairing it.
bool placesIsSafeHttpUri(const QString& text)
{
    if (text.trimmed().isEmpty()) return false;
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("https") || scheme == QLatin1String("http")) && !url.host().isEmpty();
}

// The direct API gets the key in a header: only over TLS, or to this machine (a test's fake).
bool placesIsTrustedApiBase(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (url.scheme() == QLatin1String("https")) return true;
    const QString host = url.host().toLower();
    return url.scheme() == QLatin1String("http") &&
           (host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") || host == QLatin1String("::1"));
}

std::optional<QString> placesNonBlank(const std::optional<QString>& text)
{
    if (!text) return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

QString placesLanguageOr(const QString& languageCode)
{
    const QString trimmed = languageCode.trimmed();
    return trimmed.isEmpty() ? kPlacesDefaultLanguage : trimmed;
}

// The first `limit` UTF-16 units, without a lone half of a surrogate pair at the cut.
QString placesCut(const QString& text, qsizetype limit)
{
    if (text.size() <= limit) return text;
    qsizetype end = limit;
    // If the unit at index limit − 1 opens a surrogate pair, its other half lies past the cut, so
    // the pair is dropped whole: a limit of 2000 then gives 1999 units.
    if (text.at(end - 1).isHighSurrogate()) --end;
    return text.left(end);
}

// The proxy's short reason from an error body: "reason", failing that "error", when it is a
// non-blank text of at most 60 characters.
std::optional<QString> placesReasonOf(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    QJsonValue value = object.value(QStringLiteral("reason"));
    // Only a missing or null reason falls back to error. A reason of another kind, such as a
    // number, ends in none even if error holds text.
    if (value.isUndefined() || value.isNull()) value = object.value(QStringLiteral("error"));
    if (!value.isString()) return std::nullopt;
    const QString reason = value.toString();
    if (reason.trimmed().isEmpty() || reason.size() > kPlacesMaxReasonLength) return std::nullopt;
    return reason;
}

// Parses a body that should be a JSON object. Anything else gives an empty object, whose lookups
// come back undefined, so callers can go on as if the field were absent; isObject is for those
// that must tell a broken body from an empty one.
QJsonObject placesObjectOf(const QByteArray& body, bool* isObject = nullptr)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    const bool ok = error.error == QJsonParseError::NoError && document.isObject();
    if (isObject) *isObject = ok;
    return ok ? document.object() : QJsonObject();
}

// Candidates of an answer list: objects with a usable id; the asked name stands in for a missing one.
std::vector<GooglePlaceCandidate> placesCandidatesOf(const QJsonValue& list, const QString& askedName, bool direct)
{
    std::vector<GooglePlaceCandidate> candidates;
    if (!list.isArray()) return candidates;
    for (const QJsonValue& element : list.toArray()) {
        if (!element.isObject()) continue;
        const QJsonObject object = element.toObject();
        const QJsonValue idValue = object.value(QStringLiteral("id"));
        if (!idValue.isString()) continue;
        const QString id = idValue.toString().trimmed();
        if (!GooglePlacesService::isValidPlaceId(id)) continue;
        // The direct API nests the name as displayName.text and calls the address
        // formattedAddress, while the proxy sends a flat name and address. toObject on a missing
        // displayName gives an empty object, so the name just comes out empty.
        const QJsonValue nameValue = direct ? object.value(QStringLiteral("displayName")).toObject().value(QStringLiteral("text"))
                                            : object.value(QStringLiteral("name"));
        const QString name = nameValue.isString() ? nameValue.toString().trimmed() : QString();
        const QJsonValue addressValue = object.value(direct ? QStringLiteral("formattedAddress") : QStringLiteral("address"));
        GooglePlaceCandidate candidate;
        candidate.id = id;
        candidate.name = name.isEmpty() ? askedName : name;
        if (addressValue.isString()) candidate.address = addressValue.toString();
        candidates.push_back(std::move(candidate));
    }
    return candidates;
}

QString placesStripHtml(const QString& html)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QString text = html;
    // Tags are removed before entities are decoded; the other way round, escaped angle brackets
    // within a name would be taken for a tag and removed with the text between them.
    text.remove(tags);
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    return text.trimmed();
}

// The author's name of a photo object of the direct API; "Google" when none is known.
QString placesAttributionOf(const QJsonObject& photo)
{
    const QJsonValue authors = photo.value(QStringLiteral("authorAttributions"));
    // A non-empty authorAttributions list decides alone: if its first entry has no usable name the
    // answer is Google, and html_attributions is not consulted.
    if (authors.isArray() && !authors.toArray().isEmpty()) {
        const QJsonValue first = authors.toArray().first();
        if (!first.isObject()) return kPlacesGoogleAuthor;
        const QString name = first.toObject().value(QStringLiteral("displayName")).toString().trimmed();
        return name.isEmpty() ? kPlacesGoogleAuthor : name;
    }
    const QJsonValue html = photo.value(QStringLiteral("html_attributions"));
    if (html.isArray() && !html.toArray().isEmpty()) {
        const QString name = placesStripHtml(html.toArray().first().toString());
        return name.isEmpty() ? kPlacesGoogleAuthor : name;
    }
    return kPlacesGoogleAuthor;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

GooglePlacesException::GooglePlacesException(int statusCode, QString message, std::optional<QString> reason)
    : statusCode_(statusCode), message_(std::move(message)), reason_(std::move(reason)), what_(toString().toUtf8())
{
}

QString GooglePlacesException::toString() const
{
    return QStringLiteral("GooglePlacesException(%1): %2").arg(statusCode_).arg(message_);
}

// The pointer refers to bytes stored in the exception, so it stays valid as long as the exception
// does; converting here would return a pointer into a temporary.
const char* GooglePlacesException::what() const noexcept
{
    return what_.constData();
}

// ---------------------------------------------------------------------------------------------

// Everything a request needs, shared with the requests under way so that a service destroyed
// meanwhile leaves them something valid to finish with.
struct PlacesClientState {
    GooglePlacesService::IdTokenGetter idToken;
    QNetworkAccessManager* network = nullptr;
    std::unique_ptr<functions::Functions> proxy;
    bool disposed = false;

    ~PlacesClientState() { close(); }

    void close()
    {
        // Set first, because aborting replies can resume waiting coroutines at once, and they must
        // find the state closed rather than start new requests.
        disposed = true;
        proxy.reset();
        if (!network) return;
        // Requests under way end now (their callers see a failure) instead of hanging.
        for (QNetworkReply* reply : network->findChildren<QNetworkReply*>()) reply->abort();
        // Deletion waits for the event loop, as close may itself be running inside a handler of
        // one of these replies. The cleared pointer makes a second close return early.
        network->deleteLater();
        network = nullptr;
    }

    QNetworkAccessManager* networkOrThrow()
    {
        if (disposed || !network) throw PlacesClientClosed();
        return network;
    }

    // The places proxy function on the backend's function host, when one is configured.
    functions::Functions* proxyClient()
    {
        if (disposed) return nullptr;
        if (!functions::Functions::hasInstance()) return nullptr;
        const QUrl base = functions::Functions::instance().baseUrl();
        if (base.isEmpty()) return nullptr;
        // Built on first use and rebuilt when the configured address changes. It is handed the
        // state's own network object, which is why close drops it before the network.
        if (!proxy || proxy->baseUrl() != base) proxy = std::make_unique<functions::Functions>(base, networkOrThrow());
        return proxy.get();
    }

    // A configured API key wins: the proxy is used only when the key is blank and a function host
    // is known. After close this is false.
    bool shouldUseProxy() { return AppConfig::placesApiKey().trimmed().isEmpty() && proxyClient() != nullptr; }
};

struct GooglePlacesService::Private {
    std::shared_ptr<PlacesClientState> state;
};

namespace {

// Headers and timeout for a proxy call. The token is trimmed here because placesTokenOf checks it
// for blankness but hands it on as it came.
functions::CallOptions placesProxyOptions(const QString& token, std::chrono::milliseconds timeout)
{
    functions::CallOptions options;
    options.headers.append({QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token.trimmed().toUtf8()});
    options.headers.append({QByteArrayLiteral("X-Vrex-Client"), QByteArrayLiteral("1")});
    options.timeout = timeout;
    return options;
}

// Gives none when no getter was set or the token is blank. The state is taken by value, as in the
// other helpers: the copy lives in the coroutine frame and keeps the state alive while the call is
// suspended, even if the service is gone.
QCoro::Task<std::optional<QString>> placesTokenOf(std::shared_ptr<PlacesClientState> state)
{
    if (!state->idToken) co_return std::nullopt;
    const std::optional<QString> token = co_await state->idToken();
    if (!token || token->trimmed().isEmpty()) co_return std::nullopt;
    co_return token;
}

QUrl placesApiUrl(const QString& path)
{
    QUrl base(AppConfig::placesApiUrl());
    // Checked before any request is built, since placesDirectRequest adds the key to whatever
    // address it is given.
    if (!placesIsTrustedApiBase(base)) throw GooglePlacesException(401, QStringLiteral("Places API address is not secure"));
    QString basePath = base.path();
    // The given paths start with a slash, so one at the end of the base is dropped: a base path of
    // /api/ and /v1/places give /api/v1/places.
    if (basePath.endsWith(QLatin1Char('/'))) basePath.chop(1);
    base.setPath(basePath + path);
    return base;
}

PlacesHttpRequest placesDirectRequest(const QByteArray& verb, QUrl url, const QByteArray& fieldMask,
                                      std::chrono::milliseconds timeout)
{
    PlacesHttpRequest request;
    request.verb = verb;
    request.url = std::move(url);
    request.headers.append({QByteArrayLiteral("X-Goog-Api-Key"), AppConfig::placesApiKey().trimmed().toUtf8()});
    if (!fieldMask.isEmpty()) request.headers.append({QByteArrayLiteral("X-Goog-FieldMask"), fieldMask});
    request.timeout = timeout;
    return request;
}

QCoro::Task<std::vector<GooglePlaceCandidate>> placesSearchThroughProxy(std::shared_ptr<PlacesClientState> state,
                                                                       QString name, std::optional<QString> location,
                                                                       std::optional<double> lat,
                                                                       std::optional<double> lng, QString language)
{
    const std::optional<QString> token = co_await placesTokenOf(state);
    if (!token) throw GooglePlacesException(401, QStringLiteral("Sign in required for Places search"));
    // Asked for again after the wait for the token: the service may have been disposed meanwhile,
    // and a null client then ends the call as closed.
    functions::Functions* proxy = state->proxyClient();
    if (!proxy) throw PlacesClientClosed();

    QJsonObject body{{QStringLiteral("action"), QStringLiteral("search")}, {QStringLiteral("name"), name}};
    if (location) body.insert(QStringLiteral("location"), *location);
    if (lat) body.insert(QStringLiteral("lat"), *lat);
    if (lng) body.insert(QStringLiteral("lng"), *lng);
    body.insert(QStringLiteral("languageCode"), language);
    const functions::CallOptions options = placesProxyOptions(*token, kPlacesSearchTimeout);
    const functions::FunctionResponse response = co_await proxy->post(kPlacesProxyFunction, body, options);
    if (response.status != 200) {
        throw GooglePlacesException(response.status,
                                    QStringLiteral("Places proxy search returned HTTP %1").arg(response.status),
                                    placesReasonOf(response.body));
    }
    // A 200 answer with an unreadable body gives an empty object here and so an empty result, not
    // an exception.
    const QJsonObject answer = placesObjectOf(response.body);
    co_return placesCandidatesOf(answer.value(QStringLiteral("candidates")), name, false);
}

// The query goes to the API, while the name only stands in for candidates that come back without
// one. A missing key is reported as 401, the status also used for a missing sign-in.
QCoro::Task<std::vector<GooglePlaceCandidate>> placesSearchDirect(std::shared_ptr<PlacesClientState> state,
                                                                 QString name, QString query, std::optional<double> lat,
                                                                 std::optional<double> lng, QString language)
{
    if (AppConfig::placesApiKey().trimmed().isEmpty()) {
        throw GooglePlacesException(401, QStringLiteral("Places API key or session unavailable"));
    }
    PlacesHttpRequest request = placesDirectRequest(
        QByteArrayLiteral("POST"), placesApiUrl(QStringLiteral("/v1/places:searchText")),
        QByteArrayLiteral("places.id,places.displayName,places.formattedAddress"), kPlacesSearchTimeout);
    QJsonObject body{{QStringLiteral("textQuery"), query},
                     {QStringLiteral("languageCode"), language},
                     {QStringLiteral("maxResultCount"), 5}};
    // The bias needs both coordinates; one alone is ignored. The radius is in metres, so 30 km,
    // and places further away can still be returned because this is a bias, not a restriction.
    if (lat && lng) {
        const QJsonObject center{{QStringLiteral("latitude"), *lat}, {QStringLiteral("longitude"), *lng}};
        const QJsonObject circle{{QStringLiteral("center"), center}, {QStringLiteral("radius"), 30000.0}};
        body.insert(QStringLiteral("locationBias"), QJsonObject{{QStringLiteral("circle"), circle}});
    }
    request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const PlacesHttpResponse response = co_await sendPlacesRequest(state->networkOrThrow(), request);
    if (response.status != 200) {
        throw GooglePlacesException(response.status,
                                    QStringLiteral("Places text search returned HTTP %1").arg(response.status));
    }
    co_return placesCandidatesOf(placesObjectOf(response.body).value(QStringLiteral("places")), name, true);
}

// Failures give an empty list that is not cached, so the next call asks again. Cached are a
// notFound answer, an empty photo list and a list with at least one usable photo. The catch covers
// the token, the client and the request alike, so a failure in one of them does not reach the
// caller as an exception.
QCoro::Task<std::vector<GooglePlacePhoto>> placesPhotosThroughProxy(std::shared_ptr<PlacesClientState> state,
                                                                   QString placeId, int count, QString key)
{
    try {
        const std::optional<QString> token = co_await placesTokenOf(state);
        if (!token) co_return std::vector<GooglePlacePhoto>{};
        functions::Functions* proxy = state->proxyClient();
        if (!proxy) co_return std::vector<GooglePlacePhoto>{};
        const QJsonObject body{{QStringLiteral("action"), QStringLiteral("photos")},
                               {QStringLiteral("placeId"), placeId},
                               {QStringLiteral("maxPhotos"), count}};
        const functions::CallOptions options = placesProxyOptions(*token, kPlacesPhotosTimeout);
        const functions::FunctionResponse response = co_await proxy->post(kPlacesProxyFunction, body, options);
        if (response.status != 200) co_return std::vector<GooglePlacePhoto>{};
        bool isObject = false;
        const QJsonObject answer = placesObjectOf(response.body, &isObject);
        if (!isObject) co_return std::vector<GooglePlacePhoto>{};
        if (answer.value(QStringLiteral("notFound")) == QJsonValue(true)) {
            placesPhotoCache().put(key, {});
            co_return std::vector<GooglePlacePhoto>{};
        }
        const QJsonValue list = answer.value(QStringLiteral("photos"));
        if (!list.isArray()) co_return std::vector<GooglePlacePhoto>{};
        std::vector<GooglePlacePhoto> photos;
        for (const QJsonValue& element : list.toArray()) {
            if (!element.isObject()) continue;
            const QJsonObject object = element.toObject();
            const QString uri = object.value(QStringLiteral("photoUri")).toString().trimmed();
            if (!placesIsSafeHttpUri(uri)) continue;
            const QString author = object.value(QStringLiteral("authorName")).toString().trimmed();
            photos.push_back(GooglePlacePhoto{uri, author.isEmpty() ? kPlacesGoogleAuthor : author});
        }
        // A place without photos is an answer worth keeping; a list whose photos were all unusable is not.
        if (!photos.empty() || list.toArray().isEmpty()) placesPhotoCache().put(key, photos);
        co_return photos;
    } catch (...) {
        co_return std::vector<GooglePlacePhoto>{};
    }
}

// Turns one photo object into a loadable address, or none on failure. Because errors are not
// thrown on from here, one failing photo costs only itself and leaves the others awaited by
// placesPhotosDirect.
QCoro::Task<std::optional<GooglePlacePhoto>> placesResolveMedia(std::shared_ptr<PlacesClientState> state,
                                                               QJsonObject photo)
{
    try {
        QString name = photo.value(QStringLiteral("name")).toString().trimmed();
        if (name.startsWith(QLatin1Char('/'))) name.remove(0, 1);
        // The name becomes part of the request path, so it must match once a leading slash is
        // removed; otherwise no request is sent.
        if (!photoNamePattern().match(name).hasMatch()) co_return std::nullopt;
        const QString author = placesAttributionOf(photo);
        QUrl url = placesApiUrl(QStringLiteral("/v1/") + name + QStringLiteral("/media"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("maxHeightPx"), QStringLiteral("1200"));
        query.addQueryItem(QStringLiteral("maxWidthPx"), QStringLiteral("1200"));
        // Makes the API answer with JSON holding photoUri, which is read below, instead of
        // redirecting to the picture itself.
        query.addQueryItem(QStringLiteral("skipHttpRedirect"), QStringLiteral("true"));
        url.setQuery(query);
        // The key travels in the header only: a URL ends up in logs and caches.
        const PlacesHttpRequest request = placesDirectRequest(QByteArrayLiteral("GET"), url, {}, kPlacesDirectMediaTimeout);
        const PlacesHttpResponse response = co_await sendPlacesRequest(state->networkOrThrow(), request);
        if (response.status != 200) co_return std::nullopt;
        bool isObject = false;
        const QJsonObject answer = placesObjectOf(response.body, &isObject);
        if (!isObject) co_return std::nullopt;
        const QString uri = answer.value(QStringLiteral("photoUri")).toString().trimmed();
        if (!placesIsSafeHttpUri(uri)) co_return std::nullopt;
        co_return GooglePlacePhoto{uri, author};
    } catch (...) {
        co_return std::nullopt;
    }
}

// Works in two stages: one request for the place's photo names, then one media request for each
// chosen name. Failures give an empty list, as on the proxy route.
QCoro::Task<std::vector<GooglePlacePhoto>> placesPhotosDirect(std::shared_ptr<PlacesClientState> state,
                                                             QString placeId, int count, QString key)
{
    try {
        if (AppConfig::placesApiKey().trimmed().isEmpty()) co_return std::vector<GooglePlacePhoto>{};
        const PlacesHttpRequest request =
            placesDirectRequest(QByteArrayLiteral("GET"), placesApiUrl(QStringLiteral("/v1/places/") + placeId),
                                QByteArrayLiteral("id,photos"), kPlacesDirectPlaceTimeout);
        const PlacesHttpResponse response = co_await sendPlacesRequest(state->networkOrThrow(), request);
        // These two statuses count as an answer about the place and are cached as no photos; other
        // failures, such as 429 or 500, are not, so a later call tries again.
        if (response.status == 400 || response.status == 404) {
            placesPhotoCache().put(key, {});
            co_return std::vector<GooglePlacePhoto>{};
        }
        if (response.status != 200) co_return std::vector<GooglePlacePhoto>{};
        const QJsonValue list = placesObjectOf(response.body).value(QStringLiteral("photos"));
        if (!list.isArray() || list.toArray().isEmpty()) {
            placesPhotoCache().put(key, {});
            co_return std::vector<GooglePlacePhoto>{};
        }
        std::vector<QJsonObject> chosen;
        for (const QJsonValue& element : list.toArray()) {
            // The limit applies to names, before their media requests: with a count of 3 and one
            // failed request the result has two photos, and a fourth name is not tried.
            if (static_cast<int>(chosen.size()) >= count) break;
            if (!element.isObject()) continue;
            const QJsonValue name = element.toObject().value(QStringLiteral("name"));
            if (!name.isString() || name.toString().isEmpty()) continue;
            chosen.push_back(element.toObject());
        }
        // All media requests start before the first is awaited, so they run side by side.
        std::vector<QCoro::Task<std::optional<GooglePlacePhoto>>> pending;
        pending.reserve(chosen.size());
        for (const QJsonObject& photo : chosen) pending.push_back(placesResolveMedia(state, photo));
        std::vector<GooglePlacePhoto> photos;
        for (auto& task : pending) {
            const std::optional<GooglePlacePhoto> photo = co_await std::move(task);
            if (photo) photos.push_back(*photo);
        }
        // An empty result is cached here only when no entry had a usable name. If names were
        // chosen but every media request failed, nothing is cached and the next call tries again.
        if (!photos.empty() || chosen.empty()) placesPhotoCache().put(key, photos);
        co_return photos;
    } catch (...) {
        co_return std::vector<GooglePlacePhoto>{};
    }
}

// Unlike the photo calls, this throws for a missing token, a closed client and a status other than
// 200. A 200 answer without a usable place gives none.
QCoro::Task<std::optional<GooglePlaceCandidate>> placesResolveThroughProxy(std::shared_ptr<PlacesClientState> state,
                                                                          QString input, QString language)
{
    const std::optional<QString> token = co_await placesTokenOf(state);
    if (!token) throw GooglePlacesException(401, QStringLiteral("Sign in required"));
    functions::Functions* proxy = state->proxyClient();
    if (!proxy) throw PlacesClientClosed();
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("resolve")},
                           {QStringLiteral("input"), placesCut(input, kPlacesMaxResolveInput)},
                           {QStringLiteral("languageCode"), language}};
    const functions::CallOptions options = placesProxyOptions(*token, kPlacesResolveTimeout);
    const functions::FunctionResponse response = co_await proxy->post(kPlacesProxyFunction, body, options);
    if (response.status != 200) {
        throw GooglePlacesException(response.status,
                                    QStringLiteral("Places proxy resolve returned HTTP %1").arg(response.status),
                                    placesReasonOf(response.body));
    }
    const QJsonValue place = placesObjectOf(response.body).value(QStringLiteral("place"));
    if (!place.isObject()) co_return std::nullopt;
    const QJsonObject object = place.toObject();
    const QJsonValue id = object.value(QStringLiteral("id"));
    if (!id.isString() || !GooglePlacesService::isValidPlaceId(id.toString())) co_return std::nullopt;
    GooglePlaceCandidate candidate;
    candidate.id = id.toString().trimmed();
    const QJsonValue name = object.value(QStringLiteral("name"));
    if (name.isString()) candidate.name = name.toString();
    const QJsonValue address = object.value(QStringLiteral("address"));
    if (address.isString()) candidate.address = address.toString();
    co_return candidate;
}

// Chooses the route. Storing is left to the two routes, as only they can tell a place without
// photos from a failure; both look alike in the returned list.
QCoro::Task<std::vector<GooglePlacePhoto>> placesFetchUncached(std::shared_ptr<PlacesClientState> state,
                                                              QString placeId, int count, QString key)
{
    if (state->shouldUseProxy()) {
        std::vector<GooglePlacePhoto> photos = co_await placesPhotosThroughProxy(state, placeId, count, key);
        co_return photos;
    }
    std::vector<GooglePlacePhoto> photos = co_await placesPhotosDirect(state, placeId, count, key);
    co_return photos;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

GooglePlacesService::GooglePlacesService(IdTokenGetter idToken) : d(std::make_unique<Private>())
{
    d->state = std::make_shared<PlacesClientState>();
    d->state->idToken = std::move(idToken);
    d->state->network = new QNetworkAccessManager;
}

GooglePlacesService::~GooglePlacesService()
{
    dispose();
}

void GooglePlacesService::dispose()
{
    // Can be called again, and is called by the destructor: close stops early once the network is
    // gone.
    if (d && d->state) d->state->close();
}

QCoro::Task<std::vector<GooglePlaceCandidate>> GooglePlacesService::searchPlaces(QString name,
                                                                                std::optional<QString> location,
                                                                                std::optional<double> lat,
                                                                                std::optional<double> lng,
                                                                                QString languageCode)
{
    const QString trimmedName = name.trimmed();
    const std::optional<QString> trimmedLocation = placesNonBlank(location);
    // A blank name with a location searches for the location alone, since the joined text is
    // trimmed: an empty name and Devín give Devín. Only when both are blank is nothing sent.
    const QString query = (trimmedLocation ? trimmedName + QLatin1Char(' ') + *trimmedLocation : trimmedName).trimmed();
    if (query.isEmpty()) co_return std::vector<GooglePlaceCandidate>{};
    const QString language = placesLanguageOr(languageCode);
    // Copied before the first wait, so nothing below touches the service itself, which may be
    // destroyed meanwhile.
    std::shared_ptr<PlacesClientState> state = d->state;
    if (state->shouldUseProxy()) {
        std::vector<GooglePlaceCandidate> candidates =
            co_await placesSearchThroughProxy(state, trimmedName, trimmedLocation, lat, lng, language);
        co_return candidates;
    }
    std::vector<GooglePlaceCandidate> candidates = co_await placesSearchDirect(state, trimmedName, query, lat, lng, language);
    co_return candidates;
}

QCoro::Task<std::vector<GooglePlacePhoto>> GooglePlacesService::fetchPlacePhotos(QString placeId, int maxPhotos)
{
    const QString id = placeId.trimmed();
    if (!isValidPlaceId(id)) co_return std::vector<GooglePlacePhoto>{};
    const int count = std::clamp(maxPhotos, 1, kPlacesMaxPhotoCount);
    PlacesPhotoCache& cache = placesPhotoCache();
    const QString key = PlacesPhotoCache::keyOf(id, count);

    if (std::optional<std::vector<GooglePlacePhoto>> fresh = cache.fresh(key)) co_return std::move(*fresh);
    // A fresh answer for a larger count can serve a smaller one: asked for 2, an answer stored for
    // 4 is cut to its first two. Smaller counts are not consulted, since they may lack photos.
    for (int larger = count + 1; larger <= kPlacesMaxPhotoCount; ++larger) {
        std::optional<std::vector<GooglePlacePhoto>> fresh = cache.fresh(PlacesPhotoCache::keyOf(id, larger));
        if (!fresh) continue;
        // The minimum keeps resize from growing the list with blank photos when fewer were found
        // than asked for.
        fresh->resize(std::min<std::size_t>(fresh->size(), static_cast<std::size_t>(count)));
        co_return std::move(*fresh);
    }

    // An equal request under way is joined instead of repeated. There is no wait between this
    // check and startFlight, so on one thread a second caller cannot slip in between.
    if (const std::optional<Completer<std::vector<GooglePlacePhoto>>> running = cache.inFlight(key)) {
        std::vector<GooglePlacePhoto> shared = co_await running->future();
        co_return shared;
    }
    const Completer<std::vector<GooglePlacePhoto>> completer;
    const std::uint64_t ticket = cache.startFlight(key, completer);
    std::vector<GooglePlacePhoto> photos;
    try {
        photos = co_await placesFetchUncached(d->state, id, count, key);
    } catch (...) {
        // Photos never fail: a failure is an empty answer for every waiter.
        photos.clear();
    }
    // Reached on success and failure alike, as otherwise waiters would never get an answer. The
    // flight ends before completion, so a waiter that resumes and asks again does not join a
    // finished one.
    cache.endFlight(key, ticket);
    completer.complete(photos);
    co_return photos;
}

// An id found in the text is answered at once, with no request and with an empty name and no
// address. Anything else needs the proxy; without it the answer is none, as there is no direct
// route for this.
QCoro::Task<std::optional<GooglePlaceCandidate>> GooglePlacesService::resolveInput(QString input, QString languageCode)
{
    const QString trimmed = input.trimmed();
    if (trimmed.isEmpty()) co_return std::nullopt;
    if (const std::optional<QString> id = extractPlaceId(trimmed)) co_return GooglePlaceCandidate{*id, QString(), std::nullopt};
    std::shared_ptr<PlacesClientState> state = d->state;
    if (!state->shouldUseProxy()) co_return std::nullopt;
    std::optional<GooglePlaceCandidate> candidate =
        co_await placesResolveThroughProxy(state, trimmed, placesLanguageOr(languageCode));
    co_return candidate;
}

// Tries the strictest reading first: the whole text as a ChIJ id, then a link's place id
// parameters, then a ChIJ id anywhere in the link, and last the whole text as an id of another
// form.
std::optional<QString> GooglePlacesService::extractPlaceId(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    if (wholeChijPattern().match(trimmed).hasMatch()) return trimmed;

    const QUrl url(trimmed, QUrl::TolerantMode);
    // Links may be pasted without a scheme, so text containing google. is searched too; other text
    // without a scheme goes straight to the last check.
    if (url.isValid() && (!url.scheme().isEmpty() || trimmed.contains(QLatin1String("google.")))) {
        const QUrlQuery query(url);
        for (const QString& name : {QStringLiteral("query_place_id"), QStringLiteral("place_id")}) {
            const QString value = query.queryItemValue(name, QUrl::FullyDecoded).trimmed();
            if (isValidPlaceId(value)) return value;
        }
        const QRegularExpressionMatch match = chijPattern().match(trimmed);
        if (match.hasMatch()) return match.captured(0);
    }
    if (isValidPlaceId(trimmed)) return trimmed;
    return std::nullopt;
}

// Checks the form only: 12 to 120 letters, digits, underscores or hyphens after trimming. A match
// does not mean that the place exists.
bool GooglePlacesService::isValidPlaceId(const QString& text)
{
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && placeIdPattern().match(trimmed).hasMatch();
}

}  // namespace vrex
