#pragma once

#include <QByteArray>
#include <QImage>

#include <array>
#include <cstdint>
#include <vector>

namespace vrex {

// The 4 × 5 colour matrix (rows red, green, blue, alpha; columns red, green, blue, alpha, offset)
// that scales saturation by f around the Rec. 709 luma.
std::array<double, 20> saturationMatrix(double f);

// The colour matrix applied to an image's pixels (offsets in 0..255 units), for showing a photo
// with its saturation filter.
QImage applyColorMatrix(const QImage& image, const std::array<double, 20>& matrix);

// 256 entries: brightness b (−1..1) moves the gamma, shadows a (−1..1) lifts the dark tones
// (a > 0) or darkens the mid-tones (a < 0).
std::array<std::uint8_t, 256> toneCurve(double shadows, double brightness);

// The sharpen step for a Laplacian L in −1020..1020 (index L + 1020): m × L / 256 rounded half
// away from zero, m = round(sharpness × 0.8 × 256); empty when m is 0.
std::vector<int> sharpenTable(double sharpness);

// Sharpens (inner pixels only) and tones the red, green and blue channels of RGBA pixels;
// alpha is kept. `rgba` holds width × height × 4 bytes; sharpness is taken within 0..1.
// Returns new bytes.
QByteArray adjustPixels(const QByteArray& rgba, int width, int height, double sharpness, double shadows,
                        double brightness);

// The same from one tightly packed RGBA buffer into another of the same size (they must not overlap).
void adjustPixelsInto(const std::uint8_t* src, std::uint8_t* dst, int width, int height, double sharpness,
                      double shadows, double brightness);

}  // namespace vrex
