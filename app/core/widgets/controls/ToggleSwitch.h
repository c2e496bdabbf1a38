#pragma once

#include "core/widgets/controls/OnOffControl.h"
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

// The on/off control in the switch look (the platform's Material switch), in the theme's switch
// colours unless told other colours for the on state; it slides to a new value while on screen.
// Behaviour, keys and announcement: OnOffControl.
class ToggleSwitch : public OnOffControl {
    Q_OBJECT
public:
    ToggleSwitch(bool value, std::function<void(bool)> onChanged, QWidget* parent = nullptr);
    // Colours of the on state (none: the theme's).
    void setOnColours(std::optional<QColor> thumb, std::optional<QColor> track);
    QColor thumbColour() const;
    QColor trackColour() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showValue(bool value) override;

private:
    std::optional<QColor> onThumb_;
    std::optional<QColor> onTrack_;
    motion::AnimationController position_{toggleSwitchMetrics::slide};
    ListenerHandle positionListener_;
};

}  // namespace vrex
