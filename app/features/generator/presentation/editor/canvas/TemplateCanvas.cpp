/*
 * Draws the editor state's wall photo under a zoom and pan transform and stacks the overlay,
 * handles, hide button and veil above it. The photo rectangle and the transform live in the state:
 * this widget computes and stores them there, and painting reads them back. The pixmap, its source
 * and the failure flag are kept here. A state change refreshes the photo, lays it out and
 * repaints, while a transform change only repaints.
 */
#include "features/generator/presentation/editor/canvas/TemplateCanvas.h"

#include "core/holds/editor/EditorZoom.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/images/ImageProviders.h"
#include "features/generator/presentation/ClickCatcher.h"
#include "features/generator/presentation/WallPhotoView.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"
#include "features/generator/presentation/editor/canvas/CanvasGeometry.h"
#include "features/generator/presentation/editor/canvas/TemplateBusyVeil.h"
#include "features/generator/presentation/editor/canvas/TemplateHandles.h"
#include "features/generator/presentation/editor/canvas/TemplateHideHoldsButton.h"
#include "features/generator/presentation/editor/canvas/TemplateOverlayLayer.h"

#include <QPainter>
#include <QPainterPath>

namespace vrex {

TemplateCanvas::TemplateCanvas(TemplateEditorState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("templateCanvas"));
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Qt no longer clears the background with this set, so paintEvent has to cover the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    setFocusPolicy(Qt::NoFocus);
    catcher_ = new ClickCatcher(this);
    catcher_->setOnTapAt([this](QPointF at) { onTapAt(at); });
    // Siblings made later lie higher, so this order puts the handles over the overlay and the
    // button over the handles.
    overlay_ = new TemplateOverlayLayer(state_, this);
    handles_ = new TemplateHandles(state_, this);
    hideButton_ = new TemplateHideHoldsButton(state_, this);
    veil_ = new TemplateBusyVeil(this);
    watchTheme(this, [this](const AppTheme&) { update(); });
    connect(&state_, &TemplateEditorState::stateChanged, this, &TemplateCanvas::onStateChanged);
    connect(&state_, &TemplateEditorState::transformChanged, this, qOverload<>(&QWidget::update));
    // Called by hand so that the canvas starts from the present state; it must come last, since it
    // uses hideButton_ and veil_.
    onStateChanged();
}

TemplateCanvas::~TemplateCanvas() = default;

void TemplateCanvas::onStateChanged()
{
    refreshPhoto();
    layoutPhoto();
    hideButton_->setVisible(state_.holdStep());
    // A cross where a click or a stroke edits holds or areas; the plain arrow where it only pans.
    const bool editing = state_.strokeLive() || state_.toolsLive()
                         || (state_.canEdit() && !state_.effectiveHide()
                             && (state_.step() == TemplateStep::easyHolds || state_.step() == TemplateStep::hardHolds));
    setCursor(editing ? Qt::CrossCursor : Qt::ArrowCursor);
    veil_->setVisible(state_.photoBusy());
    veil_->raise();
    // A stroke may only be drawn while capture is live; a press that started one ends with it.
    if (drag_ == Drag::stroke && !state_.stroke() && !state_.strokeLive()) drag_ = Drag::none;
    update();
}

void TemplateCanvas::layoutPhoto()
{
    const std::optional<WallTemplate>& wallTemplate = state_.wallTemplate();
    const QRectF rect = canvasGeometry::photoRect(QSizeF(size()), wallTemplate ? wallTemplate->photoW() : 0,
                                                  wallTemplate ? wallTemplate->photoH() : 0);
    state_.setPhotoRect(rect);
}

void TemplateCanvas::resizeEvent(QResizeEvent*)
{
    // These layers span the whole canvas, so a point has the same coordinates in them as here.
    for (QWidget* layer : {static_cast<QWidget*>(overlay_), static_cast<QWidget*>(handles_), static_cast<QWidget*>(veil_)}) {
        layer->setGeometry(rect());
    }
    hideButton_->move(width() - TemplateHideHoldsButton::kInset - TemplateHideHoldsButton::kSize,
                      TemplateHideHoldsButton::kInset);
    layoutPhoto();
    // A smaller canvas may leave the zoomed photo short of an edge.
    state_.setCanvasTransform(keepInside(state_.canvasTransform(), QSizeF(size()), canvasGeometry::kZoomLimits));
}

