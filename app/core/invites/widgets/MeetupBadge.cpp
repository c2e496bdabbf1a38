/*
 * Paints the pill by hand. sizeHint reserves a width from the metrics and the text style, and
 * paintEvent lays the icon and label out with those same values, so a change to one must be made
 * in the other. The ink is worked out at each paint, so a theme change needs only a repaint, while
 * a new label also needs a new width.
 */
#include "core/invites/widgets/MeetupBadge.h"

#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/theme/TextStyle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace vrex {

namespace {

TextStyle meetupBadgeText(QColor colour)
{
    return TextStyle{.size = meetupBadgeMetrics::textSize, .weight = meetupBadgeMetrics::textWeight, .color = colour};
}

}  // namespace

MeetupBadge::MeetupBadge(QString label, QColor colour, std::optional<Glyph> icon, QWidget* parent)
    : QWidget(parent), label_(std::move(label)), colour_(colour), icon_(icon)
{
    setObjectName(QStringLiteral("meetupBadge"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label_);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void MeetupBadge::setLabel(const QString& label)
{
    if (label == label_) return;
    label_ = label;
    setAccessibleName(label_);
    // The size policy is fixed, so the width comes from sizeHint alone; a repaint without this
    // would draw the new label in the old width.
    updateGeometry();
    update();
}

QColor MeetupBadge::shownColour() const
{
    return colour_ == brand::blue ? colorsOf(this).accent : colour_;
}

QSize MeetupBadge::sizeHint() const
{
    namespace m = meetupBadgeMetrics;
    const QFontMetrics metrics(meetupBadgeText(colour_).font());
    // Without an icon the padding takes 2 × 8 = 16 px; an icon adds 12 + 4, so 32 px plus the
    // label's advance.
    int width = 2 * m::sidePadding + metrics.horizontalAdvance(label_);
    if (icon_) width += m::iconSize + m::iconGap;
    return {width, m::height};
}

void MeetupBadge::paintEvent(QPaintEvent*)
{
    namespace m = meetupBadgeMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The fill stays on colour_ itself; just the ink goes through shownColour.
    QColor fill = colour_;
    fill.setAlphaF(m::fillOpacity);
    const QRectF box = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    const QColor ink = shownColour();
    double x = m::sidePadding;
    if (icon_) {
        paintIcon(painter, QRect(int(x), (height() - m::iconSize) / 2, m::iconSize, m::iconSize), glyphIcon(*icon_), ink);
        x += m::iconSize + m::iconGap;
    }
    const TextStyle style = meetupBadgeText(ink);
    painter.setFont(style.font());
    painter.setPen(ink);
    // With an icon the label starts at 8 + 12 + 4 = 24. The extra pixel on the right is slack for
    // an advance that sizeHint measured in whole pixels.
    painter.drawText(QRectF(x, 0, width() - x - m::sidePadding + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
}

}  // namespace vrex
