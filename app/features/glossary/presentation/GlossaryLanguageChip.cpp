/*
 * Draws one language code as a rounded chip that can be tapped and shown as chosen. The chip does
 * not change its own selection on a tap: it runs the callback, and its owner answers through
 * setSelected, which repaints.
 */
#include "features/glossary/presentation/GlossaryLanguageChip.h"

#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vrex {

GlossaryLanguageChip::GlossaryLanguageChip(QString language, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), language_(std::move(language))
{
    // The members are read from here on, because the language parameter has been moved from.
    setObjectName(QStringLiteral("glossaryChip_") + language_);
    setOnTap(std::move(onTap));
    setRingRadius(glossaryChipMetrics::radius);
    setAccessibleName(language_.toUpper());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The theme supplies the label's font as well as the colours, so a change can alter the width
    // in sizeHint as well as the painting.
    watchTheme(this, [this](const AppTheme&) {
        updateGeometry();
        update();
    });
}

void GlossaryLanguageChip::setSelected(bool selected)
{
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

QSize GlossaryLanguageChip::sizeHint() const
{
    const QFontMetricsF metrics(themeOf(this)->chip.label.font());
    const double width = metrics.horizontalAdvance(language_.toUpper()) + 2 * glossaryChipMetrics::sidePadding;
    // Rounded up so the text is not cut: a text 17.3 wide plus 2 * 14 gives 45.3, hence 46.
    return {static_cast<int>(std::ceil(width)), glossaryChipMetrics::height};
}

void GlossaryLanguageChip::paintEvent(QPaintEvent*)
{
    namespace m = glossaryChipMetrics;
    const auto themePtr = themeOf(this);
    const AppTheme& theme = *themePtr;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the pen (0.5), since a stroke is centred on its path and its outer half would
    // fall outside the widget.
    const QRectF box = QRectF(rect()).adjusted(m::borderWidth / 2, m::borderWidth / 2, -m::borderWidth / 2,
                                               -m::borderWidth / 2);
    QPainterPath path;
    path.addRoundedRect(box, m::radius, m::radius);
    painter.fillPath(path, selected_ ? theme.chip.selectedBackground : theme.chip.background);
    // The kit's ink: 6 % of the accent pressed, 3 % hovered.
    if (isPressed() || isHovered()) painter.fillPath(path, withOpacity(theme.colors.accent, isPressed() ? 0.06 : 0.03));
    painter.strokePath(path, QPen(selected_ ? withOpacity(theme.colors.accent, 0.5) : theme.chip.side, m::borderWidth));
    painter.setFont(theme.chip.label.font());
    painter.setPen(selected_ ? theme.colors.accent : theme.colors.textSecondary);
    painter.drawText(rect(), Qt::AlignCenter, language_.toUpper());
}

}  // namespace vrex
