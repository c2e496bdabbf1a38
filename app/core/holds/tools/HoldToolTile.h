#pragma once

#include "core/holds/tools/HoldToolLook.h"
#include "core/widgets/KeyTapDetector.h"

#include <QString>

#include <functional>
#include <optional>

namespace vrex {

namespace holdToolTileMetrics {
inline constexpr double radius = 12;
inline constexpr double activeTint = 0.14;
inline constexpr double activeBorderOpacity = 0.70;
inline constexpr double activeBorderWidth = 1.5;
inline constexpr double borderWidth = 1;
}  // namespace holdToolTileMetrics

struct HoldToolTileOptions {
    // Filled with the surface colour; else transparent.
    bool filled = true;
    // The side of the square.
    double extent = 44;
    // Shown centred; the tile owns it.
    QWidget* child = nullptr;
    std::function<void()> onTap;
    // The tool is the current one: tinted blue with a blue border.
    bool active = false;
    // Taps (click, Enter, Space) run onTap only while enabled.
    bool enabled = true;
    std::optional<QString> tooltip;
};

// The square every tool of the hold tool strip is made of: corner radius 12, the child centred,
// changes of its look blended over 170 ms.
class HoldToolTile : public KeyTapDetector {
    Q_OBJECT
public:
    explicit HoldToolTile(HoldToolTileOptions options, QWidget* parent = nullptr);

    void setActive(bool active);
    void setToolEnabled(bool enabled);
    void setFilled(bool filled);
    void setOnTapAction(std::function<void()> onTap);
    bool isActive() const { return options_.active; }
    bool isToolEnabled() const { return options_.enabled; }

    // The look the tile settles on for its state, in the colours of its place.
    HoldChipLook targetLook() const;
    // The look drawn now (between two looks while a change blends).
    HoldChipLook currentLook() const { return look_.current(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    HoldToolTileOptions options_;
    HoldLookAnimator look_;
};

}  // namespace vrex
