#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <stdexcept>

namespace vrex {

inline constexpr std::chrono::seconds kDownloadTimeout{45};

// The transfer itself failed: no connection, refused, reset, a TLS failure, ….
class NetworkError : public std::runtime_error {
public:
    NetworkError(QNetworkReply::NetworkError code, const QString& message)
        : std::runtime_error(message.toStdString()), code_(code)
    {
    }
    QNetworkReply::NetworkError code() const { return code_; }

private:
    QNetworkReply::NetworkError code_;
};

// The body of an HTTP GET of the URL (http or https), waiting at most `timeout` (45 s unless
// told) for all of it on the app's clock; a time-out ends the transfer. No Range is asked for, so
// only status 200 carries the whole file: any other status (206 and 304 included) fails with
// StateError "download <status>". A time-out fails with TimeoutError, a URL that is not http(s)
// with std::invalid_argument, a failed transfer with NetworkError.
QCoro::Task<QByteArray> downloadBytes(QString url, std::chrono::milliseconds timeout = kDownloadTimeout);

}  // namespace vrex
