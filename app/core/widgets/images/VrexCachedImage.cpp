/*
 * Sets up an ImageView whose source is the network image provider for the given URL, decode width
 * and band.
 */
#include "core/widgets/images/VrexCachedImage.h"

#include "core/widgets/images/ImageProviders.h"

namespace vrex {

namespace {

// Moves only the builders and the listener out. The URL, decode width and band must stay intact:
// the constructor reads them in the same argument list, whose evaluation order is unspecified.
ImageViewOptions cachedImageViewOptions(VrexCachedImageOptions& options)
{
    return ImageViewOptions{.fit = options.fit,
                            .alignment = options.alignment,
                            .width = options.width,
                            .height = options.height,
                            .placeholder = std::move(options.placeholder),
                            .error = std::move(options.error),
                            .onError = std::move(options.onError)};
}

}  // namespace

VrexCachedImage::VrexCachedImage(VrexCachedImageOptions options, QWidget* parent)
    : ImageView(networkImageProvider(options.url, options.decodeWidth, options.decodeBand), cachedImageViewOptions(options), parent),
      url_(options.url)
{
}

}  // namespace vrex
