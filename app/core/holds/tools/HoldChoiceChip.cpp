/*
 * Provides chips that a chooser styles and paints through callbacks, the arrow key links between
 * them, and a strip that scrolls them sideways. A change of selection, theme or parent leads to
 * restyle(), which asks the look callback for a target and passes it to the animator; paintEvent()
 * draws the animator's current look, not the target. The links move only the focus and leave the
 * selection alone.
 */
#include "core/holds/tools/HoldChoiceChip.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/FittedScrollArea.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace vrex {

HoldChoiceChip::HoldChoiceChip(QSize size, double radius, LookOf lookOf, PaintContent paintContent, QWidget* parent)
    : KeyTapDetector(parent), radius_(radius), lookOf_(std::move(lookOf)), paintContent_(std::move(paintContent)),
      look_(this, holdToolLook::chipAnimation)
{
    setRingRadius(radius);
    setFixedSize(size);
    watchTheme(this, [this](const AppTheme&) { restyle(); });
}

void HoldChoiceChip::restyle()
{
    if (lookOf_) look_.animateTo(lookOf_(*this, selected_));
    update();
}

void HoldChoiceChip::setSelected(bool selected)
{
    selected_ = selected;
    restyle();
}

void HoldChoiceChip::changeEvent(QEvent* event)
{
    KeyTapDetector::changeEvent(event);
    // The look callback is given the chip itself, so its answer may depend on where the chip sits;
    // a new parent means asking again.
    if (event->type() == QEvent::ParentChange) restyle();
}

void HoldChoiceChip::keyPressEvent(QKeyEvent* event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: step = -1; break;
    case Qt::Key_Right:
    case Qt::Key_Down: step = 1; break;
    default: break;
    }
    // Arrow keys of a chip that was never linked go to the base class like any other key.
    if (step != 0 && moveFocus_) {
        moveFocus_(step);
        event->accept();
        return;
    }
    KeyTapDetector::keyPressEvent(event);
}

void HoldChoiceChip::paintEvent(QPaintEvent*)
{
    const HoldChipLook look = look_.current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen straddles the box's edge, so a border 2 px wide needs an inset of 1 to stay inside
    // the widget.
    const double inset = look.borderWidth / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(QPen(look.border, look.borderWidth));
    painter.setBrush(look.fill);
    painter.drawRoundedRect(box, radius_, radius_);
    if (isHovered() || isPressed()) {
        painter.setPen(Qt::NoPen);
        // A press wins over hover. The wash is drawn before the content, so it tints the frame but
        // not what the chooser paints on top.
        painter.setBrush(withOpacity(look.text, isPressed() ? 0.10 : 0.05));
        painter.drawRoundedRect(box, radius_, radius_);
    }
    if (paintContent_) paintContent_(painter, QRectF(rect()), look, selected_);
}

void linkHoldChips(const std::vector<HoldChoiceChip*>& chips, QScrollArea* strip)
{
    for (size_t i = 0; i < chips.size(); ++i) {
        // Each callback holds its own copy of the list, so the caller's vector may go; the chips
        // and the strip are plain pointers and must outlive the callbacks' use.
        chips[i]->setNeighbours([chips, i, strip](int step) {
            const auto count = static_cast<long>(chips.size());
            // Signed arithmetic lets a step of -1 from chip 0 give -1, which is then refused. The
            // focus does not wrap round: from the last of 4 chips, 3 + 1 = 4 is refused too.
            const long next = static_cast<long>(i) + step;
            if (next < 0 || next >= count) return;
            HoldChoiceChip* target = chips[static_cast<size_t>(next)];
            target->setFocus(Qt::TabFocusReason);
            if (strip) strip->ensureWidgetVisible(target, 8, 0);
        });
    }
}

HoldChipStrip::HoldChipStrip(const std::vector<HoldChoiceChip*>& chips, int height, int spacing, QWidget* parent)
    : PlainScrollArea({.vertical = Qt::ScrollBarAlwaysOff, .horizontal = Qt::ScrollBarAlwaysOff}, parent)
{
    setFixedHeight(height);
    setFocusPolicy(Qt::NoFocus);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(spacing);
    for (HoldChoiceChip* chip : chips) layout->addWidget(chip, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    setWidget(row);
    setMinimumWidth(0);
}

void HoldChipStrip::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    const int amount = delta.x() != 0 ? delta.x() : delta.y();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - amount / 2);
    // Accepted even when the strip is already at its end, so a page around it does not start to
    // scroll.
    event->accept();
}

}  // namespace vrex
