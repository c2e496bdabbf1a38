#pragma once

// How tiles look in a dark theme: every pixel through one colour matrix (rows red, green, blue,
// alpha; columns red, green, blue, alpha, offset in 0..255), so the light map inverts into a dark
// one with its water still blue.
#include <QImage>
#include <QRgb>

#include <array>

namespace vrex::mapTileLook {

using ColorMatrix = std::array<std::array<double, 5>, 4>;

inline constexpr ColorMatrix darkMatrix{{
    {0.574, -1.43, -0.144, 0, 255},
    {-0.426, -0.43, -0.144, 0, 255},
    {-0.426, -1.43, 0.856, 0, 255},
    {0, 0, 0, 1, 0},
}};

// One straight (not premultiplied) colour through the matrix, each channel clamped to 0..255.
QRgb applyMatrix(const ColorMatrix& matrix, QRgb colour);
// The dark version of a tile, premultiplied ARGB.
QImage darkTile(const QImage& tile);

}  // namespace vrex::mapTileLook
