#pragma once

#include "core/routes/CropRect.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSizeF>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <stdexcept>

namespace vrex {

// A photo that cannot be measured or cropped: no bytes ("empty photo"), no pixels after decoding
// ("photo could not be read"), or the decoder's own error text.
class PhotoReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace photoCropLimits {
// Reading a photo's size (header first, else a full decode) gives up after this, on the app clock.
inline constexpr std::chrono::milliseconds sizeTimeout{20000};
// Photos are decoded at most this large on their longest side before they are cut.
inline constexpr int decodeCap = 4096;
}  // namespace photoCropLimits

struct CropJpegOptions {
    // The longest side of the result, in pixels; a smaller cut is never enlarged.
    int maxSide = 2400;
    // JPEG quality, 1 to 100.
    int quality = 88;
};

// The upright pixel size of an encoded photo (its orientation tag applied): read from the header,
// else from a full decode of the first frame. Runs on a worker, at most photoCropLimits::sizeTimeout
// on the app clock (then TimeoutError). Throws PhotoReadError "empty photo" for no bytes, and the
// decoder's error when neither way works.
QCoro::Task<QSizeF> photoSize(QByteArray bytes);

// The part `crop` of the photo as a new JPEG: decoded upright with its longest side capped at
// photoCropLimits::decodeCap, cut (never empty, never outside), shrunk by area averaging to at most
// options.maxSide, encoded at options.quality. Decoding, cutting, shrinking and encoding run on a
// worker. Failures of photoSize and of decoding are passed on; no pixels gives PhotoReadError
// "photo could not be read".
QCoro::Task<QByteArray> cropPhotoJpeg(QByteArray bytes, CropRect crop, CropJpegOptions options = {});

// --- the steps, synchronous, for the worker and for tests ---

// The upright size as photoSize answers it, on the calling thread.
QSize readPhotoSize(const QByteArray& bytes);

// The pixel rectangle of `crop` in a W x H image: never empty, never outside it.
QRect cropPixelRect(const CropRect& crop, int width, int height);

// The size the photo is decoded at, for its upright size: capped at decodeCap on the longest side.
QSize cappedDecodeSize(QSize upright);

// Each new pixel is the mean of the source pixels it covers (weighted by the part covered).
QImage shrinkByAreaAverage(const QImage& source, QSize target);

// Decodes upright at `decodeSize`, cuts, shrinks and encodes, as cropPhotoJpeg does.
QByteArray cropPhotoJpegNow(const QByteArray& bytes, QSize decodeSize, const CropRect& crop, CropJpegOptions options);

}  // namespace vrex
