/*
 * Builds image sources for a URL, a local file or a picture in memory out of an identity, a quick
 * answer from memory and a loader. ImageSource asks for the quick answer first and starts the
 * loader only when that gives a null image. The lambdas capture copies, because a load may outlive
 * the source that began it.
 */
#include "core/widgets/images/ImageProviders.h"

#include "core/widgets/images/ImageDecoding.h"
#include "core/widgets/images/NetworkImageLoader.h"
#include "platform/async/Worker.h"

#include <QFile>

namespace vrex {

namespace {

// A source built from its parts (the constructor of ImageSource is for the providers only).
class ProvidedImage final : public ImageSource {
public:
    ProvidedImage(QString identity, std::function<QImage()> fromMemory, Loader loader)
        : ImageSource(std::move(identity), std::move(fromMemory), std::move(loader))
    {
    }
};

QCoro::Task<QImage> decodeImageFile(QString path)
{
    auto job = [path] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) throw ImageLoadError(ImageLoadError::Kind::badAddress, "the picture file cannot be opened");
        // Width 0 decodes at the picture's own size.
        QImage image = decodeImageAtWidth(file.readAll(), 0);
        // A null image is turned into an error here, so that bytes that are no picture are told
        // apart from a file that cannot be opened.
        if (image.isNull()) throw ImageLoadError(ImageLoadError::Kind::decode, "the file is not a picture");
        return image;
    };
    co_return co_await runOnWorker(std::move(job));
}

QCoro::Task<QImage> readyImage(QImage image)
{
    co_return image;
}

}  // namespace

std::shared_ptr<ImageSource> networkImageProvider(const QString& url, std::optional<int> decodeWidth,
                                                  const CoverBand& band)
{
    // No width and a negative width both become 0, the picture's own size, and so share one
    // identity.
    const int width = std::max(0, decodeWidth.value_or(0));
    auto fromMemory = [url, width, band] { return memoryCachedImage(url, width, band); };
    auto loader = [url, width, band] { return loadNetworkImage(url, width, band); };
    // Width 192 with a band from 1 to 2 gives "network 192/1-2 " and then the URL. The key and the
    // URL go in with one call, so a percent escape in the URL, such as %20, is not taken for a
    // place marker.
    return std::make_shared<ProvidedImage>(QStringLiteral("network %1%2 %3").arg(width).arg(band.key(), url),
                                           std::move(fromMemory), std::move(loader));
}

std::shared_ptr<ImageSource> cachedImageProvider(const QString& url) { return networkImageProvider(url, std::nullopt); }

std::shared_ptr<ImageSource> avatarImageProvider(const QString& url) { return networkImageProvider(url, kAvatarDecodeWidth); }

std::shared_ptr<ImageSource> fileImageProvider(const QString& path)
{
    auto loader = [path] { return decodeImageFile(path); };
    // Without an answer from memory, resolving goes straight to the loader.
    return std::make_shared<ProvidedImage>(QStringLiteral("file ") + path, nullptr, std::move(loader));
}

std::shared_ptr<ImageSource> memoryImageProvider(const QImage& image, const QString& identity)
{
    auto fromMemory = [image] { return image; };
    auto loader = [image] { return readyImage(image); };
    return std::make_shared<ProvidedImage>(QStringLiteral("memory ") + identity, std::move(fromMemory), std::move(loader));
}

void ignoreImageError(std::exception_ptr) {}

}  // namespace vrex
