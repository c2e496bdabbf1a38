#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace vrex::storage {

// Download URLs in the hosted service's shape:
//   <host>/v0/b/<bucket>/o/<object path, URL-encoded in one segment>?alt=media&token=<token>
// for example …/o/users%2Fabc%2Favatar.jpg?alt=media&token=… .
QUrl downloadUrl(const QUrl& host, const QString& bucket, const QString& path, const QString& token);

struct ObjectLocation {
    QString bucket;
    QString path;
};

// The bucket and (decoded) object path of a request path "/v0/b/<bucket>/o/<encoded path>",
// given still encoded; none for any other shape.
std::optional<ObjectLocation> objectLocationOf(const QString& encodedRequestPath);

// The bucket and path of "gs://<bucket>/<path>" or of a download URL; none for other URLs.
std::optional<ObjectLocation> objectLocationOfUrl(const QUrl& url);

}  // namespace vrex::storage
