/*
 * Recolours map tiles for the dark theme. applyMatrix takes a single colour through all four rows
 * of a matrix, while darkTile runs a whole image through darkMatrix with lookup tables and copies
 * each pixel's alpha unchanged.
 */
#include "core/map/MapTileLook.h"

#include <algorithm>
#include <cmath>

namespace vrex::mapTileLook {

namespace {

int mapTileLookChannel(const std::array<double, 5>& row, int r, int g, int b, int a)
{
    // With the first dark row, white gives 255 * (0.574 - 1.43 - 0.144) + 255 = 0 and black gives
    // the bare offset, 255.
    const double value = row[0] * r + row[1] * g + row[2] * b + row[3] * a + row[4];
    return std::clamp(static_cast<int>(std::lround(value)), 0, 255);
}

}  // namespace

QRgb applyMatrix(const ColorMatrix& matrix, QRgb colour)
{
    const int r = qRed(colour), g = qGreen(colour), b = qBlue(colour), a = qAlpha(colour);
    return qRgba(mapTileLookChannel(matrix[0], r, g, b, a), mapTileLookChannel(matrix[1], r, g, b, a),
                 mapTileLookChannel(matrix[2], r, g, b, a), mapTileLookChannel(matrix[3], r, g, b, a));
}

QImage darkTile(const QImage& tile)
{
    // The offsets are meant for straight colour values, so premultiplied input is converted first
    // and converted back at the end.
    QImage image = tile.convertToFormat(QImage::Format_ARGB32);
    // Per channel tables: one multiply-free sum per output channel and pixel.
    std::array<std::array<std::array<float, 256>, 3>, 3> table{};
    for (int out = 0; out < 3; ++out) {
        for (int in = 0; in < 3; ++in) {
            for (int v = 0; v < 256; ++v) table[out][in][v] = static_cast<float>(darkMatrix[out][in] * v);
        }
    }
    const auto clampByte = [](float value) { return std::clamp(static_cast<int>(std::lround(value)), 0, 255); };
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
            float channel[3];
            for (int out = 0; out < 3; ++out) {
                // The alpha column is left out because it is 0 in the three colour rows.
                channel[out] = table[out][0][r] + table[out][1][g] + table[out][2][b] +
                               static_cast<float>(darkMatrix[out][4]);
            }
            line[x] = qRgba(clampByte(channel[0]), clampByte(channel[1]), clampByte(channel[2]), qAlpha(pixel));
        }
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace vrex::mapTileLook
