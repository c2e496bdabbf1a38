/*
 * Lays out and paints a sheet whose height comes from its window. A sheet with drag limits is a
 * share of the window's height, held in share_; any other sheet is as high as its content, with an
 * optional cap. The handle's callbacks go through setHeightShare, which has the layout ask
 * heightForWidth again. Painting and placing both measure from the style's contentTop, so the
 * handle strip and the body meet.
 */
#include "core/widgets/BottomSheetFrame.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/SheetDragHandle.h"
#include "core/widgets/SheetSurface.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vrex {

BottomSheetFrame::BottomSheetFrame(BottomSheetStyle style, QWidget* parent) : QWidget(parent), style_(std::move(style))
{
    watchTheme(this, [this](const AppTheme&) { update(); });
    if (!style_.drag) return;
    const BottomSheetDrag& drag = *style_.drag;
    share_ = std::clamp(drag.openShare, drag.minShare, drag.maxShare);
    // A drag is measured from the share it started at, so rounding does not build up between
    // moves. In a window 800 high, 40 pixels up from 0.85 gives 0.85 + 40 / 800 = 0.9.
    handle_ = new SheetDragHandle(
        {.started = [this] { dragStartShare_ = share_; },
         .dragged =
             [this](int up) {
                 const int height = windowHeight();
                 if (height > 0) setHeightShare(dragStartShare_ + static_cast<double>(up) / height);
             },
         .stepped = [this](int steps) { setHeightShare(share_ + steps * style_.drag->keyStep); },
         .toggled =
             [this] {
                 const BottomSheetDrag& limits = *style_.drag;
                 // The tolerance lets a share that rounding left a hair under the maximum still
                 // count as the tallest.
                 const bool tallest = share_ >= limits.maxShare - 1e-9;
                 setHeightShare(tallest ? limits.openShare : limits.maxShare);
             }},
        this);
}

void BottomSheetFrame::setHeightShare(double share)
{
    if (!style_.drag) return;
    const double kept = std::clamp(share, style_.drag->minShare, style_.drag->maxShare);
    // At a limit the clamp returns the limit itself, so pulling further ends here without a new
    // layout.
    if (kept == share_) return;
    share_ = kept;
    // The modal host places the sheet again from the new height.
    updateGeometry();
}

int BottomSheetFrame::windowHeight() const
{
    // Without a parent, window() would be the sheet itself and its height would depend on itself;
    // 0 tells callers there is no window to measure.
    const QWidget* host = parentWidget() ? window() : nullptr;
    return host ? host->height() : 0;
}

router::SheetOptions BottomSheetFrame::sheetOptions(const BottomSheetStyle& style)
{
    router::SheetOptions options;
    options.scrollControlled = true;
    options.maxWidth = style.maxWidth;
    options.transparentBackground = true;
    options.showDragHandle = false;
    options.dismissible = style.dismissible;
    return options;
}

void BottomSheetFrame::setBody(QWidget* body)
{
    // The scroll area is made with the first body; until then the size methods fall back to
    // QWidget's.
    if (!scroll_) scroll_ = new FittedScrollArea(this);
    scroll_->setWidget(body);
    updateGeometry();
}

bool BottomSheetFrame::hasHeightForWidth() const
{
    return scroll_ != nullptr || style_.drag || QWidget::hasHeightForWidth();
}

int BottomSheetFrame::heightForWidth(int width) const
{
    const int host = windowHeight();
    if (style_.drag && host > 0) return static_cast<int>(std::floor(host * share_));
    if (!scroll_) return QWidget::heightForWidth(width);
    // With the default style the content starts at 10 + 4 + 16 = 30.
    const int content = style_.contentTop() + scroll_->heightForWidth(width);
    if (style_.maxHeightShare && host > 0)
        return std::min(content, static_cast<int>(std::floor(host * *style_.maxHeightShare)));
    return content;
}

QSize BottomSheetFrame::sizeHint() const
{
    if (!scroll_) return QWidget::sizeHint();
    const int width = style_.maxWidth > 0 ? style_.maxWidth : scroll_->sizeHint().width();
    return {width, heightForWidth(width)};
}

void BottomSheetFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (handle_) {
        // The handle widget covers the whole strip above the content, centred.
        const int handleWidth = std::min(width(), sheetDragHandleMetrics::width);
        handle_->setGeometry((width() - handleWidth) / 2, 0, handleWidth, style_.contentTop());
    }
    if (!scroll_) return;
    const int top = style_.contentTop();
    // A sheet lower than the strip gives the body no height rather than a negative one.
    scroll_->setGeometry(0, top, width(), std::max(0, height() - top));
}

void BottomSheetFrame::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void BottomSheetFrame::paintEvent(QPaintEvent*)
{
    const auto theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = style_.topRadius;
    if (style_.borderWidth > 0) {
        // The border follows the top and the sides; the bottom edge runs past the window's.
        const double half = style_.borderWidth / 2;
        QPainterPath shape;
        // The pen is centred on the path, so half its width is inset to stay visible. Lowering the
        // bottom by the radius puts the lower rounded corners outside the widget.
        shape.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, radius), radius, radius);
        painter.fillPath(shape, style_.surface(*theme));
        painter.setPen(QPen(style_.border(*theme), style_.borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    } else {
        paintSheetSurface(painter, QRectF(rect()), style_.surface(*theme), radius);
    }
    paintSheetHandle(painter, width(), style_.handleTop, QSizeF(style_.handleSize), style_.handle(*theme));
}

}  // namespace vrex
