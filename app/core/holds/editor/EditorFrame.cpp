#include "core/holds/editor/EditorFrame.h"

#include "core/holds/editor/EditorZoom.h"
#include "core/holds/painters/FocusDimPainter.h"
#include "core/holds/painters/HoldLayer.h"
#include "core/holds/painters/HoldPainter.h"
#include "core/holds/painters/ScanPainter.h"
#include "core/holds/painters/StrokePainter.h"
#include "core/theme/SharedColors.h"
#include "core/widgets/images/BoxFit.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace editorFrameMetrics {
// The cached layers reach this share of the viewer beyond each of its sides, so a short pan
// uncovers nothing.
constexpr double margin = 0.1;
// The radius per size factor the focus veil uses in the editor, and how far it grows past a hold.
constexpr double focusRadius = 8;
constexpr double focusGrow = 1.35;
// Above this share of the photo's own width the full photo is drawn instead of the reduced one.
constexpr double fullPhotoShare = 0.75;
// While the zoom moves, a layer's image is shown as it is up to this stretch (a line then strays at
// most a pixel) and blended beyond it.
constexpr double reuseScale = 2;
// How far (viewer pixels) the view may reach past a layer's image before it is drawn again.
constexpr double coverSlack = 1;
}  // namespace editorFrameMetrics

namespace {

double editorFrameAxisScale(const QTransform& transform)
{
    return std::max(std::hypot(transform.m11(), transform.m12()), std::hypot(transform.m21(), transform.m22()));
}

}  // namespace

EditorFrame::PhotoKey EditorFrame::photoKeyOf(const EditorScene& scene)
{
    return {scene.photo.cacheKey(), scene.box};
}

EditorFrame::VeilKey EditorFrame::veilKeyOf(const EditorScene& scene)
{
    VeilKey key;
    key.box = scene.box;
    key.dim = scene.dim;
    key.focus = scene.focus;
    // The holds matter only where the veil leaves them clear.
    if (scene.focus) {
        const QList<RoutePoint>& clear = scene.veilPoints.isEmpty() ? scene.points : scene.veilPoints;
        key.points = clear.constData();
        key.pointCount = clear.size();
    }
    return key;
}

EditorFrame::ScanKey EditorFrame::scanKeyOf(const EditorScene& scene)
{
    ScanKey key;
    key.box = scene.box;
    key.shown = hasScan(scene);
    if (key.shown) {
        key.scanned = scene.scanned->constData();
        key.scannedCount = scene.scanned->size();
    }
    return key;
}

EditorFrame::OverKey EditorFrame::overKeyOf(const EditorScene& scene)
{
    OverKey key;
    key.box = scene.box;
    key.overlay = scene.overlay;
    if (scene.overlay) {
        key.points = scene.points.constData();
        key.pointCount = scene.points.size();
        key.dragIndex = scene.dragIndex;
        key.highlighted = scene.highlighted;
    }
    return key;
}

bool EditorFrame::isSharpAt(const QTransform& transform) const
{
    for (const Layer* layer : {&photo_, &veil_, &scan_, &over_}) {
        if (layer->valid && layer->rendered != transform) return false;
    }
    return true;
}

void EditorFrame::clear()
{
    photo_ = {};
    veil_ = {};
    scan_ = {};
    over_ = {};
    photoKey_.reset();
    veilKey_.reset();
    scanKey_.reset();
    overKey_.reset();
    reduced_ = {};
    reducedFrom_ = 0;
    reducedSize_ = {};
}

const QImage& EditorFrame::photoFor(const EditorScene& scene, double pixelsWide)
{
    const QImage& photo = scene.photo;
    if (photo.isNull() || pixelsWide >= photo.width() * editorFrameMetrics::fullPhotoShare) return photo;
    const QSize wanted(std::max(1, int(std::ceil(pixelsWide))),
                       std::max(1, int(std::ceil(pixelsWide * photo.height() / double(photo.width())))));
    if (reducedFrom_ != photo.cacheKey() || reducedSize_ != wanted) {
        // Once per photo and size: the smooth reduction keeps fine wall texture from shimmering.
        reduced_ = photo.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        reducedFrom_ = photo.cacheKey();
        reducedSize_ = wanted;
    }
    return reduced_;
}

void EditorFrame::drawPhoto(QPainter& painter, const EditorScene& scene)
{
    if (scene.photo.isNull()) return;
    const FittedRects fitted = fitImage(BoxFit::cover, scene.photo.size(), QRectF(QPointF(0, 0), scene.box));
    const double pixelsWide = fitted.target.width() * holdLayerScale(painter) * scene.photo.width()
        / std::max(1.0, fitted.source.width());
    const QImage& source = photoFor(scene, pixelsWide);
    const double k = source.width() / double(scene.photo.width());
    const QRectF sourceRect(fitted.source.topLeft() * k, fitted.source.size() * k);
    painter.drawImage(fitted.target, source, sourceRect);
}

