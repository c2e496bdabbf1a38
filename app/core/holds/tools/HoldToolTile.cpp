/*
 * Draws a square tool tile whose look follows from its options. The setters store new state and
 * call restyle, which rewires the tap action and sends look_ towards targetLook; paintEvent draws
 * whatever look_ holds at that moment. Theme changes and a new parent lead to the same restyle, so
 * state, colours and tap action are brought up to date in one place.
 */
#include "core/holds/tools/HoldToolTile.h"

#include "core/theme/ThemeScope.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

HoldToolTile::HoldToolTile(HoldToolTileOptions options, QWidget* parent)
    : KeyTapDetector(parent), options_(std::move(options)), look_(this, holdToolLook::tileAnimation)
{
    setRingRadius(holdToolTileMetrics::radius);
    const int side = qRound(options_.extent);
    setFixedSize(side, side);
    if (options_.child) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(options_.child, 0, Qt::AlignCenter);
        // The child lets mouse events through, so a click on the icon reaches the tile's own tap
        // handling.
        options_.child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (options_.tooltip) setToolTip(*options_.tooltip);
    watchTheme(this, [this](const AppTheme&) { restyle(); });
    restyle();
}

HoldChipLook HoldToolTile::targetLook() const
{
    using namespace holdToolTileMetrics;
    const AppColors colours = colorsOf(this);
    const QColor tint = withOpacity(holdToolLook::blue, activeTint);
    HoldChipLook look;
    if (options_.filled) {
        // A filled active tile mixes 14 % blue into the surface colour, while an unfilled one lays
        // the translucent tint over whatever is behind it.
        look.fill = options_.active ? lerpColor(colours.surface, opaque(holdToolLook::blue), activeTint) : colours.surface;
    } else {
        look.fill = options_.active ? tint : QColor(Qt::transparent);
    }
    look.border = options_.active ? withOpacity(holdToolLook::blue, activeBorderOpacity) : colours.border;
    look.borderWidth = options_.active ? activeBorderWidth : holdToolTileMetrics::borderWidth;
    look.text = colours.textPrimary;
    return look;
}

void HoldToolTile::restyle()
{
    // Disabling passes an empty function to the base but keeps options_.onTap, so enabling again
    // restores the same action.
    setOnTap(options_.enabled ? options_.onTap : std::function<void()>());
    look_.animateTo(targetLook());
    update();
}

void HoldToolTile::setActive(bool active)
{
    if (options_.active == active) return;
    options_.active = active;
    restyle();
}

void HoldToolTile::setToolEnabled(bool enabled)
{
    if (options_.enabled == enabled) return;
    options_.enabled = enabled;
    restyle();
}

void HoldToolTile::setFilled(bool filled)
{
    if (options_.filled == filled) return;
    options_.filled = filled;
    restyle();
}

void HoldToolTile::setOnTapAction(std::function<void()> onTap)
{
    options_.onTap = std::move(onTap);
    restyle();
}

void HoldToolTile::changeEvent(QEvent* event)
{
    KeyTapDetector::changeEvent(event);
    // Colours are looked up from the tile's place, so a new parent can change them.
    if (event->type() == QEvent::ParentChange) restyle();
}

void HoldToolTile::paintEvent(QPaintEvent*)
{
    const HoldChipLook look = look_.current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline: a 1.5 px border needs a 0.75 px inset to stay inside the
    // widget.
    const double inset = look.borderWidth / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(QPen(look.border, look.borderWidth));
    painter.setBrush(look.fill);
    painter.drawRoundedRect(box, holdToolTileMetrics::radius, holdToolTileMetrics::radius);
    if (options_.enabled && options_.onTap && (isHovered() || isPressed())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(look.text, isPressed() ? 0.10 : 0.05));
        painter.drawRoundedRect(box, holdToolTileMetrics::radius, holdToolTileMetrics::radius);
    }
}

}  // namespace vrex
