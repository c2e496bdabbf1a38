/*
 * Draws a link and its copy pill by hand as one tappable row. The row copies nothing itself: a tap
 * runs the given callback, and the owner reports the result through setCopied. That switches the
 * pill's icon and text at once and starts change_, whose value blends the colours between the
 * accent and the success look. Each step of the animation, like a change of theme, asks for a
 * repaint, and paintEvent works everything out anew from the current state.
 */
#include "features/routes/presentation/detail/RouteLinkRow.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"

#include <QPainter>
#include <QPainterPath>

namespace vrex {

namespace {

namespace lrm = routeLinkRowMetrics;

TextStyle routeLinkStyle(const QColor& colour)
{
    return TextStyle{.size = lrm::linkSize, .weight = lrm::linkWeight, .color = colour};
}

TextStyle routePillStyle(const QColor& colour)
{
    return TextStyle{.size = lrm::pillTextSize, .weight = lrm::pillTextWeight, .color = colour};
}

}  // namespace

RouteLinkRow::RouteLinkRow(std::function<void()> onTap, QWidget* parent) : KeyTapDetector(parent)
{
    setObjectName(QStringLiteral("routeLinkRow"));
    setOnTap(std::move(onTap));
    setRingRadius(lrm::radius);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The blend shows through this listener alone: paintEvent reads change_.value(), so each step
    // needs a repaint.
    changeListener_ = change_.addListener([this] { update(); });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void RouteLinkRow::setLink(const QString& displayLink)
{
    link_ = displayLink;
    setAccessibleName(displayLink);
    // No new layout is needed, since neither size hint depends on the link; a longer one is cut
    // when painted.
    update();
}

void RouteLinkRow::setLabels(const QString& copy, const QString& copied)
{
    copyLabel_ = copy;
    copiedLabel_ = copied;
    setAccessibleDescription(pillText());
    updateGeometry();
    update();
}

void RouteLinkRow::setCopied(bool copied)
{
    // Setting the same state again must not restart the blend.
    if (copied_ == copied) return;
    copied_ = copied;
    // Has to follow the change of copied_, because pillText() chooses the label by it.
    setAccessibleDescription(pillText());
    if (copied) {
        change_.forward();
    } else {
        change_.reverse();
    }
    update();
}

// A nominal width free of the link's length, 14 * 2 + 20 * 6 = 148; the expanding policy lets the
// row take more. The minimum is 14 * 2 + 20 * 4 = 108.
QSize RouteLinkRow::sizeHint() const { return {lrm::paddingH * 2 + lrm::iconSize * 6, lrm::height}; }

QSize RouteLinkRow::minimumSizeHint() const { return {lrm::paddingH * 2 + lrm::iconSize * 4, lrm::height}; }

void RouteLinkRow::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = *themeOf(this);
    const AppColors& c = theme.colors;
    const double t = change_.value();
    const QColor success = c.success;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the path, so the box is drawn in by half the border, 0.5 on each side;
    // otherwise the outer half of the line would be cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(lrm::borderWidth / 2, lrm::borderWidth / 2, -lrm::borderWidth / 2,
                                               -lrm::borderWidth / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, lrm::radius, lrm::radius);
    painter.fillPath(shape, lerpColor(withOpacity(c.accent, lrm::restFillOpacity),
                                      withOpacity(success, lrm::copiedFillOpacity), t));
    if (isPressed() || isHovered()) {
        // A press wins over hovering, which usually holds at the same time, so the two veils don't
        // add up.
        painter.fillPath(shape, withOpacity(c.textPrimary, isPressed() ? lrm::pressOpacity : lrm::hoverOpacity));
    }
    painter.setPen(QPen(lerpColor(c.border, withOpacity(success, lrm::copiedBorderOpacity), t), lrm::borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);

    const QColor content = lerpColor(c.accent, success, t);
    const QColor linkColour = lerpColor(c.textPrimary, success, t);
    const double middle = height() / 2.0;

    // The pill at the end, as wide as its icon and label.
    const TextStyle pillStyle = routePillStyle(content);
    const QFont pillFont = pillStyle.font();
    const QString label = pillText();
    const double labelWidth = QFontMetricsF(pillFont).horizontalAdvance(label);
    const double pillWidth = lrm::pillPaddingH * 2 + lrm::pillIconSize + lrm::pillGap + labelWidth;
    // The pill is placed from the right edge and first, because the link gets what is left. With a
    // row 300 wide and a label 40 wide the pill takes 10 * 2 + 16 + 6 + 40 = 82 and starts at 300
    // - 14 - 82 = 204.
    const QRectF pill(width() - lrm::paddingH - pillWidth, middle - lrm::pillHeight / 2.0, pillWidth, lrm::pillHeight);
    QPainterPath pillShape;
    pillShape.addRoundedRect(pill, lrm::pillHeight / 2.0, lrm::pillHeight / 2.0);
    painter.fillPath(pillShape, lerpColor(withOpacity(c.accent, lrm::restPillOpacity),
                                          withOpacity(success, lrm::copiedPillOpacity), t));
    const QRectF pillIcon(pill.left() + lrm::pillPaddingH, middle - lrm::pillIconSize / 2.0, lrm::pillIconSize,
                          lrm::pillIconSize);
    paintGlyph(painter, pillIcon, copied_ ? Glyph::check : Glyph::contentCopy, content);
    painter.setFont(pillFont);
    painter.setPen(content);
    painter.drawText(QRectF(pillIcon.right() + lrm::pillGap, pill.top(), labelWidth + 1, pill.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, label);

    // The link icon and the link, cut before the pill.
    const QRectF icon(lrm::paddingH, middle - lrm::iconSize / 2.0, lrm::iconSize, lrm::iconSize);
    paintGlyph(painter, icon, Glyph::link, content);
    const QFont linkFont = routeLinkStyle(linkColour).font();
    const double textLeft = icon.right() + lrm::gap;
    // In the same example the link starts at 14 + 20 + 10 = 44 and gets 204 - 10 - 44 = 150. In a
    // very narrow row the difference turns negative, so it is held at 0.
    const double textWidth = std::max(0.0, pill.left() - lrm::gap - textLeft);
    const QString shown = QFontMetricsF(linkFont).elidedText(link_, Qt::ElideRight, textWidth);
    painter.setFont(linkFont);
    painter.setPen(linkColour);
    painter.drawText(QRectF(textLeft, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
}

}  // namespace vrex
