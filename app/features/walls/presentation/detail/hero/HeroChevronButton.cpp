/*
 * Paints a round icon button in layers: the veil, a hover or press tint, then the glyph. Taps and
 * the focus ring come from KeyTapDetector, which gets the action and a matching radius.
 */
#include "features/walls/presentation/detail/hero/HeroChevronButton.h"

#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"

#include <QPainter>

namespace vrex {

namespace heroChevronLook {
constexpr double hoverInk = 0.10;
constexpr double pressInk = 0.20;
}  // namespace heroChevronLook

HeroChevronButton::HeroChevronButton(Glyph icon, QString label, std::function<void()> action, QWidget* parent)
    : KeyTapDetector(parent), icon_(icon)
{
    setFixedSize(side, side);
    // Half the side, 15 px, makes the focus ring follow the circle.
    setRingRadius(side / 2.0);
    setAttribute(Qt::WA_TranslucentBackground);
    setToolTip(label);
    setAccessibleName(label);
    setOnTap(std::move(action));
}

// Sets the tooltip and the accessible name together so that they do not drift apart.
void HeroChevronButton::setLabel(const QString& label)
{
    setToolTip(label);
    setAccessibleName(label);
}

void HeroChevronButton::paintEvent(QPaintEvent*)
{
    using namespace heroChevronLook;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(onPhoto::veil, veil));
    painter.drawEllipse(QRectF(rect()));
    if (isPressed() || isHovered()) {
        // Drawn over the veil, not instead of it; a press takes precedence over hover.
        painter.setBrush(withOpacity(onPhoto::ink, isPressed() ? pressInk : hoverInk));
        painter.drawEllipse(QRectF(rect()));
    }
    // Centres the glyph: (30 - 20) / 2 leaves 5 px on each side.
    const double inset = (side - iconSize) / 2.0;
    paintGlyph(painter, QRectF(inset, inset, iconSize, iconSize), icon_, onPhoto::ink);
}

}  // namespace vrex