void EditorFrame::drawVeil(QPainter& painter, const EditorScene& scene)
{
    const QList<RoutePoint>& clear = scene.veilPoints.isEmpty() ? scene.points : scene.veilPoints;
    if (scene.focus && !clear.isEmpty()) {
        FocusDimPainter({.points = clear,
                         .dim = scene.dim,
                         .radius = editorFrameMetrics::focusRadius,
                         .grow = editorFrameMetrics::focusGrow})
            .paint(painter, scene.box);
    } else {
        painter.fillRect(QRectF(QPointF(0, 0), scene.box),
                         withAlpha(onPhoto::veil, int(std::lround(255 * std::clamp(scene.dim, 0.0, 1.0)))));
    }
}

void EditorFrame::drawScan(QPainter& painter, const EditorScene& scene)
{
    ScanPainter({.holds = *scene.scanned, .transform = scene.transform}).paint(painter, scene.box);
}

void EditorFrame::drawOver(QPainter& painter, const EditorScene& scene)
{
    HoldPainter({.points = scene.points,
                 .transform = scene.transform,
                 .dragIndex = scene.dragIndex,
                 .overlaps = scene.highlighted})
        .paint(painter, scene.box);
}

void EditorFrame::render(Layer& layer, const EditorScene& scene, QRectF viewer, double devicePixelRatio, LayerKind kind)
{
    const QTransform now = scene.transform ? scene.transform->value() : QTransform();
    const QRectF content = now.mapRect(QRectF(QPointF(0, 0), scene.box));
    const double mx = viewer.width() * editorFrameMetrics::margin;
    const double my = viewer.height() * editorFrameMetrics::margin;
    QRectF area = viewer.adjusted(-mx, -my, mx, my).intersected(content);
    area = QRectF(QPointF(std::floor(area.left()), std::floor(area.top())),
                  QPointF(std::ceil(area.right()), std::ceil(area.bottom())));
    layer.rendered = now;
    layer.area = area;
    layer.valid = true;
    ++renders_;
    const QSize pixels(std::max(1, int(std::ceil(area.width() * devicePixelRatio))),
                       std::max(1, int(std::ceil(area.height() * devicePixelRatio))));
    // A new image when the old one is also the whole photo's (filling it would copy it first).
    if (layer.image.size() != pixels || !layer.image.isDetached()) layer.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.image.setDevicePixelRatio(devicePixelRatio);
    layer.image.fill(Qt::transparent);
    if (area.isEmpty()) return;
    QPainter painter(&layer.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(-area.topLeft());
    painter.setWorldTransform(now, true);
    switch (kind) {
    case LayerKind::photo: drawPhoto(painter, scene); break;
    case LayerKind::veil: drawVeil(painter, scene); break;
    case LayerKind::scan: drawScan(painter, scene); break;
    case LayerKind::holds: drawOver(painter, scene); break;
    }
}

bool EditorFrame::reusable(const Layer& layer, const EditorScene& scene, QRectF viewer)
{
    const QTransform now = scene.transform ? scene.transform->value() : QTransform();
    if (layer.rendered == now) return true;
    const double ratio = editorFrameAxisScale(now) / editorFrameAxisScale(layer.rendered);
    if (!(ratio > 0) || !std::isfinite(ratio)) return false;
    // What the view shows of the photo must lie inside the image, or part of the layer is missing.
    bool invertible = false;
    const QTransform back = now.inverted(&invertible);
    if (!invertible) return false;
    const QRectF shown = viewer.intersected(now.mapRect(QRectF(QPointF(0, 0), scene.box)));
    if (shown.isEmpty()) return true;
    const double slack = editorFrameMetrics::coverSlack / ratio;
    const QRectF needed = layer.rendered.mapRect(back.mapRect(shown)).adjusted(slack, slack, -slack, -slack);
    return needed.isEmpty() || layer.area.contains(needed);
}

void EditorFrame::renderWhole(Layer& layer, const EditorScene& scene, LayerKind kind)
{
    // At the identity, at one pixel per unit: the widths are those of scale 1, and the image is a
    // stand-in for the parts of the view the layer's own image does not reach.
    TransformationController identity{QTransform()};
    EditorScene unzoomed = scene;
    unzoomed.transform = &identity;
    Layer whole;
    render(whole, unzoomed, QRectF(QPointF(0, 0), scene.box), 1, kind);
    layer.whole = whole.image;
    layer.wholeValid = true;
}

template <typename Key>
void EditorFrame::keep(Layer& layer, std::optional<Key>& kept, const Key& key, const EditorScene& scene, QRectF viewer,
                       double devicePixelRatio, bool sharp, LayerKind kind)
{
    const QTransform now = scene.transform ? scene.transform->value() : QTransform();
    if (!layer.valid || kept != key) {
        layer.wholeValid = false;
    } else if (sharp ? layer.rendered == now : layer.wholeValid || reusable(layer, scene, viewer)) {
        return;
    } else if (!sharp) {
        // Mid-gesture the view has reached past the image: once per content, the whole photo.
        renderWhole(layer, scene, kind);
        return;
    }
    render(layer, scene, viewer, devicePixelRatio, kind);
    kept = key;
    if (layer.rendered.isIdentity() && layer.area.contains(QRectF(QPointF(0, 0), scene.box))) {
        // Unzoomed, the image is already the whole photo's.
        layer.whole = layer.image;
        layer.wholeValid = true;
    }
}

void EditorFrame::drawLayer(QPainter& painter, const Layer& layer, const QTransform& now, bool lines)
{
    if (!layer.valid || layer.image.isNull()) return;
    bool invertible = false;
    const QTransform back = layer.rendered.inverted(&invertible);
    if (!invertible) return;
    painter.save();
    const QTransform base = painter.worldTransform();
    // Image → viewer at the time of rendering → photo → viewer now.
    const QTransform delta = back * now;
    if (!delta.isIdentity() && layer.wholeValid && !layer.whole.isNull()) {
        // Beyond the image (a zoom out, a long pan), the whole photo's image stands in for it.
        const QRectF detail = delta.mapRect(layer.area);
        const QRect inside(QPoint(int(std::ceil(detail.left())), int(std::ceil(detail.top()))),
                           QPoint(int(std::floor(detail.right())) - 1, int(std::floor(detail.bottom())) - 1));
        const QRectF photo = now.mapRect(QRectF(QPointF(0, 0), layer.whole.deviceIndependentSize()));
        QRegion beyond = QRegion(photo.toAlignedRect()).subtracted(QRegion(inside));
        // Only what can be seen: most frames then have nothing beyond.
        if (painter.hasClipping()) beyond &= painter.clipBoundingRect().toAlignedRect();
        if (!beyond.isEmpty()) {
            painter.save();
            painter.setClipRegion(beyond, Qt::IntersectClip);
            painter.setWorldTransform(now * base);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, lines && editorFrameAxisScale(now) > editorFrameMetrics::reuseScale);
            painter.drawImage(QPointF(0, 0), layer.whole);
            painter.restore();
        }
    }
    painter.setWorldTransform(QTransform::fromTranslate(layer.area.left(), layer.area.top()) * delta * base);
    // Pixels taken as they are are the cheapest; stretched further than twice, the outlines' pixels
    // are blended so that a line stays where it is instead of snapping to the image's coarse pixels.
    if (!delta.isIdentity()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, lines && editorFrameAxisScale(delta) > editorFrameMetrics::reuseScale);
    }
    painter.drawImage(QPointF(0, 0), layer.image);
    painter.restore();
}

