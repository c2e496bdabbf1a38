/*
 * Extracts the camera's make, model and focal lengths from a JPEG's EXIF block and formats them as
 * one line of text. readExif walks the JPEG's header blocks to the first EXIF block and hands its
 * TIFF data to exifParseTiff. That reads the main directory, follows its pointer to the EXIF
 * directory and decodes the wanted entries through small helpers. The helpers check offsets
 * against the data before reading and return none for a value they cannot use, so one damaged
 * entry does not cost the others.
 */
#include "features/generator/domain/ExifReader.h"

#include <QStringList>

#include <cmath>
#include <cstdint>
#include <map>

namespace vrex {

namespace {

constexpr std::uint16_t kExifTagMake = 271;
constexpr std::uint16_t kExifTagModel = 272;
constexpr std::uint16_t kExifTagExifIfd = 34665;
constexpr std::uint16_t kExifTagFocalLength = 37386;
constexpr std::uint16_t kExifTagFocal35 = 41989;
constexpr std::uint16_t kExifTypeAscii = 2;
constexpr std::uint16_t kExifTypeShort = 3;
constexpr std::uint16_t kExifTypeRational = 5;
// A damaged count cannot make the reader walk far.
constexpr std::uint32_t kExifMaxIfdEntries = 512;

// The TIFF data of the APP1 block, with its byte order. Every read names its position and size in
// 64-bit arithmetic, so an offset near 2^32 cannot wrap into the data.
class ExifTiffView {
public:
    ExifTiffView(const unsigned char* data, std::uint64_t size) : data_(data), size_(size) {}

    std::uint64_t size() const { return size_; }
    // Compares by subtraction, after making sure that `at` is within the data, so nothing can
    // overflow. With a size of 100, 8 bytes at 96 are refused because only 4 are left.
    bool holds(std::uint64_t at, std::uint64_t length) const { return at <= size_ && length <= size_ - at; }
    void setLittleEndian(bool little) { little_ = little; }

