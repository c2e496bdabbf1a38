#pragma once

#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <chrono>
#include <functional>

namespace vrex {

namespace routeCounterButtonMetrics {
inline constexpr int side = 44;
inline constexpr double radius = 12;
inline constexpr double iconSize = 24;
// The brand blue at 12 % with an accent icon; without an action at 5 % with the muted colour at 50 %.
inline constexpr double enabledFill = 0.12;
inline constexpr double disabledFill = 0.05;
inline constexpr double disabledIcon = 0.5;
inline constexpr std::chrono::milliseconds change{200};
}  // namespace routeCounterButtonMetrics

// A square button of the attempts counter (minus or plus): a click, Enter or Space runs its action;
// without one it is dimmed and takes no focus. The fill follows in 200 ms.
class RouteCounterButton : public KeyTapDetector {
    Q_OBJECT
public:
    RouteCounterButton(Glyph glyph, QWidget* parent = nullptr);

    // Empty: disabled.
    void setAction(std::function<void()> action);
    bool enabledLook() const { return hasOnTap(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph glyph_;
    motion::AnimationController enabled_{routeCounterButtonMetrics::change};
    ListenerHandle enabledListener_;
};

}  // namespace vrex