void EditorFrame::paint(QPainter& painter, const EditorScene& scene, QRectF viewer, double devicePixelRatio, bool sharp)
{
    keep(photo_, photoKey_, photoKeyOf(scene), scene, viewer, devicePixelRatio, sharp, LayerKind::photo);
    if (hasVeil(scene)) {
        keep(veil_, veilKey_, veilKeyOf(scene), scene, viewer, devicePixelRatio, sharp, LayerKind::veil);
    } else {
        veil_.valid = false;
        veilKey_.reset();
    }
    if (hasScan(scene)) {
        keep(scan_, scanKey_, scanKeyOf(scene), scene, viewer, devicePixelRatio, sharp, LayerKind::scan);
    } else {
        scan_.valid = false;
        scanKey_.reset();
    }
    if (scene.overlay) {
        keep(over_, overKey_, overKeyOf(scene), scene, viewer, devicePixelRatio, sharp, LayerKind::holds);
    } else {
        over_.valid = false;
        overKey_.reset();
    }
    paintThrough(painter, scene, QTransform());
}

void EditorFrame::paintThrough(QPainter& painter, const EditorScene& scene, const QTransform& lens) const
{
    const QTransform now = scene.transform ? scene.transform->value() : QTransform();
    painter.save();
    painter.setWorldTransform(lens * painter.worldTransform());
    drawLayer(painter, photo_, now, false);
    drawLayer(painter, veil_, now, false);
    drawLayer(painter, scan_, now, true);
    // The lasso lies between the detected outlines and the holds; the moved hold above them all.
    painter.save();
    painter.setWorldTransform(now, true);
    if (scene.stroke && scene.stroke->value()) {
        StrokePainter({.stroke = scene.stroke, .transform = scene.transform}).paint(painter, scene.box);
    }
    painter.restore();
    drawLayer(painter, over_, now, true);
    painter.setWorldTransform(now, true);
    if (scene.overlay && scene.moving) {
        HoldPainter({.points = {*scene.moving},
                     .transform = scene.transform,
                     .dragIndex = 0,
                     .overlaps = scene.movingHighlighted ? QSet<int>{0} : QSet<int>{}})
            .paint(painter, scene.box);
    }
    painter.restore();
}

}  // namespace vrex
