/*
 * A tinted or filled button with an icon and a label, painted by hand on top of KeyTapDetector.
 * applyAction decides whether it can be used, and paintEvent reads that back through hasOnTap() to
 * choose between the faded and the normal look. contentColour and fillColour derive the colours
 * from the options at each paint, so a theme or colour change only needs a repaint. The size hints
 * and the painting share the metrics below.
 */
#include "core/widgets/SoftButton.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/ButtonSizing.h"
#include "core/widgets/Icons.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vrex {

namespace {
namespace softButtonMetrics {
constexpr int iconSize = 19;
constexpr int gap = 9;
const QMargins padding(16, 10, 16, 10);
constexpr double radius = 12;
constexpr double tint = 0.12;
constexpr double disabledOpacity = 0.5;
const TextStyle labelStyle{.size = 14, .weight = 700};
}  // namespace softButtonMetrics
}  // namespace

VrexSoftButton::VrexSoftButton(QString label, QIcon icon, Options options, QWidget* parent)
    : KeyTapDetector(parent), label_(std::move(label)), icon_(std::move(icon)), options_(options)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(options_.fullWidth ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    // The label is painted, so assistive technology would otherwise read an unnamed button.
    setAccessibleName(label_);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

// The given action is wrapped so that busy_ is looked at when the tap comes, not when the action
// is set: a busy button stays enabled but ignores taps. An empty action clears the handler, which
// also disables the button.
void VrexSoftButton::applyAction(std::function<void()> tap)
{
    if (tap) {
        setOnTap([this, tap = std::move(tap)] {
            if (!busy_) tap();
        });
    } else {
        setOnTap({});
    }
    setEnabled(hasOnTap());
    update();
}

void VrexSoftButton::setLabel(const QString& label)
{
    if (label == label_) return;
    // The accessible name follows the label only while the two are equal, so a name set separately
    // survives. The test must come before label_ is replaced.
    if (accessibleName() == label_) setAccessibleName(label);
    label_ = label;
    updateGeometry();
    update();
}

void VrexSoftButton::setIcon(const QIcon& icon)
{
    // Icons are drawn in a box of fixed size, so a new one needs no new layout.
    icon_ = icon;
    update();
}

void VrexSoftButton::setColour(QColor colour)
{
    if (colour == options_.colour) return;
    options_.colour = colour;
    update();
}

QColor VrexSoftButton::contentColour() const
{
    // White stands on a filled button. Otherwise brand::blue is replaced by the theme's accent,
    // and another colour is used as given.
    if (options_.filled) return brand::white;
    return options_.colour == brand::blue ? colorsOf(this).accent : options_.colour;
}

QColor VrexSoftButton::fillColour() const
{
    using namespace softButtonMetrics;
    // The tint is multiplied by the colour's own alpha, so a half-transparent colour gets 0.06
    // instead of 0.12.
    return options_.filled ? options_.colour : withOpacity(options_.colour, tint * options_.colour.alphaF());
}

QSize VrexSoftButton::sizeHint() const
{
    using namespace softButtonMetrics;
    const double text = QFontMetricsF(labelStyle.font()).horizontalAdvance(label_);
    // The icon is the taller part: the label's line fits beside it.
    return buttonNaturalSize(text + iconSize + gap, iconSize, padding, options_.minHeight);
}

QSize VrexSoftButton::minimumSizeHint() const
{
    using namespace softButtonMetrics;
    // Room for the icon and the padding only, 19 + 32 = 51 pixels wide. A layout may go below the
    // label's natural width because paintEvent scales the label down.
    return QSize(iconSize + padding.left() + padding.right(), sizeHint().height());
}

void VrexSoftButton::paintEvent(QPaintEvent*)
{
    using namespace softButtonMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so it fades the fill, the icon and the label alike.
    if (!hasOnTap()) painter.setOpacity(disabledOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColour());
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    if (hasOnTap() && (isPressed() || isHovered())) {
        // A second layer over the fill, in the content's colour, so it shows on filled and tinted
        // buttons.
        painter.setBrush(withOpacity(contentColour(), isPressed() ? 0.12 : 0.06));
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }

    // The label shrinks rather than wraps when the button is narrow.
    const QColor content = contentColour();
    const QFont font = labelStyle.font();
    const QFontMetricsF metrics(font);
    const double textWidth = metrics.horizontalAdvance(label_);
    // At a width of 120 there are 120 - 32 - 19 - 9 = 60 pixels for the label, so a label of 80 is
    // scaled by 0.75 and the content, 88 wide, starts at 16. The lower bounds of 1 keep the scale
    // above zero in a very narrow button and avoid dividing by zero for an empty label. A short
    // label is never enlarged.
    const double available = std::max(1.0, width() - padding.left() - padding.right() - double(iconSize) - gap);
    const double scale = std::min(1.0, available / std::max(1.0, textWidth));
    const double contentWidth = iconSize + gap + textWidth * scale;
    const double x = (width() - contentWidth) / 2;
    paintIcon(painter, QRectF(x, (height() - iconSize) / 2.0, iconSize, iconSize), icon_, content);
    painter.save();
    // The origin goes to the label's left edge at mid-height, so that scaling keeps the label in
    // place and centred.
    painter.translate(x + iconSize + gap, height() / 2.0);
    painter.scale(scale, scale);
    painter.setFont(font);
    painter.setPen(content);
    // Text is drawn from its baseline: with an ascent of 12 and a descent of 4 it lies 4 below the
    // middle, leaving 8 on either side.
    painter.drawText(QPointF(0, (metrics.ascent() - metrics.descent()) / 2), label_);
    painter.restore();
}

}  // namespace vrex
