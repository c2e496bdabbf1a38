#pragma once

#include "core/io/PhotoDecoding.h"

#include <QByteArray>
#include <QSize>

#include <qcoro/qcorotask.h>

namespace vrex {

inline constexpr int kUploadLongerSide = 1600;
inline constexpr int kUploadJpegQuality = 85;

// The size a photo is stored at: scaled so its longer side is 1600 (sides rounded half away from
// zero, at least 1), or unchanged when it is 1600 or less.
QSize uploadSizeFor(QSize size);

// Decodes image bytes (first frame, turned upright by its EXIF orientation) at uploadSizeFor, within
// the decoding budget, and encodes a JPEG of quality 85 without metadata or transparency. Throws
// ImageDecodeError, or PhotoRefusedError for a photo too large to decode or cut short. Runs on the
// calling thread.
QByteArray downscaleToJpegNow(const QByteArray& bytes);

// downscaleToJpegNow on a background worker (the bytes are copied to it); resumes on the caller's
// thread with the JPEG bytes or ImageDecodeError.
QCoro::Task<QByteArray> downscaleToJpeg(QByteArray bytes);

}  // namespace vrex
