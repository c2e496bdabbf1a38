/*
 * Paints a row of icon, label and optional trailing icon, and leaves taps, keys, hover and press
 * to KeyTapDetector. The setters store a value and ask for a repaint, and those that change the
 * natural width also ask for a new layout. sizeHint and paintEvent use the same metrics and label
 * style, so a change to the spacing in one has to be made in the other.
 */
#include "core/widgets/SheetEntryRow.h"

#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/TextFit.h"

#include <QFontMetricsF>
#include <QPainter>

namespace vrex {

namespace {

// Shared by measuring and painting, so the width asked for belongs to the font drawn. The colour
// is added only when painting.
TextStyle sheetEntryLabelStyle()
{
    namespace m = sheetEntryRowMetrics;
    return TextStyle{.size = m::textSize, .weight = m::textWeight};
}

}  // namespace

SheetEntryRow::SheetEntryRow(Glyph glyph, std::function<void()> onTap, QWidget* parent) : KeyTapDetector(parent), glyph_(glyph)
{
    namespace m = sheetEntryRowMetrics;
    setOnTap(std::move(onTap));
    setRingRadius(m::rowRadius);
    setFixedHeight(m::rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void SheetEntryRow::setLabel(const QString& label)
{
    label_ = label;
    // The label is painted rather than held by a child widget, so its text has to be given to
    // assistive technology here.
    setAccessibleName(label);
    updateGeometry();
    update();
}

void SheetEntryRow::setColour(std::optional<QColor> colour)
{
    // Colour doesn't affect the size, so a repaint is enough.
    colour_ = colour;
    update();
}

void SheetEntryRow::setTrailing(std::optional<Glyph> glyph)
{
    trailing_ = glyph;
    updateGeometry();
    update();
}

QSize SheetEntryRow::sizeHint() const
{
    namespace m = sheetEntryRowMetrics;
    const QFontMetricsF metrics(sheetEntryLabelStyle().font());
    const int trailing = trailing_ ? m::iconGap + m::trailingSize : 0;
    // Without a trailing icon the fixed part is 2 * 16 + 22 + 16 = 70 pixels, with one it is 34
    // more, and the label's width comes on top.
    return {static_cast<int>(2 * m::rowPaddingH + m::iconSize + m::iconGap + trailing + metrics.horizontalAdvance(label_)),
            m::rowHeight};
}

void SheetEntryRow::paintEvent(QPaintEvent*)
{
    namespace m = sheetEntryRowMetrics;
    const AppColors colours = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovered() || isPressed()) {
        painter.setPen(Qt::NoPen);
        // The ink is 0.06 opaque under the pointer and 0.12 while pressed.
        painter.setBrush(withOpacity(colours.textPrimary, m::hoverOpacity * (isPressed() ? 2 : 1)));
        painter.drawRoundedRect(QRectF(rect()), m::rowRadius, m::rowRadius);
    }
    const QRectF icon(m::rowPaddingH, (height() - m::iconSize) / 2.0, m::iconSize, m::iconSize);
    paintGlyph(painter, icon, glyph_, colour_.value_or(colours.accent));
    const TextStyle text = sheetEntryLabelStyle().withColor(colour_.value_or(colours.textPrimary));
    painter.setFont(text.font());
    painter.setPen(text.color);
    // The right limit of the label, moved left when a trailing icon takes its place. In a row 300
    // wide the label starts at 54 and ends at 284, or at 250 with a trailing icon.
    double end = width() - m::rowPaddingH;
    if (trailing_) {
        const QRectF after(end - m::trailingSize, (height() - m::trailingSize) / 2.0, m::trailingSize, m::trailingSize);
        paintGlyph(painter, after, *trailing_, colours.textMuted);
        end = after.left() - m::iconGap;
    }
    const QRectF box(icon.right() + m::iconGap, 0, end - icon.right() - m::iconGap, height());
    // The label is fitted to the room left between the icons, 230 or 196 pixels in that row.
    painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, fitText(this, QFontMetricsF(text.font()), label_, box.width()));
}

}  // namespace vrex
