/*
 * Builds the TLS settings for connections to the server and decides whether a server URL is
 * acceptable, letting unencrypted schemes through for loopback hosts only.
 */
#include "platform/backend/BackendTls.h"

#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>

namespace vrex::backend {

std::optional<QSslConfiguration> backendTlsConfiguration(const QString& certificateFile, QString* error)
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (certificateFile.isEmpty()) return config;
    QFile file(certificateFile);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return std::nullopt;
    }
    const QList<QSslCertificate> extra = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    // A file without a PEM certificate gives an empty list; failing here tells the user, where
    // going on would quietly leave only the system's certificates.
    if (extra.isEmpty()) {
        if (error) *error = QStringLiteral("no PEM certificate in it");
        return std::nullopt;
    }
    // setCaCertificates replaces the whole list, so the existing certificates are copied and
    // extended.
    QList<QSslCertificate> trusted = config.caCertificates();
    trusted.append(extra);
    config.setCaCertificates(trusted);
    return config;
}

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

BackendUrlProblem backendUrlProblem(const QUrl& url)
{
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("wss") || scheme == QLatin1String("https")) return BackendUrlProblem::none;
    if (scheme != QLatin1String("ws") && scheme != QLatin1String("http")) return BackendUrlProblem::unsupportedScheme;
    return isLoopbackHost(url.host()) ? BackendUrlProblem::none : BackendUrlProblem::insecureRemote;
}

}  // namespace vrex::backend
