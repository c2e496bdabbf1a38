#pragma once

// The bytes of a route form's photo for a crop: a stored photo (or its uncropped backup) fetched
// from this backend's file store, a photo added in this visit read from its file.
#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <stdexcept>

namespace vrex {

// The address is not a download URL of this backend's file store; nothing was fetched.
class ForeignPhotoUrl : public std::invalid_argument {
public:
    ForeignPhotoUrl() : std::invalid_argument("not a download URL of this file store") {}
};

// The URL is an http(s) download URL of an object of the installed file store (its bucket, a host
// the store serves).
bool isStoredPhotoUrl(const QString& url);

// The photo behind a download URL of this file store (downloadBytes, at most 45 s on the app's
// clock); any other address throws ForeignPhotoUrl before anything is asked.
QCoro::Task<QByteArray> downloadStoredPhoto(QString url);

// The whole file, read on a worker; a file that cannot be read throws std::runtime_error.
QCoro::Task<QByteArray> readPhotoFile(QString path);

}  // namespace vrex
