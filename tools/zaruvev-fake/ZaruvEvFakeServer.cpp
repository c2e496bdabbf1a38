/*
 * Answers HTTP requests on the loopback address with JSON taken from fixtures in the Qt resources.
 * The constructor loads the profile name and the routes, start() opens the port, and from then on
 * handleRequest matches each path against three patterns and answers or drops it. Diary pages are
 * read from the resources at each request. The switches are plain fields consulted per request, so
 * a change takes effect with the next one. Call start() before baseUrl(), which needs the port it
 * stores.
 */
#include "ZaruvEvFakeServer.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

namespace vrex::tools {

namespace {

// A fixture that cannot be opened gives empty bytes. The diary answer relies on this to tell that
// a page does not exist.
QByteArray zaruvEvFixture(const QString& name)
{
    QFile file(QStringLiteral(":/zaruvev-fake/") + name);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QByteArray zaruvEvError(const char* message)
{
    return QJsonDocument(QJsonObject{{"error", QString::fromLatin1(message)}}).toJson(QJsonDocument::Compact);
}

}  // namespace

ZaruvEvFakeServer::ZaruvEvFakeServer(QObject* parent) : QAbstractHttpServer(parent)
{
    const QJsonObject profile = QJsonDocument::fromJson(zaruvEvFixture(QStringLiteral("profile.json"))).object();
    profileName_ = profile.value(QLatin1String("name")).toString();
    const QJsonObject routes = QJsonDocument::fromJson(zaruvEvFixture(QStringLiteral("routes.json"))).object();
    routes_ = routes.value(QLatin1String("routes")).toObject();
    // The failing ids must be JSON strings: toString() gives an empty string for a number, which
    // would match no route.
    for (const QJsonValue& id : routes.value(QLatin1String("failing")).toArray()) failingRoutes_.append(id.toString());
}

ZaruvEvFakeServer::~ZaruvEvFakeServer() = default;

void ZaruvEvFakeServer::zaruvEvAnswer(const QHttpServerRequest& request, QTcpSocket* socket, const QByteArray& body,
                                      QHttpServerResponder::StatusCode status)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.write(body, "application/json", status);
}

bool ZaruvEvFakeServer::start(quint16 port)
{
    auto* tcp = new QTcpServer(this);
    // Listens on IPv4 loopback, which is the address baseUrl() spells out.
    if (!tcp->listen(QHostAddress::LocalHost, port)) {
        delete tcp;
        return false;
    }
    // Asked of the socket, because with port 0 the system picks the number.
    port_ = tcp->serverPort();
    bind(tcp);
    return true;
}

QUrl ZaruvEvFakeServer::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port_);
    return url;
}

// Decides for both the profile and the diary whether an id exists. The recorded id is tested
// first, so an extra profile added under 12345 is never looked at, and the missing switch leaves
// the other extra profiles in place.
std::optional<QString> ZaruvEvFakeServer::profileName(qint64 id) const
{
    if (id == kProfileId) return profileMissing_ ? std::nullopt : std::optional<QString>(profileName_);
    if (extraProfiles_.contains(id)) return extraProfiles_.value(id);
    return std::nullopt;
}

// Returns true on every path, which tells the base class that the request was dealt with, even
// when the connection was dropped.
bool ZaruvEvFakeServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    const QString path = request.url().path();
    // Recorded before the offline test, so dropped requests count too. The query is not part of
    // it: two pages of one diary leave the same path twice.
    requested_.append(path);
    if (offline_) {
        socket->abort();
        return true;
    }
    using Status = QHttpServerResponder::StatusCode;
    // At most 12 digits are accepted, so the number always fits a qint64. An id of 13 digits
    // matches no pattern and ends in the last 404.
    static const QRegularExpression profilePath(QStringLiteral("^/api/users/([0-9]{1,12})$"));
    static const QRegularExpression diaryPath(QStringLiteral("^/api/users/([0-9]{1,12})/diary$"));
    static const QRegularExpression routePath(QStringLiteral("^/api/routes/([0-9]{1,12})$"));

    if (const auto match = profilePath.match(path); match.hasMatch()) {
        const qint64 id = match.captured(1).toLongLong();
        const auto name = profileName(id);
        if (!name) {
            zaruvEvAnswer(request, socket, zaruvEvError("no such profile"), Status::NotFound);
        } else {
            QJsonObject profile{{"id", id}, {"name", *name}};
            if (id == kProfileId && !profileAbout_.isEmpty()) profile.insert(QStringLiteral("about"), profileAbout_);
            zaruvEvAnswer(request, socket, QJsonDocument(profile).toJson(), Status::Ok);
        }
        return true;
    }
    if (const auto match = diaryPath.match(path); match.hasMatch()) {
        // A missing or unreadable page number becomes 0 and asks for diary-0.json, while page=2
        // asks for diary-2.json.
        const int page = QUrlQuery(request.url()).queryItemValue(QStringLiteral("page")).toInt();
        const QByteArray body = zaruvEvFixture(QStringLiteral("diary-%1.json").arg(page));
        // The id decides only whether there is an answer; every known profile gets the same diary.
        if (!profileName(match.captured(1).toLongLong()) || body.isEmpty()) {
            zaruvEvAnswer(request, socket, zaruvEvError("no such page"), Status::NotFound);
        } else {
            zaruvEvAnswer(request, socket, body, Status::Ok);
        }
        return true;
    }
    if (const auto match = routePath.match(path); match.hasMatch()) {
        const QString id = match.captured(1);
        // Tested before the known routes, so an id listed in both answers 500. Route ids are
        // compared as text, so 007 and 7 differ, unlike profile ids, which are compared as
        // numbers.
        if (failingRoutes_.contains(id)) {
            zaruvEvAnswer(request, socket, zaruvEvError("internal error"), Status::InternalServerError);
        } else if (!routes_.contains(id)) {
            zaruvEvAnswer(request, socket, zaruvEvError("no such route"), Status::NotFound);
        } else {
            zaruvEvAnswer(request, socket, QJsonDocument(routes_.value(id).toObject()).toJson(), Status::Ok);
        }
        return true;
    }
    zaruvEvAnswer(request, socket, zaruvEvError("not found"), Status::NotFound);
    return true;
}

// The base class requires this handler and calls it when handleRequest returns false.
void ZaruvEvFakeServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    zaruvEvAnswer(request, socket, zaruvEvError("not found"), QHttpServerResponder::StatusCode::NotFound);
}

}  // namespace vrex::tools
