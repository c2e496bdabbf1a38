#pragma once

#include <QSslConfiguration>
#include <QString>

#include <optional>

namespace vrex::server {

// The server side of TLS from two PEM files: the certificate chain (the server's own certificate
// first, then any intermediates) and its unencrypted private key (RSA or EC). TLS 1.2 or later,
// no client certificates. None, with the reason in `error`, when a file cannot be read, holds
// nothing usable, or the certificate has expired.
std::optional<QSslConfiguration> loadServerTls(const QString& certificateFile, const QString& keyFile, QString* error);

}  // namespace vrex::server
