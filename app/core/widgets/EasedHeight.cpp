/*
 * Drives a widget's fixed height from one animation: setTarget starts a run, and the animation's
 * listener turns each value into a height that show applies and remembers.
 */
#include "core/widgets/EasedHeight.h"

#include "platform/motion/Curves.h"

#include <QWidget>

#include <cmath>

namespace vrex {

EasedHeight::EasedHeight(QWidget* widget, std::chrono::milliseconds duration, motion::Curve curve)
    : widget_(widget), curve_(std::move(curve)), animation_(duration)
{
    listener_ = animation_.addListener([this] {
        const double to = target_.value_or(from_);
        show(from_ + (to - from_) * curve_(animation_.value()));
    });
}

void EasedHeight::setTarget(double target, bool animate)
{
    if (target_ && std::abs(*target_ - target) < 0.5) return;
    const bool first = !target_;
    target_ = target;
    if (first || !animate || !widget_->isVisible()) {
        animation_.stop();
        show(target);
        return;
    }
    // A run starts from the height now shown, so a change midway does not jump: at 160 on the way
    // from 100 to 200, a new target of 50 runs from 160 to 50.
    from_ = shown_;
    animation_.stop();
    animation_.setValue(0);
    animation_.forward();
}

void EasedHeight::jumpTo(double target)
{
    target_ = target;
    animation_.stop();
    show(target);
}

void EasedHeight::show(double height)
{
    shown_ = height;
    widget_->setFixedHeight(static_cast<int>(std::lround(height)));
}

}  // namespace vrex
