/*
 * Swaps its content as the image's outcome arrives. resolveImage forgets the old ratio, shows the
 * loading widget and listens; decide takes the outcome, stops listening and has build choose the
 * picture or the error widget. The layout learns of each swap through updateGeometry and then asks
 * heightForWidth, which derives the height from the ratio.
 */
#include "core/widgets/images/AdaptiveRatioImage.h"

#include "core/widgets/images/ImageStates.h"

#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace adaptiveImageMetrics {
// The width asked for when no layout gives one.
constexpr int preferredWidth = 320;
}  // namespace adaptiveImageMetrics

namespace {

// Our own looks round themselves smoothly; the mask of resizeEvent covers any other widget.
void roundImageCorners(QWidget* widget, double radius)
{
    // A widget of none of these kinds is left unchanged, and so is everything when the radius is
    // zero or less.
    if (!widget || radius <= 0) return;
    if (auto* view = qobject_cast<ImageView*>(widget)) view->setCornerRadius(radius);
    if (auto* box = qobject_cast<ImageStateBox*>(widget)) box->setCornerRadius(radius);
    if (auto* loading = qobject_cast<ImageLoadingBox*>(widget)) loading->setCornerRadius(radius);
}

}  // namespace

AdaptiveAspectRatioImage::AdaptiveAspectRatioImage(AdaptiveAspectRatioImageOptions options, QWidget* parent)
    : ContentHost(parent), options_(std::move(options))
{
    // Empty builders are replaced here once, so build can call both without checking.
    if (!options_.loading) options_.loading = defaultImageLoading;
    if (!options_.error) options_.error = defaultImageError;
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    resolveImage();
}

void AdaptiveAspectRatioImage::setImage(std::shared_ptr<ImageSource> image)
{
    // Setting an equal image again keeps the ratio and the view, which avoids a flash of the
    // loading widget.
    if (image == options_.image || (image && options_.image && image->sameImageAs(*options_.image))) return;
    options_.image = std::move(image);
    resolveImage();
}

void AdaptiveAspectRatioImage::resolveImage()
{
    // The ratio must be cleared before build, which shows the loading widget only while there is
    // none, and before the new outcome, which decide would otherwise ignore.
    ratio_.reset();
    listening_.remove();
    build();
    if (!options_.image) {
        // The ratio of 1 only gives a square box; with no image set, build still takes the error
        // widget.
        decide(1.0);
        return;
    }
    // A height of 0 would divide by zero and counts as square. A failure also gives 1, so build
    // creates an ImageView, and its error builder supplies the widget to show.
    listening_ = options_.image->listen(
        [this](const QImage& image) { decide(image.height() == 0 ? 1.0 : double(image.width()) / image.height()); },
        [this](std::exception_ptr) { decide(1.0); });
}

void AdaptiveAspectRatioImage::decide(double ratio)
{
    // Only the first outcome counts.
    if (ratio_) return;
    ratio_ = ratio;
    listening_.remove();
    build();
}

double AdaptiveAspectRatioImage::boxAspectRatio() const
{
    const double ratio = ratio_ && *ratio_ > 0 ? *ratio_ : 1.0;
    // With the default limits a picture of 4000 by 1000 has the ratio 4, which becomes 3; at a
    // width of 320 the box is then 107 high instead of 80.
    return std::clamp(ratio, options_.minAspectRatio, options_.maxAspectRatio);
}

ImageView* AdaptiveAspectRatioImage::imageView() const { return qobject_cast<ImageView*>(content()); }

void AdaptiveAspectRatioImage::build()
{
    QWidget* next = nullptr;
    if (!ratio_) {
        next = options_.loading();
    } else if (*ratio_ > 0 && options_.image) {
        // The builder and the radius are copied, so the view's error callback does not reach back
        // into this object.
        const WidgetBuilder error = options_.error;
        const double radius = options_.cornerRadius;
        auto roundedError = [error, radius](std::exception_ptr) {
            QWidget* widget = error();
            roundImageCorners(widget, radius);
            return widget;
        };
        next = new ImageView(options_.image, ImageViewOptions{.fit = options_.fit,
                                                             .error = std::move(roundedError),
                                                             .cornerRadius = options_.cornerRadius});
    } else {
        // Reached without an image, or for a ratio of 0, as a picture with no width gives.
        next = options_.error();
    }
    roundImageCorners(next, options_.cornerRadius);
    setContent(next);
    updateGeometry();
}

int AdaptiveAspectRatioImage::heightForWidth(int width) const
{
    if (!ratio_ && options_.pendingHeight) return *options_.pendingHeight;
    // At least 1, so a very small width does not make the box vanish.
    return std::max(1, int(std::lround(width / boxAspectRatio())));
}

QSize AdaptiveAspectRatioImage::sizeHint() const
{
    const int width = adaptiveImageMetrics::preferredWidth;
    return QSize(width, heightForWidth(width));
}

// Lets a layout shrink the box below the content's own minimum size.
QSize AdaptiveAspectRatioImage::minimumSizeHint() const { return QSize(0, 0); }

void AdaptiveAspectRatioImage::resizeEvent(QResizeEvent* event)
{
    ContentHost::resizeEvent(event);
    // Whatever shows inside (a caller's widget too) stays within the rounded corners; our own
    // boxes and the picture also round themselves smoothly.
    if (options_.cornerRadius > 0) {
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(rect()), options_.cornerRadius, options_.cornerRadius);
        // A mask has hard pixel edges and a fixed shape, so it is made again for each new size.
        setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    } else {
        clearMask();
    }
}

}  // namespace vrex
