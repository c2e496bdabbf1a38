#pragma once

#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"
#include "platform/motion/Curves.h"

#include <chrono>
#include <optional>

class QWidget;

namespace vrex {

// A widget's fixed height that moves to each new target over a duration, eased out (cubic) unless
// given another curve: at
// once the first time, while the widget is hidden, or when told (a new width). A target within
// half a pixel of the current one changes nothing.
class EasedHeight {
public:
    EasedHeight(QWidget* widget, std::chrono::milliseconds duration, motion::Curve curve = motion::curves::easeOutCubic);

    void setTarget(double target, bool animate = true);
    // The target taken at once, even within half a pixel of the current one.
    void jumpTo(double target);
    double shown() const { return shown_; }
    double target() const { return target_.value_or(0); }

private:
    void show(double height);

    QWidget* widget_;
    motion::Curve curve_;
    std::optional<double> target_;
    double shown_ = 0;
    double from_ = 0;
    motion::AnimationController animation_;
    ListenerHandle listener_;
};

}  // namespace vrex
