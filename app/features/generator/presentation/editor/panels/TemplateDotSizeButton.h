#pragma once

#include "core/widgets/KeyTapDetector.h"

#include <functional>

namespace vrex {

namespace templateDotSizeMetrics {
inline constexpr int side = 38;
inline constexpr int ringDiameters[3] = {8, 14, 22};
inline constexpr double ringWidth = 2;
inline constexpr double selectedFill = 0.14;
}  // namespace templateDotSizeMetrics

// One of the three dot sizes of the dot tool: a 38 px circle with a ring as large as the dot it
// places; the selected size tinted and bordered in the primary colour.
class TemplateDotSizeButton : public KeyTapDetector {
    Q_OBJECT
public:
    TemplateDotSizeButton(int size, std::function<void()> onTap, QWidget* parent = nullptr);

    int dotSize() const { return size_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int size_;
    bool selected_ = false;
};

}  // namespace vrex
