/*
 * Measures and paints a one-line link label, and leaves taps and the accessible role to
 * AccessibleTapTarget. Measuring and painting share legalLinkStyle and the same padding, so they
 * must change together or the text no longer fits its box. A new label or theme asks for both a
 * new layout and a repaint.
 */
#include "features/accounts/presentation/LegalLink.h"

#include "core/theme/ThemeScope.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

TextStyle legalLinkStyle(const AppTheme& theme)
{
    return theme.text.bodySmall.withColor(theme.colors.accent);
}

}  // namespace

LegalLink::LegalLink(QString label, std::function<void()> onTap, QWidget* parent)
    : AccessibleTapTarget(QAccessible::Link, parent), label_(std::move(label))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setRingRadius(legalLinkMetrics::ringRadius);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label_);
    setOnTap(std::move(onTap));
    // A theme can bring another font, so the size is asked for again as well as the colour.
    watchTheme(this, [this](const AppTheme&) {
        updateGeometry();
        update();
    });
}

void LegalLink::setLabel(const QString& label)
{
    if (label == label_) return;
    // The accessible name follows the label only while the two are equal, so a name set separately
    // survives. The comparison needs the old label, hence its place before the assignment.
    if (accessibleName() == label_) setAccessibleName(label);
    label_ = label;
    updateGeometry();
    update();
}

QSize LegalLink::sizeHint() const
{
    const QFontMetricsF metrics(legalLinkStyle(*themeOf(this)).font());
    const QMargins& p = legalLinkMetrics::padding;
    // Rounded up so the last glyph is not cut: an advance of 80.3 gives 81 + 4 + 4 = 89.
    const int width = static_cast<int>(std::ceil(metrics.horizontalAdvance(label_))) + p.left() + p.right();
    const int height = static_cast<int>(std::ceil(metrics.height())) + p.top() + p.bottom();
    return QSize(width, std::max(height, legalLinkMetrics::minHeight));
}

QSize LegalLink::minimumSizeHint() const
{
    return sizeHint();
}

void LegalLink::paintEvent(QPaintEvent*)
{
    const auto theme = themeOf(this);
    const TextStyle style = legalLinkStyle(*theme);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isPressed() || isHovered()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), legalLinkMetrics::ringRadius, legalLinkMetrics::ringRadius);
        // A pressed link is usually hovered too, so the press veil is chosen first.
        painter.fillPath(shape, withOpacity(style.color, isPressed() ? legalLinkMetrics::pressVeil
                                                                     : legalLinkMetrics::hoverVeil));
    }
    QFont font = style.font();
    font.setUnderline(true);
    painter.setFont(font);
    painter.setPen(style.color);
    const QRect inner = rect().marginsRemoved(legalLinkMetrics::padding);
    const QFontMetricsF metrics(font);
    // Shortens the text only if the link gets less width than its size hint.
    const QString text = metrics.elidedText(label_, Qt::ElideRight, inner.width());
    painter.drawText(inner, Qt::AlignCenter, text);
}

}  // namespace vrex
