#pragma once

#include <QWidget>

#include <functional>

namespace vrex {

class HitArea;

namespace homeMoreButtonMetrics {
inline constexpr int size = 40;
inline constexpr int iconSize = 26;
}  // namespace homeMoreButtonMetrics

// The home lists' "show all": a compact downward chevron, centred, named "Show all"; a click,
// Enter or Space runs the action.
class HomeMoreButton : public QWidget {
    Q_OBJECT
public:
    explicit HomeMoreButton(std::function<void()> onTap, QWidget* parent = nullptr);

    HitArea* button() const { return button_; }

private:
    HitArea* button_;
};

}  // namespace vrex
