/*
 * Shows the photo with its crop and turns mouse and key input into drag steps. A CropKnob hands
 * its pointer movements to CropStage::drag and its arrow keys to dragFraction, while the stage
 * handles presses on the bands itself. Both ways end in the onDrag_ callback, and the stage does
 * not change its own crop there: the picture moves only once setCrop is called with a new
 * rectangle. relayout then derives the boxes and knob positions that painting and hit testing
 * share, so it has to run after each change of crop or widget size.
 */
#include "core/holds/crop/CropStage.h"

#include "core/holds/crop/CropVeilPainter.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Blur.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace vrex {

namespace cropKnobLook {
constexpr double discOpacity = 0.92;
constexpr double shadowOpacity = 0.45;
constexpr double shadowBlur = 6;
constexpr double ringWidth = 2;
constexpr double ringGap = 2;
constexpr double chevronWidth = 2;
}  // namespace cropKnobLook

namespace {

// Two chevrons, one pointing up over one pointing down, in a square of the given side; turned a
// quarter for the left and right knobs.
void paintCropKnobChevrons(QPainter& painter, QPointF centre, double side, bool horizontal, const QColor& colour)
{
    painter.save();
    painter.translate(centre);
    // A quarter turn clockwise makes the upper chevron point right and the lower one left.
    if (horizontal) painter.rotate(90);
    // The shape is drawn on a grid of 24 units: a side of 20 gives u = 0.83, so the tips lie about
    // 5.8 pixels from the centre.
    const double u = side / 24.0;
    QPen pen(colour, cropKnobLook::chevronWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath up;
    up.moveTo(-5 * u, -2 * u);
    up.lineTo(0, -7 * u);
    up.lineTo(5 * u, -2 * u);
    QPainterPath down;
    down.moveTo(-5 * u, 2 * u);
    down.lineTo(0, 7 * u);
    down.lineTo(5 * u, 2 * u);
    painter.drawPath(up);
    painter.drawPath(down);
    painter.restore();
}

}  // namespace

// The stage is also the Qt parent, which deletes the knob along with itself, so stage_ stays valid
// for the knob's life.
CropKnob::CropKnob(CropStage* stage, CropSide side) : QWidget(stage), stage_(stage), side_(side)
{
    // 36 for the disc and 8 on either side make a widget of 52 x 52.
    const int extent = static_cast<int>(cropStageMetrics::knobDiameter) + 2 * margin;
    setFixedSize(extent, extent);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(side == CropSide::left || side == CropSide::right ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    // Indexed by the enum's value, so the names must keep the order of CropSide.
    static const char* const names[] = {"knobLeft", "knobTop", "knobRight", "knobBottom"};
    setObjectName(QString::fromLatin1(names[static_cast<int>(side)]));
}

void CropKnob::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const double r = cropStageMetrics::knobDiameter / 2;
    QPainterPath disc;
    disc.addEllipse(centre, r, r);
    paintShadow(painter, disc, Shadow{withOpacity(shadowInk, cropKnobLook::shadowOpacity), QPointF(0, 0),
                                      cropKnobLook::shadowBlur});
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(onPhoto::ink, cropKnobLook::discOpacity));
    painter.drawPath(disc);
    const QColor accent = colorsOf(this).accent;
    paintCropKnobChevrons(painter, centre, cropStageMetrics::knobIcon, side_ == CropSide::left || side_ == CropSide::right,
                          accent);
    if (hasFocus()) {
        painter.setPen(QPen(accent, cropKnobLook::ringWidth));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on its path, so half its width is added: 18 + 2 + 1 = 21. The ring's
        // outer edge at 22 fits into the 26 from the centre to the widget's edge.
        const double ring = r + cropKnobLook::ringGap + cropKnobLook::ringWidth / 2;
        painter.drawEllipse(centre, ring, ring);
    }
}

void CropKnob::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // Global coordinates, because the knob itself moves with the crop during a drag; positions
    // relative to it would shift under the pointer and falsify the next delta.
    lastPointer_ = event->globalPosition();
    event->accept();
}

void CropKnob::mouseMoveEvent(QMouseEvent* event)
{
    // A stored position means that a drag is under way; without one the move belongs to the base
    // class.
    if (!lastPointer_) return QWidget::mouseMoveEvent(event);
    const QPointF now = event->globalPosition();
    const QPointF delta = now - *lastPointer_;
    lastPointer_ = now;
    stage_->drag(side_, delta);
    event->accept();
}

void CropKnob::mouseReleaseEvent(QMouseEvent* event)
{
    if (lastPointer_ && event->button() == Qt::LeftButton) {
        // Applies the last stretch up to the release point, so the position may be cleared only
        // afterwards.
        mouseMoveEvent(event);
        lastPointer_.reset();
    }
    event->accept();
}

