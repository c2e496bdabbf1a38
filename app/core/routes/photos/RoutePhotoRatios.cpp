/*
 * Learns each photo's aspect by loading its image once and keeps it by address. ensure starts a
 * probe, settle ends it and stores a usable ratio, and ratioFor answers at any time, with the
 * fallback until then.
 */
#include "core/routes/photos/RoutePhotoRatios.h"

#include "core/routes/photos/RoutePhotoGeometry.h"
#include "core/widgets/images/ImageProviders.h"
#include "core/widgets/images/ImageSource.h"

#include <QCoreApplication>

#include <cmath>

namespace vrex {

RoutePhotoRatios::RoutePhotoRatios(std::function<void(const QString&)> learnt) : learnt_(std::move(learnt)) {}

RoutePhotoRatios::~RoutePhotoRatios() = default;

double RoutePhotoRatios::ratioFor(const QString& url) const
{
    return usableRoutePhotoRatio(ratios_.value(url, 0.0));
}

void RoutePhotoRatios::ensure(const QString& url)
{
    // A failed address is in neither map, so a later call tries it again.
    if (ratios_.contains(url) || probes_.contains(url)) return;
    auto probe = std::make_shared<Probe>();
    probe->source = cachedImageProvider(url);
    probes_.insert(url, probe);
    auto onImage = [this, url](const QImage& image) {
        settle(url, image.width() > 0 && image.height() > 0 ? double(image.width()) / image.height() : 0.0);
    };
    auto onError = [this, url](std::exception_ptr) { settle(url, 0.0); };
    // A photo already in memory answers inside listen(): then the probe is already settled.
    ListenerHandle handle = probe->source->listen(onImage, onError);
    if (probes_.value(url) == probe) probe->listening = std::move(handle);
}

void RoutePhotoRatios::settle(const QString& url, double ratio)
{
    const std::shared_ptr<Probe> probe = probes_.take(url);
    // The queued empty lambda holds a reference to the probe, keeping its source and listener
    // alive until the event loop runs.
    if (probe) {
        // The source is telling its listeners right now: it goes once that is over.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [probe] {}, Qt::QueuedConnection);
    }
    if (!(std::isfinite(ratio) && ratio > 0)) return;
    // Stored before learnt_ is called, because the pager's rebuild reads the ratio at once.
    ratios_.insert(url, ratio);
    if (learnt_) learnt_(url);
}

}  // namespace vrex
