#pragma once

#include "platform/motion/AnimationController.h"
#include "platform/motion/Curves.h"

#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vrex {

namespace gradeWheelMetrics {
inline constexpr int itemHeight = 44;
inline constexpr int visibleHeight = 190;
inline constexpr double diameterRatio = 2.2;
inline constexpr double perspective = 0.003;
inline constexpr double selectedTextSize = 22;
inline constexpr double otherTextSize = 17;
inline constexpr double bandRadius = 12;
inline constexpr double bandOpacity = 0.12;
// A press must move this far before it counts as a drag (less is a click on an item).
inline constexpr int dragThreshold = 4;
// How long a step of the keys, the mouse wheel, a click or the snap after a drag takes.
inline constexpr std::chrono::milliseconds stepDuration{180};
inline constexpr int defaultWidth = 120;
}  // namespace gradeWheelMetrics

// A wheel of texts seen on a turning drum: the item in the middle, over a blue band, is the chosen
// one. It always comes to rest on an item. The user turns it by dragging, with the mouse wheel, by
// clicking an item, or with the arrow, page and Home/End keys while it has the focus.
class GradeWheel : public QWidget {
    Q_OBJECT
public:
    GradeWheel(QStringList items, int initialIndex, QWidget* parent = nullptr);

    const QStringList& items() const { return items_; }
    // The item in the middle now (while turning: the one passing the band).
    int selectedIndex() const { return selected_; }
    QString selectedItem() const { return items_.value(selected_); }
    // The scroll position in pixels: the selected item times the item height when at rest.
    double offset() const { return offset_; }
    bool isMoving() const { return animation_.isAnimating() || dragging_; }

    // The user starts to turn the wheel (not the program).
    void setOnUserStart(std::function<void()> onUserStart) { onUserStart_ = std::move(onUserStart); }
    // The item in the middle changed.
    void setOnSelected(std::function<void(int)> onSelected) { onSelected_ = std::move(onSelected); }

    // Turns the wheel to the item, as the program (no user start).
    void animateTo(int index, std::chrono::milliseconds duration, motion::Curve curve);
    void jumpTo(int index);
    // Finishes a running turn at once, at its target.
    void settle();

    // The heading read out with the selected item.
    void setAccessibleHeading(const QString& heading);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Projected {
        double centreY;
        double scaleX;
        double scaleY;
    };
    // Where an item at a distance from the middle (along the drum) is drawn; none when it is
    // behind the drum.
    std::optional<Projected> project(double distance) const;
    int itemAt(double y) const;
    double maxOffset() const;
    int clampIndex(int index) const;
    // The item the wheel is heading for (the target of a turn, else the selected item).
    int targetIndex() const;
    void userStep(int index);
    void setOffset(double offset);
    void startRun(double to, std::chrono::milliseconds duration, motion::Curve curve);
    void updateAccessibleText();

    QStringList items_;
    double offset_ = 0;
    int selected_ = 0;
    QString heading_;

    motion::AnimationController animation_{gradeWheelMetrics::stepDuration};
    motion::Curve curve_ = motion::curves::easeOut;
    double runFrom_ = 0;
    double runTo_ = 0;
    ListenerHandle animationListener_;

    bool pressed_ = false;
    bool dragging_ = false;
    double pressY_ = 0;
    double pressOffset_ = 0;
    int wheelRemainder_ = 0;

    std::function<void()> onUserStart_;
    std::function<void(int)> onSelected_;
    ListenerHandle highlightListener_;
};

}  // namespace vrex
