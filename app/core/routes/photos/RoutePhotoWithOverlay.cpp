/*
 * Loads one photo through the shared image provider and paints it with its darkening and hold
 * markers. load() drops the old subscription, resets the state and listens to a new source; the
 * answer passes through enhance_ and then setPhase(), which shows or hides the ring and asks for a
 * repaint. paintEvent() takes its rectangle from imageRect(), fetches a copy of suitable size from
 * photoAt() and lays the dimming and markers over it. A change of parameters goes back through
 * load() only when the URL, the decode width or the active switch differs.
 */
#include "core/routes/photos/RoutePhotoWithOverlay.h"

#include "core/holds/painters/FocusDimPainter.h"
#include "core/holds/painters/ReadOnlyHoldOverlayPainter.h"
#include "core/routes/photos/RoutePhotoLook.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ProgressRing.h"
#include "core/widgets/Icons.h"
#include "core/widgets/images/ImageProviders.h"
#include "core/widgets/images/ImageSource.h"
#include "core/widgets/photo_look/PhotoEnhance.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace routePhotoDrawing {
// A photo drawn at nearly its own width is drawn as it is; smaller, from a reduced copy.
constexpr double fullPhotoShare = 0.9;
// A copy is made a quarter wider than asked and serves down to 70 % of its width, so a strip
// growing or a zoom under way makes a new one only now and then.
constexpr double reducedHeadroom = 1.25;
constexpr double reducedReuseShare = 0.7;
}  // namespace routePhotoDrawing

// enhance_ and ring_ have to exist before load() runs, because load() empties the one and, through
// setPhase(), shows and places the other.
RoutePhotoWithOverlay::RoutePhotoWithOverlay(RoutePhotoWithOverlayParams params, QWidget* parent)
    : QWidget(parent), params_(std::move(params))
{
    using namespace routePhotoOverlayMetrics;
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    enhance_ = new PhotoEnhance(this, [this] { update(); });
    ring_ = new ProgressRing(ringDiameter, ringStroke, params_.progress, this);
    ring_->setAttribute(Qt::WA_TransparentForMouseEvents);
    load();
}

RoutePhotoWithOverlay::~RoutePhotoWithOverlay() = default;

void RoutePhotoWithOverlay::setParams(RoutePhotoWithOverlayParams params)
{
    // Compared before the move below, while params_ still holds the old values.
    const bool reload =
        params.url != params_.url || params.decodeWidth != params_.decodeWidth || params.active != params_.active;
    params_ = std::move(params);
    ring_->setColour(params_.progress);
    if (reload) {
        load();
    } else {
        // The fit, the aspect or the framed part may have changed without a reload, and these move
        // the centre the ring sits on.
        placeRing();
    }
    update();
}

void RoutePhotoWithOverlay::load()
{
    // The old subscription goes first, so an answer for the earlier photo cannot land in the state
    // reset below.
    listening_.remove();
    source_.reset();
    reduced_ = QImage();
    reducedFrom_ = 0;
    enhance_->setPhoto(QString(), QImage());
    // This has to come before listen(): an answer given inside that call sets the phase to shown,
    // and a later reset would put the ring back over a finished photo.
    setPhase(Phase::loading);
    // An inactive photo stays in the loading phase with no source held, so the placeholder is what
    // gets painted.
    if (!params_.active) return;
    std::shared_ptr<ImageSource> source = networkImageProvider(params_.url, params_.decodeWidth);
    source_ = source;
    const QString url = params_.url;
    // A photo already in memory answers inside listen().
    listening_ = source->listen(
        [this, url](const QImage& image) {
            // Only the URL is compared here; after a change of decode width alone the URL is the
            // same, and it is the removed subscription that keeps the earlier answer out.
            if (url != params_.url) return;
            // The photo is handed over before the phase changes, so a paint in the shown phase
            // finds it in enhance_.
            enhance_->setPhoto(url, image);
            setPhase(Phase::shown);
        },
        [this, url](std::exception_ptr) {
            if (url != params_.url) return;
            setPhase(Phase::failed);
        });
}

void RoutePhotoWithOverlay::setPhase(Phase phase)
{
    phase_ = phase;
    ring_->setVisible(phase_ == Phase::loading);
    placeRing();
    update();
}

QRectF RoutePhotoWithOverlay::imageRect() const
{
    return routePhotoImageRect(QSizeF(size()), params_.fit, params_.aspectRatio, params_.focusRect);
}

// Falls back to the whole box when the image rectangle is empty or lies outside it, so the ring
// and the broken-image icon still have a centre inside the widget.
QRectF RoutePhotoWithOverlay::shownPart() const
{
    const QRectF part = imageRect().intersected(QRectF(rect()));
    return part.isEmpty() ? QRectF(rect()) : part;
}

bool RoutePhotoWithOverlay::drawsMarkers() const { return params_.showMarkers && !params_.points.isEmpty(); }

double RoutePhotoWithOverlay::markerGrow() const { return routeMarkerLookFor(params_.focus, params_.dim).grow; }

bool RoutePhotoWithOverlay::markersGlow() const { return routeMarkerLookFor(params_.focus, params_.dim).glow; }