    // Callers check holds(at, 2) / holds(at, 4) first.
    std::uint16_t u16(std::uint64_t at) const
    {
        const std::uint16_t a = data_[at];
        const std::uint16_t b = data_[at + 1];
        // The bytes 01 00 read as 1 in little endian and as 256 in big endian.
        return little_ ? static_cast<std::uint16_t>(a | (b << 8)) : static_cast<std::uint16_t>((a << 8) | b);
    }
    std::uint32_t u32(std::uint64_t at) const
    {
        const std::uint32_t a = data_[at];
        const std::uint32_t b = data_[at + 1];
        const std::uint32_t c = data_[at + 2];
        const std::uint32_t d = data_[at + 3];
        return little_ ? (a | (b << 8) | (c << 16) | (d << 24)) : ((a << 24) | (b << 16) | (c << 8) | d);
    }
    const unsigned char* at(std::uint64_t position) const { return data_ + position; }

private:
    const unsigned char* data_;
    std::uint64_t size_;
    bool little_ = true;
};

// One IFD entry: its value field is read as a number (`value`, also the offset of data stored
// elsewhere) and kept by its position for values stored inline.
struct ExifIfdEntry {
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::uint32_t value = 0;
    std::uint64_t valueAt = 0;
};

using ExifIfd = std::map<std::uint16_t, ExifIfdEntry>;

// Reads one directory: a 2-byte count, then entries of 12 bytes each. A directory cut off by the
// end of the data keeps the entries before the cut. The link to a next directory is not followed,
// so links that form a circle cannot trap the reader.
ExifIfd exifReadIfd(const ExifTiffView& tiff, std::uint64_t offset)
{
    ExifIfd entries;
    if (offset == 0 || !tiff.holds(offset, 2)) return entries;
    const std::uint32_t count = tiff.u16(offset);
    for (std::uint32_t k = 0; k < count && k < kExifMaxIfdEntries; ++k) {
        // For a directory at offset 8, entry 0 starts at 10 and entry 1 at 22. Within an entry the
        // tag is at 0, the type at 2, the count at 4 and the value at 8.
        const std::uint64_t at = offset + 2 + 12ULL * k;
        if (!tiff.holds(at, 12)) break;
        ExifIfdEntry entry;
        entry.type = tiff.u16(at + 2);
        entry.count = tiff.u32(at + 4);
        entry.value = tiff.u32(at + 8);
        entry.valueAt = at + 8;
        // When a tag appears twice, the later entry replaces the earlier one.
        entries[tiff.u16(at)] = entry;
    }
    return entries;
}

const ExifIfdEntry* exifEntry(const ExifIfd& ifd, std::uint16_t tag)
{
    const auto it = ifd.find(tag);
    return it == ifd.end() ? nullptr : &it->second;
}

std::optional<double> exifRational(const ExifTiffView& tiff, const ExifIfdEntry* entry)
{
    if (!entry || entry->type != kExifTypeRational || !tiff.holds(entry->value, 8)) return std::nullopt;
    const std::uint32_t numerator = tiff.u32(entry->value);
    // Widened before adding, because an offset near 2^32 would wrap in 32 bits.
    const std::uint32_t denominator = tiff.u32(std::uint64_t(entry->value) + 4);
    if (denominator == 0) return std::nullopt;
    const double quotient = static_cast<double>(numerator) / static_cast<double>(denominator);
    // Zero is no usable focal length and counts as absent; 425/100 gives 4.25.
    if (!(quotient > 0)) return std::nullopt;
    return quotient;
}

std::optional<QString> exifAscii(const ExifTiffView& tiff, const ExifIfdEntry* entry)
{
    if (!entry || entry->type != kExifTypeAscii || entry->count == 0) return std::nullopt;
    // Up to four bytes live in the value field itself, in the order they are stored.
    const std::uint64_t at = entry->count > 4 ? entry->value : entry->valueAt;
    if (!tiff.holds(at, entry->count)) return std::nullopt;
    const unsigned char* text = tiff.at(at);
    // The text ends at the first zero byte or after `count` bytes, so a missing terminator does
    // not let the scan run on.
    std::uint32_t length = 0;
    while (length < entry->count && text[length] != 0) ++length;
    const QString decoded =
        QString::fromLatin1(reinterpret_cast<const char*>(text), static_cast<qsizetype>(length)).trimmed();
    if (decoded.isEmpty()) return std::nullopt;
    return decoded;
}

std::optional<double> exifFocal35(const ExifTiffView& tiff, const ExifIfdEntry* entry)
{
    if (!entry || entry->count < 1) return std::nullopt;
    // A short fills just the first two bytes of the value field, so it is read there and not from
    // `value`. In big endian, 26 is stored as 00 1A 00 00, which would read as 1703936 in four
    // bytes.
    const std::uint32_t number = entry->type == kExifTypeShort ? tiff.u16(entry->valueAt) : entry->value;
    if (number < 1) return std::nullopt;
    return static_cast<double>(number);
}

// Takes the view by value, so setting the byte order affects this copy alone. The order mark has
// to be evaluated before any number is read, since u16 and u32 depend on it. Offsets in the
// directories count from the start of this data, not from the start of the file.
std::optional<ExifInfo> exifParseTiff(ExifTiffView tiff)
{
    if (tiff.size() < 8) return std::nullopt;
    const unsigned char* order = tiff.at(0);
    if (order[0] == 'I' && order[1] == 'I') {
        tiff.setLittleEndian(true);
    } else if (order[0] == 'M' && order[1] == 'M') {
        tiff.setLittleEndian(false);
    } else {
        return std::nullopt;
    }
    if (tiff.u16(2) != 42) return std::nullopt;

    const ExifIfd ifd0 = exifReadIfd(tiff, tiff.u32(4));
    ExifInfo info;
    info.make = exifAscii(tiff, exifEntry(ifd0, kExifTagMake));
    info.model = exifAscii(tiff, exifEntry(ifd0, kExifTagModel));
    // Without this pointer the focal lengths stay empty, while make and model are still returned.
    if (const ExifIfdEntry* pointer = exifEntry(ifd0, kExifTagExifIfd)) {
        const ExifIfd exif = exifReadIfd(tiff, pointer->value);
        info.focalMm = exifRational(tiff, exifEntry(exif, kExifTagFocalLength));
        info.focal35 = exifFocal35(tiff, exifEntry(exif, kExifTagFocal35));
    }
    // "Canon" before "Canon EOS 5D" says the maker twice.
    if (info.make && info.model && info.model->startsWith(*info.make)) info.make.reset();
    // Nothing found gives none, so a caller never gets an ExifInfo with all fields empty.
    if (!info.make && !info.model && !info.focalMm && !info.focal35) return std::nullopt;
    return info;
}

}  // namespace

QString exifNumberText(double value)
{
    // 26 becomes "26" and 4.2 stays "4.2". The test looks at the unrounded value, so 5.96 becomes
    // "6.0".
    if (std::isfinite(value) && value == std::floor(value)) return QString::number(value, 'f', 0);
    return QString::number(value, 'f', 1);
}

// Builds the camera and lens parts separately and joins those that are not empty, so a missing
// part leaves no stray separator. A focal length of 4.2 with an equivalent of 26 and the label
// "equiv" gives "4.2 mm (26 mm equiv)".
QString ExifInfo::describe(const QString& equivLabel) const
{
    QStringList camera;
    if (make) camera << *make;
    if (model) camera << *model;
    QStringList lens;
    if (focalMm) lens << exifNumberText(*focalMm) + QStringLiteral(" mm");
    if (focal35) lens << QStringLiteral("(") + exifNumberText(*focal35) + QStringLiteral(" mm ") + equivLabel + QStringLiteral(")");
    QStringList parts;
    const QString cameraPart = camera.join(QLatin1Char(' ')).trimmed();
    const QString lensPart = lens.join(QLatin1Char(' '));
    if (!cameraPart.isEmpty()) parts << cameraPart;
    if (!lensPart.isEmpty()) parts << lensPart;
    return parts.join(QStringLiteral(" · "));
}

std::optional<ExifInfo> readExif(const QByteArray& bytes) noexcept
{
    try {
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
        const std::uint64_t size = static_cast<std::uint64_t>(bytes.size());
        if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return std::nullopt;
        std::uint64_t i = 2;
        // Each round needs the marker's two bytes and the two length bytes after it.
        while (i + 4 <= size) {
            if (data[i] != 0xFF) return std::nullopt;
            const unsigned char marker = data[i + 1];
            // The end of the image, or the start of its picture data: no header block follows.
            if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
            const std::uint64_t length = std::uint64_t(data[i + 2]) * 256 + data[i + 3];
            // The length counts its own two bytes, so less than 2 is damage. The check also
            // guarantees that `end` lies at least 4 bytes further on and the loop moves forward.
            if (length < 2) return std::nullopt;
            const std::uint64_t end = i + 2 + length;
            if (end > size) return std::nullopt;
            if (marker == 0xE1 && length >= 8 && data[i + 4] == 'E' && data[i + 5] == 'x' && data[i + 6] == 'i' &&
                data[i + 7] == 'f') {
                // The TIFF data starts after the marker, the length and the six-byte "Exif"
                // signature, 10 bytes in. A length of at least 8 puts `end` at or beyond that
                // point, so the size cannot go negative.
                return exifParseTiff(ExifTiffView(data + i + 10, end - (i + 10)));
            }
            // Other blocks are skipped whole, including APP1 blocks that hold something other than
            // EXIF.
            i = end;
        }
        return std::nullopt;
    } catch (...) {
        // Only allocation can throw here; a photo without lens data is still a photo.
        return std::nullopt;
    }
}

}  // namespace vrex
