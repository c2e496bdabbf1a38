/*
 * Draws one paper scorecard into a widget and works out its layout on demand. New data, a resize
 * or a new screen size clears the remembered size, and the next getter or paint has ensureLayout
 * recompute the layout, scale and quarter turn together. Painting moves, turns and scales the
 * painter, so the sheet itself is drawn in its own unscaled coordinates.
 */
#include "features/competitions/presentation/paper/PaperCard.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace vrex {

namespace {
// Room kept free around the sheet so its soft shadow is not cut off at the widget's edges.
constexpr double paperShadowRoom = 6;
}  // namespace

PaperCard::PaperCard(Placement placement, QWidget* parent) : QWidget(parent), placement_(placement)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PaperCard::setData(paper::PaperSheetData data)
{
    data_ = std::move(data);
    invalidate();
}

QSizeF PaperCard::screenSize() const
{
    // An unset QSizeF is invalid, so until setScreenSize gives a real size the window's size
    // decides the turn.
    if (screen_.isValid() && !screen_.isEmpty()) return screen_;
    const QWidget* top = window();
    return top ? QSizeF(top->size()) : QSizeF(size());
}

void PaperCard::ensureLayout() const
{
    const QSize area = size();
    const int boulders = int(data_.boulders.size());
    // The boulder count is not compared here, so whatever changes data_ has to call invalidate(),
    // or the old layout stays in use.
    if (laidFor_.isValid() && laidFor_ == area) return;
    laidFor_ = area;
    if (placement_ == Placement::page) {
        quarterTurn_ = false;
        const QSizeF room(area.width() - 2 * paperShadowRoom, area.height() - 2 * paperShadowRoom);
        // A 1000 wide widget leaves 988 of room and is laid out at 900; a 412 wide one is laid out
        // at 400.
        layout_ = paper::layoutPaperSheet(std::min<double>(room.width(), paper::kCardMaxWidth), boulders, true);
        scale_ = paper::paperFitScale(room, layout_.size, false);
        return;
    }
    const paper::PaperZoomPlacement placement =
        paper::placePaperZoom(QSizeF(area.width() - 2 * paperShadowRoom, area.height() - 2 * paperShadowRoom), screenSize());
    quarterTurn_ = placement.quarterTurn;
    layout_ = paper::layoutPaperSheet(placement.layoutWidth, boulders, false);
    const QSizeF room(area.width() - 2 * paperShadowRoom, area.height() - 2 * paperShadowRoom);
    // The sheet is fitted before it is turned, so a turned one is measured against the swapped
    // room: 388 x 788 counts as 788 x 388.
    const QSizeF turnedArea = quarterTurn_ ? room.transposed() : room;
    scale_ = paper::paperFitScale(turnedArea, layout_.size, true);
}

const paper::PaperSheetLayout& PaperCard::sheetLayout() const
{
    ensureLayout();
    return layout_;
}

double PaperCard::scale() const
{
    ensureLayout();
    return scale_;
}

bool PaperCard::quarterTurn() const
{
    ensureLayout();
    return quarterTurn_;
}

QRectF PaperCard::sheetRect() const
{
    ensureLayout();
    QSizeF shown = layout_.size * scale_;
    if (quarterTurn_) shown.transpose();
    const double x = (width() - shown.width()) / 2;
    const double y = placement_ == Placement::page ? 0 : (height() - shown.height()) / 2;
    // On the page the sheet hangs from the top of its area, its shadow's room below it.
    return QRectF(QPointF(x, y), shown);
}

void PaperCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    invalidate();
}

void PaperCard::paintEvent(QPaintEvent*)
{
    ensureLayout();
    QPainter painter(this);
    const QRectF target = sheetRect();
    if (quarterTurn_) {
        // Clockwise: the sheet's top edge runs down the right side.
        painter.translate(target.right(), target.top());
        // From here the sheet's x runs down and its y runs left, which is why the origin was moved
        // to the top right corner.
        painter.rotate(90);
    } else {
        painter.translate(target.topLeft());
    }
    painter.scale(scale_, scale_);
    paper::paintPaperSheet(painter, layout_, data_, font());
}

}  // namespace vrex
