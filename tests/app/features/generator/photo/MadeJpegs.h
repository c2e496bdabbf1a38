#pragma once

// Made photo files for the EXIF reader and the template photo: TIFF blocks written entry by entry
// in either byte order, APP1 segments, and real JPEG and PNG pictures with those segments spliced
// in after the start-of-image marker.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <cstdint>
#include <optional>
#include <vector>

namespace vrex::testing::madeJpegs {

// One IFD entry: a value of up to four bytes is stored in the entry itself, a longer one in the
// data area behind the IFDs (its offset written in the entry).
struct TiffEntry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    QByteArray payload;  // in the file's byte order
    // Written as the value field instead of the payload's place or bytes (hostile offsets).
    std::optional<std::uint32_t> rawValue;
};

class TiffBlock {
public:
    explicit TiffBlock(bool littleEndian) : little_(littleEndian) {}

    QByteArray u16(std::uint16_t v) const
    {
        QByteArray b(2, 0);
        b[little_ ? 0 : 1] = static_cast<char>(v & 0xFF);
        b[little_ ? 1 : 0] = static_cast<char>(v >> 8);
        return b;
    }
    QByteArray u32(std::uint32_t v) const
    {
        QByteArray b(4, 0);
        for (int i = 0; i < 4; ++i) b[little_ ? i : 3 - i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return b;
    }

    TiffBlock& ascii(std::vector<TiffEntry>& into, std::uint16_t tag, const QByteArray& text)
    {
        QByteArray payload = text;
        payload.append('\0');
        into.push_back({tag, 2, static_cast<std::uint32_t>(payload.size()), payload, std::nullopt});
        return *this;
    }
    TiffBlock& make(const QByteArray& text) { return ascii(ifd0, 271, text); }
    TiffBlock& model(const QByteArray& text) { return ascii(ifd0, 272, text); }
    TiffBlock& orientation(std::uint16_t value)
    {
        ifd0.push_back({274, 3, 1, u16(value) + QByteArray(2, 0), std::nullopt});
        return *this;
    }
    TiffBlock& focal(std::uint32_t numerator, std::uint32_t denominator)
    {
        exif.push_back({37386, 5, 1, u32(numerator) + u32(denominator), std::nullopt});
        return *this;
    }
    TiffBlock& focal35Short(std::uint16_t value)
    {
        exif.push_back({41989, 3, 1, u16(value) + QByteArray(2, 0), std::nullopt});
        return *this;
    }
    TiffBlock& focal35Long(std::uint32_t value)
    {
        exif.push_back({41989, 4, 1, u32(value), std::nullopt});
        return *this;
    }

    // The TIFF data: header, IFD0 (with the Exif IFD pointer when there are Exif entries), the Exif
    // IFD, then the data area.
    QByteArray bytes() const
    {
        std::vector<TiffEntry> first = ifd0;
        const bool withExif = !exif.empty();
        if (withExif) first.push_back({34665, 4, 1, QByteArray(), std::nullopt});
        const std::uint32_t ifd0At = 8;
        const std::uint32_t ifd0Size = 2 + 12 * static_cast<std::uint32_t>(first.size()) + 4;
        const std::uint32_t exifAt = ifd0At + ifd0Size;
        const std::uint32_t exifSize = withExif ? 2 + 12 * static_cast<std::uint32_t>(exif.size()) + 4 : 0;
        std::uint32_t dataAt = exifAt + exifSize;
        QByteArray data;
        auto writeIfd = [&](const std::vector<TiffEntry>& entries, bool pointsToExif) -> QByteArray {
            QByteArray out = u16(static_cast<std::uint16_t>(entries.size()));
            for (const TiffEntry& e : entries) {
                out += u16(e.tag) + u16(e.type) + u32(e.count);
                if (e.rawValue) {
                    out += u32(*e.rawValue);
                } else if (pointsToExif && e.tag == 34665) {
                    out += u32(exifAt);
                } else if (e.payload.size() <= 4) {
                    out += e.payload + QByteArray(4 - e.payload.size(), 0);
                } else {
                    out += u32(dataAt + static_cast<std::uint32_t>(data.size()));
                    data += e.payload;
                }
            }
            return out + u32(0);
        };
        QByteArray out = (little_ ? QByteArray("II") : QByteArray("MM")) + u16(42) + u32(ifd0At);
        out += writeIfd(first, true);
        if (withExif) out += writeIfd(exif, false);
        return out + data;
    }

    std::vector<TiffEntry> ifd0;
    std::vector<TiffEntry> exif;

private:
    bool little_;
};

inline QByteArray segment(unsigned char marker, const QByteArray& data)
{
    const int length = static_cast<int>(data.size()) + 2;
    QByteArray out;
    out.append(static_cast<char>(0xFF));
    out.append(static_cast<char>(marker));
    out.append(static_cast<char>((length >> 8) & 0xFF));
    out.append(static_cast<char>(length & 0xFF));
    return out + data;
}

inline QByteArray exifSegment(const QByteArray& tiff) { return segment(0xE1, QByteArray("Exif\0\0", 6) + tiff); }

inline QByteArray xmpSegment()
{
    return segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) +
                             "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF/></x:xmpmeta>");
}

// A picture whose four quadrants have their own colours (top left red, top right green, bottom
// left blue, bottom right white), so a turn shows in the decoded pixels.
inline QImage quadrants(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, Qt::green);
    painter.fillRect(0, height / 2, width / 2, height - height / 2, Qt::blue);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::white);
    return image;
}

inline QByteArray encoded(const QImage& image, const char* format, int quality = 90)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return out;
}

// A JPEG of the picture with the segments placed right after its start-of-image marker.
inline QByteArray jpegWith(const QImage& image, const QByteArray& segments)
{
    const QByteArray plain = encoded(image, "jpeg");
    return plain.left(2) + segments + plain.mid(2);
}

// A small JPEG's start of image, the segments, then a start of scan: only the header matters.
inline QByteArray headerOnly(const QByteArray& segments)
{
    return QByteArray("\xFF\xD8", 2) + segments + segment(0xDA, QByteArray(10, 0));
}

}  // namespace vrex::testing::madeJpegs
