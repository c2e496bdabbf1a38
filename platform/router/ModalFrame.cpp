/*
 * Frames the content of a dialog or sheet: the constructor reserves room for a drag handle,
 * placement computes the rectangle the frame should take within an area, and paintEvent draws
 * background and handle. All three read the shared modal style, and values set on the route take
 * precedence where it has them.
 */
#include "platform/router/ModalFrame.h"

#include "platform/router/ModalStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex::router {

ModalFrame::ModalFrame(const ModalRoute& route, QWidget* content, QWidget* parent)
    : QWidget(parent), route_(route), content_(content)
{
    const ModalStyle& style = modalStyle();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (route.kind == ModalKind::Sheet) {
        dragHandle_ = route.sheet.showDragHandle.value_or(style.sheetShowsDragHandle);
        // Room for the handle plus its margin above and below: with a margin of 8 and a height of
        // 4 the content starts at 20, and paintEvent draws the handle from 8 to 12.
        if (dragHandle_) layout->setContentsMargins(0, style.dragHandleMargin * 2 + style.dragHandleHeight, 0, 0);
    }
    layout->addWidget(content_);
}

QRect ModalFrame::placement(const QSize& area) const
{
    const ModalStyle& style = modalStyle();
    if (route_.kind == ModalKind::Dialog) {
        if (route_.dialog.fullScreen) return QRect(QPoint(0, 0), area);
        const int maxWidth = route_.dialog.maxWidth > 0 ? route_.dialog.maxWidth : style.dialogMaxWidth;
        const int room = std::max(0, area.width() - 2 * style.dialogMargin);
        const QSize hint = sizeHint();
        // The minimum widens a narrow hint, but the maximum and the available room win over it.
        // With a hint of 200, a minimum of 280 and a maximum of 560, a room of 320 gives 280,
        // while a room of 220 gives 220.
        const int width = std::min({std::max(hint.width(), style.dialogMinWidth), maxWidth, room});
        // Measured at the width just chosen, since wrapped text grows taller as it gets narrower.
        const int wanted = hasHeightForWidth() ? heightForWidth(width) : hint.height();
        // Never below the content's minimum height unless the area less its margins is smaller
        // still; the outer max keeps a tiny area from giving a negative height.
        const int height = std::min(std::max(wanted, minimumSizeHint().height()), std::max(0, area.height() - 2 * style.dialogMargin));
        return QRect((area.width() - width) / 2, (area.height() - height) / 2, width, height);
    }
    const int maxWidth = route_.sheet.maxWidth > 0 ? route_.sheet.maxWidth : style.sheetMaxWidth;
    const int width = std::min(area.width(), maxWidth);
    int height = 0;
    if (route_.sheet.heightFactor) {
        // The factor fixes the height whatever the content wants; clamping keeps the sheet within
        // the area.
        height = static_cast<int>(area.height() * std::clamp(*route_.sheet.heightFactor, 0.0, 1.0));
    } else {
        // Without scrollControlled a sheet stops at nine sixteenths of the area, so 450 of 800.
        // Multiplying before dividing matters, as 9 / 16 alone is 0 in integers.
        const int limit = route_.sheet.scrollControlled ? area.height() : area.height() * 9 / 16;
        const int wanted = hasHeightForWidth() ? heightForWidth(width) : sizeHint().height();
        height = std::min(wanted, limit);
    }
    // Centred across and resting on the bottom edge, so a shorter sheet starts lower.
    return QRect((area.width() - width) / 2, area.height() - height, width, height);
}

void ModalFrame::paintEvent(QPaintEvent*)
{
    const ModalStyle& style = modalStyle();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool sheet = route_.kind == ModalKind::Sheet;
    const bool fullScreen = !sheet && route_.dialog.fullScreen;
    const bool transparent = sheet ? route_.sheet.transparentBackground : route_.dialog.transparentBackground;
    if (!transparent) {
        QPainterPath path;
        const QRectF r = rect();
        if (fullScreen) {
            path.addRect(r);
        } else if (sheet) {
            // Top corners rounded, bottom corners square.
            const qreal radius = style.sheetRadius;
            // The shape reaches one radius below the widget, which puts its lower curves outside:
            // at height 300 and radius 16 they lie between 300 and 316, and the intersection cuts
            // them away.
            path.addRoundedRect(r.adjusted(0, 0, 0, radius), radius, radius);
            path = path.intersected([&] {
                QPainterPath clip;
                clip.addRect(r);
                return clip;
            }());
        } else {
            path.addRoundedRect(r, style.dialogRadius, style.dialogRadius);
        }
        painter.fillPath(path, style.surface);
    }
    // Drawn after the background and independently of it, so a transparent sheet still shows its
    // handle.
    if (dragHandle_) {
        const QRectF handle((width() - style.dragHandleWidth) / 2.0, style.dragHandleMargin, style.dragHandleWidth,
                            style.dragHandleHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(style.dragHandle);
        painter.drawRoundedRect(handle, style.dragHandleHeight / 2.0, style.dragHandleHeight / 2.0);
    }
}

}  // namespace vrex::router
