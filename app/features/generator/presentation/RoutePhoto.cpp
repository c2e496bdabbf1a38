/*
 * Shows a wall photo with its route layers, rendered on a worker and kept as one image. Changes of
 * content, photo phase or watched values only store state and request a paint; paintEvent then
 * builds a key of all that the drawing depends on and compares it with the kept frame's key. A
 * match is blitted, a mismatch starts a rendering and shows an interim picture, and frameDone
 * stores the result and repaints, which starts another rendering if the key has moved on
 * meanwhile. Widget state is touched on the UI thread only.
 */
#include "features/generator/presentation/RoutePhoto.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/providers/AdminProviders.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/widgets/images/ImageProviders.h"
#include "core/widgets/images/ImageSource.h"
#include "core/widgets/photo_look/PhotoEnhance.h"
#include "core/widgets/photo_look/PhotoLookNotifier.h"
#include "features/generator/presentation/WallPhotoView.h"
#include "platform/providers/WidgetRef.h"

#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

namespace vrex {

namespace generatorPageDrawing {
// A kept drawing larger than this (4096 × 4096) would hold too much memory.
constexpr qint64 maxFramePixels = qint64(4096) * 4096;
}  // namespace generatorPageDrawing

RoutePhoto::RoutePhoto(QWidget* parent) : QWidget(parent)
{
    rendering_ = new QFutureWatcher<RoutePhotoFrame>(this);
    connect(rendering_, &QFutureWatcher<RoutePhotoFrame>::finished, this, &RoutePhoto::frameDone);
    // Qt does not erase the background first, so the paint paths must cover the whole box
    // themselves.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    enhance_ = new PhotoEnhance(this, [this] { update(); });
    providers::watch(this, photoLookProvider.select([](const PhotoLook& look) { return look.focus; }), [this](bool focus) {
        focus_ = focus;
        update();
    });
    // Without an administrator wiring the flag cannot be read: no insights then.
    providers::watch(
        this, generatorInsightsProvider,
        [this](bool insights) {
            insights_ = insights;
            update();
        },
        [this](std::exception_ptr) {
            insights_ = false;
            update();
        });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        dynoLabel_ = l.genDynoLabel();
        update();
    });
}

RoutePhoto::~RoutePhoto()
{
    // The drawing owns copies of all it uses: it may finish after the page is gone.
    rendering_->disconnect(this);
}

void RoutePhoto::setContent(RoutePhotoContent content)
{
    // The source test lets the first call load even when its content equals the default one.
    if (content == content_ && source_) return;
    const bool reload = content.photoUrl != content_.photoUrl || !source_;
    content_ = std::move(content);
    // The frame key carries this number, so paints need not compare whole contents.
    ++contentVersion_;
    if (reload) load();
    update();
}

void RoutePhoto::load()
{
    listening_.remove();
    source_ = cachedImageProvider(content_.photoUrl);
    enhance_->setPhoto(QString(), QImage());
    // Must come before listen(): a photo in memory sets the shown phase during that call, and
    // setting loading afterwards would overwrite it.
    setPhase(Phase::loading);
    const QString url = content_.photoUrl;
    // A photo already in memory answers inside listen().
    listening_ = source_->listen(
        [this, url](const QImage& image) {
            // An answer for an earlier photo is dropped, even if it arrives after the content has
            // changed.
            if (url != content_.photoUrl) return;
            enhance_->setPhoto(url, image);
            setPhase(Phase::shown);
        },
        [this, url](std::exception_ptr) {
            if (url != content_.photoUrl) return;
            setPhase(Phase::failed);
        });
}

void RoutePhoto::setPhase(Phase phase)
{
    phase_ = phase;
    update();
}

RoutePhoto::FrameKey RoutePhoto::frameKey(QSize pixels) const
{
    // The image's cache key changes when the shown picture is replaced, so a new version of the
    // photo makes the kept frame stale without comparing pixels.
    return FrameKey{.pixels = pixels,
                    .photo = phase_ == Phase::shown ? enhance_->shown().cacheKey() : 0,
                    .phase = phase_,
                    .layers = layers(),
                    .content = contentVersion_,
                    .label = dynoLabel_};
}

