/*
 * Shows the picture of an image source, fitted into the widget, with a child widget in its place
 * while it loads or after it failed. The source's listener moves the phase on; the phase decides
 * whether the picture is painted and which size is suggested. The source may answer while the
 * constructor is still running, so the placeholder and the error report both depend on that.
 */
#include "core/widgets/images/ImageView.h"

#include <QPainter>
#include <QPainterPath>

namespace vrex {

ImageView::ImageView(std::shared_ptr<ImageSource> source, ImageViewOptions options, QWidget* parent)
    : QWidget(parent), source_(std::move(source)), options_(std::move(options))
{
    setAttribute(Qt::WA_TranslucentBackground);
    fixBoxExtent(*this, options_.width, options_.height);
    listening_ = source_->listen([this](const QImage&) { onImage(); },
                                 [this](std::exception_ptr error) { onError(error); });
    // A source that has already settled has called back inside listen(), and then no placeholder
    // is built.
    if (phase_ == Phase::loading && options_.placeholder) showStateWidget(options_.placeholder());
    constructing_ = false;
}

ImageView::~ImageView() = default;

// Takes ownership of the new widget; null just clears the old one. The old one is hidden now but
// deleted later, as the call may come from one of its own callbacks.
void ImageView::showStateWidget(QWidget* widget)
{
    if (stateWidget_) {
        stateWidget_->hide();
        stateWidget_->deleteLater();
    }
    stateWidget_ = widget;
    if (!widget) return;
    widget->setParent(this);
    widget->setGeometry(rect());
    // A child added to a parent that is already visible stays hidden until it is shown.
    widget->show();
}

void ImageView::onImage()
{
    phase_ = Phase::shown;
    showStateWidget(nullptr);
    // The size hint now comes from the picture instead of the state widget, so layouts must ask
    // again.
    updateGeometry();
    update();
}

void ImageView::onError(std::exception_ptr error)
{
    phase_ = Phase::failed;
    showStateWidget(options_.error ? options_.error(error) : nullptr);
    update();
    if (!options_.onError) return;
    // With this view as context, the queued call is dropped if the view is destroyed first.
    if (constructing_) {
        // Whoever builds the view learns of the failure once it holds the view.
        QMetaObject::invokeMethod(this, [this, error] { options_.onError(error); }, Qt::QueuedConnection);
    } else {
        // The listener may destroy this view and options_ with it, so a local copy is called.
        const ImageErrorListener listener = options_.onError;
        listener(error);
    }
}

QSize ImageView::sizeHint() const
{
    // A 400 by 300 picture at pixel ratio 2 suggests 200 by 150. A fixed width of 100 then gives
    // 100 by 150, since the other side does not follow.
    QSize hint = phase_ == Phase::shown ? source_->image().deviceIndependentSize().toSize()
                 : stateWidget_         ? stateWidget_->sizeHint()
                                        : QSize(0, 0);
    if (options_.width) hint.setWidth(*options_.width);
    if (options_.height) hint.setHeight(*options_.height);
    return hint;
}

QSize ImageView::minimumSizeHint() const
{
    return QSize(options_.width.value_or(0), options_.height.value_or(0));
}

void ImageView::paintEvent(QPaintEvent*)
{
    if (phase_ != Phase::shown) return;
    const QImage& image = source_->image();
    const FittedRects rects = fitImage(options_.fit, image.deviceIndependentSize(), QRectF(rect()), options_.alignment);
    if (rects.target.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (options_.cornerRadius > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath rounded;
        // The rounding follows the widget's edges, not the picture's, so a picture that stays
        // clear of the corners is not rounded.
        rounded.addRoundedRect(QRectF(rect()), options_.cornerRadius, options_.cornerRadius);
        painter.setClipPath(rounded);
    } else {
        painter.setClipRect(rect());
    }
    const qreal ratio = image.devicePixelRatio();
    // The fit works in device-independent units but the source rectangle is in image pixels: at
    // ratio 2, a width of 100 becomes 200.
    const QRectF pixels(rects.source.topLeft() * ratio, rects.source.size() * ratio);
    painter.drawImage(rects.target, image, pixels);
}

void ImageView::setCornerRadius(double radius)
{
    options_.cornerRadius = radius;
    update();
}

void ImageView::resizeEvent(QResizeEvent*)
{
    if (stateWidget_) stateWidget_->setGeometry(rect());
}

}  // namespace vrex
