#pragma once

#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QColor>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace vrex {

class AppTheme;

// The look of a row of page dots.
struct PageDotsStyle {
    double height = 8;
    double dotWidth = 8;
    double currentWidth = 12;
    double gap = 6;
    std::chrono::milliseconds duration{220};
    // Colours of the current and the other dots in the mode.
    std::function<QColor(bool dark)> current;
    std::function<QColor(bool dark)> other;
    // A soft drop shadow under each dot (dark mode only).
    bool shadowInDark = false;
    // A dark translucent pill behind the row, with this padding.
    std::optional<QColor> pill;
    double pillPaddingH = 8;
    double pillPaddingV = 6;
};

namespace pageDotsStyles {
// Over the hero photo: on a dark pill, the current dot wider and white, the others white at 50 %.
PageDotsStyle hero();
// The photo viewer's: 8 high, 12 / 8 wide, white on dark (others at 40 %), the accent on light
// (others the muted text at 35 %).
PageDotsStyle viewer();
}  // namespace pageDotsStyles

// One dot per page, centred; the current one wider and brighter, sizes and colours easing to a new
// page. Takes no taps.
class PageDots : public QWidget {
    Q_OBJECT
public:
    PageDots(PageDotsStyle style, QWidget* parent = nullptr);

    void setCount(int count);
    int count() const { return count_; }
    void setCurrent(int index);
    int current() const { return current_; }
    // The width a dot is drawn with now.
    double dotWidthAt(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double emphasis(int index) const;

    PageDotsStyle style_;
    int count_ = 0;
    int current_ = 0;
    int previous_ = 0;
    motion::AnimationController change_;
    ListenerHandle changeListener_;
};

}  // namespace vrex
