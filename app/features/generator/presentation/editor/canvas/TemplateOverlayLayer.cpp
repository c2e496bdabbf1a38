/*
 * Paints the template overlay in one of two ways: exactly, or by moving the last exact image along
 * with the photo when the template has many outlines. A state change always leads to an exact
 * paint. A transform change switches to the moved image and sets a timer, which asks for an exact
 * paint when it fires. The kept image and the transform it was drawn at belong together and are
 * renewed in the same paint.
 */
#include "features/generator/presentation/editor/canvas/TemplateOverlayLayer.h"

#include "core/localization/Localization.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"
#include "features/generator/presentation/editor/paint/TemplateOverlayPainter.h"

#include <QPainter>

namespace vrex {

bool overlayFrames::movesFramesFor(const WallTemplate& wallTemplate)
{
    // A hold counts only if its outline has at least 6 entries. With 119 such holds each frame is
    // painted exactly; with 120 the moved image is used.
    const int outlined =
        wallTemplate.countWhere([](const TemplateHold& hold) { return hold.outline && hold.outline->size() >= 6; });
    return outlined >= outlinesForMovedFrames;
}

void overlayFrames::paintMovedOverlay(QPainter& painter, const QImage& drawn, const QTransform& drawnAt,
                                      const QTransform& now)
{
    bool invertible = false;
    const QTransform back = drawnAt.inverted(&invertible);
    // A transform without an inverse cannot be traced back to the photo, so nothing is drawn for
    // this frame.
    if (!invertible) return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Qt applies the left factor first: back takes an image point to the photo, then now takes it
    // to the screen. Drawn at scale 2 and now at 3, x = 200 becomes 100 and then 300.
    painter.setTransform(back * now, true);
    painter.drawImage(QPointF(0, 0), drawn);
    painter.restore();
}

TemplateOverlayLayer::TemplateOverlayLayer(TemplateEditorState& state, QWidget* parent)
    : QWidget(parent), state_(state), sprites_(std::make_shared<TemplateOutlineSprites>())
{
    setObjectName(QStringLiteral("templateOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    connect(&state_, &TemplateEditorState::stateChanged, this, &TemplateOverlayLayer::onStateChanged);
    connect(&state_, &TemplateEditorState::transformChanged, this, &TemplateOverlayLayer::onTransformChanged);
}

void TemplateOverlayLayer::onStateChanged()
{
    // An edit is shown exactly at once.
    moving_ = false;
    rest_.cancel();
    update();
}

void TemplateOverlayLayer::onTransformChanged()
{
    const std::optional<WallTemplate>& wallTemplate = state_.wallTemplate();
    // Without a kept image there is nothing to move, so the repaint below is an exact one.
    if (wallTemplate && !drawn_.isNull() && overlayFrames::movesFramesFor(*wallTemplate)) {
        moving_ = true;
        rest_ = clock::Clock::current().singleShot(overlayFrames::restAfterMove, [this] {
            moving_ = false;
            update();
        });
    }
    update();
}

void TemplateOverlayLayer::paintEvent(QPaintEvent*)
{
    if (!state_.wallTemplate()) return;
    QPainter painter(this);
    if (moving_ && !drawn_.isNull()) {
        overlayFrames::paintMovedOverlay(painter, drawn_, drawnAt_, state_.canvasTransform());
        return;
    }
    paintExact(painter);
}

void TemplateOverlayLayer::paintExact(QPainter& onScreen)
{
    const TemplateOverlayPainter overlay({.wallTemplate = *state_.wallTemplate(),
                                          .step = state_.step(),
                                          .mapping = state_.mapping(),
                                          .l10n = l10nOf(this),
                                          .stroke = state_.stroke(),
                                          .movingHold = state_.movingHold(),
                                          .zoneEdit = state_.zoneEdit(),
                                          .hideHolds = state_.effectiveHide(),
                                          .outlineSprites = sprites_});
    if (!overlayFrames::movesFramesFor(*state_.wallTemplate())) {
        // Dropping the image also keeps onTransformChanged from moving an outdated overlay later.
        drawn_ = QImage();
        overlay.paint(onScreen, QSizeF(size()));
        return;
    }
    // Kept to be moved with the photo while it zooms or pans.
    const qreal ratio = devicePixelRatioF();
    // The image is sized in device pixels: a widget of 800 × 600 at ratio 2 needs 1600 × 1200. It
    // is allocated again only when that size changes.
    if (drawn_.size() != size() * ratio) {
        drawn_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        drawn_.setDevicePixelRatio(ratio);
    }
    // A reused image still holds the previous overlay, which would show through.
    drawn_.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the image is drawn on the screen.
        QPainter painter(&drawn_);
        overlay.paint(painter, QSizeF(size()));
    }
    drawnAt_ = state_.canvasTransform();
    onScreen.drawImage(QPointF(0, 0), drawn_);
}

}  // namespace vrex
