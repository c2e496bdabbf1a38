/*
 * Shows one URL through a VrexCachedImage and reloads it once after a failure. build() makes the
 * view; its onError leads to evictAndRetry(), which clears the URL from the caches in a coroutine
 * and then calls build() again. The retried_ flag decides both whether a failure starts that
 * reload and which widget stands in for the picture.
 */
#include "core/widgets/images/VrexNetworkImage.h"

#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/images/ImageStates.h"
#include "core/widgets/images/NetworkImageLoader.h"
#include "core/widgets/images/VrexCachedImage.h"

namespace vrex {

VrexNetworkImage::VrexNetworkImage(VrexNetworkImageOptions options, QWidget* parent)
    : ContentHost(parent), options_(std::move(options))
{
    // build() calls both builders without checking them, so the defaults must be in place first.
    if (!options_.placeholder) options_.placeholder = defaultImagePlaceholder;
    if (!options_.errorWidget) options_.errorWidget = defaultImagePlaceholder;
    fixBoxExtent(*this, options_.width, options_.height);
    build();
}

void VrexNetworkImage::setUrl(std::optional<QString> url)
{
    if (url == options_.url) return;
    options_.url = std::move(url);
    build();
}

VrexCachedImage* VrexNetworkImage::image() const { return qobject_cast<VrexCachedImage*>(content()); }

void VrexNetworkImage::build()
{
    const QString url = options_.url.value_or(QString());
    if (url.trimmed().isEmpty()) {
        setContent(options_.errorWidget());
        return;
    }
    // A new view is a new load: a raised attempt counter throws the old picture away.
    QPointer<VrexNetworkImage> self(this);
    auto* view = new VrexCachedImage(VrexCachedImageOptions{
        .url = url,
        .fit = options_.fit,
        .width = options_.width,
        .height = options_.height,
        .alignment = options_.alignment,
        .placeholder = options_.placeholder,
        .error = [self](std::exception_ptr) -> QWidget* {
            if (!self) return nullptr;
            // This runs before onError, so at the first failure retried_ is still false and the
            // placeholder stays up during the retry; at the next one the error widget shows.
            return self->retried_ ? self->options_.errorWidget() : self->options_.placeholder();
        },
        .decodeWidth = options_.decodeWidth,
        .onError = [self](std::exception_ptr) {
            if (self) self->evictAndRetry();
        },
    });
    view->setProperty("attempt", attempt_);
    setContent(view);
}

void VrexNetworkImage::evictAndRetry()
{
    const QString url = options_.url.value_or(QString());
    if (retried_ || url.trimmed().isEmpty()) return;
    // Set before the eviction starts, so a failure reported meanwhile cannot start a second retry.
    retried_ = true;
    runUnawaited(evictThenReload(url));
}

QCoro::Task<> VrexNetworkImage::evictThenReload(QString url)
{
    // A file that cannot be removed is downloaded over anyway by the next load.
    co_await whileAlive(this, orNothing(evictNetworkImage(url)));
    // build() reads the URL from options_ again, so after a setUrl() during the eviction it loads
    // the new one.
    ++attempt_;
    build();
}

}  // namespace vrex
