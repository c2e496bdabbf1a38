#pragma once

#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <optional>

namespace vrex::backend {

// What the app's connections to its server trust: the system's certificates, and those of
// `certificateFile` (a PEM file) when one is named. Peers are always verified. None, with the
// reason in `error`, when the file cannot be read or holds no certificate.
std::optional<QSslConfiguration> backendTlsConfiguration(const QString& certificateFile, QString* error);

// Whether `host` is this machine (localhost, 127.0.0.0/8, ::1): the only hosts reached without TLS.
bool isLoopbackHost(const QString& host);

// Why the app does not use `url` as its server: a scheme other than wss/https/ws/http, or ws/http
// to a host that is not this machine (what goes there in the clear could be read and changed on the
// way); `none` when it is fine.
enum class BackendUrlProblem { none, unsupportedScheme, insecureRemote };
BackendUrlProblem backendUrlProblem(const QUrl& url);

}  // namespace vrex::backend