void CropKnob::keyPressEvent(QKeyEvent* event)
{
    const bool horizontal = side_ == CropSide::left || side_ == CropSide::right;
    const double step = event->modifiers().testFlag(Qt::ShiftModifier) ? cropKnobKeys::largeStep : cropKnobKeys::step;
    // Stays 0 for keys across the knob's axis, such as Up on the left knob, and for other keys;
    // these go to the base class so that they can be handled elsewhere.
    double d = 0;
    switch (event->key()) {
    case Qt::Key_Left: d = horizontal ? -step : 0; break;
    case Qt::Key_Right: d = horizontal ? step : 0; break;
    case Qt::Key_Up: d = horizontal ? 0 : -step; break;
    case Qt::Key_Down: d = horizontal ? 0 : step; break;
    default: break;
    }
    if (d == 0) return QWidget::keyPressEvent(event);
    // Keys skip the pixel conversion, so a step is the same share of the photo at any stage size.
    stage_->dragFraction(side_, d);
    event->accept();
}

void CropKnob::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The ring is painted only while the knob has focus, so gaining or losing it calls for a
    // repaint.
    update();
}

void CropKnob::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

CropStage::CropStage(QSizeF imageSize, QList<RoutePoint> holds, int photoIndex, QWidget* parent)
    : QWidget(parent), imageSize_(imageSize), holds_(std::move(holds), photoIndex)
{
    setObjectName(QStringLiteral("cropStage"));
    for (CropSide side : kCropSides) knobs_[static_cast<size_t>(side)] = new CropKnob(this, side);
    // Tab goes round the knobs in the sides' order.
    for (size_t i = 0; i + 1 < knobs_.size(); ++i) setTabOrder(knobs_[i], knobs_[i + 1]);
    // Tracking the pointer lets a band show the resize cursor before it is pressed.
    setMouseTracking(true);
    // Needs the knobs created above, because it moves each of them.
    relayout();
}

void CropStage::setImage(QImage image)
{
    // The layout depends on the imageSize_ given at construction, not on this image, which is
    // stretched into photoBox whatever its pixel size.
    image_ = std::move(image);
    update();
}

void CropStage::setCrop(const CropRect& rect, bool blocked)
{
    // Copied before relayout overwrites layout_, so the old and new veil can be compared and an
    // unchanged crop costs no repaint.
    const CropStageLayout before = layout_;
    const bool wasBlocked = blocked_;
    rect_ = rect;
    blocked_ = blocked;
    relayout();
    const CropVeilPainter now(layout_.photoBox, layout_.cropBox, blocked_);
    if (now.shouldRepaint(CropVeilPainter(before.photoBox, before.cropBox, wasBlocked))) update();
}

void CropStage::relayout()
{
    layout_ = CropStageLayout::of(QSizeF(size()), imageSize_, rect_);
    for (CropSide side : kCropSides) {
        CropKnob* knob = knobs_[static_cast<size_t>(side)];
        const QPointF centre = layout_.knobCentre(side);
        // The layout gives the knob's centre in fractions of a pixel, whereas a widget is placed
        // by its top left corner in whole ones.
        knob->move(qRound(centre.x() - knob->width() / 2.0), qRound(centre.y() - knob->height() / 2.0));
    }
}

void CropStage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void CropStage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!image_.isNull()) painter.drawImage(layout_.photoBox, image_);
    painter.save();
    // The holds painter works from (0, 0), so the origin moves to the photo's corner. The veil
    // comes afterwards, in stage coordinates, and so also darkens holds outside the crop.
    painter.translate(layout_.photoBox.topLeft());
    holds_.paint(painter, layout_.photoBox.size());
    painter.restore();
    CropVeilPainter(layout_.photoBox, layout_.cropBox, blocked_).paint(painter, QSizeF(size()));
}

std::optional<CropSide> CropStage::bandAt(QPointF position) const
{
    // The band drawn last lies on top.
    for (auto it = kCropSides.rbegin(); it != kCropSides.rend(); ++it) {
        // Where bands overlap, bottom wins over right and left, and both of these win or lose
        // against top by the enum's order: right before top, top before left.
        if (layout_.band(*it).contains(position)) return *it;
    }
    return std::nullopt;
}

void CropStage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    draggedBand_ = bandAt(event->position());
    lastPointer_ = event->position();
    if (!draggedBand_) return QWidget::mousePressEvent(event);
    event->accept();
}

void CropStage::mouseMoveEvent(QMouseEvent* event)
{
    // With no band held, a move only updates the cursor.
    if (!draggedBand_) {
        const std::optional<CropSide> band = bandAt(event->position());
        if (!band) unsetCursor();
        else setCursor(*band == CropSide::left || *band == CropSide::right ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        return QWidget::mouseMoveEvent(event);
    }
    // Positions relative to the stage serve here, since the stage stays put while its crop
    // changes.
    const QPointF delta = event->position() - lastPointer_;
    lastPointer_ = event->position();
    drag(*draggedBand_, delta);
    event->accept();
}

void CropStage::mouseReleaseEvent(QMouseEvent* event)
{
    if (draggedBand_ && event->button() == Qt::LeftButton) {
        // draggedBand_ must still be set for this call, or the final movement would be treated as
        // hovering and lost.
        mouseMoveEvent(event);
        draggedBand_.reset();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CropStage::drag(CropSide side, QPointF delta)
{
    const double d = layout_.fractionOf(side, delta);
    // Movement purely across the side's axis, or on an empty photo box, gives 0 and is not
    // reported.
    if (d != 0) dragFraction(side, d);
}

void CropStage::dragFraction(CropSide side, double d)
{
    if (onDrag_) onDrag_(side, d);
}

}  // namespace vrex
