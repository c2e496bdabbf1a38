/*
 * Mixes two looks by a fraction and runs that fraction from 0 to 1 over time, with every
 * controller tick asking the widget to repaint and read current().
 */
#include "core/holds/tools/HoldToolLook.h"

namespace vrex {

HoldChipLook HoldChipLook::blended(const HoldChipLook& to, double t) const
{
    if (t <= 0) return *this;
    if (t >= 1) return to;
    return HoldChipLook{lerpColor(fill, to.fill, t), lerpColor(border, to.border, t),
                        borderWidth + (to.borderWidth - borderWidth) * t, lerpColor(text, to.text, t)};
}

HoldLookAnimator::HoldLookAnimator(QWidget* widget, std::chrono::milliseconds duration)
    : widget_(widget), controller_(duration)
{
    // Resting at 1 makes current() return to_ whenever no blend is running.
    controller_.setValue(1);
    ticks_ = controller_.addListener([this] {
        if (widget_) widget_->update();
    });
}

HoldChipLook HoldLookAnimator::current() const { return from_.blended(to_, controller_.value()); }

void HoldLookAnimator::animateTo(const HoldChipLook& target)
{
    if (!started_) {
        started_ = true;
        from_ = to_ = target;
        controller_.setValue(1);
        return;
    }
    if (target == to_) return;
    // Taken before to_ and the controller's value change, since current() depends on both; a blend
    // interrupted halfway thus continues from what is on screen.
    from_ = current();
    to_ = target;
    controller_.setValue(0);
    controller_.forward();
    if (widget_) widget_->update();
}

}  // namespace vrex
