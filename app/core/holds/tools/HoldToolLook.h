#pragma once

#include "core/theme/AppColors.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

namespace vrex {

namespace holdToolLook {
// The fixed blue of the hold tools, the same in both themes.
inline constexpr QColor blue = brand::blue;
inline constexpr std::chrono::milliseconds tileAnimation{170};
inline constexpr std::chrono::milliseconds chipAnimation{150};
}  // namespace holdToolLook

// How a tile or chip is drawn at one moment; animations blend between two of these.
struct HoldChipLook {
    QColor fill;
    QColor border;
    double borderWidth = 1;
    QColor text;

    HoldChipLook blended(const HoldChipLook& to, double t) const;
    bool operator==(const HoldChipLook&) const = default;
};

// Blends a widget's look to a new one over a duration on the app clock, repainting as it goes.
class HoldLookAnimator {
public:
    HoldLookAnimator(QWidget* widget, std::chrono::milliseconds duration);

    // The look drawn now.
    HoldChipLook current() const;
    // Starts a blend from the look drawn now to `target` (at once the first time).
    void animateTo(const HoldChipLook& target);
    const HoldChipLook& target() const { return to_; }

private:
    QPointer<QWidget> widget_;
    motion::AnimationController controller_;
    ListenerHandle ticks_;
    HoldChipLook from_;
    HoldChipLook to_;
    bool started_ = false;
};

}  // namespace vrex