void RoutePhoto::startFrame(const FrameKey& key, double ratio)
{
    // Repeated paints while this same drawing runs must not queue it again.
    if (renderingKey_ && *renderingKey_ == key) return;
    // One drawing at a time: a newer key waits for the running one and starts from frameDone.
    if (rendering_->isRunning()) return;
    RoutePhotoFrameInput input;
    input.pixels = key.pixels;
    input.ratio = ratio;
    if (phase_ == Phase::shown) {
        input.photo = enhance_->shown();
        // The scaled copy fits only the same photo at the same pixel size, for example when just
        // the layers changed; otherwise the input goes without one.
        if (scaledFrom_ == input.photo.cacheKey() && scaled_.size() == key.pixels) input.scaledPhoto = scaled_;
    }
    input.failed = phase_ == Phase::failed;
    input.content = content_;
    input.layers = key.layers;
    input.dynoLabel = key.label;
    renderingKey_ = key;
    renderingRatio_ = ratio;
    // The input is moved into the task, so the worker reads nothing from the widget.
    rendering_->setFuture(QtConcurrent::run([input = std::move(input)] { return renderRoutePhotoFrame(input); }));
}

void RoutePhoto::frameDone()
{
    if (!renderingKey_) return;
    const FrameKey key = *renderingKey_;
    // Cleared before the repaint, so that startFrame can accept the next key.
    renderingKey_.reset();
    RoutePhotoFrame done = rendering_->result();
    // Even a drawing overtaken by a change is closer to the page than the one before it.
    frame_ = std::move(done.frame);
    frameKey_ = key;
    // A null copy leaves the earlier one and its photo key in place, as the two must change
    // together.
    if (!done.scaledPhoto.isNull()) {
        scaled_ = std::move(done.scaledPhoto);
        scaledFrom_ = key.photo;
    }
    update();
}

void RoutePhoto::paintInterim(QPainter& painter, const QRectF& box)
{
    // The last frame is stretched to the box, so a resize shows the old drawing until the new one
    // is ready.
    if (!frame_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(box, frame_);
        return;
    }
    painter.fillRect(box, onPhoto::veil);
    // Before any frame exists, the bare photo with its dimming stands in, without the route
    // layers.
    if (phase_ != Phase::shown) return;
    painter.drawImage(box, enhance_->shown());
    const RoutePhotoLayers now = layers();
    if (now.dim > 0) painter.fillRect(box, withOpacity(onPhoto::veil, now.dim));
}

void RoutePhoto::paintDirect(QPainter& painter, const QRectF& box)
{
    painter.fillRect(box, onPhoto::veil);
    if (phase_ == Phase::shown) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(box, enhance_->shown());
    }
    painter.setRenderHint(QPainter::Antialiasing);
    paintRoutePhotoLayers(painter, box.size(), content_, layers(), dynoLabel_);
    drawnLast_ = true;
}

void RoutePhoto::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF box(rect());
    if (box.isEmpty()) return;
    const double ratio = devicePixelRatioF();
    // The frame is sized in device pixels: a 400 × 300 box at ratio 2 needs 800 × 600.
    const QSize pixels((box.size() * ratio).toSize());
    if (pixels.isEmpty()) return;
    // Widened before multiplying so that the product cannot overflow int. 5000 × 4000 is
    // 20,000,000, above the limit of 16,777,216, and is painted directly.
    if (qint64(pixels.width()) * pixels.height() > generatorPageDrawing::maxFramePixels) {
        // A page blown up far past the screen (a deep zoom) is drawn where it shows, not kept whole.
        paintDirect(painter, box);
        return;
    }
    const FrameKey key = frameKey(pixels);
    drawnLast_ = frameKey_ && *frameKey_ == key;
    if (drawnLast_) {
        painter.drawImage(QPointF(0, 0), frame_);
        return;
    }
    startFrame(key, ratio);
    paintInterim(painter, box);
}

}  // namespace vrex
