#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

// Real images for the tests, encoded by Qt's own writers.
namespace fixtures {

// Left half red, right half blue: which way up an image is shows in its corners.
inline QImage halves(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(Qt::blue);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width / 2; ++x) image.setPixelColor(x, y, Qt::red);
    }
    return image;
}

// Qt reads GIF but cannot write it: a two-colour GIF (red and blue) written by hand. The LZW stream
// sends every pixel as its own code and clears the table before codes grow past 9 bits.
inline QByteArray encodeGif(const QImage& image)
{
    QByteArray out("GIF89a");
    const auto le16 = [&](int v) { out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    le16(image.width());
    le16(image.height());
    out.append(char(0xF7)).append(char(0)).append(char(0));  // 256-colour global table
    QByteArray palette(256 * 3, char(0));
    palette[0] = char(255);  // 0: red
    palette[5] = char(255);  // 1: blue
    out.append(palette);
    out.append(char(0x2C));
    le16(0);
    le16(0);
    le16(image.width());
    le16(image.height());
    out.append(char(0));
    out.append(char(8));  // minimum code size

    QByteArray data;
    quint32 buffer = 0;
    int bits = 0;
    const auto emitCode = [&](int code) {
        buffer |= quint32(code) << bits;
        bits += 9;
        while (bits >= 8) {
            data.append(char(buffer & 0xFF));
            buffer >>= 8;
            bits -= 8;
        }
    };
    constexpr int kClear = 256;
    constexpr int kEnd = 257;
    int sinceClear = 0;
    emitCode(kClear);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (sinceClear == 250) {
                emitCode(kClear);
                sinceClear = 0;
            }
            emitCode(image.pixelColor(x, y).red() > 127 ? 0 : 1);
            ++sinceClear;
        }
    }
    emitCode(kEnd);
    if (bits > 0) data.append(char(buffer & 0xFF));
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        out.append(char(block.size())).append(block);
    }
    out.append(char(0)).append(char(0x3B));
    return out;
}

inline QByteArray encode(const QImage& image, const char* format, int quality = -1)
{
    if (QByteArray(format) == "gif") return encodeGif(image);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image)) return {};
    return buffer.data();
}

// A JPEG with an EXIF APP1 segment holding the given orientation (1..8), right after the SOI marker.
inline QByteArray withExifOrientation(const QByteArray& jpeg, quint16 orientation)
{
    QByteArray exif;
    const auto be16 = [&](quint16 v) { exif.append(char(v >> 8)).append(char(v & 0xFF)); };
    const auto be32 = [&](quint32 v) {
        be16(quint16(v >> 16));
        be16(quint16(v & 0xFFFF));
    };
    exif.append("\xFF\xE1", 2);
    be16(34);  // segment length, counting itself
    exif.append("Exif\0\0", 6);
    exif.append("MM\0*", 4);
    be32(8);    // first directory right after the header
    be16(1);    // one entry
    be16(0x0112);  // orientation
    be16(3);    // SHORT
    be32(1);    // one value
    be16(orientation);
    be16(0);
    be32(0);    // no next directory
    return jpeg.left(2) + exif + jpeg.mid(2);
}

inline QImage decode(const QByteArray& bytes)
{
    QImage image;
    image.loadFromData(bytes);
    return image;
}

inline QByteArray formatOf(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).format();
}

}  // namespace fixtures