// Holes need markers that are really drawn: with markers hidden or no points the darkening is
// even, even in the focus look.
bool RoutePhotoWithOverlay::dimsAroundHolds() const { return params_.dim > 0 && params_.focus && drawsMarkers(); }

void RoutePhotoWithOverlay::placeRing()
{
    // With the image covering a 300 by 200 box, a ring 28 wide and high goes to 136, 86.
    const QPointF centre = shownPart().center();
    ring_->move(static_cast<int>(std::lround(centre.x() - ring_->width() / 2.0)),
                static_cast<int>(std::lround(centre.y() - ring_->height() / 2.0)));
}

void RoutePhotoWithOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeRing();
}

// Picks the image to draw for a width in device pixels: the photo itself, the kept copy, or a new
// copy. For a photo 4000 wide drawn at 1000, the copy is made 1250 wide and then serves widths
// from 875 to 1250. The returned reference points at a member, and a later call may replace the
// copy behind it.
const QImage& RoutePhotoWithOverlay::photoAt(double pixelsWide)
{
    namespace d = routePhotoDrawing;
    const QImage& photo = enhance_->shown();
    // The null test also keeps the division by the photo's width further down from meeting a zero.
    if (photo.isNull() || pixelsWide >= photo.width() * d::fullPhotoShare) return photo;
    // The cache key ties the copy to the exact image it was made from; when enhance_ shows another
    // image the key differs and the copy is made anew.
    if (reducedFrom_ == photo.cacheKey() && !reduced_.isNull() && pixelsWide <= reduced_.width() &&
        pixelsWide >= reduced_.width() * d::reducedReuseShare) {
        return reduced_;
    }
    const double width = pixelsWide * d::reducedHeadroom;
    // With the headroom added the copy could come close to full size and save nothing: at 3000 of
    // 4000 it would be 3750 wide, above the limit of 3600, so the photo itself is used.
    if (width >= photo.width() * d::fullPhotoShare) return photo;
    // Both sides are rounded up and kept at one pixel or more, so a very narrow or flat photo
    // still gives a valid size.
    const QSize wanted(std::max(1, int(std::ceil(width))), std::max(1, int(std::ceil(width * photo.height() / double(photo.width())))));
    // The smooth reduction keeps fine wall texture from shimmering while the photo moves with its
    // page; drawing it a little smaller is smooth enough.
    reduced_ = photo.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    reducedFrom_ = photo.cacheKey();
    return reduced_;
}

void RoutePhotoWithOverlay::paintEvent(QPaintEvent*)
{
    using namespace routePhotoOverlayMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    painter.fillRect(box, params_.background);
    const QRectF image = imageRect();
    // Without an image rectangle only the background is painted, and no photo is scaled to an
    // empty size.
    if (image.isEmpty()) return;

    painter.save();
    QPainterPath clip;
    if (params_.cornerRadius > 0) {
        clip.addRoundedRect(image, params_.cornerRadius, params_.cornerRadius);
    } else {
        clip.addRect(image);
    }
    // Within the box anyway: the widget's own bounds clip it.
    painter.setClipPath(clip);

    // A failed photo gets neither picture nor placeholder; the background shows through, under the
    // darkening and the icon.
    if (phase_ == Phase::shown) {
        // The rectangle is in logical pixels; at a device ratio of 2 a width of 400 asks for 800
        // real ones, which keeps the photo sharp.
        const QImage& photo = photoAt(image.width() * devicePixelRatioF());
        painter.drawImage(image, photo);
    } else if (phase_ == Phase::loading) {
        painter.fillRect(image, params_.placeholder);
    }

    const double dim = std::clamp(params_.dim, 0.0, 1.0);
    // From here on the origin is the image's top left corner, which is where the dimming and
    // marker painters start; the clip set before stays where it was.
    painter.translate(image.topLeft());
    const QSizeF canvas = image.size();
    if (dim > 0) {
        if (dimsAroundHolds()) {
            FocusDimPainter({.points = params_.points, .dim = dim, .radius = markerRadius, .grow = focusHoleGrow})
                .paint(painter, canvas);
        } else {
            painter.fillRect(QRectF(QPointF(0, 0), canvas), withOpacity(onPhoto::veil, dim));
        }
    }
    // Markers come after the darkening, so they are not dimmed with the photo.
    if (drawsMarkers()) {
        const RouteMarkerLook look = routeMarkerLookFor(params_.focus, dim);
        ReadOnlyHoldOverlayPainter({.grow = look.grow, .focus = look.glow, .points = params_.points, .radius = markerRadius})
            .paint(painter, canvas);
    }
    // Drops the clip and the shift together, since the icon below is placed in widget coordinates
    // and must not be cut by the rounded corners.
    painter.restore();

    if (phase_ == Phase::failed) {
        const QPointF centre = shownPart().center();
        const double half = brokenIconSize / 2.0;
        paintGlyph(painter, QRectF(centre.x() - half, centre.y() - half, brokenIconSize, brokenIconSize), Glyph::brokenImage,
                   params_.errorIcon);
    }
}

}  // namespace vrex
