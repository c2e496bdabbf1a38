/*
 * Draws one grade as a tappable pill and hands taps to the callback given to its base class. A tap
 * does not change the chip's own look: the owner reacts and calls setSelected, which repaints.
 * Measuring and painting share one font helper, so the reserved width fits the text in both
 * weights.
 */
#include "features/competitions/presentation/grade/CompGradeChip.h"

#include "core/constants/GradeScales.h"
#include "core/theme/AppColors.h"
#include "core/theme/AppTheme.h"
#include "core/theme/ThemeScope.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace vrex {

namespace {

QFont compGradeChipFont(bool selected)
{
    return TextStyle{.size = compGradeChipMetrics::textSize, .weight = selected ? 700 : 500}.font();
}

}  // namespace

CompGradeChip::CompGradeChip(QString grade, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), grade_(std::move(grade))
{
    setObjectName(QStringLiteral("compGradeChip"));
    setFocusPolicy(Qt::StrongFocus);
    setRingRadius(compGradeChipMetrics::radius);
    setOnTap(std::move(onTap));
    setAccessibleName(grade_);
    // Finders read a chip's grade as its text.
    setProperty("text", grade_);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void CompGradeChip::setSelected(bool selected)
{
    // The selector calls this on every chip at each refresh; unchanged chips return here without a
    // repaint.
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

QSize CompGradeChip::sizeHint() const
{
    namespace m = compGradeChipMetrics;
    // As wide as the bold text, so selecting a chip does not move its neighbours.
    const QFontMetrics fm(compGradeChipFont(true));
    // A 20 px text gives 20 + 2 * 14 = 48 px; a 5 px one gives 33, raised to the height of 36.
    return {std::max(m::height, fm.horizontalAdvance(grade_) + 2 * m::paddingH), m::height};
}

void CompGradeChip::paintEvent(QPaintEvent*)
{
    namespace m = compGradeChipMetrics;
    const AppColors colours = themeOf(this)->colors;
    const bool unknown = grade_ == GradeScales::unknown;
    QColor border = colours.border;
    QColor fill = Qt::transparent;
    QColor ink = colours.textSecondary;
    // Tested before the unknown case, so a selected "?" looks like any other selected chip.
    if (selected_) {
        border = colours.accent;
        fill = withOpacity(colours.accent, m::selectedFill);
        ink = colours.accent;
    } else if (unknown) {
        border = withOpacity(colours.accent, m::unknownBorder);
        fill = withOpacity(colours.accent, m::unknownFill);
        ink = colours.accent;
    }
    // Hover fill is 0.06 * 1.5 = 0.09, between the unknown and the selected fill.
    if (isHovered() && !selected_ && !unknown) fill = withOpacity(colours.accent, m::unknownFill * 1.5);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    // The half-pixel inset keeps the 1 px border inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m::radius, m::radius);
    p.setFont(compGradeChipFont(selected_));
    p.setPen(ink);
    p.drawText(rect(), Qt::AlignCenter, grade_);
}

}  // namespace vrex
