/*
 * Prepares a photo for the hold detector: it picks the input size, redraws the photo at that size
 * as packed RGBA bytes, and turns those bytes into a planar float tensor. The steps are separate
 * functions, joined by the caller, who must pass the same width and height to each. Invalid sizes
 * and short buffers throw std::invalid_argument, while images that cannot be used throw
 * HoldDetectImageError.
 */
#include "core/holds/detect/DetectInput.h"

#include "core/holds/detect/HoldDetectErrors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace vrex {

namespace detectInputLimits {
constexpr double shortSide = 800;
constexpr double longSide = 1333;
}  // namespace detectInputLimits

QSize detectInputSize(int width, int height)
{
    if (width <= 0 || height <= 0) throw std::invalid_argument("a photo needs a positive width and height");
    const double scale = std::min(detectInputLimits::shortSide / std::min(width, height),
                                  detectInputLimits::longSide / std::max(width, height));
    const auto side = [scale](int v) { return std::max(1, static_cast<int>(std::round(v * scale))); };
    return {side(width), side(height)};
}

namespace {

std::size_t detectInputPixelCount(const QByteArray& rgba, int width, int height)
{
    if (width < 0 || height < 0) throw std::invalid_argument("negative tensor size");
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Dividing the byte count, not multiplying n by 4, avoids an overflow. An incomplete last
    // pixel does not count, and surplus bytes are allowed.
    if (static_cast<std::size_t>(rgba.size()) / 4 < n) throw std::invalid_argument("fewer RGBA bytes than pixels");
    return n;
}

}  // namespace

std::vector<float> rgbaToBgrPlanar(const QByteArray& rgba, int width, int height)
{
    const std::size_t n = detectInputPixelCount(rgba, width, height);
    std::vector<float> tensor(3 * n);
    rgbaToBgrPlanarInto(rgba, width, height, reinterpret_cast<char*>(tensor.data()));
    return tensor;
}

// The caller must provide 3 * width * height floats at out. The planes follow each other without
// gaps: for 2 x 1 pixels blue starts at byte 0, green at 8 and red at 16. Values stay in 0 to 255,
// and alpha is dropped.
void rgbaToBgrPlanarInto(const QByteArray& rgba, int width, int height, char* out)
{
    const std::size_t n = detectInputPixelCount(rgba, width, height);
    const auto* bytes = reinterpret_cast<const unsigned char*>(rgba.constData());
    char* blue = out;
    char* green = blue + n * sizeof(float);
    char* red = green + n * sizeof(float);
    for (std::size_t p = 0; p < n; ++p) {
        const unsigned char* px = bytes + 4 * p;
        const float r = px[0];
        const float g = px[1];
        const float b = px[2];
        // memcpy: the planes may sit at any address inside a message buffer.
        std::memcpy(red + p * sizeof(float), &r, sizeof(float));
        std::memcpy(green + p * sizeof(float), &g, sizeof(float));
        std::memcpy(blue + p * sizeof(float), &b, sizeof(float));
    }
}

QByteArray detectInputPixels(const QImage& photo, QSize size)
{
    if (photo.isNull()) throw HoldDetectImageError(QStringLiteral("the photo is empty"));
    if (size.isEmpty()) throw HoldDetectImageError(QStringLiteral("the detector input size is empty"));
    // Scaling first keeps the decoder's own format (usually 32-bit RGB, the fast path); only the
    // small result is converted to RGBA.
    const QImage scaled =
        photo.size() == size ? photo : photo.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Also catches a null result from scaling, and guarantees the row loops below that the image
    // has exactly the requested size.
    if (scaled.isNull() || scaled.size() != size) {
        throw HoldDetectImageError(QStringLiteral("the photo could not be redrawn at the detector's size"));
    }
    const qsizetype rowBytes = qsizetype(size.width()) * 4;
    QByteArray bytes(rowBytes * size.height(), Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());
    if (scaled.format() == QImage::Format_RGB32 || scaled.format() == QImage::Format_ARGB32) {
        // Written out directly: no second full-size image for a format conversion.
        for (int y = 0; y < size.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(scaled.constScanLine(y));
            unsigned char* row = out + y * rowBytes;
            for (int x = 0; x < size.width(); ++x) {
                const QRgb p = line[x];
                row[4 * x] = static_cast<unsigned char>(qRed(p));
                row[4 * x + 1] = static_cast<unsigned char>(qGreen(p));
                row[4 * x + 2] = static_cast<unsigned char>(qBlue(p));
                row[4 * x + 3] = static_cast<unsigned char>(qAlpha(p));
            }
        }
        return bytes;
    }
    // Other formats, premultiplied ones among them, need Qt's conversion, as their raw bytes are
    // not plain RGBA.
    const QImage rgba = scaled.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull()) throw HoldDetectImageError(QStringLiteral("the photo could not be read back as RGBA"));
    for (int y = 0; y < size.height(); ++y) {
        std::memcpy(out + y * rowBytes, rgba.constScanLine(y), static_cast<std::size_t>(rowBytes));
    }
    return bytes;
}

}  // namespace vrex
