/*
 * Turns the bytes of a photo into an upright QImage at a size the caller chooses, with its pixel
 * memory held to kPhotoDecodeBudgetBytes. A JPEG is first walked marker by marker to see that it
 * is whole. The size in the header then decides, before pixels are decoded, whether the photo is
 * refused or the decoder is asked to scale. Scaling the decoder could not do follows at the end.
 */
#include "core/io/PhotoDecoding.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>

#include <cstring>

namespace vrex {

namespace {

constexpr int kPhotoBytesPerPixel = 4;

quint8 jpegByteAt(const QByteArray& bytes, qsizetype at) { return static_cast<quint8>(bytes.at(at)); }

// Past the entropy-coded data of a scan, which ends at the first marker that is neither a stuffed
// 0xFF (0xFF 0x00) nor a restart marker; -1 when the data runs out first.
qsizetype jpegScanEnd(const QByteArray& bytes, qsizetype at)
{
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    while (at < size) {
        const void* found = std::memchr(data + at, 0xFF, static_cast<size_t>(size - at));
        if (!found) return -1;
        at = static_cast<const char*>(found) - data;
        if (at + 1 >= size) return -1;
        const quint8 next = jpegByteAt(bytes, at + 1);
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
            // After 0xFF 0xFF only one byte is skipped, because the second 0xFF may begin the
            // marker: FF FF D9 ends at the second FF.
            at += next == 0xFF ? 1 : 2;
            continue;
        }
        return at;
    }
    return -1;
}

// Widened to 64 bits before multiplying: 30000 x 30000 at 4 bytes is 3.6 billion, more than an int
// holds.
qint64 photoPixelBytes(QSize size) { return qint64(size.width()) * size.height() * kPhotoBytesPerPixel; }

[[noreturn]] void refuseAsTooLarge(QSize size)
{
    throw PhotoRefusedError(PhotoRefusal::tooLarge, "photo too large to decode: " + std::to_string(size.width()) +
                                                        "x" + std::to_string(size.height()));
}

}  // namespace

bool jpegReachesItsEnd(const QByteArray& bytes)
{
    const qsizetype size = bytes.size();
    if (size < 4 || jpegByteAt(bytes, 0) != 0xFF || jpegByteAt(bytes, 1) != 0xD8) return false;
    qsizetype at = 2;
    while (at < size) {
        if (jpegByteAt(bytes, at) != 0xFF) {
            ++at;  // stray bytes between segments, which decoders skip too
            continue;
        }
        while (at < size && jpegByteAt(bytes, at) == 0xFF) ++at;  // fill bytes
        if (at >= size) return false;
        const quint8 marker = jpegByteAt(bytes, at++);
        if (marker == 0xD9) return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length follows
        if (at + 2 > size) return false;
        // The big-endian length counts its own two bytes, so a value below 2 is malformed, and
        // adding it to the position of the length lands on the next segment: 00 10 moves on by 16.
        const qsizetype length = (qsizetype(jpegByteAt(bytes, at)) << 8) | jpegByteAt(bytes, at + 1);
        if (length < 2) return false;
        at += length;
        if (at > size) return false;
        // Compressed data without a length follows the scan header. The position returned is that
        // of the next marker's 0xFF, so a progressive file with several scans simply goes round
        // the loop again.
        if (marker == 0xDA) {
            at = jpegScanEnd(bytes, at);
            if (at < 0) return false;
        }
    }
    return false;
}

QImage decodePhotoFitted(const QByteArray& bytes, const PhotoFit& fit)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The reader's own guard holds the same bound, also for a header that states no size.
    reader.setAllocationLimit(static_cast<int>(kPhotoDecodeBudgetBytes / (1024 * 1024)));
    if (reader.format() == "jpeg" && !jpegReachesItsEnd(bytes)) {
        throw PhotoRefusedError(PhotoRefusal::incomplete, "the JPEG ends before its picture does");
    }

    const QSize stored = reader.size();
    QSize wanted;
    if (stored.isValid() && !stored.isEmpty()) {
        // The reader scales before it turns the picture upright, so a quarter turn swaps the sides.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        // The fit sees only upright sizes: a picture stored as 4000 x 3000 with a quarter turn is
        // offered as 3000 x 4000.
        const QSize upright = turned ? stored.transposed() : stored;
        // Whatever the fit answers, no side grows beyond the upright one and none falls below 1.
        wanted = fit(upright).boundedTo(upright).expandedTo(QSize(1, 1));
        if (photoPixelBytes(wanted) > kPhotoDecodeBudgetBytes) refuseAsTooLarge(upright);
        if (wanted != upright) {
            // A decoder that scales needs memory for the wanted size only; otherwise the whole
            // stored picture has to fit. 8000 x 6000 takes 192,000,000 bytes against a budget of
            // 100,663,296, so it passes at 1800 x 1350 only with a scaling decoder.
            if (reader.supportsOption(QImageIOHandler::ScaledSize)) {
                reader.setScaledSize(turned ? wanted.transposed() : wanted);
            } else if (photoPixelBytes(stored) > kPhotoDecodeBudgetBytes) {
                refuseAsTooLarge(upright);
            }
        } else if (photoPixelBytes(stored) > kPhotoDecodeBudgetBytes) {
            refuseAsTooLarge(upright);
        }
    }

    QImage image = reader.read();
    if (image.isNull()) {
        // The allocation limit also ends in a null image, so a failed read of a picture over the
        // budget is reported as too large, not as undecodable.
        if (stored.isValid() && photoPixelBytes(stored) > kPhotoDecodeBudgetBytes) refuseAsTooLarge(stored);
        throw ImageDecodeError("cannot decode image: " + reader.errorString().toStdString());
    }
    // Without a usable size in the header the fit is asked only now, about the decoded image,
    // which the reader has already turned upright.
    if (!wanted.isValid()) wanted = fit(image.size()).boundedTo(image.size()).expandedTo(QSize(1, 1));
    if (image.size() != wanted) image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

}  // namespace vrex
