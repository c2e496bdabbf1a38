#pragma once

// Decoding a photo someone picked, for the picker's prepared copy and for the upload: upright by its
// EXIF orientation, at the size it is wanted at, within a stated memory bound; a photo that does
// not fit the bound or whose file is cut short is refused with its reason instead of being dropped
// or kept half grey.
#include <QByteArray>
#include <QImage>
#include <QSize>

#include <functional>
#include <stdexcept>

namespace vrex {

// The most memory the pixels of one photo may take while it is decoded: 96 MiB, a 24-megapixel
// picture at 4 bytes a pixel. A JPEG (nearly every camera photo) is decoded straight at the size it
// is wanted at, so a 48-megapixel one needs only that size; a format that cannot decode scaled is
// decoded whole first, and is refused as too large when that would take more.
inline constexpr qint64 kPhotoDecodeBudgetBytes = 96LL * 1024 * 1024;

// The bytes are not an image that can be decoded (or the JPEG could not be written).
class ImageDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Why a photo that is an image was refused all the same.
enum class PhotoRefusal {
    tooLarge,    // decoding it would take more than kPhotoDecodeBudgetBytes
    incomplete,  // the file ends before the picture does (a cut-off download or copy)
};

class PhotoRefusedError : public ImageDecodeError {
public:
    PhotoRefusedError(PhotoRefusal reason, const std::string& what) : ImageDecodeError(what), reason_(reason) {}
    PhotoRefusal reason() const { return reason_; }

private:
    PhotoRefusal reason_;
};

// The size a photo of the given upright size is wanted at; never larger than that size.
using PhotoFit = std::function<QSize(QSize upright)>;

// Whether the bytes of a JPEG run to its end-of-image marker: a file cut short decodes without an
// error, its missing part grey. Bytes after the marker (some cameras append data) do not matter.
bool jpegReachesItsEnd(const QByteArray& bytes);

// Decodes the first frame, upright, at `fit` of its upright size. Throws ImageDecodeError when the
// bytes are no image, PhotoRefusedError when the photo is too large for the budget or incomplete.
QImage decodePhotoFitted(const QByteArray& bytes, const PhotoFit& fit);

}  // namespace vrex
