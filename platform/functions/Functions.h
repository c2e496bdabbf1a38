#pragma once

#include "platform/functions/FunctionsException.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSslConfiguration>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace vrex::functions {

struct CallOptions {
    QList<QPair<QByteArray, QByteArray>> headers;
    std::chrono::milliseconds timeout{std::chrono::seconds(60)};
};

// A function's answer, whatever its status.
struct FunctionResponse {
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const;  // case-insensitive; empty when absent
    // The body as JSON; undefined when it is none.
    QJsonValue json() const;
};

// The client of the HTTPS functions: POSTs JSON to <base URL>/<function name> with the caller's
// headers and a time-out measured on the app's clock. The base URL is a setting (the embedded
// loopback server by default).
class Functions {
public:
    // `network` is borrowed when given; otherwise the client makes its own.
    explicit Functions(QUrl baseUrl, QNetworkAccessManager* network = nullptr);
    ~Functions();
    Functions(const Functions&) = delete;
    Functions& operator=(const Functions&) = delete;

    // The process's client; throws std::logic_error when none is installed.
    static Functions& instance();
    static bool hasInstance();
    // Installs the process's client (nullptr removes it); the caller keeps ownership.
    static void install(Functions* functions);

    const QUrl& baseUrl() const { return baseUrl_; }
    QUrl urlOf(const QString& name) const;
    // What an https:// base URL's server must prove; none: Qt's default (the system's certificates).
    void setTlsConfiguration(std::optional<QSslConfiguration> tls) { tls_ = std::move(tls); }

    // Sends the body and gives the answer with any status. Fails with "deadline-exceeded" after
    // the time-out and "unavailable" when no answer can be had (connection refused, reset …).
    QCoro::Task<FunctionResponse> post(QString name, QJsonObject body, CallOptions options = {});

    // Like post, but a status other than 2xx fails with the code of the status (or the one the
    // body names under "error") and a 2xx body that is no JSON fails with "internal".
    QCoro::Task<QJsonValue> call(QString name, QJsonObject body, CallOptions options = {});

private:
    QUrl baseUrl_;
    QPointer<QNetworkAccessManager> network_;
    bool ownsNetwork_ = false;
    std::optional<QSslConfiguration> tls_;
};

}  // namespace vrex::functions
