#pragma once

#include "core/platform/mac/frame/NavDestinations.h"
#include "core/widgets/FrostedBackdrop.h"
#include "core/widgets/badges/AccessibleTapTarget.h"
#include "platform/motion/AnimationController.h"

#include <functional>
#include <memory>
#include <vector>

namespace vrex {

namespace shellBarMetrics {
inline constexpr int barHeight = 64;
inline constexpr int itemMargin = 4;
inline constexpr double itemRadius = 14;
inline constexpr double iconSize = 24;
// The picture sits in a square a little larger than itself (room for the badge's edge).
inline constexpr double iconBox = iconSize + 4;
inline constexpr double labelSize = 11;
inline constexpr int labelWeight = 500;
inline constexpr int labelWeightSelected = 700;
inline constexpr double labelGap = 2;
// The accent fill under the selected item, as opacity of the accent.
inline constexpr double selectedFill = 0.12;
inline constexpr std::chrono::milliseconds highlightDuration{220};
}  // namespace shellBarMetrics

// One destination of the tab bar: its picture with its badge above its label (one line, cut with an
// ellipsis), in the accent on a light accent fill when selected, muted otherwise; the highlight
// eases in and out over 220 ms. A button for the keyboard (Enter, Space) and for accessibility
// (named by the destination's label and badge).
class ShellNavItem : public AccessibleTapTarget {
    Q_OBJECT
public:
    ShellNavItem(std::function<void()> onTap, QWidget* parent = nullptr);

    void setDestination(const AppNavDestination& destination);
    void setSelected(bool selected);
    const AppNavDestination& destination() const { return destination_; }
    bool isSelected() const { return selected_; }
    // 0 unselected .. 1 selected, while the highlight moves.
    double highlight() const { return highlight_.value(); }
    // The label as it is drawn.
    QString shownLabel() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppNavDestination destination_;
    bool selected_ = false;
    motion::AnimationController highlight_{shellBarMetrics::highlightDuration};
    ListenerHandle highlightListener_;
};

// The tab bar of the main shell outside the desktop layout: frosted and translucent, the five
// destinations side by side, each an equal share of the width; a tap calls onTap with its tab.
class ShellBottomBar : public FrostedBackdrop {
    Q_OBJECT
public:
    explicit ShellBottomBar(std::function<void(int index)> onTap, QWidget* parent = nullptr);

    void setDestinations(const std::vector<AppNavDestination>& destinations);
    void setIndex(int index);
    int index() const { return index_; }
    ShellNavItem* item(int index) const;
    int itemCount() const { return static_cast<int>(items_.size()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<ShellNavItem*> items_;
    int index_ = 0;
};

}  // namespace vrex
