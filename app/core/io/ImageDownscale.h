#pragma once

#include <QByteArray>
#include <QSize>

#include <qcoro/qcorotask.h>

#include <stdexcept>

namespace vrex {

// The bytes are not an image that can be decoded (or the JPEG could not be written).
class ImageDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int kUploadLongerSide = 1600;
inline constexpr int kUploadJpegQuality = 85;

// The size a photo is stored at: scaled so its longer side is 1600 (sides rounded half away from
// zero, at least 1), or unchanged when it is 1600 or less.
QSize uploadSizeFor(QSize size);

// Decodes image bytes (first frame, turned upright by its EXIF orientation), scales them to
// uploadSizeFor and encodes a JPEG of quality 85 without metadata or transparency. Throws
// ImageDecodeError. Runs on the calling thread.
QByteArray downscaleToJpegNow(const QByteArray& bytes);

// downscaleToJpegNow on a background worker (the bytes are copied to it); resumes on the caller's
// thread with the JPEG bytes or ImageDecodeError.
QCoro::Task<QByteArray> downscaleToJpeg(QByteArray bytes);

}  // namespace vrex
