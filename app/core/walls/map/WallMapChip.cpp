/*
 * Shows a filter chip whose width follows its state. A change of label, choice or theme goes
 * through one refit step that fixes the size anew and repaints. Measuring and painting share the
 * same text style and the same rule for which label is shown, so the fixed size suits what is
 * painted. The chip does not change its own choice on a tap: it only passes the tap on, and the
 * owner answers with setChoice.
 */
#include "core/walls/map/WallMapChip.h"

#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vrex {

namespace {

// Selection changes the weight and with it the text's width, so measuring needs the same flag as
// painting; the colour has no effect on the size.
TextStyle wallMapChipText(bool selected, QColor colour)
{
    namespace m = wallMapChipLook;
    TextStyle text;
    text.size = m::labelSize;
    text.weight = selected ? m::selectedWeight : m::weight;
    text.color = colour;
    return text;
}

}  // namespace

WallMapChip::WallMapChip(QString label, bool generator, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), label_(std::move(label)), generator_(generator)
{
    setObjectName(QStringLiteral("wallMapChip"));
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setRingRadius(wallMapChipLook::radius);
    setOnTap(std::move(onTap));
    setAccessibleName(label_);
    // A neutral generator chip shows only its sparkle, so the tooltip is where its name can be
    // read.
    if (generator_) setToolTip(label_);
    watchTheme(this, [this](const AppTheme&) { refit(); });
    refit();
}

void WallMapChip::setLabel(QString label)
{
    if (label_ == label) return;
    label_ = std::move(label);
    setAccessibleName(label_);
    if (generator_) setToolTip(label_);
    refit();
}

void WallMapChip::setChoice(MapTagChoice choice)
{
    if (choice_ == choice) return;
    choice_ = choice;
    // A repaint alone would not do: the bolder weight, and on a generator chip the appearing name,
    // need another width.
    refit();
}

QString WallMapChip::shownLabel() const
{
    if (generator_ && !selected()) return QString();
    return label_;
}

void WallMapChip::refit()
{
    // The size is fixed, so the layout cannot stretch the chip; each change of content has to set
    // it again.
    setFixedSize(sizeHint());
    updateGeometry();
    update();
}

QSize WallMapChip::sizeHint() const
{
    namespace m = wallMapChipLook;
    const QString text = shownLabel();
    // A neutral generator chip is 2 * 10 + 15 = 35 wide; chosen, with a name 60 wide, it is 35 +
    // 60 + 4 = 99.
    double width = 2 * m::padding;
    if (generator_) width += m::iconSize;
    if (!text.isEmpty()) {
        width += QFontMetricsF(wallMapChipText(selected(), Qt::black).font()).horizontalAdvance(text);
        if (generator_) width += m::iconGap;
    }
    return QSize(int(std::ceil(width)), m::height);
}

void WallMapChip::paintEvent(QPaintEvent*)
{
    namespace m = wallMapChipLook;
    const AppTheme& theme = *themeOf(this);
    const QColor tone = choice_ == MapTagChoice::excluded ? brand::errorRed : theme.colors.accent;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px outline on whole pixels and keeps it inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (selected()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(tone, m::selectedOpacity));
    } else {
        // Pressing or hovering changes only a neutral chip's fill; a chosen one keeps its tint.
        const bool ink = isPressed() || isHovered();
        painter.setPen(QPen(theme.chip.side, 1));
        painter.setBrush(ink ? theme.chip.selectedBackground : theme.chip.background);
    }
    painter.drawRoundedRect(frame, m::radius, m::radius);

    const QColor ink = selected() ? tone : theme.colors.textSecondary;
    double x = m::padding;
    if (generator_) {
        const QRectF icon(x, (height() - m::iconSize) / 2.0, m::iconSize, m::iconSize);
        paintGlyph(painter, icon, Glyph::autoAwesome, ink);
        if (choice_ == MapTagChoice::excluded) {
            // A short bar across the sparkle: the generator's routes are left out.
            painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(icon.topRight() + QPointF(-1, 1), icon.bottomLeft() + QPointF(1, -1));
        }
        // Moves on even when no name follows; the neutral generator chip returns just below
        // without using it.
        x += m::iconSize + m::iconGap;
    }
    const QString text = shownLabel();
    if (text.isEmpty()) return;
    QFont font = wallMapChipText(selected(), ink).font();
    // Only the painted font is struck through; sizeHint measures without the line.
    font.setStrikeOut(choice_ == MapTagChoice::excluded);
    painter.setFont(font);
    painter.setPen(ink);
    // The extra pixel gives the text some slack, so that rounding does not cut its last letter.
    painter.drawText(QRectF(x, 0, width() - x - m::padding + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text);
}

}  // namespace vrex
