/*
 * A round tap button that shows one dot size as a ring and keeps its own selected flag. A tap only
 * runs the given callback; the owner answers by calling setSelected, which repaints.
 */
#include "features/generator/presentation/editor/panels/TemplateDotSizeButton.h"

#include "core/theme/ThemeScope.h"

#include <QPainter>

#include <algorithm>

namespace vrex {

// The size is clamped to 0 to 2 because paintEvent uses it as an index into ringDiameters.
TemplateDotSizeButton::TemplateDotSizeButton(int size, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), size_(std::clamp(size, 0, 2))
{
    setOnTap(std::move(onTap));
    setFixedSize(sizeHint());
    setObjectName(QStringLiteral("templateDotSize%1").arg(size_));
    setAccessibleName(QStringLiteral("%1").arg(size_ + 1));
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void TemplateDotSizeButton::setSelected(bool selected)
{
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

QSize TemplateDotSizeButton::sizeHint() const
{
    return {templateDotSizeMetrics::side, templateDotSizeMetrics::side};
}

void TemplateDotSizeButton::paintEvent(QPaintEvent*)
{
    namespace m = templateDotSizeMetrics;
    const auto theme = themeOf(this);
    const QColor primary = theme->scheme.primary;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by 1 so the outer half of the 2 wide selected border stays inside the widget.
    const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (selected_) {
        painter.setBrush(withOpacity(primary, m::selectedFill));
        painter.setPen(QPen(primary, 2));
    } else {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(theme->divider.color, 1));
    }
    painter.drawEllipse(circle);
    const double d = m::ringDiameters[size_];
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(primary, m::ringWidth));
    // The stroke is centred on its path, so half its width comes off the radius: diameter 14 gives
    // radius 6, and the ring's outer edge measures 14.
    painter.drawEllipse(QRectF(rect()).center(), d / 2 - m::ringWidth / 2, d / 2 - m::ringWidth / 2);
}

}  // namespace vrex
