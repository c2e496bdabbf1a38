#pragma once

#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/SidewaysStrip.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QWidget>

#include <chrono>
#include <functional>
#include <vector>

class QHBoxLayout;

namespace vrex {

namespace routePhotoChipsMetrics {
inline constexpr int height = 34;
inline constexpr int width = 34;
inline constexpr int selectedWidth = 46;
inline constexpr int gap = 8;
inline constexpr double radius = 10;
inline constexpr double textSize = 14;
inline constexpr int textWeight = 700;
inline constexpr std::chrono::milliseconds change{150};
}  // namespace routePhotoChipsMetrics

// One numbered chip of the photo numbers: the photo shown is wider, filled with the brand blue with
// white text, the others in the border colour; the change takes 150 ms.
class RoutePhotoChip : public KeyTapDetector {
    Q_OBJECT
public:
    RoutePhotoChip(int index, std::function<void()> onTap, QWidget* parent = nullptr);

    int index() const { return index_; }
    void setSelected(bool selected);
    bool selected() const { return selected_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int index_;
    bool selected_ = false;
    motion::AnimationController amount_{routePhotoChipsMetrics::change};
    ListenerHandle amountListener_;
};

// The numbers of a route's photos ("1", "2", …) above its photo area when it has two or more: a
// click, Enter or Space shows that photo. The row scrolls sideways when wider than its place (the
// wheel moves it while it can).
class RoutePhotoChips : public QWidget {
    Q_OBJECT
public:
    explicit RoutePhotoChips(QWidget* parent = nullptr);

    void setCount(int count);
    int count() const { return static_cast<int>(chips_.size()); }
    void setSelected(int index);
    int selected() const { return selected_; }
    void setOnChoose(std::function<void(int)> onChoose) { onChoose_ = std::move(onChoose); }

    const std::vector<RoutePhotoChip*>& chips() const { return chips_; }
    QScrollArea* scrollArea() const { return scroll_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    std::vector<RoutePhotoChip*> chips_;
    int selected_ = 0;
    std::function<void(int)> onChoose_;
    SidewaysStrip* scroll_;
    QWidget* row_;
    QHBoxLayout* rowLayout_;
};

}  // namespace vrex
