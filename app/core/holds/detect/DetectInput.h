#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <vector>

namespace vrex {

// The detector's input size for a photo of w x h pixels (both > 0): scaled so that the short side
// is at most 800 and the long side at most 1333 pixels, small photos enlarged to that size; each
// side rounded (halves away from zero), at least 1. Throws std::invalid_argument for a side <= 0.
QSize detectInputSize(int width, int height);

// Raw RGBA bytes (4 a pixel, row-major) as the detector's planar tensor: blue plane, green plane,
// red plane, each value the byte as a float (no scaling; alpha dropped). Throws
// std::invalid_argument when the bytes are fewer than width x height pixels.
std::vector<float> rgbaToBgrPlanar(const QByteArray& rgba, int width, int height);

// The same tensor written as native 32-bit floats into `out`, which has room for 3 x width x height
// floats and need not be aligned (a message buffer). The bytes must cover the pixels.
void rgbaToBgrPlanarInto(const QByteArray& rgba, int width, int height, char* out);

// The photo redrawn at `size` with smooth filtering and read back as raw, not premultiplied, RGBA
// bytes (4 a pixel, row-major, no padding). Safe on a worker: it only reads the photo. Throws
// HoldDetectImageError when the photo is empty or the redraw cannot be made.
QByteArray detectInputPixels(const QImage& photo, QSize size);

}  // namespace vrex
