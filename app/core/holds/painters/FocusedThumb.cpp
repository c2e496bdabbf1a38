/*
 * Shows a photo in a square and zooms it in on the holds once the photo's aspect is known. The
 * constructor and the setters store their input, call resolve() where an aspect may be needed, and
 * end in build(), which derives the child widgets from the current options and aspect. resolve()
 * takes the aspect from a process-wide cache or listens to an image source, whose answer comes
 * back through onAspect() and leads to another build().
 */
#include "core/holds/painters/FocusedThumb.h"

#include "core/holds/painters/HoldFocus.h"
#include "core/widgets/images/ImageProviders.h"
#include "core/widgets/images/ImageSource.h"
#include "core/widgets/images/VrexNetworkImage.h"

#include <QHash>
#include <QPainter>

#include <cmath>

namespace vrex {

namespace focusedThumbMetrics {
// The holds' radius per unit of side, and their lines, as thumbnails draw them.
constexpr double radiusPerSide = 3.2 / 56;
// The line width and blur stay the same at any side, while the radius follows it: 3.2 at side 56,
// 6.4 at side 112.
constexpr double strokeWidth = 1.1;
constexpr double shadowBlur = 1.2;
constexpr double shadowOpacity = 0.18;
constexpr double fillOpacity = 0.45;
// The widest a zoomed photo is decoded.
constexpr int maxDecodeWidth = 1100;
}  // namespace focusedThumbMetrics

namespace {

// The aspect of every photo a thumbnail has learnt, by URL, for the life of the process.
QHash<QString, double>& focusedThumbAspects()
{
    // No lock guards the table, so every use has to stay on one thread.
    static QHash<QString, double> aspects;
    return aspects;
}

// The holds over the photo: paints only, never takes a click.
class FocusedThumbHolds final : public QWidget {
public:
    FocusedThumbHolds(HoldOverlayPainter painter, QWidget* parent) : QWidget(parent), painter_(std::move(painter))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

    void setPainter(HoldOverlayPainter painter)
    {
        // Compared before the move, because the old painter is overwritten by it.
        const bool changed = painter.shouldRepaint(painter_);
        painter_ = std::move(painter);
        if (changed) update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // build() gives this widget the photo's rectangle, so painting at the widget's own size
        // puts the holds in the right places on a zoomed photo.
        painter_.paint(painter, QSizeF(size()));
    }

private:
    HoldOverlayPainter painter_;
};

}  // namespace

FocusedThumb::FocusedThumb(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options))
{
    // A fractional side is rounded up, 55.5 to 56 pixels, and a negative one becomes 0.
    const int side = std::max(0, static_cast<int>(std::ceil(options_.side)));
    setFixedSize(side, side);
    resolve();
    build();
}

FocusedThumb::~FocusedThumb() { unlisten(); }

QSize FocusedThumb::sizeHint() const { return size(); }

bool FocusedThumb::focusNeeded(const QList<RoutePoint>& points) { return holdFocusRect(points).has_value(); }

bool FocusedThumb::hasUrl() const { return options_.url && !options_.url->isEmpty(); }

void FocusedThumb::setUrl(std::optional<QString> url)
{
    if (url == options_.url) return;
    options_.url = std::move(url);
    unlisten();
    resolve();
    build();
}

// While the aspect is known or an answer is pending, only build() runs. After a failed load
// neither is the case, so new points also start another attempt, which setUrl() with the same URL
// does not.
void FocusedThumb::setPoints(QList<RoutePoint> points)
{
    options_.points = std::move(points);
    // Holds that now give a focus may need the aspect that was never asked for.
    if (!aspect_ && !stream_) resolve();
    build();
}

void FocusedThumb::resolve()
{
    // The former photo's aspect must go first, or a new photo would be placed with the wrong
    // proportions.
    aspect_ = std::nullopt;
    if (options_.url) {
        const auto it = focusedThumbAspects().constFind(*options_.url);
        if (it != focusedThumbAspects().constEnd()) aspect_ = it.value();
    }
    if (!hasUrl() || aspect_ || !focusNeeded(options_.points)) return;

    const QString url = *options_.url;
    std::shared_ptr<ImageSource> source = networkImageProvider(url, std::max(0, options_.decodeWidth));
    stream_ = source;
    // The pointer reads null once the widget is gone. The aspect goes into the table before that
    // test, so it is kept for later thumbnails even then.
    QPointer<FocusedThumb> self(this);
    auto onImage = [self, url](const QImage& image) {
        // An image without height gives 0, which onAspect() treats like a failed load.
        const double aspect = image.height() > 0 ? double(image.width()) / image.height() : 0.0;
        if (std::isfinite(aspect) && aspect > 0) focusedThumbAspects().insert(url, aspect);
        if (self) self->onAspect(url, aspect);
    };
    auto onError = [self, url](std::exception_ptr) {
        // The thumbnail stays unfocused; the next one of this URL tries again.
        if (self) self->onAspect(url, 0.0);
    };
    // An image already in memory answers inside listen(): the stream is let go once listen() is done.
    listening_ = true;
    // Cleared before each listen(), since an earlier immediate answer leaves it set.
    settledWhileListening_ = false;
    listener_ = source->listen(onImage, onError);
    listening_ = false;
    if (settledWhileListening_) unlisten();
}

