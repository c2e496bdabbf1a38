#pragma once

#include "core/widgets/images/ImageDecoding.h"
#include "core/widgets/images/ImageSource.h"

#include <QImage>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace vrex {

// The width at which avatar photos are decoded and held in memory.
inline constexpr int kAvatarDecodeWidth = 192;

// The image at the URL through the disk cache, at its own size. A URL that is blank or not
// http(s) fails (no request is made).
std::shared_ptr<ImageSource> cachedImageProvider(const QString& url);

// cachedImageProvider decoded at a width of 192 px (the height follows the aspect ratio): the
// photo drawn as the background of a circle avatar. Give it ignoreImageError as the error
// listener, so a failed photo leaves the avatar's own background.
std::shared_ptr<ImageSource> avatarImageProvider(const QString& url);

// The image at the URL through the disk cache, decoded at `decodeWidth` pixels wide when given
// (never wider than the picture itself) and cut to the band a cover fit shows (all of it unless
// given).
std::shared_ptr<ImageSource> networkImageProvider(const QString& url, std::optional<int> decodeWidth,
                                                  const CoverBand& band = {});

// A local image file, decoded on a worker and turned upright by its EXIF orientation.
std::shared_ptr<ImageSource> fileImageProvider(const QString& path);

// An image already in memory (ready at once).
std::shared_ptr<ImageSource> memoryImageProvider(const QImage& image, const QString& identity);

// The error listener that drops the error: a failed avatar photo simply is not shown.
void ignoreImageError(std::exception_ptr error);

}  // namespace vrex
