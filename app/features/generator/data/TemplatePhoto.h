#pragma once

#include "features/generator/domain/ExifReader.h"

#include <QByteArray>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vrex {

namespace templatePhotoLimits {
// The prepared photo's longest side, in pixels.
inline constexpr int longSide = 2048;
// The JPEG quality of the prepared photo.
inline constexpr int jpegQuality = 82;
}  // namespace templatePhotoLimits

// A wall template's photo as it is uploaded: a JPEG without metadata, its pixel size, and the lens
// data of the picked file (the JPEG carries no EXIF block of its own).
struct TemplatePhoto {
    QByteArray bytes;
    int width = 0;
    int height = 0;
    std::optional<ExifInfo> exif;
};

// A decoded photo: 4 bytes a pixel (red, green, blue, alpha), rows top to bottom. `unchanged` when
// it was not scaled down.
struct DecodedTemplatePhoto {
    int height = 0;
    QByteArray rgba;
    bool unchanged = true;
    int width = 0;
};

// Prepares a picked photo for a template: its lens data, the picture upright at most 2048 px on its
// longest side, encoded again as a JPEG of quality 82. Reading and decoding run on the calling
// thread (decoding goes straight to the target size, so a large photo never exists whole in
// memory); the encoding runs on a worker. A photo that cannot be decoded within the decode budget
// (kPhotoDecodeBudgetBytes) fails with UserFacingException genPhotoLoadFailed.
QCoro::Task<TemplatePhoto> prepareTemplatePhoto(QByteArray bytes);

// --- the steps, for the worker and for tests ---

// Decodes upright: first straight at the target size; when that fails, the whole first frame
// scaled afterwards. Both ways stay within `budgetBytes` of decoded pixels. Throws
// UserFacingException genPhotoLoadFailed when neither way gives pixels. UI thread (the catalogue).
DecodedTemplatePhoto decodeTemplatePhoto(const QByteArray& bytes, qint64 budgetBytes);

// The fallback of decodeTemplatePhoto alone: the whole first frame, within `budgetBytes`, drawn
// scaled into the target size with smooth filtering when it is larger.
DecodedTemplatePhoto decodeTemplatePhotoWhole(const QByteArray& bytes, qint64 budgetBytes);

// The RGBA pixels of the given size as a JPEG of that quality. Safe on any thread.
QByteArray encodeTemplatePhotoJpeg(const QByteArray& rgba, int width, int height, int quality);

}  // namespace vrex
