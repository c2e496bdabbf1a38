/*
 * Cuts a crop out of an encoded photo and returns it as JPEG bytes. cropPhotoJpeg first awaits
 * photoSize, because the reader has to know its reduced decode size before it reads pixels;
 * cappedDecodeSize supplies that, and cropPhotoJpegNow then decodes, cuts, shrinks and encodes in
 * one worker job. Sizes passed between these steps are upright, as the viewer sees the photo, and
 * are swapped only where the reader wants the stored orientation. Failures to read or write
 * surface as PhotoReadError.
 */
#include "core/holds/crop/PhotoCrop.h"

#include "platform/async/Timeout.h"
#include "platform/async/Worker.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vrex {

namespace {

// Halves away from zero, as std::lround.
int photoCropRound(double value) { return static_cast<int>(std::lround(value)); }

// The flag is also part of the 270 degree turn and of the mirrored quarter turns, so this one test
// covers each case in which width and height swap.
bool photoCropTurnsQuarter(QImageIOHandler::Transformations transformation)
{
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

// One pass of the area-averaging shrink along x (horizontal) or y: each output cell is the mean of
// the source cells it covers, the cells at its two ends counted by the part that lies inside.
std::vector<float> photoCropShrinkPass(const std::vector<float>& in, int inWidth, int inHeight, int outLength,
                                        bool horizontal)
{
    const int inLength = horizontal ? inWidth : inHeight;
    const int lines = horizontal ? inHeight : inWidth;
    const int outWidth = horizontal ? outLength : inWidth;
    const int outHeight = horizontal ? inHeight : outLength;
    std::vector<float> out(static_cast<size_t>(outWidth) * outHeight * 4, 0.0f);
    const double scale = static_cast<double>(inLength) / outLength;
    for (int o = 0; o < outLength; ++o) {
        const double from = o * scale;
        // Shrinking 5 cells to 2 gives a scale of 2.5: output 0 covers 0 to 2.5, so cells 0 and 1
        // weigh 1 and cell 2 weighs 0.5; output 1 takes the other half of cell 2. The limits here
        // and on last keep rounding from reaching past the input.
        const double to = std::min<double>((o + 1) * scale, inLength);
        const int first = static_cast<int>(std::floor(from));
        const int last = std::min(inLength - 1, static_cast<int>(std::ceil(to)) - 1);
        for (int line = 0; line < lines; ++line) {
            float sum[4] = {0, 0, 0, 0};
            for (int i = first; i <= last; ++i) {
                const double weight = std::min<double>(i + 1, to) - std::max<double>(i, from);
                if (weight <= 0) continue;
                const size_t at = horizontal ? (static_cast<size_t>(line) * inWidth + i) * 4
                                             : (static_cast<size_t>(i) * inWidth + line) * 4;
                for (int c = 0; c < 4; ++c) sum[c] += static_cast<float>(weight) * in[at + c];
            }
            const size_t outAt = horizontal ? (static_cast<size_t>(line) * outWidth + o) * 4
                                            : (static_cast<size_t>(o) * outWidth + line) * 4;
            // Dividing by the covered length, 2.5 in that example, turns the weighted sum into a
            // mean.
            for (int c = 0; c < 4; ++c) out[outAt + c] = sum[c] / static_cast<float>(to - from);
        }
    }
    return out;
}

}  // namespace

QSize readPhotoSize(const QByteArray& bytes)
{
    if (bytes.isEmpty()) throw PhotoReadError("empty photo");
    {
        // The header only; no pixels are decoded.
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        const QSize stored = reader.size();
        if (stored.isValid() && !stored.isEmpty()) {
            // The reader reports the stored size even with auto transform on, which affects only
            // reading: a stored 4000 x 3000 with a quarter turn is 3000 x 4000 upright.
            return photoCropTurnsQuarter(reader.transformation()) ? stored.transposed() : stored;
        }
    }
    // Reached when the header gives no usable size. A new buffer and reader start again at the
    // first byte, and the decoded frame is already upright, so nothing is swapped.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QImage frame = reader.read();
    if (frame.isNull()) throw PhotoReadError(reader.errorString().toStdString());
    return frame.size();
}

QCoro::Task<QSizeF> photoSize(QByteArray bytes)
{
    if (bytes.isEmpty()) throw PhotoReadError("empty photo");
    // The job carries its own copy of the bytes and so does not depend on this coroutine's frame
    // while it runs on the worker.
    auto job = [bytes] { return readPhotoSize(bytes); };
    QCoro::Task<QSize> reading = runOnWorker(std::move(job));
    const QSize size = co_await withTimeout(std::move(reading), photoCropLimits::sizeTimeout);
    co_return QSizeF(size);
}

QRect cropPixelRect(const CropRect& crop, int width, int height)
{
    const int x0 = std::clamp(photoCropRound(crop.l * width), 0, width - 1);
    const int y0 = std::clamp(photoCropRound(crop.t * height), 0, height - 1);
    // Rounds both edges and subtracts, rather than rounding the width: at 1000 pixels, 0.25 to
    // 0.75 gives x0 = 250 and w = 500. A crop starting at 1.0 still yields the last pixel column.
    // Width and height must be at least 1 for the clamps to hold.
    const int w = std::clamp(photoCropRound(crop.r * width) - x0, 1, width - x0);
    const int h = std::clamp(photoCropRound(crop.b * height) - y0, 1, height - y0);
    return QRect(x0, y0, w, h);
}

QSize cappedDecodeSize(QSize upright)
{
    const int longest = std::max(upright.width(), upright.height());
    if (longest <= 0) return upright;
    // Limited to 1, so a photo is never enlarged; one twice as long as the cap is halved on both
    // sides.
    const double s = std::clamp(static_cast<double>(photoCropLimits::decodeCap) / longest, 0.0, 1.0);
    if (s >= 1) return upright;
    return QSize(photoCropRound(upright.width() * s), photoCropRound(upright.height() * s));
}

QImage shrinkByAreaAverage(const QImage& source, QSize target)
{
    // With premultiplied alpha, transparent pixels add no colour to the averages.
    const QImage in = source.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const int w = in.width();
    const int h = in.height();
    // Keeps the target between one pixel and the source size on each axis, as the passes only
    // shrink.
    target = target.boundedTo(in.size()).expandedTo(QSize(1, 1));
    if (target == in.size()) return in;
    std::vector<float> pixels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const uchar* row = in.constScanLine(y);
        for (int i = 0; i < w * 4; ++i) pixels[static_cast<size_t>(y) * w * 4 + i] = row[i];
    }
    const std::vector<float> across = photoCropShrinkPass(pixels, w, h, target.width(), true);
    // The first pass has already narrowed the rows, so the input width here is the target's while
    // the height is still the source's. Floats between the passes mean that values are rounded
    // just once, at the end.
    const std::vector<float> both = photoCropShrinkPass(across, target.width(), h, target.height(), false);
    QImage out(target, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < target.height(); ++y) {
        uchar* row = out.scanLine(y);
        for (int i = 0; i < target.width() * 4; ++i) {
            const float value = both[static_cast<size_t>(y) * target.width() * 4 + i];
            row[i] = static_cast<uchar>(std::clamp(std::lround(value), 0L, 255L));
        }
    }
    return out;
}

