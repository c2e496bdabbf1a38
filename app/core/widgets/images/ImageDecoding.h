#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace vrex {

// The size a picture of `size` is decoded at for `decodeWidth` (0: its own): that width, the height
// following the aspect ratio, never larger than the picture itself.
QSize decodeSizeFor(QSize size, int decodeWidth);

// Decodes image bytes (first frame, turned upright by its EXIF orientation) at `decodeWidth`
// pixels wide (0: at its own size), in a format that paints without conversion. A null image when
// the bytes are not a picture. Runs on the calling thread: call it from a worker.
QImage decodeImageAtWidth(const QByteArray& bytes, int decodeWidth);

// A picture file's bytes and the size it shows at once upright (invalid when its header does not
// say: decode it at its own size then). Nothing when the file cannot be read.
struct ImageFileBytes {
    QByteArray bytes;
    QSize uprightSize;
};
std::optional<ImageFileBytes> readImageFile(const QString& path);

}  // namespace vrex
