/*
 * Turns a certificate file and a key file into a TLS configuration for accepted connections. Both
 * files are read before either is parsed; then the certificate is checked, then the key, and the
 * first failure ends the work with its reason. A null error pointer is allowed and drops the
 * reason.
 */
#include "server/network/ServerTls.h"

#include "platform/clock/Clock.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>

namespace vrex::server {

namespace {

bool readServerTlsFile(const QString& path, QByteArray& bytes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    bytes = file.readAll();
    return true;
}

}  // namespace

std::optional<QSslConfiguration> loadServerTls(const QString& certificateFile, const QString& keyFile, QString* error)
{
    QByteArray certificateBytes;
    QByteArray keyBytes;
    if (!readServerTlsFile(certificateFile, certificateBytes, error) || !readServerTlsFile(keyFile, keyBytes, error)) {
        return std::nullopt;
    }
    const QList<QSslCertificate> chain = QSslCertificate::fromData(certificateBytes, QSsl::Pem);
    if (chain.isEmpty() || chain.first().isNull()) {
        if (error) *error = QStringLiteral("%1 holds no PEM certificate").arg(certificateFile);
        return std::nullopt;
    }
    if (chain.first().expiryDate() < clock::Clock::current().now()) {
        if (error) *error = QStringLiteral("the certificate in %1 has expired").arg(certificateFile);
        return std::nullopt;
    }
    // QSslKey has to be told the algorithm and is null when the data does not fit it, so RSA is
    // tried first and EC after that.
    QSslKey key(keyBytes, QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
    if (key.isNull()) key = QSslKey(keyBytes, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    if (key.isNull()) {
        if (error) *error = QStringLiteral("%1 holds no unencrypted PEM private key (RSA or EC)").arg(keyFile);
        return std::nullopt;
    }

    // Starts from Qt's defaults, so whatever is not set below keeps them.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(key);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    return tls;
}

}  // namespace vrex::server
