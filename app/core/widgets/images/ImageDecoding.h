#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <limits>
#include <optional>

namespace vrex {

// The size a picture of `size` is decoded at for `decodeWidth` (0: its own): that width, the height
// following the aspect ratio, never larger than the picture itself.
QSize decodeSizeFor(QSize size, int decodeWidth);

// Decodes image bytes (first frame, turned upright by its EXIF orientation) at `decodeWidth`
// pixels wide (0: at its own size), in a format that paints without conversion. A null image when
// the bytes are not a picture. Runs on the calling thread: call it from a worker.
QImage decodeImageAtWidth(const QByteArray& bytes, int decodeWidth);

// The part of a decoded picture that is kept when a cover fit shows only a band of it: the pixels
// the fit draws in every box whose width over height lies between the two ratios (the widest
// unbounded: every box from the narrowest on). The default keeps the whole picture.
struct CoverBand {
    double narrowest = 0;
    double widest = std::numeric_limits<double>::infinity();

    bool keepsWhole() const { return !(narrowest > 0); }
    // Tells bands apart in cache keys (empty for the whole picture; never a space).
    QString key() const;
    bool operator==(const CoverBand&) const = default;
};

// Where the band lies in a picture of `size`: centred, as the cover fit centres what it shows, with
// a pixel more on each side for smooth scaling, and cut evenly from both sides so that its centre
// stays the picture's (the fit then draws the same pixels from the band as from the whole).
QRect coverBandRect(QSize size, const CoverBand& band);
// The picture cut to its band (a copy holding only the band's pixels); the picture itself when the
// band is all of it.
QImage cutToCoverBand(const QImage& image, const CoverBand& band);

// A picture file's bytes and the size it shows at once upright (invalid when its header does not
// say: decode it at its own size then). Nothing when the file cannot be read.
struct ImageFileBytes {
    QByteArray bytes;
    QSize uprightSize;
};
std::optional<ImageFileBytes> readImageFile(const QString& path);

}  // namespace vrex