QByteArray cropPhotoJpegNow(const QByteArray& bytes, QSize decodeSize, const CropRect& crop, CropJpegOptions options)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The reader scales before it turns the picture upright.
    const QSize stored = photoCropTurnsQuarter(reader.transformation()) ? decodeSize.transposed() : decodeSize;
    if (stored.isValid() && !stored.isEmpty() && reader.size().isValid() && reader.size() != stored) {
        reader.setScaledSize(stored);
    }
    QImage frame = reader.read();
    if (frame.isNull()) {
        if (reader.error() == QImageReader::UnknownError || reader.errorString().isEmpty()) {
            throw PhotoReadError("photo could not be read");
        }
        throw PhotoReadError(reader.errorString().toStdString());
    }
    if (!reader.size().isValid() && frame.size() != decodeSize && decodeSize.isValid()) {
        // A photo whose header gave no size is decoded whole; keep the cap all the same.
        frame = shrinkByAreaAverage(frame, decodeSize);
    }
    // Brings both paths to one format, since shrinkByAreaAverage returns premultiplied pixels.
    frame = frame.convertToFormat(QImage::Format_RGBA8888);
    if (frame.isNull() || frame.width() <= 0 || frame.height() <= 0) throw PhotoReadError("photo could not be read");

    // The crop is in fractions, so it fits the frame at whatever size it was decoded.
    const QRect cut = cropPixelRect(crop, frame.width(), frame.height());
    QImage part = frame.copy(cut);
    const int longest = std::max(cut.width(), cut.height());
    if (longest > options.maxSide) {
        // With maxSide 2000, a cut of 3000 x 1500 is reduced to 2000 x 1000. The lower limit of 1
        // keeps a very thin cut from rounding to nothing.
        const double f = static_cast<double>(options.maxSide) / longest;
        part = shrinkByAreaAverage(part, QSize(std::max(1, photoCropRound(cut.width() * f)),
                                               std::max(1, photoCropRound(cut.height() * f))));
    }
    QByteArray out;
    QBuffer target(&out);
    target.open(QIODevice::WriteOnly);
    QImageWriter writer(&target, "jpeg");
    writer.setQuality(std::clamp(options.quality, 1, 100));
    // JPEG has no alpha channel, so it is dropped before encoding.
    if (!writer.write(part.convertToFormat(QImage::Format_RGB888))) {
        throw PhotoReadError(writer.errorString().toStdString());
    }
    return out;
}

QCoro::Task<QByteArray> cropPhotoJpeg(QByteArray bytes, CropRect crop, CropJpegOptions options)
{
    const QSizeF size = co_await photoSize(bytes);
    const QSize upright(photoCropRound(size.width()), photoCropRound(size.height()));
    const QSize decodeSize = cappedDecodeSize(upright);
    // Captured by value, so the worker shares no variables with the suspended coroutine.
    auto job = [bytes, decodeSize, crop, options] { return cropPhotoJpegNow(bytes, decodeSize, crop, options); };
    QByteArray result = co_await runOnWorker(std::move(job));
    co_return result;
}

}  // namespace vrex