void TemplateCanvas::refreshPhoto()
{
    const std::optional<WallTemplate>& wallTemplate = state_.wallTemplate();
    const QString url = wallTemplate ? wallTemplate->photoUrl() : QString();
    const auto bytes = state_.photoBytes().constFind(url);
    const bool fromBytes = !url.isEmpty() && bytes != state_.photoBytes().constEnd();
    // Every state change comes through here, so an unchanged photo must not be loaded again; a
    // failed one is not retried either while both values stay the same. The second value matters
    // when bytes turn up for an address already shown: the photo then switches to them.
    if (url == photoUrl_ && fromBytes == photoFromBytes_) return;
    photoUrl_ = url;
    photoFromBytes_ = fromBytes;
    photo_ = QPixmap();
    photoFailed_ = false;
    // The listener goes before the source, because its callback dereferences source_, which is
    // null after the reset.
    listening_ = ListenerHandle();
    source_.reset();
    if (url.isEmpty()) return;
    if (fromBytes) {
        // The photo this editor just uploaded: drawn from its own bytes, without a download.
        photo_ = QPixmap::fromImage(QImage::fromData(*bytes));
        // Bytes that cannot be decoded give a null image and so a null pixmap, which counts as a
        // failed load. No repaint is asked for here, as onStateChanged ends with one.
        photoFailed_ = photo_.isNull();
        return;
    }
    // Set before listening, since the callback takes the pixmap from this member.
    source_ = cachedImageProvider(url);
    listening_ = source_->listen(
        [this](const QImage&) {
            photo_ = source_->pixmap();
            update();
        },
        [this](std::exception_ptr) {
            photoFailed_ = true;
            update();
        });
}

void TemplateCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Filled before the transform and the clip are set, so it also covers the space around the
    // photo.
    painter.fillRect(rect(), colorsOf(this).background);
    const QRectF photoRect = state_.photoRect();
    if (photoRect.isEmpty()) return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The clip path is added under this transform, so the rounded corners grow with the photo: at
    // zoom 2 their radius looks twice as large.
    painter.setTransform(state_.canvasTransform());
    QPainterPath clip;
    clip.addRoundedRect(photoRect, canvasGeometry::kCornerRadius, canvasGeometry::kCornerRadius);
    painter.setClipPath(clip);
    if (photo_.isNull()) {
        // Black while it loads, as every wall photo; the broken-image glyph when it cannot load.
        painter.fillRect(photoRect, onPhoto::veil);
        if (photoFailed_) {
            // The glyph is drawn without the zoom to keep its size on screen, so the photo's
            // centre is mapped to canvas pixels by hand.
            painter.resetTransform();
            const QPointF centre = state_.canvasTransform().map(photoRect.center());
            const double side = wallPhotoLook::brokenIconSize;
            paintGlyph(painter, QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), Glyph::brokenImage,
                       withOpacity(onPhoto::ink, wallPhotoLook::brokenIconOpacity));
        }
        return;
    }
    painter.drawPixmap(photoRect, photo_, QRectF(photo_.rect()));
}

// The photo's size without the zoom, handed to the state along with each box point.
QSizeF TemplateCanvas::photoBox() const { return state_.photoRect().size(); }

void TemplateCanvas::zoomBy(double factor, QPointF focus)
{
    state_.setCanvasTransform(zoomAbout(state_.canvasTransform(), factor, focus, QSizeF(size()), canvasGeometry::kZoomLimits));
}

void TemplateCanvas::panBy(QPointF delta)
{
    // The qualifier is needed: inside the class the plain name finds this member, which hides the
    // free function.
    state_.setCanvasTransform(vrex::panBy(state_.canvasTransform(), delta, QSizeF(size()), canvasGeometry::kZoomLimits));
}

}  // namespace vrex
