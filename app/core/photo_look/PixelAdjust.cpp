/*
 * Does the per-pixel arithmetic for the picture adjustments, along two independent paths.
 * Saturation is a colour matrix multiplied into each pixel of a QImage; sharpening and toning work
 * on raw RGBA bytes. adjustPixelsInto turns its three settings into lookup tables first, so the
 * pixel loop needs only integer sums and table reads. adjustPixels checks the buffer size,
 * allocates the result and hands over to it; calling adjustPixelsInto directly leaves the buffer
 * sizes to the caller. Nothing is kept between calls.
 */
#include "core/photo_look/PixelAdjust.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vrex {

namespace {
// Four neighbours at 0 round a centre of 255 give 4 × 255 = 1020, and the reverse gives −1020, so
// no 8-bit pixel can index outside the sharpen table.
constexpr int kMaxLaplacian = 1020;

std::uint8_t clampByte(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }
}  // namespace

std::array<double, 20> saturationMatrix(double f)
{
    // Each of the three colour rows adds up to 1, so greys keep their value; f = 1 gives the
    // identity and f = 0 gives the same luma in all three channels.
    const double r = 0.2126 * (1 - f);
    const double g = 0.7152 * (1 - f);
    const double b = 0.0722 * (1 - f);
    return {
        r + f, g,     b,     0, 0,  //
        r,     g + f, b,     0, 0,  //
        r,     g,     b + f, 0, 0,  //
        0,     0,     0,     1, 0,
    };
}

QImage applyColorMatrix(const QImage& image, const std::array<double, 20>& m)
{
    QImage out = image.convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < out.height(); ++y) {
        std::uint8_t* p = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x, p += 4) {
            // The pixel is copied before writing, because every row needs the original channels,
            // not those the earlier rows have already replaced.
            const double in[4] = {double(p[0]), double(p[1]), double(p[2]), double(p[3])};
            for (int row = 0; row < 4; ++row) {
                const double* k = &m[static_cast<std::size_t>(row * 5)];
                const double v = k[0] * in[0] + k[1] * in[1] + k[2] * in[2] + k[3] * in[3] + k[4];
                p[row] = clampByte(static_cast<int>(std::lround(v)));
            }
        }
    }
    return out;
}

std::array<std::uint8_t, 256> toneCurve(double a, double b)
{
    const double gamma = b >= 0 ? 1 / (1 + 0.9 * b) : 1 + 0.9 * (-b);
    std::array<std::uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) {
        double y = std::pow(v / 255.0, gamma);
        const double weight = a >= 0 ? (1 - y) * (1 - y) * std::min(5 * y, 1.0) : 4 * y * (1 - y);
        // The weight is 0 at y = 0 and y = 1, so black and white stay put. With a = 1 and b = 0, v
        // = 51 gives y = 0.2, weight 0.64 and 0.2 + 0.32 = 0.52, stored as 133.
        y = std::clamp(y + 0.5 * a * weight, 0.0, 1.0);
        table[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(std::lround(y * 255));
    }
    return table;
}

std::vector<int> sharpenTable(double sharpness)
{
    const long m = std::lround(sharpness * 0.8 * 256);
    if (m == 0) return {};
    std::vector<int> table(2 * kMaxLaplacian + 1);
    for (int l = -kMaxLaplacian; l <= kMaxLaplacian; ++l) {
        // Rounding goes by magnitude, so L and −L give opposite steps: at sharpness 0.3, m is 61,
        // and L = ±10 gives (610 + 128) / 256 = 2, hence ±2.
        const long product = m * l;
        const long magnitude = (std::labs(product) + 128) / 256;
        table[static_cast<std::size_t>(l + kMaxLaplacian)] = static_cast<int>(product < 0 ? -magnitude : magnitude);
    }
    return table;
}

void adjustPixelsInto(const std::uint8_t* src, std::uint8_t* dst, int width, int height, double sharpness,
                      double shadows, double brightness)
{
    std::array<std::uint8_t, 256> tone{};
    if (shadows != 0 || brightness != 0) {
        tone = toneCurve(shadows, brightness);
    } else {
        for (int v = 0; v < 256; ++v) tone[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(v);
    }
    // Outside 0..1 the sharpen steps would leave the range the table below covers.
    const std::vector<int> sharpen = sharpenTable(std::clamp(sharpness, 0.0, 1.0));

    // Sharpened values run from −817 to 1072 (m ≤ 205); one table clamps and tones them at once.
    constexpr int kReach = 1024;
    std::array<std::uint8_t, 256 + 2 * kReach> clampTone{};
    for (int i = 0; i < int(clampTone.size()); ++i) {
        clampTone[static_cast<std::size_t>(i)] = tone[static_cast<std::size_t>(std::clamp(i - kReach, 0, 255))];
    }
    // Points at the entry for value 0, so it can be indexed with negative sums: −5 reads entry
    // 1019, which holds tone[0].
    const std::uint8_t* settle = clampTone.data() + kReach;

    const qsizetype stride = qsizetype(width) * 4;
    const auto toneOnly = [&](const std::uint8_t* s, std::uint8_t* d) {
        d[0] = tone[s[0]];
        d[1] = tone[s[1]];
        d[2] = tone[s[2]];
        d[3] = s[3];
    };
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* s = src + y * stride;
        std::uint8_t* d = dst + y * stride;
        const bool innerRow = y > 0 && y < height - 1;
        if (sharpen.empty() || !innerRow || width < 3) {
            for (int x = 0; x < width; ++x) toneOnly(s + 4 * x, d + 4 * x);
            continue;
        }
        // Border pixels are toned but not sharpened.
        toneOnly(s, d);
        const int* step = sharpen.data() + kMaxLaplacian;
        for (int x = 1; x < width - 1; ++x) {
            const std::uint8_t* p = s + 4 * x;
            std::uint8_t* q = d + 4 * x;
            for (int c = 0; c < 3; ++c) {
                const int v = p[c];
                const int laplacian = 4 * v - p[c - stride] - p[c + stride] - p[c - 4] - p[c + 4];
                q[c] = settle[v + step[laplacian]];
            }
            q[3] = p[3];
        }
        toneOnly(s + 4 * (width - 1), d + 4 * (width - 1));
    }
}

QByteArray adjustPixels(const QByteArray& rgba, int width, int height, double sharpness, double shadows,
                        double brightness)
{
    if (width < 0 || height < 0 || rgba.size() != qsizetype(width) * height * 4) {
        throw std::invalid_argument("pixel buffer does not match its size");
    }
    QByteArray out(rgba.size(), Qt::Uninitialized);
    adjustPixelsInto(reinterpret_cast<const std::uint8_t*>(rgba.constData()), reinterpret_cast<std::uint8_t*>(out.data()),
                     width, height, sharpness, shadows, brightness);
    return out;
}

}  // namespace vrex
