#include "core/widgets/images/ImageDecoding.h"

#include <QBuffer>
#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace vrex {

QSize decodeSizeFor(QSize size, int decodeWidth)
{
    if (decodeWidth <= 0 || size.isEmpty() || size.width() <= decodeWidth) return size;
    const int height = std::max(1, int(std::lround(double(size.height()) * decodeWidth / size.width())));
    return QSize(decodeWidth, height);
}

namespace {

// JPEG decoders scale by n/8 while decoding, which is most of the speed of a small decode. The
// size at the smallest n/8 that is still at least `wanted`, rounded down so the reader picks that
// n (it rounds its own size up, by at most a pixel).
QSize jpegDecodeSizeFor(QSize stored, QSize wanted)
{
    for (int eighths = 1; eighths < 8; ++eighths) {
        const QSize scaled(stored.width() * eighths / 8, stored.height() * eighths / 8);
        if (scaled.width() >= wanted.width() && scaled.height() >= wanted.height() && !scaled.isEmpty()) return scaled;
    }
    return stored;
}

}  // namespace

QImage decodeImageAtWidth(const QByteArray& bytes, int decodeWidth)
{
    QByteArray data = bytes;  // QBuffer wants a non-const array; the copy shares the bytes
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    QSize wanted;
    if (decodeWidth > 0 && stored.isValid()) {
        // The reader scales before it turns the picture upright, so a quarter turn swaps the sides.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        const QSize upright = turned ? stored.transposed() : stored;
        wanted = decodeSizeFor(upright, decodeWidth);
        const QSize storedWanted = turned ? wanted.transposed() : wanted;
        if (wanted == upright) {
            wanted = QSize();
        } else if (reader.format() == "jpeg") {
            const QSize decodeSize = jpegDecodeSizeFor(stored, storedWanted);
            if (decodeSize != stored) {
                reader.setScaledSize(decodeSize);
                // The reader's own last step to exactly that size is a pixel at most: its fast form
                // suffices, and the smooth step to the wanted size follows here.
                reader.setQuality(49);
            }
        } else {
            reader.setScaledSize(storedWanted);
        }
    }
    QImage image = reader.read();
    if (image.isNull()) return {};
    if (wanted.isValid() && image.size() != wanted)
        image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage::Format paintable =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != paintable) image.convertTo(paintable);
    return image;
}

QString CoverBand::key() const
{
    if (keepsWhole()) return QString();
    return QStringLiteral("/%1-%2").arg(narrowest, 0, 'g', 8).arg(widest, 0, 'g', 8);
}

QRect coverBandRect(QSize size, const CoverBand& band)
{
    const QRect whole(QPoint(0, 0), size);
    if (band.keepsWhole() || size.isEmpty() || !(band.widest >= band.narrowest)) return whole;
    // A picture taller than the narrowest box shows its full width and at most width / narrowest
    // of its height; one wider than the widest box its full height and at most height × widest of
    // its width. One in between shows all of itself somewhere in the range.
    const double rowsShown = size.width() / band.narrowest;
    const double columnsShown = size.height() * band.widest;
    const auto evenCut = [](int extent, double shown) {
        if (!(shown < extent)) return 0;
        return std::max(0, static_cast<int>(std::floor((extent - shown) / 2)) - 1);
    };
    const int rowsCut = evenCut(size.height(), rowsShown);
    const int columnsCut = evenCut(size.width(), columnsShown);
    return whole.adjusted(columnsCut, rowsCut, -columnsCut, -rowsCut);
}

QImage cutToCoverBand(const QImage& image, const CoverBand& band)
{
    const QRect kept = coverBandRect(image.size(), band);
    if (kept.size() == image.size()) return image;
    return image.copy(kept);
}

std::optional<ImageFileBytes> readImageFile(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    ImageFileBytes read{.bytes = file.readAll(), .uprightSize = {}};
    QBuffer buffer(&read.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return read;
    // A quarter turn by the EXIF orientation swaps the sides the picture is shown with.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) size.transpose();
    read.uprightSize = size;
    return read;
}

}  // namespace vrex