void FocusedThumb::onAspect(const QString& url, double aspect)
{
    // A late answer for a URL that has been replaced must not set the aspect of the present photo.
    if (options_.url != url) return;
    if (std::isfinite(aspect) && aspect > 0) {
        aspect_ = aspect;
        // For an answer inside listen(), this runs before the caller's own build(), which then
        // finds the same key and keeps the image made here.
        build();
    }
    // During listen(), listener_ has not yet received its handle, so unlisten() could not remove
    // the new registration; resolve() does that after the call returns.
    if (listening_) {
        settledWhileListening_ = true;
    } else {
        unlisten();
    }
}

void FocusedThumb::unlisten()
{
    listener_.remove();
    // An empty stream_ also tells setPoints() that no answer is pending.
    stream_.reset();
}

void FocusedThumb::build()
{
    namespace m = focusedThumbMetrics;
    const double side = options_.side;
    const QRect box(0, 0, width(), height());
    const std::optional<QRectF> focus = holdFocusRect(options_.points);

    std::optional<HoldOverlayPainter> holdsPainter;
    if (!options_.points.isEmpty()) {
        holdsPainter = HoldOverlayPainter({.points = options_.points,
                                           .radius = side * m::radiusPerSide,
                                           .strokeWidth = m::strokeWidth,
                                           .shadowBlur = m::shadowBlur,
                                           .shadowOpacity = m::shadowOpacity,
                                           .fillOpacity = m::fillOpacity,
                                           .hideForbidden = true});
    }

    // Without a URL neither this nor showHolds can be true, so no holds are drawn over the
    // placeholder.
    const bool focused = hasUrl() && focus && aspect_;
    BoxFit fit = BoxFit::cover;
    QRect photoRect = box;
    int decodeWidth = options_.decodeWidth;
    // Holds over the unzoomed photo only while the zoom waits for the aspect.
    bool showHolds = hasUrl() && focus && !aspect_;
    if (focused) {
        const QRectF fitted = fitFocusToBox(*focus, *aspect_, 1);
        photoRect = focusedImageRect(QSizeF(side, side), fitted, *aspect_).toRect();
        const int low = std::max(0, options_.decodeWidth);
        // Only the fitted part of the photo fills the square, so the whole photo is decoded wider:
        // from 340, a fitted width of 0.5 gives 680, and 0.3 gives 1133, cut to 1100. A
        // decodeWidth above 1100 is kept as it is.
        const double wanted = fitted.width() > 0 ? low / fitted.width() : low;
        decodeWidth = static_cast<int>(std::lround(std::clamp(wanted, double(low), double(std::max(low, m::maxDecodeWidth)))));
        // The rectangle already has the photo's proportions, apart from rounding to pixels.
        fit = BoxFit::fill;
        showHolds = true;
    }
    focused_ = focused;

    const QString url = options_.url.value_or(QString());
    // The rectangle is left out of the key: when only the focus moves and the decode width stays
    // equal, the image is kept and just repositioned.
    const QString key = QStringLiteral("%1 %2 %3").arg(int(fit)).arg(decodeWidth).arg(url);
    if (!image_ || key != shownKey_) {
        if (image_) {
            // deleteLater() waits for the event loop, so the old image is hidden at once.
            image_->hide();
            image_->deleteLater();
        }
        VrexNetworkImageOptions imageOptions;
        imageOptions.url = options_.url;
        imageOptions.fit = fit;
        imageOptions.width = photoRect.width();
        imageOptions.height = photoRect.height();
        imageOptions.errorWidget = options_.placeholder;
        imageOptions.decodeWidth = decodeWidth;
        image_ = new VrexNetworkImage(std::move(imageOptions), this);
        image_->show();
        shownKey_ = key;
        shownDecodeWidth_ = decodeWidth;
    }
    // The fixed size has to change first, because setGeometry() is held to the widget's minimum
    // and maximum size.
    image_->setFixedSize(photoRect.size());
    image_->setGeometry(photoRect);

    if (showHolds && holdsPainter) {
        // The cast holds because holds_ is only ever given a FocusedThumbHolds, in the branch
        // below.
        if (auto* view = static_cast<FocusedThumbHolds*>(holds_.data())) {
            view->setPainter(*holdsPainter);
        } else {
            holds_ = new FocusedThumbHolds(*holdsPainter, this);
        }
        holds_->setGeometry(photoRect);
        // A replacement image is a newer sibling and would otherwise lie over the holds.
        holds_->raise();
        holds_->show();
    } else if (holds_) {
        holds_->hide();
        holds_->deleteLater();
        // The QPointer would clear itself only on deletion; until then another build() would reuse
        // the dying view.
        holds_ = nullptr;
    }
}

}  // namespace vrex
