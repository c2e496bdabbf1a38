/*
 * Paints a switch whose whole look follows one number, the animated position: 0 is off, 1 is on.
 * showValue moves that position, each change of it asks for a repaint, and paintEvent derives the
 * colours, the outline, the thumb's size and its place from it. Hence all parts stay in step
 * during a slide.
 */
#include "core/widgets/controls/ToggleSwitch.h"

#include "core/theme/ThemeScope.h"

#include <QPainter>
#include <QPainterPath>

namespace vrex {

ToggleSwitch::ToggleSwitch(bool value, std::function<void(bool)> onChanged, QWidget* parent)
    : OnOffControl(value, parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(toggleSwitchMetrics::trackWidth, toggleSwitchMetrics::trackHeight);
    setRingRadius(toggleSwitchMetrics::trackHeight / 2.0);
    position_.setValue(value ? 1 : 0);
    positionListener_ = position_.addListener([this] { update(); });
    setOnChanged(std::move(onChanged));
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void ToggleSwitch::showValue(bool value)
{
    // Off screen there is nothing to see slide.
    if (!isVisible()) {
        position_.setValue(value ? 1 : 0);
    } else if (value) {
        position_.forward();
    } else {
        position_.reverse();
    }
    update();
}

// These replace only the on end of the blend, so at position 0 they don't show; an empty value
// falls back to the theme's colour.
void ToggleSwitch::setOnColours(std::optional<QColor> thumb, std::optional<QColor> track)
{
    onThumb_ = thumb;
    onTrack_ = track;
    update();
}

QColor ToggleSwitch::thumbColour() const
{
    const SwitchStyle& s = themeOf(this)->switchStyle;
    return lerpColor(s.thumbOff, onThumb_.value_or(s.thumbOn), position_.value());
}

QColor ToggleSwitch::trackColour() const
{
    const SwitchStyle& s = themeOf(this)->switchStyle;
    return lerpColor(s.trackOff, onTrack_.value_or(s.trackOn), position_.value());
}

QSize ToggleSwitch::sizeHint() const
{
    return {toggleSwitchMetrics::trackWidth, toggleSwitchMetrics::trackHeight};
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    namespace m = toggleSwitchMetrics;
    const double t = position_.value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isInteractive()) painter.setOpacity(m::disabledOpacity);
    // The half pixel on each side keeps the antialiased edge inside the widget: 44 by 24 gives a
    // track of 43 by 23.
    const QRectF track(0.5, 0.5, width() - 1.0, height() - 1.0);
    QPainterPath path;
    path.addRoundedRect(track, track.height() / 2, track.height() / 2);
    painter.fillPath(path, trackColour());
    // Off, the track has an outline in the thumb's colour, as the platform's switch has.
    if (t < 1) {
        // The outline fades as the thumb moves on: at a quarter of the way it has three quarters
        // of the thumb colour's own alpha.
        painter.setPen(QPen(withOpacity(thumbColour(), (1 - t) * thumbColour().alphaF()), m::outlineWidth));
        painter.drawPath(path);
    }
    const double diameter = m::thumbOff + (m::thumbOn - m::thumbOff) * t;
    // The centre stays half a track height from either end, so it runs from 12 to 32; halfway the
    // thumb sits at 22 with a diameter of 16.
    const double travelStart = track.left() + track.height() / 2;
    const double travelEnd = track.right() - track.height() / 2;
    const QPointF centre(travelStart + (travelEnd - travelStart) * t, track.center().y());
    painter.setPen(Qt::NoPen);
    painter.setBrush(thumbColour());
    painter.drawEllipse(centre, diameter / 2, diameter / 2);
}

}  // namespace vrex
