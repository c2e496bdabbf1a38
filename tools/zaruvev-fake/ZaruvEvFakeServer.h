#pragma once

// A stand-in for the ZaruvEv logbook's data API (described in
// platform/backend/jobs/zaruvev/ZaruvEvReader.h) on 127.0.0.1, serving a recorded logbook: one
// profile with two diary pages, boulders in two areas with sectors, a rope route, a route whose
// page answers 500, and notes on some ascents. Switches make it answer as a logbook that lost the
// profile, one that cannot be reached, or one whose profile carries another name.
#include <QAbstractHttpServer>
#include <QHttpServerResponder>
#include <QHash>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace vrex::tools {

class ZaruvEvFakeServer final : public QAbstractHttpServer {
    Q_OBJECT
public:
    // The profile the recorded logbook belongs to.
    static constexpr qint64 kProfileId = 12345;

    explicit ZaruvEvFakeServer(QObject* parent = nullptr);
    ~ZaruvEvFakeServer() override;

    // Listens on 127.0.0.1 at `port` (0: any free port); false when it cannot.
    bool start(quint16 port = 0);
    QUrl baseUrl() const;

    // The profile is gone (404 for it and its diary).
    void setProfileMissing(bool missing) { profileMissing_ = missing; }
    // Every connection is dropped without an answer, as with a logbook that is down.
    void setOffline(bool offline) { offline_ = offline; }
    // The name the profile shows.
    void setProfileName(const QString& name) { profileName_ = name; }
    // The text its owner wrote on the profile (none: the profile carries no text).
    void setProfileAbout(const QString& about) { profileAbout_ = about; }
    // Serves the same logbook under another profile id too, with its own name.
    void addProfile(qint64 id, const QString& name) { extraProfiles_.insert(id, name); }

    // The paths asked for so far, in order.
    const QStringList& requestedPaths() const { return requested_; }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    static void zaruvEvAnswer(const QHttpServerRequest& request, QTcpSocket* socket, const QByteArray& body,
                              QHttpServerResponder::StatusCode status);
    std::optional<QString> profileName(qint64 id) const;

    quint16 port_ = 0;
    bool profileMissing_ = false;
    bool offline_ = false;
    QString profileName_;
    QString profileAbout_;
    QHash<qint64, QString> extraProfiles_;
    QJsonObject routes_;
    QStringList failingRoutes_;
    QStringList requested_;
};

}  // namespace vrex::tools
