/*
 * Paints a rounded button whose content is either an icon with a label or, while busy, a progress
 * ring with an optional label. The ring is a child widget placed by hand, while the rest is drawn
 * in paintEvent, so placeRing and the painting have to use the same measurements. Setters change
 * the stored state and ask for a repaint; those that affect the ring's place also move it. The
 * presence of an action decides between the enabled and the disabled look.
 */
#include "core/widgets/GradientButton.h"

#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/TextFit.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

namespace vrex {

namespace {
constexpr QColor disabledLight = argb(0xFFE0E0E0);
constexpr int ringSize = 24;
constexpr double ringStroke = 2.5;
constexpr double letterSpacing = 0.2;

// Shared by placeRing and paintEvent: measuring with another font than the one painted would put
// the ring and its label off centre.
TextStyle gradientButtonLabelStyle(double size)
{
    return TextStyle{.size = size, .weight = 700, .letterSpacing = letterSpacing};
}
}  // namespace

GradientButton::GradientButton(QString label, std::function<void()> action, Options options, QWidget* parent)
    : KeyTapDetector(parent), label_(std::move(label)), action_(std::move(action)), options_(std::move(options))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(options_.height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ring_ = new ProgressRing(ringSize, ringStroke, brand::white, this);
    ring_->setVisible(options_.busy);
    // The initializer list merely stored the action; passing it through setAction also registers
    // the tap handler, or clears it when there is no action.
    setAction(std::move(action_));
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void GradientButton::setBusy(bool busy)
{
    options_.busy = busy;
    ring_->setVisible(busy);
    placeRing();
    update();
}

void GradientButton::setBusyLabel(const QString& label)
{
    if (label == busyLabel_) return;
    busyLabel_ = label;
    placeRing();
    update();
}

void GradientButton::placeRing()
{
    int x = (width() - ringSize) / 2;
    if (!busyLabel_.isEmpty()) {
        // The ring and the busy label are centred as one row.
        const QFontMetricsF metrics(gradientButtonLabelStyle(options_.fontSize).font());
        // The width left for text after the corner radius on both sides, the ring and the gap,
        // never below zero. At width 300, radius 16 and gap 10 that is 234; a label 80 wide then
        // makes a row of 114, starting at x 93.
        const double room = std::max(0.0, width() - 2 * options_.radius - ringSize - options_.gap);
        const double text = std::min(room, metrics.horizontalAdvance(busyLabel_));
        x = static_cast<int>((width() - (ringSize + options_.gap + text)) / 2);
    }
    ring_->move(x, (height() - ringSize) / 2);
}

void GradientButton::setLabel(const QString& label)
{
    if (label == label_) return;
    // Must run before label_ is overwritten, because a name equal to the old label is the sign
    // that it was following the label. An empty name is left empty.
    if (!accessibleName().isEmpty() && accessibleName() == label_) setAccessibleName(label);
    label_ = label;
    update();
}

void GradientButton::setIcon(QIcon icon)
{
    options_.icon = std::move(icon);
    update();
}

void GradientButton::setAction(std::function<void()> action)
{
    action_ = std::move(action);
    if (action_) {
        // The handler reads the busy state at the moment of the tap, so setBusy need not install
        // or remove it.
        setOnTap([this] {
            if (!options_.busy && action_) action_();
        });
    } else {
        setOnTap({});
    }
    update();
}

QSize GradientButton::sizeHint() const
{
    return QSize(200, options_.height);
}

void GradientButton::resizeEvent(QResizeEvent* event)
{
    KeyTapDetector::resizeEvent(event);
    // No layout manages the ring, so its position has to be worked out again for each new size.
    placeRing();
}

void GradientButton::setColour(QColor colour)
{
    options_.colour = colour;
    update();
}

void GradientButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const double r = options_.radius;
    painter.setPen(Qt::NoPen);
    if (enabledLook()) {
        QLinearGradient fill(box.topLeft(), box.bottomRight());
        fill.setColorAt(0, options_.colour);
        fill.setColorAt(1, options_.colour);
        painter.setBrush(fill);
    } else {
        painter.setBrush(isDarkAt(this) ? withOpacity(brand::white, 0.12) : disabledLight);
    }
    painter.drawRoundedRect(box, r, r);
    // Pressed wins over hovered, with a stronger white veil. A busy button shows neither, as it
    // takes no taps.
    if (enabledLook() && !options_.busy && (isPressed() || isHovered())) {
        painter.setBrush(withOpacity(brand::white, isPressed() ? 0.16 : 0.08));
        painter.drawRoundedRect(box, r, r);
    }
    const TextStyle style = gradientButtonLabelStyle(options_.fontSize);
    const QFont font = style.font();
    const QFontMetricsF metrics(font);
    if (options_.busy) {
        if (busyLabel_.isEmpty()) return;
        // The same room as in placeRing, so a label too long for it is shortened to the width the
        // ring was placed for.
        const double room = std::max(0.0, width() - 2 * r - ringSize - options_.gap);
        const QString text = fitText(this, metrics, busyLabel_, room);
        painter.setFont(font);
        painter.setPen(brand::white);
        // drawText takes the baseline, not the top. At height 56 with a font 20 high and an ascent
        // of 15, the text's top is 18 and its baseline 33.
        painter.drawText(QPointF(ring_->x() + ringSize + options_.gap, (height() - metrics.height()) / 2 + metrics.ascent()),
                         text);
        return;
    }

    const QColor content = enabledLook() ? brand::white : withOpacity(brand::white, 0.54);
    const bool hasIcon = !options_.icon.isNull();
    // The gap counts just when a label follows; with an icon alone it would push the icon off
    // centre.
    const double iconRoom = hasIcon ? options_.iconSize + (label_.isEmpty() ? 0 : options_.gap) : 0;
    const QString text = fitText(this, metrics, label_, width() - 2 * r - iconRoom);
    const double contentWidth = iconRoom + metrics.horizontalAdvance(text);
    // Icon and label are centred as one block. At width 300, an icon room of 30 and a label 90
    // wide, the icon starts at 90 and the label at 120.
    double x = (width() - contentWidth) / 2;
    if (hasIcon) {
        paintIcon(painter, QRectF(x, (height() - options_.iconSize) / 2.0, options_.iconSize, options_.iconSize),
                  options_.icon, content);
        x += iconRoom;
    }
    if (!text.isEmpty()) {
        painter.setFont(font);
        painter.setPen(content);
        painter.drawText(QPointF(x, (height() - metrics.height()) / 2 + metrics.ascent()), text);
    }
}

}  // namespace vrex
