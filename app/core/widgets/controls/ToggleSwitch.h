#pragma once

#include "core/widgets/KeyTapDetector.h"
#include "platform/motion/AnimationController.h"

#include <QColor>

#include <functional>
#include <optional>

namespace vrex {

namespace toggleSwitchMetrics {
// A rounded track with a round thumb that slides and grows when on.
inline constexpr int trackWidth = 44;
inline constexpr int trackHeight = 24;
inline constexpr int thumbOn = 18;
inline constexpr int thumbOff = 14;
inline constexpr double outlineWidth = 1.5;
inline constexpr double disabledOpacity = 0.38;
inline constexpr std::chrono::milliseconds slide{150};
}  // namespace toggleSwitchMetrics

// The kit's on/off switch, in the platform's (Material) look, in the theme's switch colours unless
// told other colours for the on state. Without onChanged it is disabled: it shows its value, takes
// no focus and ignores clicks and keys. A click, Enter or Space calls onChanged with the other
// value; the owner sets the new value (setValue). Announced as a check box with its state.
class ToggleSwitch : public KeyTapDetector {
    Q_OBJECT
public:
    ToggleSwitch(bool value, std::function<void(bool)> onChanged, QWidget* parent = nullptr);

    bool value() const { return value_; }
    // Shows the value (sliding there when on screen) without calling onChanged.
    void setValue(bool value);
    void setOnChanged(std::function<void(bool)> onChanged);
    bool isInteractive() const { return static_cast<bool>(onChanged_); }
    // Colours of the on state (none: the theme's).
    void setOnColours(std::optional<QColor> thumb, std::optional<QColor> track);
    QColor thumbColour() const;
    QColor trackColour() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool value_;
    std::function<void(bool)> onChanged_;
    std::optional<QColor> onThumb_;
    std::optional<QColor> onTrack_;
    motion::AnimationController position_{toggleSwitchMetrics::slide};
    ListenerHandle positionListener_;
};

}  // namespace vrex
